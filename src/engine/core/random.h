#pragma once
// The engine's seedable random generator, shared by everything that needs chance.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static void InitState(std::uint32_t seed);
  // Uniform integer in [minInclusive, maxExclusive); a range whose upper end is not above the
  // lower end gives the lower end.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform float in the closed range [min, max] (either order).
  static float Range(float min, float max);
  // Uniform float in [0, 1].
  static float value();
  // A fresh seed drawn from the generator (a replay reseeds every level with one).
  static std::uint32_t NextSeed();

 private:
  static std::mt19937& Generator();
};

}  // namespace engine
