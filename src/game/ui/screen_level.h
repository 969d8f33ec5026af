#pragma once
// The level the screens describe: the current game manager's record of the level being played.
// A UI shown without a game manager (a test of the screens on their own) describes its game
// context's `standaloneLevel` instead, and one with no context at all (a tool scene) the first
// level, so no screen ever reads through a missing manager.
#include "game/core/loaded_level_properties.h"

struct ScreenLevel {
  static const LoadedLevelProperties& Current();
  static bool IsStandard() { return Current().Type == LoadedLevelProperties::LevelType::Standard; }
};
