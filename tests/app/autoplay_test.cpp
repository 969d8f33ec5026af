// The autoplay bot against the shipped levels, headless through the real screens: it wins every
// standard level from a fresh save, a careless thumb that holds through a lane loses, and a new
// player's first five levels (four wins, the bonus level, then level five) leave the right record.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "engine/content/assets.h"
#include "engine/core/random.h"
#include "engine/platform/data_folder.h"
#include "game/characters/player.h"
#include "game/core/save_system.h"
#include "app/headless_script.h"
#include "game/level/standard_level_logic.h"
#include "game/ui/level_reward.h"
#include "support/test_world.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

nlohmann::json ShippedSettings() {
  return nlohmann::json::parse(std::ifstream(std::string(BEDLAM_CONTENT_DIR) + "/settings/gameplay_settings.json"));
}

std::vector<std::string> ShippedLevels(std::initializer_list<const char*> lists) {
  std::vector<std::string> levels;
  const nlohmann::json settings = ShippedSettings();
  for (const char* list : lists)
    for (const auto& level : settings.at(list))
      // The random list may draw main levels again: each level is played once.
      if (std::find(levels.begin(), levels.end(), level.get<std::string>()) == levels.end())
        levels.push_back(level.get<std::string>());
  return levels;
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
  return fs::path(info.param).stem().string();
}

class ShippedLevelTest : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    engine::Content::SetRoot(BEDLAM_CONTENT_DIR);
    engine::Random::InitState(1);
  }
  TempDir data;
};

class BotWinsTest : public ShippedLevelTest {};

TEST_P(BotWinsTest, FromAFreshSaveTheBotWinsWithAFullGaugeAndAThrowIntoThePond) {
  const AutoplayResult r = AutoplayLevel(GetParam(), false, data.path() + "/save");
  RecordProperty("result", DescribeResult(GetParam(), r));
  ASSERT_TRUE(r.level.levelIsFinished) << DescribeResult(GetParam(), r);
  EXPECT_TRUE(r.won) << DescribeResult(GetParam(), r);
  EXPECT_FALSE(r.carrierKnockedDown);
  EXPECT_EQ(r.level.currentLevelNumber, 1);
  EXPECT_GT(r.timeToFinish, 15.0) << "the team walked the track";
  EXPECT_GT(r.gaugeAtRelease, 0.9f);
  // Measured to the victim's first touch of the water or the ground; a weak gauge drops it
  // beside the bed, well within a metre.
  EXPECT_GT(r.throwDistance, 1.2f);
}

INSTANTIATE_TEST_SUITE_P(ShippedStandardLevels, BotWinsTest,
                         testing::ValuesIn(ShippedLevels({"MainLevelsList", "RandomLevelsList"})), TestName);

class BotPlaysBonusTest : public ShippedLevelTest {};

TEST_P(BotPlaysBonusTest, TheBonusLevelEndsAsABonusAndPaysForTheTaps) {
  const AutoplayResult r = AutoplayLevel(GetParam(), true, data.path() + "/save");
  RecordProperty("result", DescribeResult(GetParam(), r));
  ASSERT_TRUE(r.level.levelIsFinished);
  EXPECT_EQ(r.level.Type, LoadedLevelProperties::LevelType::Bonus);
  EXPECT_GT(r.bonusReward, 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedBonusLevels, BotPlaysBonusTest, testing::ValuesIn(ShippedLevels({"BonusLevelsList"})),
                         TestName);

// The shipped content with one level as the only main level.
class CarelessRunTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::copy(BEDLAM_CONTENT_DIR, content.path(), fs::copy_options::recursive);
    const std::string settingsPath = content.path() + "/settings/gameplay_settings.json";
    nlohmann::ordered_json settings = nlohmann::ordered_json::parse(std::ifstream(settingsPath));
    settings["MainLevelsList"] = {kLevel};
    std::ofstream(settingsPath) << settings.dump(1);
    engine::Content::SetRoot(content.path());
    engine::DataFolder::SetPath(data.path());
    SaveSystem::RefreshPath();
    engine::Random::InitState(1);
  }
  static constexpr const char* kLevel = "levels/main_03_rush_hour.json";
  TempDir content, data;
};

