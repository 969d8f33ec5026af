// libFuzzer target: any bytes as a font file. Checking it (what the content checker does: open
// it and rasterise every glyph the game starts with) takes it or refuses it; it never crashes or
// reads outside the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/ui/font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    char name[] = "/tmp/bedlam-font-fuzz-XXXXXX";
    return std::string(mkdtemp(name)) + "/font.ttf";
  }();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  engine::FontSettings settings;
  settings.file = path;
  std::string error;
  engine::Font::Check(settings, error);
  return 0;
}
