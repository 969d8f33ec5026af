/*
 * Turns the joint's per-axis settings into the ranges and drive terms that Joint works with.
 * Axis() is read when limits are put on the constraint, so a changed motion or limit must be
 * followed by LimitsChanged(). Each substep Joint asks HasDrive() and, when it is true and a body
 * can move, has Drive() fill in the terms, so drive settings take effect without a notification.
 */
#include "engine/physics/configurable_joint.h"

#include <algorithm>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/physics/bullet_math.h"

namespace engine {
using namespace physics_detail;

namespace {
// A damper alone counts: it resists spin without pulling towards the target.
bool Active(const JointDrive& d) { return d.positionSpring > 0.0f || d.positionDamper > 0.0f; }
}  // namespace

void ConfigurableJoint::SetMotion(int index, ConfigurableJointMotion motion) {
  motions_[index] = motion;
  LimitsChanged();
}

void ConfigurableJoint::SetTargetRotation(const glm::quat& q) {
  const float length = glm::length(q);
  // A zero, NaN or infinite length cannot be normalized, so the previous target stays.
  if (!(length > 0.0f) || !std::isfinite(length)) return;
  targetRotation_ = q / length;
}

Joint::AxisSettings ConfigurableJoint::Axis(int index) const {
  const ConfigurableJointMotion motion = motions_[index];
  switch (index) {
    case 0:
    case 1:
    case 2:
      return LimitedRange(motion, -linearLimit_.limit, linearLimit_.limit, linearLimitSpring_,
                          linearLimit_.bounciness);
    case 3:
      // The axis takes a single bounce value, so the larger of the two ends' is used.
      return LimitedRange(motion, glm::radians(lowAngularXLimit_.limit), glm::radians(highAngularXLimit_.limit),
                          angularXLimitSpring_, std::max(lowAngularXLimit_.bounciness, highAngularXLimit_.bounciness));
    case 4:
      return LimitedRange(motion, -glm::radians(angularYLimit_.limit), glm::radians(angularYLimit_.limit),
                          angularYZLimitSpring_, angularYLimit_.bounciness);
    default:
      return LimitedRange(motion, -glm::radians(angularZLimit_.limit), glm::radians(angularZLimit_.limit),
                          angularYZLimitSpring_, angularZLimit_.bounciness);
  }
}

bool ConfigurableJoint::HasDrive() const {
  // Only the current mode's drives count: a slerp drive leaves an XYAndZ joint limp.
  if (rotationDriveMode_ == RotationDriveMode::Slerp) return Active(slerpDrive_);
  return Active(angularXDrive_) || Active(angularYZDrive_);
}

void ConfigurableJoint::Drive(const glm::quat& rotation, DriveTerms& terms) const {
  // The turn this body's frame still has to make, in its own frame.
  glm::quat error = glm::normalize(rotation * glm::inverse(targetRotation_));
  // q and -q are the same rotation; w >= 0 picks the shorter way, so 350° becomes -10°.
  if (error.w < 0.0f) error = -error;
  if (rotationDriveMode_ == RotationDriveMode::Slerp) {
    terms.error = RotationVector(error);
    terms.spring = glm::vec3(slerpDrive_.positionSpring);
    terms.damper = glm::vec3(slerpDrive_.positionDamper);
    terms.slerp = true;
    terms.maxTorque = slerpDrive_.maximumForce;
    return;
  }
  // Twist about x for the angular X drive, the swing that remains for the angular YZ drive.
  glm::quat twist(error.w, error.x, 0.0f, 0.0f);
  const float twistLength = glm::length(twist);
  // After a half-turn swing w and x both vanish and the twist is undefined, so everything counts
  // as swing.
  twist = twistLength > 1e-6f ? twist / twistLength : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 swing = RotationVector(glm::normalize(error * glm::inverse(twist)));
  // The swing has no x part, so the twist's angle takes that slot.
  terms.error = glm::vec3(RotationVector(twist).x, swing.y, swing.z);
  terms.spring = glm::vec3(angularXDrive_.positionSpring, angularYZDrive_.positionSpring, angularYZDrive_.positionSpring);
  terms.damper = glm::vec3(angularXDrive_.positionDamper, angularYZDrive_.positionDamper, angularYZDrive_.positionDamper);
  terms.slerp = false;
  terms.maxTwist = angularXDrive_.maximumForce;
  terms.maxSwing = angularYZDrive_.maximumForce;
}

}  // namespace engine

using engine::ConfigurableJoint;
BEDLAM_REGISTER_COMPONENT(ConfigurableJoint);
