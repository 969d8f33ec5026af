#pragma once
// Stable name hashes: the same text gives the same number on every run and every machine.
#include <cstdint>
#include <string_view>

namespace engine {

constexpr std::int32_t Fnv1a32(std::string_view text, std::uint32_t basis) {
  std::uint32_t h = basis;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return static_cast<std::int32_t>(h);
}

// Identifier of an animator parameter or state name.
constexpr std::int32_t AnimatorHash(std::string_view name) { return Fnv1a32(name, 2166136261u); }

// Identifier of a material property name ("_Color", "_MainTex").
constexpr std::int32_t PropertyId(std::string_view name) { return Fnv1a32(name, 0x811c9dc5u ^ 0x5bd1e995u); }

}  // namespace engine
