/*
 * Sorts the hips' contacts by the other object's layer and passes them to LevelLogic. It keeps no
 * state, so repeated contacts are reported again.
 */
#include "game/victim/victim_hips_collision.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/core/collision_layers.h"
#include "game/level/level_logic.h"

void VictimHipsCollision::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject || !LevelLogic::Instance) return;
  const int layer = collision.gameObject->layer();
  if (layer == CollisionLayers::Ground || layer == CollisionLayers::Obstacles || layer == CollisionLayers::Ice) LevelLogic::Instance->VictimCollidedWithGround();
}

void VictimHipsCollision::OnTriggerEnter(engine::Collider& other) {
  if (!LevelLogic::Instance) return;
  // Water counts only as a trigger volume; a solid collider on the same layer is not reported.
  if (other.isTrigger() && other.gameObject().layer() == CollisionLayers::Water) LevelLogic::Instance->VictimCollidedWithWater();
}

BEDLAM_REGISTER_COMPONENT(VictimHipsCollision);
