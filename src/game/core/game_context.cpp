/*
 * Clears a dying context from its scene and finds the kept objects a new one takes over. Only
 * persistent roots are searched and only empty slots filled, so objects already published stay.
 */
#include "game/core/game_context.h"

#include "engine/core/game_object.h"
#include "game/debug/screenshoter_input.h"
#include "game/debug/ui_debug_menu.h"
#include "game/effects/particles_pool_system.h"
#include "game/ui/ui_manager.h"

namespace {
// The first T (active or not) below a root kept across loads.
template <class T>
T* FindSurvivor(const engine::Scene& scene) {
  for (engine::GameObject* root : scene.roots())
    if (root->persistent())
      if (T* found = root->GetComponentInChildren<T>(true)) return found;
  return nullptr;
}
}  // namespace

GameContext::~GameContext() {
  engine::Scene* scene = engine::Scene::Active();
  // Another context may have been installed since; its entry must not be cleared.
  if (scene && scene->context() == this) scene->SetContext(nullptr);
}

void GameContext::AdoptSurvivors(const engine::Scene& scene) {
  if (!ui) ui = FindSurvivor<UIManager>(scene);
  if (!particles) particles = FindSurvivor<ParticlesPoolSystem>(scene);
  if (!debugMenu) debugMenu = FindSurvivor<UI_DebugMenu>(scene);
  if (!screenshoter) screenshoter = FindSurvivor<ScreenshoterInput>(scene);
}
