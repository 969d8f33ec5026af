#pragma once
// Paces the window's frames. Where vsync holds, the buffer swap waits for the display and the
// pacer only watches; where it does not (software GL, the offscreen driver, drivers that ignore
// the swap interval) frames would run as fast as the CPU allows, so the pacer sleeps until each
// frame is due at the target rate. Whether vsync holds is measured, not taken from the driver's
// word: every kProbeFrames frames the pacer compares their mean length with the refresh period,
// and once swaps are seen not to wait it limits for good.
//
//   FramePacer pacer(refreshHz, vsyncRequested);
//   while (...) { RunFrame(); Swap(); pacer.EndFrame(); }
//
// The pacer reads and waits on a TimeSource: the real clock in the game, a simulated one in tests.
#include <chrono>

namespace engine {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  // Frames measured at a time to tell whether the swaps wait for the display.
  static constexpr int kProbeFrames = 30;

  // Where the pacer reads the time and waits.
  class TimeSource {
   public:
    virtual ~TimeSource() = default;
    virtual Clock::time_point Now() = 0;
    virtual void SleepUntil(Clock::time_point when) = 0;
  };
  // The steady clock and a real sleep.
  static TimeSource& RealTime();

  // `targetHz` of 0 or less means unknown: 60. `vsyncOn` says the swap interval was accepted;
  // without it the pacer limits from the first frame.
  FramePacer(double targetHz, bool vsyncOn, TimeSource& time = RealTime());

  // Call once per frame, after the swap: sleeps as long as the frame is early.
  void EndFrame();
  // Forget the schedule (after a pause in which no frames ran, e.g. a minimised window).
  void Restart();

  double targetHz() const { return targetHz_; }
  bool limiting() const { return limiting_; }

 private:
  TimeSource* time_;
  double targetHz_;
  Clock::duration period_;
  bool limiting_;
  int probed_ = 0;
  Clock::time_point probeStart_;
  Clock::time_point next_;
};

}  // namespace engine
