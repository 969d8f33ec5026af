#pragma once
// A stand-in for the sound card: records every effect the game starts, with the frame it started
// in, instead of playing it.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/time.h"

namespace testing_support {

class RecordingAudioSink : public engine::AudioSink {
 public:
  struct Played {
    std::string name;
    int frame;
    float volume;
    std::string context;  // what `describe` said at that moment
    float pitch = 1.0f;
  };

  RecordingAudioSink() { engine::AudioMixer::SetSink(this); }
  ~RecordingAudioSink() override { engine::AudioMixer::SetSink(nullptr); }

  void OnPlay(const engine::AudioClip& clip, float volume, float pitch) override {
    played.push_back({clip.name(), engine::Time::frameCount(), volume, describe ? describe(clip.name()) : "", pitch});
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Played& p : played) out.push_back(p.name);
    return out;
  }

  std::vector<Played> played;
  // Called at every effect, to note the game's state at that moment.
  std::function<std::string(const std::string& effect)> describe;
};

}  // namespace testing_support
