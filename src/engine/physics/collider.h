#pragma once
// Collision shapes. A collider belongs to the nearest body on its object or above it; without one
// it is static. Sizes are in the object's local units and follow its scale. A trigger reports
// overlaps (OnTriggerEnter) and never pushes anything; it adds nothing to its body's mass.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/pose.h"

class btCollisionShape;
class btCollisionObject;
class btConvexShape;

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct PhysicsObject;
}

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  float friction() const { return friction_; }
  void SetFriction(float friction) { friction_ = friction; }
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness) { bounciness_ = bounciness; }
  PhysicMaterialCombine frictionCombine() const { return frictionCombine_; }
  void SetFrictionCombine(PhysicMaterialCombine c) { frictionCombine_ = c; }
  PhysicMaterialCombine bounceCombine() const { return bounceCombine_; }
  void SetBounceCombine(PhysicMaterialCombine c) { bounceCombine_ = c; }

  // The body this collider is part of, if any.
  Rigidbody* attachedRigidbody() const { return body_; }
  // World-space box around the collider as its transform stands now.
  Bounds bounds() const;
  // The point of the collider nearest to a world point; the point itself when it is inside.
  glm::vec3 ClosestPoint(const glm::vec3& worldPoint) const;

  void OnEnable() override;
  void OnDisable() override;

  template <class Table>
  static void BaseFields(Table& t) {
    t.Custom("enabled", [](Component& c, const json& j, ReadContext& ctx) {
      bool enabled = true;
      if (!ReadValue(j, enabled, ctx)) return false;
      c.SetEnabled(enabled);
      return true;
    }).Meaning("false: the collider starts switched off");
    t.Writes("enabled", [](const Component& c, WriteContext&) { return ordered_json(c.enabled()); });
    t.Field("isTrigger", &Collider::isTrigger_)
        .Meaning("true: things pass through and only report entering and leaving");
    t.Field("center", &Collider::center_).Range(-kMaxLength, kMaxLength)
        .Unit("m").Meaning("the shape's centre in the object's own space");
    t.Field("friction", &Collider::friction_).Meaning("how much the surface resists sliding: 0 ice, 1 rubber");
    t.Field("bounciness", &Collider::bounciness_)
        .Meaning("how much of an impact's speed bounces back: 0 none, 1 all");
    t.Field("frictionCombine", &Collider::frictionCombine_)
        .Meaning("how this friction combines with the other surface's in a contact");
    t.Field("bounceCombine", &Collider::bounceCombine_)
        .Meaning("how this bounciness combines with the other surface's in a contact");
  }

 protected:
  using Pose = physics_detail::Pose;
  // The shape in its own frame (the object's rotation, centred on the collider's centre), with
  // the object's scale applied. Owned by the caller.
  virtual btConvexShape* CreateShape(const glm::vec3& scale) const = 0;
  virtual float Volume(const glm::vec3& scale) const = 0;
  // Principal moments of inertia per unit of mass, in the shape's own frame.
  virtual glm::vec3 UnitInertia(const glm::vec3& scale) const = 0;
  // Closest point and world box in the shape's own frame, scale applied.
  virtual glm::vec3 LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const = 0;
  virtual glm::vec3 LocalExtents(const glm::vec3& scale) const = 0;
  // Re-creates the collider in the simulation after a change of shape or kind.
  void Refresh();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  // Pose of the shape's frame in world space, as the transforms stand now.
  Pose WorldShapePose() const;

  bool isTrigger_ = false;
  glm::vec3 center_{0.0f};
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
  PhysicMaterialCombine frictionCombine_ = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine_ = PhysicMaterialCombine::Average;

  // Simulation state.
  PhysicsWorld* world_ = nullptr;
  Rigidbody* body_ = nullptr;
  btConvexShape* shape_ = nullptr;
  btCollisionObject* object_ = nullptr;  // own object when static or a trigger
  physics_detail::PhysicsObject* physicsObject_ = nullptr;
  Pose local_;                 // shape frame relative to the body's object (attached colliders)
  float volume_ = 0.0f;
  glm::vec3 unitInertia_{0.0f};
  glm::vec3 syncedScale_{1.0f};
  std::uint64_t syncedChange_ = 0;  // static: transform count; attached: count below the body
  std::uint32_t id_ = 0;            // identifies the collider in contact pairs
  int layer_ = 0;
};

class BoxCollider : public Collider {
 public:
  // Full edge lengths.
  const glm::vec3& size() const { return size_; }
  void SetSize(const glm::vec3& size);

  template <class Table>
  static void Fields(Table& t) {
    BaseFields(t);
    t.Field("size", &BoxCollider::size_).Range(0, kMaxLength)
        .Unit("m").Meaning("the box's full size along the object's x, y and z");
  }

 protected:
  btConvexShape* CreateShape(const glm::vec3& scale) const override;
  float Volume(const glm::vec3& scale) const override;
  glm::vec3 UnitInertia(const glm::vec3& scale) const override;
  glm::vec3 LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const override;
  glm::vec3 LocalExtents(const glm::vec3& scale) const override;

 private:
  glm::vec3 HalfExtents(const glm::vec3& scale) const;
  glm::vec3 size_{1.0f};
};

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

  template <class Table>
  static void Fields(Table& t) {
    BaseFields(t);
    t.Field("radius", &SphereCollider::radius_).Range(0, kMaxLength).Unit("m").Meaning("the sphere's radius");
  }

 protected:
  btConvexShape* CreateShape(const glm::vec3& scale) const override;
  float Volume(const glm::vec3& scale) const override;
  glm::vec3 UnitInertia(const glm::vec3& scale) const override;
  glm::vec3 LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const override;
  glm::vec3 LocalExtents(const glm::vec3& scale) const override;

 private:
  float ScaledRadius(const glm::vec3& scale) const;
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  // Total length, end caps included.
  float height() const { return height_; }
  void SetHeight(float height);
  // The axis the capsule runs along: 0 = x, 1 = y, 2 = z.
  int direction() const { return direction_; }
  void SetDirection(int direction);

  template <class Table>
  static void Fields(Table& t) {
    BaseFields(t);
    t.Field("radius", &CapsuleCollider::radius_).Range(0, kMaxLength)
        .Unit("m").Meaning("the radius of the capsule's round ends and body");
    t.Field("height", &CapsuleCollider::height_).Range(0, kMaxLength)
        .Unit("m").Meaning("the capsule's full length, ends included");
    t.Custom("direction", [](CapsuleCollider& c, const json& j, ReadContext& ctx) {
      int d = 1;
      if (!ReadValue(j, d, ctx)) return false;
      if (d < 0 || d > 2) {
        ctx.Error("a capsule direction: 0 (x), 1 (y) or 2 (z)", j);
        return false;
      }
      c.direction_ = d;
      return true;
    }).Meaning("the axis the capsule lies along: 0 x, 1 y, 2 z");
    t.Writes("direction", &CapsuleCollider::direction_);
  }

 protected:
  btConvexShape* CreateShape(const glm::vec3& scale) const override;
  float Volume(const glm::vec3& scale) const override;
  glm::vec3 UnitInertia(const glm::vec3& scale) const override;
  glm::vec3 LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const override;
  glm::vec3 LocalExtents(const glm::vec3& scale) const override;

 private:
  // Scaled radius and half the length of the inner segment.
  void Dimensions(const glm::vec3& scale, float& radius, float& halfSegment) const;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
