/*
 * Forwards each static call to whatever PhysicsWorld::Current() returns at that moment, looked up
 * afresh and checked for null. Nothing is stored here, so a setting made while there is no world
 * is dropped, not kept for a later one. Getters and queries then answer with fixed fallbacks.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_world.h"

namespace engine {

glm::vec3 Physics::gravity() {
  PhysicsWorld* w = PhysicsWorld::Current();
  // With no world, SetGravity to (0, -20, 0) followed by this still gives (0, -9.81, 0).
  return w ? w->gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const glm::vec3& gravity) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(gravity);
}

bool Physics::queriesHitTriggers() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->queriesHitTriggers() : true;
}

void Physics::SetQueriesHitTriggers(bool value) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetQueriesHitTriggers(value);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->GetIgnoreLayerCollision(layerA, layerB);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  // Without a world the && stops before the query, leaving hit as the caller passed it.
  return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  // The local hit selects the other overload; without that argument this would call itself
  // forever.
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> results,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->RaycastNonAlloc(origin, direction, results, maxDistance, layerMask, triggers) : 0;
}

int Physics::OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents, std::span<Collider*> results,
                                const glm::quat& orientation, int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  // Read only as many entries as the returned count: at 0 for no world, a reused buffer still
  // holds its earlier pointers.
  return w ? w->OverlapBoxNonAlloc(center, halfExtents, results, orientation, layerMask, triggers) : 0;
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

}  // namespace engine
