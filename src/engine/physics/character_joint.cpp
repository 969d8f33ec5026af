/*
 * Describes each of the joint's six axes to the base class, locking the linear ones and turning
 * the stored degree limits into ranges in radians.
 */
#include "engine/physics/character_joint.h"

#include <algorithm>

#include "engine/content/registry.h"

namespace engine {

Joint::AxisSettings CharacterJoint::Axis(int index) const {
  if (index < 3) return AxisSettings{};  // linear motion locked
  constexpr auto kLimited = ConfigurableJointMotion::Limited;
  switch (index) {
    // Twist limits carry their own signs: -20 and 70 degrees become about -0.35 and 1.22. One
    // bounciness serves both ends, the larger.
    case 3:
      return LimitedRange(kLimited, glm::radians(lowTwistLimit_.limit), glm::radians(highTwistLimit_.limit),
                          twistLimitSpring_, std::max(lowTwistLimit_.bounciness, highTwistLimit_.bounciness));
    case 4:
      return LimitedRange(kLimited, -glm::radians(swing1Limit_.limit), glm::radians(swing1Limit_.limit),
                          swingLimitSpring_, swing1Limit_.bounciness);
    default:
      return LimitedRange(kLimited, -glm::radians(swing2Limit_.limit), glm::radians(swing2Limit_.limit),
                          swingLimitSpring_, swing2Limit_.bounciness);
  }
}

}  // namespace engine

using engine::CharacterJoint;
BEDLAM_REGISTER_COMPONENT(CharacterJoint);
