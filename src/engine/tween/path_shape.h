#pragma once
// The geometry of a path through points: straight segments or a Catmull-Rom curve, measured so
// that a progress from 0 to 1 moves along it at an even speed.
#include <array>
#include <utility>
#include <vector>

#include <glm/glm.hpp>


namespace engine {

// Content names of enumerations (declared with the field readers in engine/content/fields.h).
template <class E>
struct EnumNames;

enum class PathType {
  Linear,      // straight segments between the points
  CatmullRom,  // a smooth curve through every point
};

template <>
struct EnumNames<PathType> {
  static constexpr std::array<std::pair<const char*, PathType>, 2> values{
      {{"Linear", PathType::Linear}, {"CatmullRom", PathType::CatmullRom}}};
};

class PathShape {
 public:
  // Rebuilds the shape; keeps its buffers, so rebuilding a path of the same size allocates nothing.
  void Build(const std::vector<glm::vec3>& points, PathType type);
  // The point at a share of the path's length; progress is clamped to [0, 1].
  glm::vec3 At(float progress) const;
  float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
  bool empty() const { return samples_.empty(); }

 private:
  std::vector<glm::vec3> samples_;  // the points themselves, or points along the curve
  std::vector<float> lengths_;      // length of the path up to each sample
};

}  // namespace engine