TEST_F(CarelessRunTest, HoldingThroughALaneWhileACarComesLosesBeforeTheFinish) {
  // The thumb the bot replaces: it holds from the launch tap and never looks at the road.
  std::string error;
  auto script = HeadlessScript::Parse(
      "wait-for StartButton\ntap StartButton\nwait 2 frames\npress\nwait-for ReloadButton 40\n"
      "expect-text TapToContinue \"Tap to restart\"\n",
      error);
  ASSERT_TRUE(script) << error;
  testing_support::TestWorld world;
  world.runtime().LoadSceneNow("scenes/game.json");
  bool knockedDown = false, reachedFinish = false;
  for (int frame = 0; frame < 60 * 45 && !script->done(); ++frame) {
    script->BeforeFrame();
    world.Frames(1, 1.0f / 60.0f);
    auto* level = dynamic_cast<StandardLevelLogic*>(LevelLogic::Instance.get());
    if (!level) continue;
    // The finish's own phases: a victim dropped on the road may get up before the card comes.
    const LevelLogic::CameraState phase = level->CurrentCameraState;
    reachedFinish = reachedFinish || phase == LevelLogic::CameraState::PlayersReachedFinish ||
                    phase == LevelLogic::CameraState::VictimWasThrown;
    for (const auto& player : level->players()) knockedDown = knockedDown || (player && !player->stabilazerJoint);
  }
  ASSERT_FALSE(script->failed()) << script->failure();
  EXPECT_TRUE(knockedDown) << "a car knocked a carrier down";
  EXPECT_FALSE(reachedFinish) << "the level was lost on the road, not at the finish";
  EXPECT_EQ(SaveSystem::LoadPlayer()->Failed_Levels_Count, 1);
}

class ProgressionTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Content::SetRoot(BEDLAM_CONTENT_DIR);
    engine::Assets::Clear();
    engine::DataFolder::SetPath(data.path());
    SaveSystem::RefreshPath();
    engine::Random::InitState(1);
  }
  TempDir data;
};

TEST_F(ProgressionTest, FourWinsThenTheBonusLevelThenLevelFiveWithTheirNumbersPresetsAndCurrency) {
  const AutoplaySession session = AutoplayGame(5);
  ASSERT_EQ(session.played.size(), 5u);
  int earned = 0;
  // Each level's own preset (none is the one the level before it showed).
  const int presets[] = {0, 1, 2, 3};
  for (std::size_t i = 0; i < session.played.size(); ++i)
    RecordProperty("level" + std::to_string(i + 1), DescribeResult(session.played[i].level.Name, session.played[i]));
  for (int i = 0; i < 4; ++i) {
    const AutoplayResult& r = session.played[std::size_t(i)];
    SCOPED_TRACE(DescribeResult(r.level.Name, r));
    EXPECT_TRUE(r.won);
    EXPECT_EQ(r.level.Type, LoadedLevelProperties::LevelType::Standard);
    EXPECT_EQ(r.level.currentLevelNumber, i + 1);
    EXPECT_EQ(r.colorPreset, presets[i]);
    earned += StandardLevelReward(i + 1);
  }
  const AutoplayResult& bonus = session.played[4];
  EXPECT_EQ(bonus.level.Type, LoadedLevelProperties::LevelType::Bonus);
  EXPECT_EQ(bonus.level.Name, "Bonus 01 Splash Party");
  EXPECT_EQ(bonus.colorPreset, 4) << "the bonus level's own preset";
  EXPECT_GT(bonus.bonusReward, 0);
  earned += bonus.bonusReward;

  ASSERT_TRUE(session.reachedNext);
  EXPECT_EQ(session.next.Type, LoadedLevelProperties::LevelType::Standard);
  EXPECT_EQ(session.next.currentLevelNumber, 5);
  EXPECT_EQ(session.next.Name, "Main 10 Kerb And Two Roads");

  const auto saves = SaveSystem::LoadPlayer();
  ASSERT_TRUE(saves);
  EXPECT_EQ(saves->Completed_Standard_Levels_Count, 4);
  EXPECT_EQ(saves->Completed_Bonus_Levels_Count, 1);
  EXPECT_EQ(saves->Standard_Levels_Completed_After_Bonus, 0);
  EXPECT_EQ(saves->Failed_Levels_Count, 0);
  EXPECT_EQ(saves->Started_Levels_Count, 6);
  EXPECT_EQ(saves->Current_Level_Index, 4);
  EXPECT_FALSE(saves->Get_Level_From_Random_List);
  EXPECT_EQ(saves->Currency_Amount, earned);
  EXPECT_EQ(saves->Previous_Color_Preset_Index, 3) << "level four's";
  EXPECT_TRUE(saves->Color_Preset_Selected);
  EXPECT_EQ(saves->Current_Color_Preset_Index, 4) << "level five's own";
  EXPECT_EQ(saves->Previous_Standard_Level_Name, "Main 06 Black Ice");
}

}  // namespace
