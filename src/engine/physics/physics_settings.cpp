/*
 * Copies a scene's settings into the current physics world, if there is one.
 */
#include "engine/physics/physics_settings.h"

#include "engine/content/registry.h"
#include "engine/physics/physics_world.h"

namespace engine {

void PhysicsSettings::Apply() const {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) return;
  world->SetGravity(gravity);
  world->SetQueriesHitTriggers(queriesHitTriggers);
  world->SetSubsteps(substeps);
  world->SetSolverIterations(solverIterations);
  // Pairs are only added to the ignored ones; earlier pairs stay ignored until ResetSettings.
  for (const auto& pair : ignoreLayerCollisions) world->IgnoreLayerCollision(pair[0], pair[1], true);
}

}  // namespace engine

using engine::PhysicsSettings;
BEDLAM_REGISTER_COMPONENT(PhysicsSettings);
