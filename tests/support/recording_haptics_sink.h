#pragma once
// A stand-in for the vibration motor: records every pulse the game plays, with its frame.
#include <vector>

#include "engine/core/time.h"
#include "engine/platform/haptics.h"

namespace testing_support {

class RecordingHapticsSink : public engine::HapticsSink {
 public:
  struct Pulse {
    float strength;
    int milliseconds;
    int frame;
  };

  RecordingHapticsSink() { engine::Haptics::SetSink(this); }
  ~RecordingHapticsSink() override { engine::Haptics::SetSink(nullptr); }

  void OnPulse(float strength, int milliseconds) override {
    pulses.push_back({strength, milliseconds, engine::Time::frameCount()});
  }

  std::vector<Pulse> pulses;
};

}  // namespace testing_support
