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

// A transform's place in the world: position, rotation and (lossy) scale.
struct Frame {
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1.0f};
};

// The child's frame from its parent's, as Transform::position() and rotation() compose them.
Frame Compose(const Frame& parent, const Transform& child) {
  return {parent.position + parent.rotation * (parent.scale * child.localPosition()),
          parent.rotation * child.localRotation(), parent.scale * child.localScale()};
}

Frame WorldFrame(const Transform* t) {
  if (!t) return {};
  return Compose(WorldFrame(t->parent()), *t);
}

// The frame of `below` from the frame of its ancestor `above`, walking only the bones between.
Frame FrameBelow(const Frame& aboveFrame, const Transform& above, const Transform& below) {
  if (&below == &above) return aboveFrame;
  const Transform* parent = below.parent();
  return Compose(parent ? FrameBelow(aboveFrame, above, *parent) : Frame{}, below);
}

}  // namespace

LimbPose MeasureLimb(const Transform& upper, const Transform& lower, const Transform& end) {
  const Frame upperParent = WorldFrame(upper.parent());
  const Frame u = Compose(upperParent, upper);
  const Frame lowerParent = lower.parent() ? FrameBelow(u, upper, *lower.parent()) : Frame{};
  const Frame l = Compose(lowerParent, lower);
  const Frame endParent = end.parent() ? FrameBelow(l, lower, *end.parent()) : Frame{};
  const Frame e = Compose(endParent, end);
  LimbPose p;
  p.upper = u.position;
  p.lower = l.position;
  p.end = e.position;
  p.upperRotation = u.rotation;
  p.lowerRotation = l.rotation;
  p.endRotation = e.rotation;
  p.upperParentRotation = upperParent.rotation;
  p.lowerParentRotation = lowerParent.rotation;
  p.endParentRotation = endParent.rotation;
  return p;
}

void SetEndRotation(Transform& end, const glm::quat& worldRotation, LimbPose& pose) {
  end.SetLocalRotation(glm::inverse(pose.endParentRotation) * worldRotation);
  pose.endRotation = worldRotation;
}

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
  LimbPose pose = MeasureLimb(upper, lower, end);
  return SolveTwoBoneIK(upper, lower, end, target, bendHint, pose);
}

bool SolveTwoBoneIK(Transform& upper, Transform& lower, Transform& /*end*/, const glm::vec3& target,
                    const glm::vec3& bendHint, LimbPose& pose) {
  const glm::vec3 a = pose.upper;
  const glm::vec3 b = pose.lower;
  const glm::vec3 c = pose.end;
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

  // Turning the upper bone about its joint carries everything below it along.
  const glm::quat q1 = RotationBetween(b - a, middleGoal - a);
  pose.upperRotation = q1 * pose.upperRotation;
  upper.SetLocalRotation(glm::inverse(pose.upperParentRotation) * pose.upperRotation);
  const glm::vec3 b2 = a + q1 * (b - a);
  const glm::vec3 c2 = a + q1 * (c - a);
  pose.lowerParentRotation = q1 * pose.lowerParentRotation;
  pose.endParentRotation = q1 * pose.endParentRotation;
  const glm::quat q2 = RotationBetween(c2 - b2, endGoal - b2);
  pose.lowerRotation = q2 * q1 * pose.lowerRotation;
  lower.SetLocalRotation(glm::inverse(pose.lowerParentRotation) * pose.lowerRotation);
  pose.endParentRotation = q2 * pose.endParentRotation;
  pose.endRotation = q2 * q1 * pose.endRotation;
  pose.lower = b2;
  pose.end = b2 + q2 * (c2 - b2);
  return true;
}

}  // namespace engine
