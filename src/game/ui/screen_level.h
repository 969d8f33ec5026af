#pragma once
// The level the screens describe: the current game manager's record of the level being played.
// A UI shown without a game manager (a tool scene, a test of the screens on their own) describes
// `standalone` instead, so no screen ever reads through a missing manager.
#include "game/core/loaded_level_properties.h"

struct ScreenLevel {
  static const LoadedLevelProperties& Current();
  static bool IsStandard() { return Current().Type == LoadedLevelProperties::LevelType::Standard; }

  static LoadedLevelProperties standalone;
};
