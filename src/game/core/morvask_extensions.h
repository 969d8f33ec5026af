#pragma once
// The game's small static helpers: choosing from lists and setting one axis of a vector.
// None of them checks its arguments: an empty list where one item is needed, a negative index or
// a missing target is the caller's mistake.
#include <cstddef>
#include <iterator>
#include <ranges>

#include "engine/core/random.h"
#include "engine/core/transform.h"

namespace engine {
class Rigidbody;
class Image;
}

namespace Morvask::Extensions {

// A uniformly random index into the array; 0 for an empty one.
template <std::ranges::random_access_range R>
  requires std::ranges::sized_range<R>
int GetRandomIndex(const R& _array) {
  return engine::Random::Range(0, int(std::ranges::size(_array)));
}

// A uniformly random item. The list must not be empty. Takes lists that outlive the call only,
// since the item is returned by reference.
template <std::ranges::random_access_range R>
  requires std::ranges::sized_range<R>
decltype(auto) GetRandomItem(R& _array) {
  return std::ranges::begin(_array)[GetRandomIndex(_array)];
}

// The item at itemIndex, or the first item when the index is at or past the end.
// The list must not be empty and the index must not be negative.
template <std::ranges::random_access_range R>
  requires std::ranges::sized_range<R>
decltype(auto) GetItemNOrZero(R& _array, int itemIndex) {
  const auto count = std::size_t(std::ranges::size(_array));
  return std::ranges::begin(_array)[std::size_t(itemIndex) < count ? itemIndex : 0];
}

// Each reads the vector as the transform reports it, replaces one component and writes it back.
// The Euler versions work on the reported angles (in [0, 360)), not on angles set earlier.
void SetYPosition(engine::Transform& t, float y);           // world position
void SetZLocalEulerAngles(engine::Transform& t, float z);   // local Euler angles
void SetXEulerAngles(engine::Transform& t, float x);        // world Euler angles
void SetZEulerAngles(engine::Transform& t, float z);        // world Euler angles
// The image's colour with its alpha replaced; red, green and blue stay as they are.
void SetAlpha(engine::Image& i, float a);
// The body's velocity with its x replaced.
void SetXVelocity(engine::Rigidbody& r, float x);

}  // namespace Morvask::Extensions
