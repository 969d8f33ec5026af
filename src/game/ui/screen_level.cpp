/*
 * Picks the level record that screens read, trying the game manager, then the game context, then a
 * fixed first level.
 */
#include "game/ui/screen_level.h"

#include "game/core/game_manager.h"

namespace {
LoadedLevelProperties FirstLevel() {
  LoadedLevelProperties level;
  level.currentLevelNumber = 1;
  level.nextLevelNumber = 2;
  return level;
}
}  // namespace

const LoadedLevelProperties& ScreenLevel::Current() {
  if (GameManager::Instance) return GameManager::Instance->currentLevelProperties();
  // Static because the caller receives a reference that must outlive this call.
  static const LoadedLevelProperties first = FirstLevel();
  const GameContext* context = GameContext::Current();
  return context ? context->standaloneLevel : first;
}
