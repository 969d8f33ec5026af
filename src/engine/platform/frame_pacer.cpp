#include "engine/platform/frame_pacer.h"

#include <thread>

namespace engine {

FramePacer::TimeSource& FramePacer::RealTime() {
  struct Real final : TimeSource {
    Clock::time_point Now() override { return Clock::now(); }
    void SleepUntil(Clock::time_point when) override { std::this_thread::sleep_until(when); }
  };
  static Real real;
  return real;
}

FramePacer::FramePacer(double targetHz, bool vsyncOn, TimeSource& time)
    : time_(&time),
      targetHz_(targetHz > 0.0 ? targetHz : 60.0),
      period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetHz_))),
      limiting_(!vsyncOn) {
  Restart();
}

void FramePacer::Restart() {
  next_ = time_->Now();
  probeStart_ = next_;
  probed_ = 0;
}

void FramePacer::EndFrame() {
  const Clock::time_point now = time_->Now();
  if (!limiting_) {
    if (++probed_ < kProbeFrames) return;
    // Swaps that wait for the display make frames last about a refresh period; much shorter
    // frames mean the driver does not wait. Slow frames (loading) only delay the verdict.
    const auto mean = (now - probeStart_) / probed_;
    limiting_ = mean < period_ * 3 / 4;
    probeStart_ = now;
    probed_ = 0;
    next_ = now;
    return;
  }
  next_ += period_;
  // A frame that ran late starts the schedule again from now, instead of rushing to catch up.
  if (next_ < now) {
    next_ = now;
    return;
  }
  time_->SleepUntil(next_);
}

}  // namespace engine
