// libFuzzer target: any bytes as the data folder's window.json. Reading it gives a placement or
// nothing (with a warning), and checking the placement against a display never overflows.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/window_placement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    char name[] = "/tmp/bedlam-window-fuzz-XXXXXX";
    return std::string(mkdtemp(name)) + "/window.json";
  }();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  engine::Log::Capture quiet;
  if (auto placement = engine::LoadWindowPlacement(path)) {
    (void)engine::Fits(placement->rect, {0, 0, 1920, 1080});
    (void)engine::Fits(placement->rect, placement->rect);
  }
  return 0;
}
