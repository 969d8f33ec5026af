#pragma once
// The shipped game played headless from a fresh data folder, through the real screens and the
// big button (a script), with helpers that read the carriers, the bed and the victim as a run goes.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/assets.h"
#include "engine/core/random.h"
#include "engine/platform/data_folder.h"
#include "game/characters/player.h"
#include "game/characters/stratcher.h"
#include "game/core/save_system.h"
#include "app/headless_script.h"
#include "game/level/standard_level_logic.h"
#include "game/victim/victim.h"
#include "support/test_world.h"

namespace run_test {

namespace fs = std::filesystem;

class RunFixture : public ::testing::Test {
 protected:
  // content: a copy of the shipped content that a test may change before SetUp loads anything.
  void SetUp() override {
    fs::copy(BEDLAM_CONTENT_DIR, content.path(), fs::copy_options::recursive);
    ChangeContent();
    engine::Content::SetRoot(content.path());
    engine::DataFolder::SetPath(data.path());
    SaveSystem::RefreshPath();
    engine::Random::InitState(7);
  }
  virtual void ChangeContent() {}

  // Starts the game scene and the script; `each` runs after every frame until the script ends
  // or `seconds` of game time have passed.
  void Play(const std::string& scriptText, double seconds, const std::function<void()>& each = {}) {
    PlayIn(world, scriptText, seconds, each);
  }
  void PlayIn(testing_support::TestWorld& world, const std::string& scriptText, double seconds,
              const std::function<void()>& each = {}) {
    ASSERT_TRUE(UseScript(scriptText));
    world.runtime().LoadSceneNow("scenes/game.json");
    RunScript(world, seconds, each);
  }
  // Goes on with more script in the same game (no new start), for at most `seconds`.
  void PlayOn(const std::string& scriptText, const std::function<void()>& each = {}, double seconds = 60.0) {
    ASSERT_TRUE(UseScript(scriptText));
    RunScript(world, seconds, each);
  }
  bool UseScript(const std::string& scriptText) {
    std::string error;
    auto parsed = HeadlessScript::Parse(scriptText, error);
    EXPECT_TRUE(parsed) << error;
    if (!parsed) return false;
    script.emplace(std::move(*parsed));
    return true;
  }
  // `each` runs after every frame until the script ends or `seconds` of game time have passed.
  void RunScript(testing_support::TestWorld& world, double seconds, const std::function<void()>& each) {
    const int frames = int(seconds / frameSeconds);
    for (int frame = 0; frame < frames && !script->done(); ++frame) {
      script->BeforeFrame();
      world.Frames(1, frameSeconds);
      if (each) each();
    }
    ASSERT_FALSE(script->failed()) << script->failure();
  }
  // Runs on for more frames with no input.
  void RunOn(double seconds, const std::function<void()>& each = {}) {
    for (int frame = 0; frame < int(seconds * 60.0); ++frame) {
      world.Frames(1, 1.0f / 60.0f);
      if (each) each();
    }
  }

  StandardLevelLogic& level() const { return *dynamic_cast<StandardLevelLogic*>(LevelLogic::Instance.get()); }
  Stratcher& bed() const { return *level()._stratcher(); }
  glm::vec3 bedPosition() const { return bed().transform().position(); }
  const std::vector<engine::Ref<Player>>& players() const { return level().players(); }
  double time() const { return engine::Time::time(); }

  testing_support::TempDir content;
  testing_support::TempDir data;
  testing_support::TestWorld world;
  std::optional<HeadlessScript> script;
  float frameSeconds = 1.0f / 60.0f;  // the frames' length while a script plays
};

// The launch tap, then holding the big button.
inline const char* kStartAndHold = "wait-for StartButton\ntap StartButton\nwait 2 frames\npress\n";

}  // namespace run_test
