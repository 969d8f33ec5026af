#pragma once
// The studio's small static helpers: choosing from lists and setting one axis of a vector.
#include <cstddef>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/transform.h"

namespace engine {
class Rigidbody;
class Image;
}  // namespace engine

namespace Morvask::Extensions {

// A random index into the array; 0 for an empty one.
template <class T>
int GetRandomIndex(const std::vector<T>& _array) {
  return engine::Random::Range(0, int(_array.size()));
}

// The list must not be empty.
template <class T>
const T& GetRandomItem(const std::vector<T>& _array) {
  return _array[std::size_t(engine::Random::Range(0, int(_array.size())))];
}

// The item at itemIndex, or the first item when the index is past the end.
// The list must not be empty and the index must not be negative.
template <class T>
const T& GetItemNOrZero(const std::vector<T>& _array, int itemIndex) {
  return std::size_t(itemIndex) < _array.size() ? _array[std::size_t(itemIndex)] : _array[0];
}

void SetYPosition(engine::Transform& t, float y);
void SetZLocalEulerAngles(engine::Transform& t, float z);
void SetXEulerAngles(engine::Transform& t, float x);
void SetZEulerAngles(engine::Transform& t, float z);

}  // namespace Morvask::Extensions
