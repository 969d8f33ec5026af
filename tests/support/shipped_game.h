#pragma once
// The shipped game scene and content in a headless world, on a fresh data folder, driven by
// script lines as a player would drive it.
#include <string>

#include <gtest/gtest.h>

#include "engine/content/assets.h"
#include "engine/content/content_error.h"
#include "engine/platform/data_folder.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"
#include "game/core/save_system.h"
#include "app/headless_script.h"
#include "support/test_world.h"

namespace testing_support {

// The shipped scene's assets (its settings among them) stay cached after the scene is gone. A game
// made in a test starts without them and forgets them when it goes, so that every test in a
// process starts as in a fresh process.
struct FreshGame {
  FreshGame() { Forget(); }
  ~FreshGame() { Forget(); }
  FreshGame(const FreshGame&) = delete;
  FreshGame& operator=(const FreshGame&) = delete;
  static void Forget() {
    engine::Assets::Clear();
  }
};

class ShippedGame {
 public:
  ShippedGame() {
    engine::Content::SetRoot(BEDLAM_CONTENT_DIR);
    engine::DataFolder::SetPath(data.path());
    SaveSystem::RefreshPath();
  }

  void Load() { world.runtime().LoadSceneNow("scenes/game.json"); }

  // Runs script lines until they are done (at most ten minutes of play); fails the test and
  // returns false when a line fails. `afterFrame` runs after every frame.
  template <class AfterFrame>
  bool Play(const std::string& lines, AfterFrame afterFrame) {
    std::string error;
    auto script = HeadlessScript::Parse(lines, error);
    EXPECT_TRUE(script) << error;
    if (!script) return false;
    for (int frame = 0; frame < 60 * 600 && !script->done(); ++frame) {
      script->BeforeFrame();
      world.Frames(1, 1.0f / 60.0f);
      afterFrame();
    }
    EXPECT_FALSE(script->failed()) << script->failure();
    return !script->failed() && script->done();
  }
  bool Play(const std::string& lines) {
    return Play(lines, [] {});
  }

  FreshGame fresh;  // before the world, so that it forgets the game after the world has gone
  TempDir data;
  TestWorld world;
};

}  // namespace testing_support
