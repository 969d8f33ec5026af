#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <future>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>
#else
#include <vorbis/vorbisfile.h>
#endif

#include "engine/audio/audio_mixer.h"
#include "engine/content/assets.h"
#include "engine/core/bounded_file.h"
#include "engine/core/log.h"
#include "engine/content/content_error.h"

#ifdef __EMSCRIPTEN__
// The page's list of the sounds it fetches after the first frame (content paths).
EM_JS(int, bedlam_sound_arrives_later, (const char* path), {
  return (Module.bedlamLateSounds || []).indexOf(UTF8ToString(path)) >= 0 ? 1 : 0;
});
#endif

namespace engine {

namespace {

// What a sound file may be, checked before it is decoded or anything is allocated for it. Our
// sounds are short effects and loops; these limits are far above them and keep a broken or hostile
// file from taking the memory (SDL's converter grows a 1 Hz file a thousandfold) or reaching SDL's
// compressed-format decoders: Ogg Vorbis, or a WAV of uncompressed PCM (8, 16, 24 or 32-bit) or
// 32-bit float; mono or stereo, 8,000 to 192,000 samples a second, at most kMaxSeconds long and
// kMaxFileBytes large.
constexpr std::size_t kMaxFileBytes = std::size_t(16) << 20;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;
constexpr int kMaxChannels = 2;
constexpr double kMaxSeconds = 30.0;
constexpr unsigned kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xFFFE;
#ifdef __EMSCRIPTEN__
// The browser's Vorbis decoder works in a fixed arena of this size, so a header that asks for huge
// codebooks fails instead of allocating; the game's files need about a tenth of it.
constexpr int kVorbisArenaBytes = 1 << 21;
#endif

unsigned Le16(const unsigned char* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }
std::uint32_t Le32(const unsigned char* p) { return std::uint32_t(Le16(p)) | std::uint32_t(Le16(p + 2)) << 16; }

void SetLe32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The channels, rate and length (in sample frames) every sound must keep within.
bool CheckShape(unsigned channels, std::uint32_t rate, std::size_t frames, std::string& error) {
  if (channels < 1 || channels > unsigned(kMaxChannels)) {
    error = std::to_string(channels) + " channels: a sound is mono or stereo";
    return false;
  }
  if (rate < std::uint32_t(kMinRate) || rate > std::uint32_t(kMaxRate)) {
    error = "a rate of " + std::to_string(rate) + " Hz: sounds are read at " + std::to_string(kMinRate) + " to " +
            std::to_string(kMaxRate) + " Hz";
    return false;
  }
  if (double(frames) / rate > kMaxSeconds) {
    error = "longer than " + std::to_string(int(kMaxSeconds)) + " seconds";
    return false;
  }
  return true;
}

// Finds the "fmt " and "data" chunks of a RIFF WAVE file and checks the format against the limits
// above; `frames` is the number of sample frames the data chunk holds. Lengths that claim more
// than the file holds are cut to what it holds, since SDL allocates what they claim.
bool CheckWav(std::string& bytes, std::size_t& frames, std::string& error) {
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
    error = "not a readable WAV file (no RIFF WAVE header)";
    return false;
  }
  const unsigned char* fmt = nullptr;
  std::size_t dataBytes = 0;
  bool hasData = false;
  for (std::size_t at = 12; at + 8 <= size;) {
    const std::size_t length = Le32(p + at + 4);
    const std::size_t body = at + 8;
    const std::size_t available = size - body;
    if (std::memcmp(p + at, "fmt ", 4) == 0) {
      if (length < 16 || length > available) {
        error = "a broken format chunk";
        return false;
      }
      fmt = p + body;
    } else if (std::memcmp(p + at, "data", 4) == 0) {
      dataBytes = std::min(length, available);  // a cut-off file plays what it holds
      SetLe32(p + at + 4, std::uint32_t(dataBytes));
      hasData = true;
    }
    if (length > available) {
      SetLe32(p + at + 4, std::uint32_t(available));
      break;
    }
    at = body + length + (length & 1);  // chunks are padded to an even length
  }
  SetLe32(p + 4, std::uint32_t(size - 8));
  if (!fmt || !hasData) {
    error = fmt ? "no data chunk" : "no format chunk";
    return false;
  }
  unsigned format = Le16(fmt);
  if (format == kFormatExtensible && Le32(fmt - 4) >= 26) format = Le16(fmt + 24);  // the sub-format's tag
  const unsigned channels = Le16(fmt + 2);
  const std::uint32_t rate = Le32(fmt + 4);
  const unsigned bits = Le16(fmt + 14);
  const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool floats = format == kFormatFloat && bits == 32;
  if (!pcm && !floats) {
    error = "format " + std::to_string(format) + " with " + std::to_string(bits) +
            "-bit samples: only uncompressed 8, 16, 24 or 32-bit PCM or 32-bit float sounds are read";
    return false;
  }
  frames = channels ? dataBytes / (std::size_t(channels) * bits / 8) : 0;
  return CheckShape(channels, rate, frames, error);
}

// Samples of any format SDL converts, as mono floats at the mixer's rate; false with `error` set.
// SDL converts in place in a buffer len_mult times the input; the limits above bound it to a few
// hundred MB at worst, and the converted sound to kMaxSeconds at our rate.
bool ToMixerFormat(SDL_AudioFormat format, int channels, int rate, const Uint8* data, std::size_t length,
                   std::vector<float>& out, std::string& error) {
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format, Uint8(channels), rate, AUDIO_F32SYS, 1, AudioClip::kRate) < 0) {
    error = std::string("a sound format that cannot be converted: ") + SDL_GetError();
    return false;
  }
  const std::size_t frameBytes = std::size_t(SDL_AUDIO_BITSIZE(format) / 8) * std::size_t(channels);
  const std::size_t input = frameBytes ? length / frameBytes * frameBytes : 0;
  const std::size_t capacity = input * std::size_t(std::max(cvt.len_mult, 1));
  if (input == 0 || capacity > std::size_t(std::numeric_limits<int>::max())) {
    error = input ? "too large to convert" : "no samples";
    return false;
  }
  std::vector<Uint8> buffer(capacity);
  std::memcpy(buffer.data(), data, input);
  cvt.buf = buffer.data();
  cvt.len = int(input);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = std::string("the sound data cannot be converted: ") + SDL_GetError();
    return false;
  }
  const std::size_t bytesOut = std::min(cvt.needed ? std::size_t(std::max(cvt.len_cvt, 0)) : input, buffer.size());
  if (bytesOut < sizeof(float)) {
    error = "no samples";
    return false;
  }
  out.resize(bytesOut / sizeof(float));
  std::memcpy(out.data(), buffer.data(), out.size() * sizeof(float));
  return true;
}

