#pragma once
// The joint target-rotation operation that both ragdolls use to make a body part follow a bone.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class ConfigurableJoint;
}

namespace ConfigurableJointExtensions {

// Sets the joint's target rotation so that its drives turn the joint's body to the local rotation
// targetLocalRotation, where startLocalRotation is the body's local rotation when the joint was
// made. The target is expressed in the joint's own frame, built from its axis and secondary axis:
// right = axis, forward = axis × secondary axis, up = forward × right, and
//   target = J⁻¹ · T⁻¹ · S · J   (J turns +z onto forward and +y onto up).
// A target equal to the start rotation gives the identity: the drive holds the starting pose.
// Reads nothing but the joint's two axes and writes nothing but its target rotation; parallel
// axes leave no frame, and then the target stays as it was.
void SetTargetRotationLocal(engine::ConfigurableJoint& joint, const glm::quat& targetLocalRotation,
                            const glm::quat& startLocalRotation);

}  // namespace ConfigurableJointExtensions
