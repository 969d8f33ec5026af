// libFuzzer target: any bytes as a template file beside the shipped content. Loading and
// building it (without running it) lists errors; it never crashes, hangs or throws anything else.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/fields.h"
#include "engine/content/template.h"
#include "engine/runtime/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::Runtime* runtime = new engine::Runtime();  // one scene for every input
  (void)runtime;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<engine::ContentError> errors;
  engine::ReadContext ctx(errors, "fuzz.json");
  engine::json tree;
  if (!engine::ParseJsonText(text, tree, ctx)) return 0;
  auto t = engine::Template::FromJson(std::move(tree), "fuzz.json", ctx);
  if (errors.empty()) engine::ValidateTemplate(*t, ctx);
  for (const auto& e : errors) (void)e.Message();
  return 0;
}
