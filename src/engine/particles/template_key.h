#pragma once
// A stable number for a template, for pools that keep instances per template: the same template
// file gives the same key on every run; templates made in code are told apart by identity.
#include <cstdint>

#include "engine/content/assets.h"
#include "engine/content/template.h"
#include "engine/core/hash.h"

namespace engine {

inline std::int32_t TemplateKey(const Template& t) {
  if (!t.path().empty()) return Fnv1a32(t.path(), 2166136261u);
  return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(&t) >> 4);
}
inline std::int32_t TemplateKey(const AssetRef<Template>& t) { return t ? TemplateKey(*t) : 0; }

}  // namespace engine
