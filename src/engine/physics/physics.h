#pragma once
// The physics world of the live scene, as game code uses it: gravity, the collision matrix,
// whether queries see triggers, and queries into the caller's buffers. Every call is a no-op
// (and every query finds nothing) when no physics world exists.
#include <span>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_types.h"

namespace engine {

class Physics {
 public:
  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& gravity);
  // Whether queries with QueryTriggerInteraction::UseGlobal see trigger colliders (default yes).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);
  // The collision matrix: bodies and colliders on two ignored layers neither collide nor trigger.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  // The nearest hit along the ray, if any.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = LayerMask::DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                      int layerMask = LayerMask::DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Hits along the ray, nearest first; never more than the buffer holds. Returns how many.
  static int RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> results,
                             float maxDistance = kInfinity, int layerMask = LayerMask::DefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders overlapping a box given by its centre and half extents, turned by orientation;
  // never more than the buffer holds. Returns how many.
  static int OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents, std::span<Collider*> results,
                                const glm::quat& orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                int layerMask = LayerMask::AllLayers,
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Makes queries see transforms moved since the last physics step now.
  static void SyncTransforms();

  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
};

}  // namespace engine
