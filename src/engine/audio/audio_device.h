#pragma once
// The sound card, through SDL's audio: while it is open it pulls the mixer's samples on SDL's
// audio thread. Only the window mode opens one; headless runs and tests never do.
#include <memory>
#include <string>

namespace engine {

class AudioDevice {
 public:
  // Null with `error` set when there is no audio device to open.
  static std::unique_ptr<AudioDevice> Open(std::string& error);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Stops pulling samples (the game is paused) or starts again; nothing playing is lost.
  void SetPaused(bool paused);

 private:
  AudioDevice() = default;
  unsigned device_ = 0;
};

}  // namespace engine
