#include "game/characters/configurable_joint_extensions.h"

#include "engine/physics/configurable_joint.h"

namespace ConfigurableJointExtensions {
namespace {
// The rotation that turns +z onto forward and +y onto up (the two perpendicular, unit length).
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  return glm::quat_cast(glm::mat3(glm::cross(up, forward), up, forward));
}
}  // namespace

void SetTargetRotationLocal(engine::ConfigurableJoint& joint, const glm::quat& targetLocalRotation,
                            const glm::quat& startLocalRotation) {
  const glm::vec3 right = joint.axis();
  const glm::vec3 forward = glm::normalize(glm::cross(joint.axis(), joint.secondaryAxis()));
  const glm::vec3 up = glm::normalize(glm::cross(forward, right));
  const glm::quat jointFrame = LookRotation(forward, up);
  // The rightmost factor acts first: into the joint frame, the change from start to target
  // (inverted, as the joint measures the connected body from this one), back out of the frame.
  joint.SetTargetRotation(glm::inverse(jointFrame) * glm::inverse(targetLocalRotation) * startLocalRotation *
                          jointFrame);
}

}  // namespace ConfigurableJointExtensions
