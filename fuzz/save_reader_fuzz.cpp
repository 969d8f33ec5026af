// libFuzzer target: any bytes as the save file's text. The reader takes or refuses them; it
// never crashes, hangs or reads past them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/core/save_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  PlayerSavesData record;
  std::string why;
  SaveSystem::ParseSave(text, record, why);
  return 0;
}
