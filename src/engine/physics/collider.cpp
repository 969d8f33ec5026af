/*
 * Puts colliders into the current physics world while they are enabled and gives box, sphere and
 * capsule their geometry. A setter stores its value and then calls Refresh, which detaches the
 * collider and attaches it again to its nearest body. Each shape computes its size from the scale
 * it is given, in its own unrotated frame about its centre. The base class turns those local
 * answers into world space through WorldShapePose.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
using namespace physics_detail;

// Covers a collider destroyed while still in a world, which would otherwise be left holding it.
Collider::~Collider() {
  if (world_) world_->RemoveCollider(*this);
}

void Collider::OnEnable() {
  if (world_) return;
  // With no current world the collider stays out, and nothing here tries again until the next
  // enable.
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

void Collider::Refresh() {
  if (!world_) return;
  // The body is looked up before detaching, while the collider is still part of the world.
  Rigidbody* body = world_->NearestBody(*this, nullptr);
  world_->DetachCollider(*this);
  world_->AttachCollider(*this, body);
}

void Collider::SetTrigger(bool trigger) {
  // An unchanged flag skips the detach and attach; the geometry setters have no such check and
  // refresh on every call.
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  Refresh();
}

void Collider::SetCenter(const glm::vec3& center) {
  center_ = center;
  Refresh();
}

Collider::Pose Collider::WorldShapePose() const {
  return {transform().TransformPoint(center_), transform().rotation()};
}

Bounds Collider::bounds() const {
  const Pose pose = WorldShapePose();
  const glm::vec3 e = LocalExtents(transform().lossyScale());
  const glm::mat3 r = glm::mat3_cast(pose.rotation);
  glm::vec3 extents(0.0f);
  // Adds up the absolute reach of each rotated axis. Half extents (1, 2, 3) turned 90 degrees
  // about z give (2, 1, 3). At slanted angles this encloses the turned local box, so a rotated
  // sphere gets bounds larger than itself.
  for (int col = 0; col < 3; ++col) extents += glm::abs(r[col]) * e[col];
  return {pose.position, extents};
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& worldPoint) const {
  const Pose pose = WorldShapePose();
  // The pose holds no scale, so the local point is in world-sized units and the scale goes to the
  // shape separately.
  const glm::vec3 local = glm::inverse(pose.rotation) * (worldPoint - pose.position);
  return pose.Apply(LocalClosestPoint(local, transform().lossyScale()));
}

// ---------------------------------------------------------------------------------------------
// Box

void BoxCollider::SetSize(const glm::vec3& size) {
  size_ = size;
  Refresh();
}

// The absolute value keeps mirrored scales and negative sizes usable: size 2 at scale -3 gives a
// half extent of 3.
glm::vec3 BoxCollider::HalfExtents(const glm::vec3& scale) const { return glm::abs(size_ * scale) * 0.5f; }

btConvexShape* BoxCollider::CreateShape(const glm::vec3& scale) const {
  const glm::vec3 h = HalfExtents(scale);
  auto* box = new btBoxShape(ToBt(h));
  // Bullet rounds boxes by their margin; keep it well inside small ones.
  const float smallest = std::min({h.x, h.y, h.z});
  // A quarter of the smallest half extent, at most 0.04: a half extent of 0.1 gets 0.025, and from
  // 0.16 up the cap applies.
  box->setMargin(std::max(0.0f, std::min(0.04f, 0.25f * smallest)));
  return box;
}

float BoxCollider::Volume(const glm::vec3& scale) const {
  const glm::vec3 h = HalfExtents(scale);
  return 8.0f * h.x * h.y * h.z;
}

glm::vec3 BoxCollider::UnitInertia(const glm::vec3& scale) const {
  const glm::vec3 h2 = HalfExtents(scale) * HalfExtents(scale);
  // Inertia per unit of mass, to be multiplied by the mass: a cube with half extents 0.5 gives 1/6
  // on each axis.
  return glm::vec3(h2.y + h2.z, h2.x + h2.z, h2.x + h2.y) / 3.0f;
}

glm::vec3 BoxCollider::LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const {
  const glm::vec3 h = HalfExtents(scale);
  return glm::clamp(p, -h, h);
}

glm::vec3 BoxCollider::LocalExtents(const glm::vec3& scale) const { return HalfExtents(scale); }

// ---------------------------------------------------------------------------------------------
// Sphere

void SphereCollider::SetRadius(float radius) {
  radius_ = std::max(0.0f, radius);
  Refresh();
}

float SphereCollider::ScaledRadius(const glm::vec3& scale) const {
  const glm::vec3 s = glm::abs(scale);
  // The largest axis scale wins, so the sphere stays round: radius 0.5 at scale (1, 2, 3) becomes
  // 1.5.
  return radius_ * std::max({s.x, s.y, s.z});
}

btConvexShape* SphereCollider::CreateShape(const glm::vec3& scale) const {
  return new btSphereShape(ScaledRadius(scale));
}

float SphereCollider::Volume(const glm::vec3& scale) const {
  const float r = ScaledRadius(scale);
  return 4.0f / 3.0f * glm::pi<float>() * r * r * r;
}

glm::vec3 SphereCollider::UnitInertia(const glm::vec3& scale) const {
  const float r = ScaledRadius(scale);
  return glm::vec3(0.4f * r * r);
}

glm::vec3 SphereCollider::LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const {
  const float r = ScaledRadius(scale);
  const float d = glm::length(p);
  // The inside test also catches a point at the centre of a sphere with any radius, so d is never
  // zero in the division.
  return d <= r ? p : p * (r / d);
}

glm::vec3 SphereCollider::LocalExtents(const glm::vec3& scale) const { return glm::vec3(ScaledRadius(scale)); }

// ---------------------------------------------------------------------------------------------
// Capsule

void CapsuleCollider::SetRadius(float radius) {
  radius_ = std::max(0.0f, radius);
  Refresh();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = std::max(0.0f, height);
  Refresh();
}

void CapsuleCollider::SetDirection(int direction) {
  // The direction indexes vectors throughout this class, so it must stay within 0 to 2.
  direction_ = std::clamp(direction, 0, 2);
  Refresh();
}

void CapsuleCollider::Dimensions(const glm::vec3& scale, float& radius, float& halfSegment) const {
  const glm::vec3 s = glm::abs(scale);
  const float along = s[direction_];
  const float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
  radius = radius_ * across;
  // The height includes both caps. Radius 0.5 and height 2 leave a half segment of 0.5; height 0.8
  // would go negative and is held at 0, which makes a ball of radius 0.5.
  halfSegment = std::max(0.0f, 0.5f * height_ * along - radius);
}

btConvexShape* CapsuleCollider::CreateShape(const glm::vec3& scale) const {
  float r, half;
  Dimensions(scale, r, half);
  // Bullet takes the distance between the cap centres, not the full height, hence twice the half
  // segment.
  switch (direction_) {
    case 0: return new btCapsuleShapeX(r, 2.0f * half);
    case 2: return new btCapsuleShapeZ(r, 2.0f * half);
    default: return new btCapsuleShape(r, 2.0f * half);
  }
}

float CapsuleCollider::Volume(const glm::vec3& scale) const {
  float r, half;
  Dimensions(scale, r, half);
  return glm::pi<float>() * r * r * (2.0f * half + 4.0f / 3.0f * r);
}

glm::vec3 CapsuleCollider::UnitInertia(const glm::vec3& scale) const {
  float r, half;
  Dimensions(scale, r, half);
  const float length = 2.0f * half;
  const float cylinder = glm::pi<float>() * r * r * length;
  const float ball = 4.0f / 3.0f * glm::pi<float>() * r * r * r;
  const float total = cylinder + ball;
  // A capsule without volume has no mass shares to divide into.
  if (total <= 0.0f) return glm::vec3(0.0f);
  const float mc = cylinder / total, ms = ball / total;
  const float alongAxis = mc * r * r * 0.5f + ms * 0.4f * r * r;
  // The two caps together weigh as one ball but sit at the ends, which adds the terms in length.
  // At length 0 only the ball's 0.4 r² remains.
  const float across = mc * (length * length / 12.0f + r * r / 4.0f) +
                       ms * (0.4f * r * r + length * length / 4.0f + 3.0f * length * r / 8.0f);
  glm::vec3 inertia(across);
  inertia[direction_] = alongAxis;
  return inertia;
}

glm::vec3 CapsuleCollider::LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const {
  float r, half;
  Dimensions(scale, r, half);
  glm::vec3 onSegment(0.0f);
  // The nearest point on the core segment reduces the rest to the sphere case, caps and side
  // alike.
  onSegment[direction_] = std::clamp(p[direction_], -half, half);
  const glm::vec3 d = p - onSegment;
  const float distance = glm::length(d);
  return distance <= r ? p : onSegment + d * (r / distance);
}

glm::vec3 CapsuleCollider::LocalExtents(const glm::vec3& scale) const {
  float r, half;
  Dimensions(scale, r, half);
  glm::vec3 e(r);
  e[direction_] = half + r;
  return e;
}

}  // namespace engine

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::SphereCollider;
BEDLAM_REGISTER_COMPONENT(BoxCollider);
BEDLAM_REGISTER_COMPONENT(SphereCollider);
BEDLAM_REGISTER_COMPONENT(CapsuleCollider);
