/*
 * Awake stores the top of the collider's bounds in the current game context, and each entry reads
 * that height back, so the splash and the floating object share one surface. Until Awake has run
 * with a context current, an entry works with whatever height the context holds, or 0. On entry
 * the splash comes first, then sound and feel for an impact, then the call to the IWaterable.
 */
#include "game/water/water_trigger.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/audio_manager.h"
#include "game/core/gameplay_settings.h"
#include "game/effects/game_feel.h"
#include "game/effects/particles_pool_system.h"
#include "game/water/iwaterable.h"

void WaterTrigger::Awake() {
  auto* collider = gameObject().GetComponent<engine::Collider>();
  if (!collider) {
    engine::Log::Warning("WATER " + gameObject().name() + " HAS NO COLLIDER!");
    return;
  }
  if (GameContext* context = GameContext::Current()) context->waterTopLevel = collider->bounds().max().y;
}

float WaterTrigger::waterTopLevel() {
  const GameContext* context = GameContext::Current();
  return context ? context->waterTopLevel : 0.0f;
}

IWaterable* WaterTrigger::FindWaterable(engine::Collider& collider) {
  if (auto* own = collider.gameObject().GetComponent<IWaterable>()) return own;
  engine::Transform* parent = collider.transform().parent();
  return parent ? parent->gameObject().GetComponent<IWaterable>() : nullptr;
}

void WaterTrigger::OnTriggerEnter(engine::Collider& other) {
  // Only x and z of this point place the splash, since its height comes from the surface; the
  // sound plays at the point itself.
  const glm::vec3 point = other.ClosestPoint(transform().position());
  if (GameplaySettings::Instance)
    ParticlesPoolSystem::CreateParticles(GameplaySettings::Instance->waterSplashFX,
                                         glm::vec3(point.x, waterTopLevel(), point.z));
  // Only an impact is heard: a prop that starts the level afloat enters without a sound.
  const engine::Rigidbody* body = other.attachedRigidbody();
  // At -0.5 the entry is silent, at -3 it is heard; a collider without a rigidbody only makes the
  // particles.
  if (body && body->velocity().y < -1.0f) {
    if (auto* audio = AudioManager::Active()) audio->PlaySplash(point);
    if (GameFeel::Instance) GameFeel::Instance->OnSplash();
  }
  if (IWaterable* waterable = FindWaterable(other)) waterable->OnWaterEnter(waterTopLevel(), buoyancyStrength, bobbingDamp);
}

BEDLAM_REGISTER_COMPONENT(WaterTrigger);
