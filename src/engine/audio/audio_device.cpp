#include "engine/audio/audio_device.h"

#include <SDL.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"

namespace engine {
namespace {
void Pull(void*, Uint8* stream, int bytes) {
  AudioMixer::Mix(reinterpret_cast<float*>(stream), std::size_t(bytes) / sizeof(float));
}
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string& error) {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL audio cannot start: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = AudioClip::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;  // about 12 ms: an effect starts within a frame of its moment
  want.callback = Pull;
  std::unique_ptr<AudioDevice> d(new AudioDevice);
  // SDL converts to whatever the card wants; the mixer always sees its own format.
  d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (d->device_ == 0) {
    error = std::string("no audio device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  AudioMixer::SetOutputAttached(true);
  SDL_PauseAudioDevice(d->device_, 0);
  return d;
}

AudioDevice::~AudioDevice() {
  AudioMixer::SetOutputAttached(false);
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::SetPaused(bool paused) { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

}  // namespace engine
