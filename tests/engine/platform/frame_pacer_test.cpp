// The frame limiter keeps its rate over a long run, and the pacer tells swaps that wait for the
// display (vsync) from swaps that do not.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/platform/frame_pacer.h"

namespace {

using engine::FramePacer;
using namespace std::chrono_literals;

// Frames run in `seconds` of real time, each doing `work` before the pacer ends it.
int FramesIn(FramePacer& pacer, double seconds, std::chrono::microseconds work) {
  const auto end = FramePacer::Clock::now() + std::chrono::duration<double>(seconds);
  int frames = 0;
  while (FramePacer::Clock::now() < end) {
    std::this_thread::sleep_for(work);
    pacer.EndFrame();
    ++frames;
  }
  return frames;
}

TEST(FramePacerTest, TheLimiterHoldsSixtyFramesASecondWithinFivePercentOverTenSeconds) {
  FramePacer pacer(60.0, false);
  ASSERT_TRUE(pacer.limiting());
  const int frames = FramesIn(pacer, 10.0, 4ms);
  EXPECT_NEAR(frames, 600, 30) << "frames in 10 s at a target of 60 a second";
}

TEST(FramePacerTest, AnUnknownRefreshRateMeansSixty) {
  EXPECT_EQ(FramePacer(0.0, false).targetHz(), 60.0);
  EXPECT_EQ(FramePacer(144.0, false).targetHz(), 144.0);
}

TEST(FramePacerTest, SwapsThatDoNotWaitTurnTheLimiterOn) {
  FramePacer pacer(60.0, true);
  EXPECT_FALSE(pacer.limiting());
  for (int i = 0; i < FramePacer::kProbeFrames; ++i) pacer.EndFrame();  // "swaps" that return at once
  EXPECT_TRUE(pacer.limiting());
  // From then on frames are paced.
  const int frames = FramesIn(pacer, 0.5, 1ms);
  EXPECT_NEAR(frames, 30, 4);
}

TEST(FramePacerTest, SwapsThatWaitForTheDisplayAreLeftAlone) {
  FramePacer pacer(60.0, true);
  // Swaps that take a refresh period each, as vsync's do: the pacer adds no sleep of its own.
  const auto start = FramePacer::Clock::now();
  for (int i = 0; i < 2 * FramePacer::kProbeFrames; ++i) {
    std::this_thread::sleep_for(16ms);
    pacer.EndFrame();
  }
  EXPECT_FALSE(pacer.limiting());
  const double seconds = std::chrono::duration<double>(FramePacer::Clock::now() - start).count();
  EXPECT_LT(seconds, 2 * FramePacer::kProbeFrames * 0.0185);
}

TEST(FramePacerTest, ALateFrameDoesNotMakeTheNextOnesRush) {
  FramePacer pacer(60.0, false);
  pacer.EndFrame();
  std::this_thread::sleep_for(200ms);  // a long stall (loading a level)
  pacer.EndFrame();
  // Twelve frames of 1/60 s owed by the stall are not run back to back.
  const int frames = FramesIn(pacer, 0.25, 1ms);
  EXPECT_LE(frames, 17);
}

}  // namespace
