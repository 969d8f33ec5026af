// libFuzzer target: any bytes as a sound file (as Ogg Vorbis when they begin as an Ogg stream
// does, as WAV otherwise). The loader takes them or refuses them with an error; it never crashes,
// reads outside them or allocates beyond its stated limits.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <SDL.h>

#include "engine/audio/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = [] {
    char name[] = "/tmp/bedlam-sound-fuzz-XXXXXX";
    return std::string(mkdtemp(name));
  }();
  const bool ogg = size >= 4 && std::memcmp(data, "OggS", 4) == 0;
  const std::string path = folder + (ogg ? "/sound.ogg" : "/sound.wav");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::string error;
  engine::AudioClip::Load(path, error);
  return 0;
}
