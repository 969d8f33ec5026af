#pragma once
// The record of the level being played, made at every level start.
#include <string>

struct LoadedLevelProperties {
  enum class LevelType { Standard = 0, Bonus = 1 };

  int currentLevelNumber = 0;  // shown to the player: standard levels won + 1
  int nextLevelNumber = 0;
  LevelType Type = LevelType::Standard;
  bool Randomly_Selected = false;
  std::string Name;  // the level template's own name
  float Start_Scene_Time = 0.0f;
  bool levelIsFinished = false;  // set once; later outcome calls are ignored
  bool Player_Won = false;
};
