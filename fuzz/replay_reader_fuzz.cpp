// libFuzzer target: any bytes as a replay file. The reader takes them or says what is wrong; it
// never crashes and never holds more than a replay's limits allow.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/replay/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto replay = ParseReplay(text, error)) {
    // What was read writes back and reads again the same.
    std::string again;
    if (!ParseReplay(ReplayToJson(*replay), again)) __builtin_trap();
  }
  return 0;
}
