#include "engine/audio/audio_clip.h"

#include <cstring>
#include <filesystem>

#include <SDL.h>

#include "engine/content/assets.h"
#include "engine/content/content_error.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& fullPath, std::string& error) {
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(fullPath.c_str(), &spec, &data, &length)) {
    error = std::string("not a readable WAV file: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, kRate) < 0) {
    error = std::string("a WAV format that cannot be converted: ") + SDL_GetError();
    SDL_FreeWAV(data);
    return nullptr;
  }
  std::vector<Uint8> buffer(std::size_t(length) * std::size_t(std::max(cvt.len_mult, 1)));
  std::memcpy(buffer.data(), data, length);
  SDL_FreeWAV(data);
  cvt.buf = buffer.data();
  cvt.len = int(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = std::string("the WAV data cannot be converted: ") + SDL_GetError();
    return nullptr;
  }
  const int bytes = cvt.needed ? cvt.len_cvt : int(length);
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::filesystem::path(fullPath).stem().string();
  clip->samples_.resize(std::size_t(bytes) / sizeof(float));
  std::memcpy(clip->samples_.data(), buffer.data(), clip->samples_.size() * sizeof(float));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->samples_ = std::move(samples);
  return clip;
}

namespace {
[[maybe_unused]] const bool registered = [] {
  Assets::RegisterType<AudioClip>("AudioClip", [](const std::string& path, ReadContext& ctx) {
    std::string error;
    auto clip = AudioClip::LoadWav(Content::FullPath(path), error);
    if (!clip) ctx.ErrorText("a WAV sound file", "\"" + path + "\": " + error);
    return clip;
  });
  return true;
}();
}  // namespace

}  // namespace engine
