#pragma once
// A sound effect held in memory as mono float samples at the mixer's rate. Ogg Vorbis files (the
// game's own, small to download) and WAV files of any common format (8/16/32-bit, mono or
// stereo, any rate) are converted when they load (on the desktop an Ogg Vorbis file is checked
// then and decoded on a thread of its own): this is the one place sounds are read.
//
//   "step": "sounds/step.ogg"      (an asset field of type AssetRef<AudioClip>)
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  static constexpr int kRate = 44100;

  // An .ogg file as Ogg Vorbis, any other as WAV; null with `error` set when the file is missing
  // or cannot be read as that.
  static std::shared_ptr<AudioClip> Load(const std::string& fullPath, std::string& error);
  // A clip made in code (tests).
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples);
#ifndef __EMSCRIPTEN__
  // A clip whose samples come when `samples` is ready (a decoding thread; tests).
  static std::shared_ptr<AudioClip> FromFuture(std::string name, std::shared_future<std::vector<float>> samples);
#endif
  // Reads the file into this clip, which plays silence until then (the browser fetches the music
  // and the ambience after the first frame: their clips wait for them, and a loop already set
  // plays them from then on); false with `error` set, the clip unchanged, when it cannot be read.
  bool Arrive(const std::string& fullPath, std::string& error);

  // The file's name without folder and extension ("step"), for logs and tests.
  const std::string& name() const { return name_; }
#ifdef __EMSCRIPTEN__
  const std::vector<float>& samples() const { return samples_; }
  bool ready() const { return true; }
#else
  // Waits for an Ogg Vorbis file's decoding (on a thread of its own from the load) the first time.
  const std::vector<float>& samples() const { return samples_.get(); }
  // Whether samples() returns at once: the mixer's thread never waits for a decoding.
  bool ready() const { return samples_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
#endif
  double seconds() const { return double(samples().size()) / kRate; }

 private:
  std::string name_;
#ifdef __EMSCRIPTEN__
  std::vector<float> samples_;  // the page runs on one thread: decoded at the load
#else
  std::shared_future<std::vector<float>> samples_;
#endif
};

}  // namespace engine
