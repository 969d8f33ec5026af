#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <SDL.h>
#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

#include "engine/content/assets.h"
#include "engine/content/content_error.h"

namespace engine {

namespace {

// Samples of any format SDL converts, as mono floats at the mixer's rate; false with `error` set.
bool ToMixerFormat(SDL_AudioFormat format, int channels, int rate, const Uint8* data, std::size_t length,
                   std::vector<float>& out, std::string& error) {
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format, Uint8(channels), rate, AUDIO_F32SYS, 1, AudioClip::kRate) < 0) {
    error = std::string("a sound format that cannot be converted: ") + SDL_GetError();
    return false;
  }
  std::vector<Uint8> buffer(length * std::size_t(std::max(cvt.len_mult, 1)));
  std::memcpy(buffer.data(), data, length);
  cvt.buf = buffer.data();
  cvt.len = int(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = std::string("the sound data cannot be converted: ") + SDL_GetError();
    return false;
  }
  const int bytes = cvt.needed ? cvt.len_cvt : int(length);
  out.resize(std::size_t(bytes) / sizeof(float));
  std::memcpy(out.data(), buffer.data(), out.size() * sizeof(float));
  return true;
}

bool LoadWavSamples(const std::string& fullPath, std::vector<float>& out, std::string& error) {
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(fullPath.c_str(), &spec, &data, &length)) {
    error = std::string("not a readable WAV file: ") + SDL_GetError();
    return false;
  }
  const bool ok = ToMixerFormat(spec.format, spec.channels, spec.freq, data, length, out, error);
  SDL_FreeWAV(data);
  return ok;
}

bool LoadOggSamples(const std::string& fullPath, std::vector<float>& out, std::string& error) {
  int channels = 0, rate = 0;
  short* data = nullptr;
  const int frames = stb_vorbis_decode_filename(fullPath.c_str(), &channels, &rate, &data);
  if (frames < 0 || !data || channels < 1 || rate < 1) {
    std::free(data);
    error = "not a readable Ogg Vorbis file";
    return false;
  }
  const bool ok = ToMixerFormat(AUDIO_S16SYS, channels, rate, reinterpret_cast<const Uint8*>(data),
                                std::size_t(frames) * std::size_t(channels) * sizeof(short), out, error);
  std::free(data);
  return ok;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& fullPath, std::string& error) {
  const std::filesystem::path path(fullPath);
  auto clip = std::make_shared<AudioClip>();
  const bool ok = path.extension() == ".ogg" ? LoadOggSamples(fullPath, clip->samples_, error)
                                             : LoadWavSamples(fullPath, clip->samples_, error);
  if (!ok) return nullptr;
  clip->name_ = path.stem().string();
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
    auto clip = AudioClip::Load(Content::FullPath(path), error);
    if (!clip) ctx.ErrorText("an Ogg Vorbis or WAV sound file", "\"" + path + "\": " + error);
    return clip;
  });
  return true;
}();
}  // namespace

}  // namespace engine
