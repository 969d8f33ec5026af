/*
 * Draws every number from one generator with a fixed default seed, so each extra draw shifts all
 * later results.
 */
#include "engine/core/random.h"

namespace engine {

std::mt19937& Random::Generator() {
  static std::mt19937 generator(12345u);
  return generator;
}

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }
std::uint32_t Random::NextSeed() { return std::uint32_t(Generator()()); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Our own reduction instead of std::uniform_int_distribution keeps sequences identical across
  // standard libraries.
  const std::uint64_t span = std::uint64_t(std::int64_t(maxExclusive) - minInclusive);
  // Largest multiple of span within 2^32. Draws from there up are repeated, so every remainder is
  // equally likely: for span 10 the limit is 4294967290 and the top six values are redrawn.
  const std::uint64_t limit = (std::uint64_t(1) << 32) - ((std::uint64_t(1) << 32) % span);
  std::uint64_t r;
  do {
    r = Generator()();
  } while (r >= limit);
  return int(std::int64_t(minInclusive) + std::int64_t(r % span));
}

float Random::value() { return float(Generator()() / double(0xffffffffu)); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace engine
