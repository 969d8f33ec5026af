// Whole levels played as a player would, through the screens, from a script: the shipped game
// scene and UI over a small set of levels (main A, B, C, D; random R1, R2; bonus X; a bonus level
// after every 3 standard wins).
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/content/content_error.h"
#include "engine/core/random.h"
#include "engine/platform/analytics.h"
#include "engine/platform/data_folder.h"
#include "game/core/save_system.h"
#include "app/headless_script.h"
#include "support/test_world.h"

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::TestDataPath;
using testing_support::TestWorld;

namespace {

struct LevelStart {
  int number;
  std::string name;
  int preset;
};

std::string StandardLevel(int number, bool win) {
  std::string s = "wait-for StartButton\ntap StartButton\nwait 3 frames\n";
  s += win ? "finish win\n" : "finish lose\n";
  s += "wait-for ReloadButton\n";
  if (win) {
    s += "expect-text ResultText \"Level " + std::to_string(number) + " Completed!\"\n";
    s += "expect-text TapToContinue \"Tap to continue\"\n";
  } else {
    s += "expect-text TapToContinue \"Tap to restart\"\n";
  }
  return s + "tap ReloadButton\n";
}

std::string BonusLevel() {
  // A bonus level offers no start button: it ends through its outcome only.
  return "wait-for-reload\nwait 10 frames\nfinish win\nwait-for ReloadButton\n"
         "expect-text ResultText \"Bonus Level Completed!\"\ntap ReloadButton\n";
}

class ScriptedPlaythroughTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shipped content with the test's levels and settings laid over it.
    fs::copy(BEDLAM_CONTENT_DIR, content.path(), fs::copy_options::recursive);
    fs::copy(TestDataPath("progression/levels"), content.path() + "/levels", fs::copy_options::recursive);
    fs::copy_file(TestDataPath("progression/settings/gameplay_settings.json"),
                  content.path() + "/settings/gameplay_settings.json", fs::copy_options::overwrite_existing);
    engine::Content::SetRoot(content.path());
    engine::DataFolder::SetPath(data.path());
    SaveSystem::RefreshPath();
    engine::Random::InitState(77);
  }

  // Runs the script from a fresh scene; returns the level starts the game logged.
  std::vector<LevelStart> Play(const std::string& text) {
    std::string error;
    auto script = HeadlessScript::Parse(text, error);
    EXPECT_TRUE(script) << error;
    if (!script) return {};
    engine::Log::Capture log;
    world.runtime().LoadSceneNow("scenes/game.json");
    for (int frame = 0; frame < 60 * 600 && !script->done(); ++frame) {
      script->BeforeFrame();
      world.Frames(1, 1.0f / 60.0f);
    }
    EXPECT_FALSE(script->failed()) << script->failure();
    EXPECT_TRUE(script->done());
    std::vector<LevelStart> starts;
    const std::regex line(R"(level (\d+): (\S+) \(.*\), colour preset (\d+))");
    for (const auto& e : log.entries()) {
      std::smatch m;
      if (std::regex_match(e.message, m, line)) starts.push_back({std::stoi(m[1]), m[2], std::stoi(m[3])});
    }
    return starts;
  }

  int FinishedEvents() const {
    std::ifstream in(engine::Analytics::FilePath());
    int n = 0;
    for (std::string l; std::getline(in, l);) n += l.find("\"level_finished\"") != std::string::npos;
    return n;
  }

  TempDir content, data;
  TestWorld world;
};

}  // namespace

TEST_F(ScriptedPlaythroughTest, WinningEveryLevelPlaysTheListsInTheirOrder) {
  std::string script;
  for (int n : {1, 2, 3}) script += StandardLevel(n, true);
  script += BonusLevel();  // X, number 4
  for (int n : {4, 5, 6}) script += StandardLevel(n, true);
  script += BonusLevel();  // X again, number 7, now at random
  script += "wait-for StartButton\n";
  const std::vector<LevelStart> starts = Play(script);
  ASSERT_EQ(starts.size(), 9u);
  const std::vector<std::pair<int, std::string>> fixed = {{1, "A"}, {2, "B"}, {3, "C"}, {4, "X"}, {4, "D"}};
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    EXPECT_EQ(starts[i].number, fixed[i].first) << i;
    EXPECT_EQ(starts[i].name, fixed[i].second) << i;
  }
  // Colour presets: A asks for 2; B asks for 2 but must avoid A's, so 3; C asks for 3 and gets
  // the one after it, 0; X takes its own 1 and changes nothing; D asks for 1, and 1 is free.
  EXPECT_EQ(starts[0].preset, 2);
  EXPECT_EQ(starts[1].preset, 3);
  EXPECT_EQ(starts[2].preset, 0);
  EXPECT_EQ(starts[3].preset, 1);
  EXPECT_EQ(starts[4].preset, 1);
  EXPECT_NE(starts[5].name, starts[6].name);
  EXPECT_TRUE(starts[5].name == "R1" || starts[5].name == "R2") << starts[5].name;
  EXPECT_TRUE(starts[6].name == "R1" || starts[6].name == "R2") << starts[6].name;
  EXPECT_EQ(starts[5].number, 5);
  EXPECT_EQ(starts[6].number, 6);
  EXPECT_NE(starts[5].preset, starts[4].preset);
  EXPECT_NE(starts[6].preset, starts[5].preset);
  EXPECT_EQ(starts[7].name, "X");
  EXPECT_EQ(starts[7].number, 7);
  EXPECT_EQ(starts[8].name, starts[5].name) << "the random level of number 5 comes back";
  EXPECT_EQ(starts[8].number, 7);
  EXPECT_EQ(FinishedEvents(), 8);
  // Six standard wins earned 60 + 70 + 80 + 90 + 100 + 110.
  EXPECT_EQ(SaveSystem::LoadPlayer()->Currency_Amount, 510);
}

TEST_F(ScriptedPlaythroughTest, ALostLevelIsReplayedWithItsNumberAndPreset) {
  const std::vector<LevelStart> starts =
      Play(StandardLevel(1, true) + StandardLevel(2, false) + "wait-for StartButton\n");
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[1].name, "B");
  EXPECT_EQ(starts[2].name, "B");
  EXPECT_EQ(starts[2].number, 2);
  EXPECT_EQ(starts[2].preset, starts[1].preset);
  EXPECT_EQ(FinishedEvents(), 2);
  EXPECT_EQ(SaveSystem::LoadPlayer()->Currency_Amount, 60) << "a lost level earns nothing";
}
