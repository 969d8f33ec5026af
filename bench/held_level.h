#pragma once
// The level the step benchmarks run: the shipped game scene with its second main level, "Main 02
// Crossing" (the first with a car), from a fresh save in a folder of its own, started and held.
#include <filesystem>
#include <string>

#include "engine/content/assets.h"
#include "engine/core/random.h"
#include "engine/platform/data_folder.h"
#include "engine/runtime/runtime.h"
#include "game/core/save_system.h"
#include "game/level/level_logic.h"
#include "game/ui/ui_manager.h"

namespace allocation_support {

// A fresh data folder whose save starts the second main level; returns its path (remove it after).
// The content comes from `contentRoot` (the shipped content by default).
inline std::filesystem::path SaveAtTheSecondLevel(const std::string& folderName,
                                                  const std::string& contentRoot = BEDLAM_CONTENT_DIR) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / folderName;
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  engine::Content::SetRoot(contentRoot);
  engine::DataFolder::SetPath(data.string());
  SaveSystem::RefreshPath();
  PlayerSavesData save;
  save.Current_Level_Index = 1;
  SaveSystem::SavePlayer(save);
  engine::Random::InitState(1);
  return data;
}

// Loads the game scene, taps the start, holds the big button and walks two seconds.
inline void StartHeldWalk(engine::Runtime& runtime) {
  runtime.LoadSceneNow("scenes/game.json");
  runtime.RunFrame(0.02f);
  UIManager::Instance->StartGameplayButtonPressed();
  LevelLogic::Instance->GameplayButtonDown();
  for (int i = 0; i < 100; ++i) runtime.RunFrame(0.02f);  // the opening step and two seconds of walk
}

}  // namespace allocation_support
