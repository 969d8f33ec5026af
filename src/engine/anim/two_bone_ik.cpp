#include "engine/anim/two_bone_ik.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace engine {
namespace {

constexpr float kTiny = 1e-6f;

// Any unit vector perpendicular to a unit vector.
glm::vec3 AnyPerpendicular(const glm::vec3& v) {
  const glm::vec3 axis = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(v, axis));
}

// The part of `v` perpendicular to the unit vector `dir`, normalised; zero if there is none.
glm::vec3 PerpendicularPart(const glm::vec3& v, const glm::vec3& dir) {
  const glm::vec3 p = v - dir * glm::dot(v, dir);
  const float len = glm::length(p);
  return len > 1e-4f * std::max(1.0f, glm::length(v)) ? p / len : glm::vec3(0.0f);
}

}  // namespace

glm::quat RotationBetween(const glm::vec3& from, const glm::vec3& to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (lf < kTiny || lt < kTiny) return glm::quat(1, 0, 0, 0);
  const glm::vec3 a = from / lf, b = to / lt;
  const float d = glm::dot(a, b);
  if (d > 1.0f - 1e-7f) return glm::quat(1, 0, 0, 0);
  if (d < -1.0f + 1e-6f) return glm::angleAxis(glm::pi<float>(), AnyPerpendicular(a));
  const glm::vec3 c = glm::cross(a, b);
  return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

bool SolveTwoBoneIK(Transform& upper, Transform& lower, Transform& end, const glm::vec3& target,
                    const glm::vec3& bendHint) {
  const glm::vec3 a = upper.position();
  const glm::vec3 b = lower.position();
  const glm::vec3 c = end.position();
  const float l1 = glm::length(b - a);
  const float l2 = glm::length(c - b);
  if (l1 < kTiny || l2 < kTiny) return false;
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return false;

  const glm::vec3 toTarget = target - a;
  const float distance = glm::length(toTarget);
  glm::vec3 dir;
  if (distance > kTiny) {
    dir = toTarget / distance;
  } else if (glm::length(c - a) > kTiny) {
    dir = glm::normalize(c - a);  // a target on the shoulder or hip: keep pointing the limb as it is
  } else {
    dir = glm::normalize(b - a);
  }
  // Keep a sliver off full stretch and full fold so the angle below stays defined.
  const float reachMax = (l1 + l2) * (1.0f - 1e-5f);
  const float reachMin = std::abs(l1 - l2) + 1e-5f * (l1 + l2);
  const float reach = std::clamp(distance, reachMin, reachMax);

  // Angle at the upper joint between the target line and the upper bone (law of cosines).
  const float cosA = std::clamp((l1 * l1 + reach * reach - l2 * l2) / (2.0f * l1 * reach), -1.0f, 1.0f);
  const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));

  glm::vec3 pole = PerpendicularPart(bendHint - a, dir);
  if (pole == glm::vec3(0.0f)) pole = PerpendicularPart(b - a, dir);
  if (pole == glm::vec3(0.0f)) pole = AnyPerpendicular(dir);

  const glm::vec3 middleGoal = a + l1 * (cosA * dir + sinA * pole);
  const glm::vec3 endGoal = a + dir * reach;

  upper.SetRotation(RotationBetween(b - a, middleGoal - a) * upper.rotation());
  const glm::vec3 b2 = lower.position();
  const glm::vec3 c2 = end.position();
  lower.SetRotation(RotationBetween(c2 - b2, endGoal - b2) * lower.rotation());
  return true;
}

}  // namespace engine
