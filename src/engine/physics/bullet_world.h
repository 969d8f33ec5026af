#pragma once
// The Bullet objects behind one PhysicsWorld. Internal to the physics layer.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_object.h"

namespace engine {
class PhysicsWorld;
}

namespace engine::physics_detail {

struct BulletWorld {
  explicit BulletWorld(PhysicsWorld& owner);
  ~BulletWorld();
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  // Layers, triggers and kinematic bodies decide which pairs Bullet looks at.
  struct PairFilter : btOverlapFilterCallback {
    BulletWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
  };
  bool PairAllowed(const PhysicsObject& a, const PhysicsObject& b) const;

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  PairFilter filter;
};

inline PhysicsObject* ObjectOf(const btCollisionObject* object) {
  return object ? static_cast<PhysicsObject*>(object->getUserPointer()) : nullptr;
}

}  // namespace engine::physics_detail
