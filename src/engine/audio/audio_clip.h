#pragma once
// A sound effect held in memory as mono float samples at the mixer's rate. WAV files of any
// common format (8/16/32-bit, mono or stereo, any rate) are converted when they load.
//
//   "step": "sounds/step.wav"      (an asset field of type AssetRef<AudioClip>)
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  static constexpr int kRate = 44100;

  // Null with `error` set when the file is missing or not a WAV file SDL can read.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& fullPath, std::string& error);
  // A clip made in code (tests).
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples);

  // The file's name without folder and extension ("step"), for logs and tests.
  const std::string& name() const { return name_; }
  const std::vector<float>& samples() const { return samples_; }
  double seconds() const { return double(samples_.size()) / kRate; }

 private:
  std::string name_;
  std::vector<float> samples_;
};

}  // namespace engine