bool WavSamples(std::string& bytes, std::vector<float>& out, std::string& error) {
  std::size_t frames = 0;
  if (!CheckWav(bytes, frames, error)) return false;
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &spec, &data, &length)) {
    error = std::string("not a readable WAV file: ") + SDL_GetError();
    return false;
  }
  struct Freer {
    Uint8* data;
    ~Freer() { SDL_FreeWAV(data); }
  } freer{data};
  return ToMixerFormat(spec.format, spec.channels, spec.freq, data, length, out, error);
}

#ifdef __EMSCRIPTEN__
// In the browser the sounds come only from the page's own packed data, and stb_vorbis keeps the
// page small. An Ogg Vorbis stream decoded from memory: its channels, rate and length (from the
// last page) are checked like a WAV's before the samples are allocated, and no more than that
// length is decoded whatever the pages hold.
bool OggSamples(const std::string& bytes, std::vector<float>* out, std::string& error) {
  std::vector<char> arena(kVorbisArenaBytes);
  const stb_vorbis_alloc alloc{arena.data(), int(arena.size())};
  int vorbisError = 0;
  stb_vorbis* vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              int(bytes.size()), &vorbisError, &alloc);
  if (!vorbis) {
    error = "not a readable Ogg Vorbis file (stb_vorbis error " + std::to_string(vorbisError) + ")";
    return false;
  }
  struct Closer {
    stb_vorbis* vorbis;
    ~Closer() { stb_vorbis_close(vorbis); }
  } closer{vorbis};
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
  const std::size_t frames = stb_vorbis_stream_length_in_samples(vorbis);
  if (!CheckShape(unsigned(info.channels), info.sample_rate, frames, error)) return false;
  if (frames == 0) {
    error = "not a readable Ogg Vorbis file (no length)";
    return false;
  }
  std::vector<short> samples(frames * std::size_t(info.channels));
  const int decoded =
      stb_vorbis_get_samples_short_interleaved(vorbis, info.channels, samples.data(), int(samples.size()));
  return ToMixerFormat(AUDIO_S16SYS, info.channels, int(info.sample_rate),
                       reinterpret_cast<const Uint8*>(samples.data()),
                       std::size_t(std::max(decoded, 0)) * std::size_t(info.channels) * sizeof(short), *out, error);
}
#else
// On the desktop a sound file is anything on the disk, so it is read by libvorbisfile, which is
// made to take untrusted streams (stb_vorbis writes out of bounds on a damaged comment header).
// The stream is one in memory; its channels, rate and length are checked like a WAV's before
// the samples are allocated, and no more than that length is decoded whatever the pages hold.
struct MemoryStream {
  const std::string& bytes;
  std::size_t at = 0;
};

