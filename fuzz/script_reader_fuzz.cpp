// libFuzzer target: any bytes as a playthrough script. The reader takes them or names the bad
// line; it never crashes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/headless_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  HeadlessScript::Parse(text, error);
  return 0;
}
