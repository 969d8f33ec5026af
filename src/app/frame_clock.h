#pragma once
// The frames' clock of a run. A person playing gets the real clock; every scripted, replayed or
// headless run gets a simulated one that advances by fixed frame lengths in turn (1/60 s unless
// --frame-times gives a pattern), so a run means the same thing on every machine.
#include <cstddef>
#include <utility>
#include <vector>

class SimulatedFrameClock {
 public:
  static constexpr float kDefaultFrame = 1.0f / 60.0f;

  explicit SimulatedFrameClock(std::vector<float> pattern = {}) : pattern_(std::move(pattern)) {
    if (pattern_.empty()) pattern_.push_back(kDefaultFrame);
  }
  // The next frame's length, taking the pattern in turn.
  float Next() {
    const float t = pattern_[next_];
    next_ = (next_ + 1) % pattern_.size();
    elapsed_ += t;
    return t;
  }
  // Seconds of the clock so far.
  double elapsed() const { return elapsed_; }

 private:
  std::vector<float> pattern_;
  std::size_t next_ = 0;
  double elapsed_ = 0.0;
};