std::size_t ReadStream(void* into, std::size_t size, std::size_t count, void* source) {
  auto& stream = *static_cast<MemoryStream*>(source);
  if (size == 0) return 0;
  const std::size_t n = std::min(size * count, stream.bytes.size() - stream.at) / size;
  std::memcpy(into, stream.bytes.data() + stream.at, n * size);
  stream.at += n * size;
  return n;
}

int SeekStream(void* source, ogg_int64_t offset, int whence) {
  auto& stream = *static_cast<MemoryStream*>(source);
  const ogg_int64_t size = ogg_int64_t(stream.bytes.size());
  const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(stream.at) : size;
  if (offset < -base || offset > size - base) return -1;
  stream.at = std::size_t(base + offset);
  return 0;
}

long TellStream(void* source) { return long(static_cast<MemoryStream*>(source)->at); }

// With `out` null only the stream is checked (opened, its shape and its format's conversion),
// which is quick; decoding it is most of what a sound costs.
bool OggSamples(const std::string& bytes, std::vector<float>* out, std::string& error) {
  MemoryStream stream{bytes};
  OggVorbis_File file;
  const ov_callbacks callbacks{ReadStream, SeekStream, nullptr, TellStream};
  if (const int failure = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks); failure != 0) {
    error = "not a readable Ogg Vorbis file (vorbisfile error " + std::to_string(failure) + ")";
    return false;
  }
  struct Closer {
    OggVorbis_File* file;
    ~Closer() { ov_clear(file); }
  } closer{&file};
  const vorbis_info* info = ov_info(&file, -1);
  const ogg_int64_t frames = ov_pcm_total(&file, -1);
  if (!info || ov_streams(&file) != 1) {
    error = "not a readable Ogg Vorbis file (one stream of one shape expected)";
    return false;
  }
  if (frames <= 0) {
    error = "not a readable Ogg Vorbis file (no length)";
    return false;
  }
  if (!CheckShape(unsigned(std::max(info->channels, 0)), unsigned(std::clamp(info->rate, 0L, long(UINT32_MAX))),
                  std::size_t(frames), error))
    return false;
  if (!out) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16LSB, Uint8(info->channels), int(info->rate), AUDIO_F32SYS, 1, AudioClip::kRate) < 0) {
      error = std::string("a sound format that cannot be converted: ") + SDL_GetError();
      return false;
    }
    return true;
  }
  std::vector<short> samples(std::size_t(frames) * std::size_t(info->channels));
  const std::size_t capacity = samples.size() * sizeof(short);
  std::size_t done = 0;
  // A damaged page is skipped (a hole) and decoding goes on; a stream that cannot go on ends the
  // sound with what it held.
  for (int holes = 0; done < capacity && holes < 64;) {
    int section = 0;
    const long n = ov_read(&file, reinterpret_cast<char*>(samples.data()) + done,
                           int(std::min<std::size_t>(capacity - done, 1 << 16)), 0, 2, 1, &section);
    if (n == OV_HOLE) {
      ++holes;
      continue;
    }
    if (n <= 0) break;
    done += std::size_t(n);
  }
  return ToMixerFormat(AUDIO_S16LSB, info->channels, int(info->rate), reinterpret_cast<const Uint8*>(samples.data()),
                       done - done % (std::size_t(info->channels) * sizeof(short)), *out, error);
}
#endif

