#include "engine/physics/character_joint.h"

#include <algorithm>

#include "engine/content/registry.h"

namespace engine {

Joint::AxisSettings CharacterJoint::Axis(int index) const {
  AxisSettings s;
  if (index < 3) return s;  // linear motion locked
  s.motion = ConfigurableJointMotion::Limited;
  switch (index) {
    case 3:
      s.low = glm::radians(lowTwistLimit_.limit);
      s.high = glm::radians(highTwistLimit_.limit);
      s.spring = twistLimitSpring_.spring;
      s.damper = twistLimitSpring_.damper;
      s.bounce = std::max(lowTwistLimit_.bounciness, highTwistLimit_.bounciness);
      break;
    case 4:
      s.low = -glm::radians(swing1Limit_.limit);
      s.high = glm::radians(swing1Limit_.limit);
      s.spring = swingLimitSpring_.spring;
      s.damper = swingLimitSpring_.damper;
      s.bounce = swing1Limit_.bounciness;
      break;
    default:
      s.low = -glm::radians(swing2Limit_.limit);
      s.high = glm::radians(swing2Limit_.limit);
      s.spring = swingLimitSpring_.spring;
      s.damper = swingLimitSpring_.damper;
      s.bounce = swing2Limit_.bounciness;
      break;
  }
  return s;
}

}  // namespace engine

using engine::CharacterJoint;
BEDLAM_REGISTER_COMPONENT(CharacterJoint);
