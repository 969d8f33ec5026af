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

// A limb's world pose, measured once by walking its parent chain a single time, so the IK pass
// does not walk it again for every position and rotation it reads. The solver keeps it up to date
// as it turns the bones. `lower` must lie below `upper` and `end` below `lower`.
struct LimbPose {
  glm::vec3 upper{0.0f}, lower{0.0f}, end{0.0f};
  glm::quat upperRotation{1, 0, 0, 0}, lowerRotation{1, 0, 0, 0}, endRotation{1, 0, 0, 0};
  // World rotations of each bone's parent, to turn world rotations into local ones.
  glm::quat upperParentRotation{1, 0, 0, 0}, lowerParentRotation{1, 0, 0, 0}, endParentRotation{1, 0, 0, 0};
};
LimbPose MeasureLimb(const Transform& upper, const Transform& lower, const Transform& end);
// As above, from a measured pose, which it updates.
bool SolveTwoBoneIK(Transform& upper, Transform& lower, Transform& end, const glm::vec3& target,
                    const glm::vec3& bendHint, LimbPose& pose);
// Gives `end` a world rotation, using the measured pose (which it updates).
void SetEndRotation(Transform& end, const glm::quat& worldRotation, LimbPose& pose);

}  // namespace engine
