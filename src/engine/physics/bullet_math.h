#pragma once
// Conversions between GLM and Bullet. Internal to the physics layer.
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/pose.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
inline Pose ToPose(const btTransform& t) { return {ToGlm(t.getOrigin()), glm::normalize(ToGlm(t.getRotation()))}; }

// The rotation whose columns are the joint frame built from an axis and a secondary axis:
// x = axis, y = the secondary axis made perpendicular to it, z = x × y. Degenerate input (a zero
// axis, or parallel axes) falls back to the nearest usable frame.
glm::quat JointFrameRotation(const glm::vec3& axis, const glm::vec3& secondaryAxis);

// Rotation vector (axis times angle in radians) of a rotation, the short way round.
glm::vec3 RotationVector(glm::quat q);

}  // namespace engine::physics_detail
