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

LoadedLevelProperties ScreenLevel::standalone = FirstLevel();

const LoadedLevelProperties& ScreenLevel::Current() {
  return GameManager::Instance ? GameManager::Instance->currentLevelProperties() : standalone;
}
