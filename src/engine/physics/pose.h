#pragma once
// The rigid pose (position and rotation, no scale) that the physics layer works with.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::physics_detail {

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

  glm::vec3 Apply(const glm::vec3& p) const { return position + rotation * p; }
  Pose Inverse() const {
    const glm::quat inv = glm::inverse(rotation);
    return {inv * -position, inv};
  }
  // (a * b) applies b first, then a.
  friend Pose operator*(const Pose& a, const Pose& b) {
    return {a.position + a.rotation * b.position, glm::normalize(a.rotation * b.rotation)};
  }
};

}  // namespace engine::physics_detail
