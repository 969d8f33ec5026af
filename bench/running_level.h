#pragma once
// For the benchmarks of a running level: a fresh data folder whose save starts the second main
// level ("Main 02 Crossing", the first with a car), and that level loaded into a runtime, the
// start tapped, the big button held and two seconds walked.
#include <filesystem>
#include <string>

#include "engine/content/assets.h"
#include "engine/core/random.h"
#include "engine/platform/data_folder.h"
#include "engine/runtime/runtime.h"
#include "game/core/save_system.h"
#include "game/level/level_logic.h"
#include "game/ui/ui_manager.h"

namespace bench_support {

// Makes `data` anew and saves there a player about to play the second main level.
inline void FreshSaveAtSecondLevel(const std::filesystem::path& data) {
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  engine::Content::SetRoot(BEDLAM_CONTENT_DIR);
  engine::DataFolder::SetPath(data.string());
  SaveSystem::RefreshPath();
  PlayerSavesData save;
  save.Current_Level_Index = 1;  // the second main level, the first with a car
  SaveSystem::SavePlayer(save);
  engine::Random::InitState(1);
}

// Loads the game scene and walks two seconds of its level with the big button held.
inline void StartWalking(engine::Runtime& runtime) {
  runtime.LoadSceneNow("scenes/game.json");
  runtime.RunFrame(0.02f);
  UIManager::Instance->StartGameplayButtonPressed();
  LevelLogic::Instance->GameplayButtonDown();
  for (int i = 0; i < 100; ++i) runtime.RunFrame(0.02f);  // the opening step and two seconds of walk
}

}  // namespace bench_support
