// The frame limiter keeps its rate over a long run, and the pacer tells swaps that wait for the
// display (vsync) from swaps that do not. The pacer runs on a simulated clock here: frames take
// exactly the time a case gives them, whatever else the machine is doing.
#include <chrono>

#include <gtest/gtest.h>

#include "engine/platform/frame_pacer.h"

namespace {

using engine::FramePacer;
using namespace std::chrono_literals;

// Time that moves only when a frame works or the pacer sleeps.
class SimulatedTime final : public FramePacer::TimeSource {
 public:
  FramePacer::Clock::time_point Now() override { return now_; }
  void SleepUntil(FramePacer::Clock::time_point when) override {
    if (when > now_) {
      slept_ += when - now_;
      now_ = when;
    }
  }
  void Advance(FramePacer::Clock::duration d) { now_ += d; }
  double SleptSeconds() const { return std::chrono::duration<double>(slept_).count(); }

 private:
  FramePacer::Clock::time_point now_{};
  FramePacer::Clock::duration slept_{};
};

// Frames run in `seconds` of the simulated time, each doing `work` before the pacer ends it.
int FramesIn(SimulatedTime& time, FramePacer& pacer, double seconds, FramePacer::Clock::duration work) {
  const auto end = time.Now() + std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(seconds));
  int frames = 0;
  while (time.Now() < end) {
    time.Advance(work);
    pacer.EndFrame();
    ++frames;
  }
  return frames;
}

TEST(FramePacerTest, TheLimiterHoldsSixtyFramesASecondOverTenSeconds) {
  SimulatedTime time;
  FramePacer pacer(60.0, false, time);
  ASSERT_TRUE(pacer.limiting());
  EXPECT_NEAR(FramesIn(time, pacer, 10.0, 4ms), 600, 1) << "frames in 10 s at a target of 60 a second";
}

TEST(FramePacerTest, AnUnknownRefreshRateMeansSixty) {
  EXPECT_EQ(FramePacer(0.0, false).targetHz(), 60.0);
  EXPECT_EQ(FramePacer(144.0, false).targetHz(), 144.0);
}

TEST(FramePacerTest, SwapsThatDoNotWaitTurnTheLimiterOn) {
  SimulatedTime time;
  FramePacer pacer(60.0, true, time);
  EXPECT_FALSE(pacer.limiting());
  for (int i = 0; i < FramePacer::kProbeFrames; ++i) {
    time.Advance(1ms);  // "swaps" that return at once
    pacer.EndFrame();
  }
  EXPECT_TRUE(pacer.limiting());
  // From then on frames are paced.
  EXPECT_NEAR(FramesIn(time, pacer, 0.5, 1ms), 30, 1);
}

TEST(FramePacerTest, SwapsThatWaitForTheDisplayAreLeftAlone) {
  SimulatedTime time;
  FramePacer pacer(60.0, true, time);
  // Swaps that take a refresh period each, as vsync's do: the pacer adds no sleep of its own.
  for (int i = 0; i < 2 * FramePacer::kProbeFrames; ++i) {
    time.Advance(16667us);
    pacer.EndFrame();
  }
  EXPECT_FALSE(pacer.limiting());
  EXPECT_EQ(time.SleptSeconds(), 0.0);
}

TEST(FramePacerTest, ALateFrameDoesNotMakeTheNextOnesRush) {
  SimulatedTime time;
  FramePacer pacer(60.0, false, time);
  pacer.EndFrame();
  time.Advance(200ms);  // a long stall (loading a level)
  pacer.EndFrame();
  // Twelve frames of 1/60 s owed by the stall are not run back to back: 0.25 s holds 15 frames.
  EXPECT_LE(FramesIn(time, pacer, 0.25, 1ms), 16);
}

}  // namespace
