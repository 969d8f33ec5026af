#pragma once
// The analytic two-bone solver behind hand and foot IK: turns an upper and a lower bone so that
// the end bone reaches a target, bending the middle joint (knee, elbow) towards a hint point.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Transform;

// The shortest rotation that turns direction `from` onto direction `to` (neither needs to be unit
// length; a zero vector gives the identity).
glm::quat RotationBetween(const glm::vec3& from, const glm::vec3& to);

// Moves `end` (a descendant of `lower`, itself a descendant of `upper`) onto `target` by turning
// `upper` and `lower`. A target out of reach is clamped along the line from `upper` towards it: the
// limb stretches (or folds) as far as its bone lengths allow. The middle joint bends in the plane
// of the target and `bendHint`; a hint on that line falls back to the limb's present bend.
// Returns false (and changes nothing) when a bone has no length.
bool SolveTwoBoneIK(Transform& upper, Transform& lower, Transform& end, const glm::vec3& target,
                    const glm::vec3& bendHint);

}  // namespace engine
