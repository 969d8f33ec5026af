/*
 * Builds joint frames from axis pairs and turns quaternions into rotation vectors, replacing or
 * bypassing input too short to normalize or divide by.
 */
#include "engine/physics/bullet_math.h"

#include <cmath>

namespace engine::physics_detail {

glm::quat JointFrameRotation(const glm::vec3& axis, const glm::vec3& secondaryAxis) {
  glm::vec3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(1, 0, 0);
  glm::vec3 z = glm::cross(x, secondaryAxis);
  if (glm::length(z) < 1e-6f) {
    // Parallel axes leave the frame undefined: take any direction across the axis.
    z = glm::cross(x, std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1));
  }
  z = glm::normalize(z);
  const glm::vec3 y = glm::normalize(glm::cross(z, x));
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::vec3 RotationVector(glm::quat q) {
  // q and -q are the same rotation; a non-negative w keeps the angle within π.
  if (q.w < 0.0f) q = -q;
  const glm::vec3 v(q.x, q.y, q.z);
  const float s = glm::length(v);
  // Near zero the angle is about 2s, so v needs only doubling.
  if (s < 1e-8f) return v * 2.0f;
  const float angle = 2.0f * std::atan2(s, q.w);
  return v * (angle / s);
}

}  // namespace engine::physics_detail