#ifdef __EMSCRIPTEN__
std::vector<float> Ready(std::vector<float> samples) { return samples; }
#else
std::shared_future<std::vector<float>> Ready(std::vector<float> samples) {
  std::promise<std::vector<float>> made;
  made.set_value(std::move(samples));
  return made.get_future().share();
}
#endif

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& fullPath, std::string& error) {
  std::string bytes;
  if (!ReadRegularFile(fullPath, kMaxFileBytes, bytes, error)) return nullptr;
  const std::filesystem::path path(fullPath);
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = path.stem().string();
#ifndef __EMSCRIPTEN__
  if (path.extension() == ".ogg") {
    // Decoding the sounds was a fifth of the start-up: a stream is checked now and decoded on a
    // thread of its own while the game goes on starting; the first use of its samples waits.
    if (!OggSamples(bytes, nullptr, error)) return nullptr;
    auto decode = [](const std::string& stream) {
      std::vector<float> samples;
      std::string ignored;  // a stream that checked cleanly ends with what it held
      try {
        OggSamples(stream, &samples, ignored);
      } catch (const std::exception&) {
        samples.clear();  // out of memory: the sound is silent, the game goes on
      }
      return samples;
    };
    auto stream = std::make_shared<const std::string>(std::move(bytes));
    try {
      clip->samples_ = std::async(std::launch::async, [decode, stream] { return decode(*stream); }).share();
    } catch (const std::system_error&) {
      clip->samples_ = Ready(decode(*stream));  // no thread to be had: decoded here and now
    }
    return clip;
  }
#endif
  std::vector<float> samples;
  const bool ok = path.extension() == ".ogg" ? OggSamples(bytes, &samples, error) : WavSamples(bytes, samples, error);
  if (!ok) return nullptr;
  clip->samples_ = Ready(std::move(samples));
  return clip;
}

bool AudioClip::Arrive(const std::string& fullPath, std::string& error) {
  auto arrived = Load(fullPath, error);
  if (!arrived) return false;
  // The mixer may be playing this clip (a loop waiting for it): it takes the samples between two
  // of its blocks.
  AudioMixer::WhileStopped([&] { std::swap(samples_, arrived->samples_); });
  return true;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->samples_ = Ready(std::move(samples));
  return clip;
}

#ifndef __EMSCRIPTEN__
std::shared_ptr<AudioClip> AudioClip::FromFuture(std::string name, std::shared_future<std::vector<float>> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->samples_ = std::move(samples);
  return clip;
}
#endif

namespace {
[[maybe_unused]] const bool registered = [] {
  Assets::RegisterType<AudioClip>("AudioClip", [](const std::string& path, ReadContext& ctx) {
    std::string error;
#ifdef __EMSCRIPTEN__
    // A sound the page fetches after the first frame (an empty file until then): silent until
    // bedlam_sound_arrived.
    std::error_code ec;
    if (bedlam_sound_arrives_later(path.c_str()) && std::filesystem::file_size(Content::FullPath(path), ec) == 0 && !ec)
      return AudioClip::FromSamples(std::filesystem::path(path).stem().string(), {});
#endif
    auto clip = AudioClip::Load(Content::FullPath(path), error);
    if (clip) return clip;
    // The checker lists a bad sound; the game plays on without it rather than stop for one.
    if (ctx.validating) {
      ctx.ErrorText("an Ogg Vorbis or WAV sound file", "\"" + path + "\": " + error);
      return clip;
    }
    Log::Warning("SOUND NOT LOADED: " + path + ": " + error);
    return AudioClip::FromSamples(std::filesystem::path(path).stem().string(), {});
  });
  return true;
}();
}  // namespace

}  // namespace engine

#ifdef __EMSCRIPTEN__
// The page wrote a late sound's file (a content path) into the content folder: the clip loaded in
// its place takes it, and plays if it is looping.
extern "C" EMSCRIPTEN_KEEPALIVE void bedlam_sound_arrived(const char* path) {
  std::vector<engine::ContentError> errors;
  engine::ReadContext ctx(errors, path);
  auto clip = engine::Assets::Load<engine::AudioClip>(path, ctx);
  std::string error;
  if (!clip || !clip->samples().empty()) return;
  if (clip->Arrive(engine::Content::FullPath(path), error))
    engine::Log::Info(std::string("the sound ") + path + " arrived (" + std::to_string(clip->seconds()).substr(0, 4) +
                      " s)" + (engine::AudioMixer::Looping(*clip) ? ", looping" : ""));
  else
    engine::Log::Warning(std::string("SOUND NOT LOADED: ") + path + ": " + error);
}
#endif
