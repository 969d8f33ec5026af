// The "Splash Party" bonus level played through the screens from a fresh save: it starts by
// itself, the player's taps decide the reward, it ends as a bonus level, and a standard level
// follows.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/content/assets.h"
#include "engine/core/random.h"
#include "engine/platform/data_folder.h"
#include "game/core/game_manager.h"
#include "game/core/save_system.h"
#include "app/headless_script.h"
#include "game/level/splash_party_level_logic.h"
#include "support/test_world.h"

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

struct BonusRun {
  int reward = -1;
  int taps = 0;
  float averageGauge = 0.0f;
  bool startButtonOnTheBonus = false;
  int currencyAfter = 0;
  LoadedLevelProperties::LevelType nextType = LoadedLevelProperties::LevelType::Bonus;
};

// The shipped content with a bonus level after every standard win.
class BonusLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(BEDLAM_CONTENT_DIR, content.path(), fs::copy_options::recursive);
    const std::string settingsPath = content.path() + "/settings/gameplay_settings.json";
    nlohmann::ordered_json settings = nlohmann::ordered_json::parse(std::ifstream(settingsPath));
    settings["bonusLevelEvery"] = 1;
    settings["BonusLevelsList"] = {"levels/bonus_01_splash_party.json"};
    std::ofstream(settingsPath) << settings.dump(1);
    engine::Content::SetRoot(content.path());
    engine::DataFolder::SetPath(data.path());
    SaveSystem::RefreshPath();
    engine::Random::InitState(5);
  }

  // Wins the first level (a test aid ends it), then plays the bonus level tapping `tapsPerSecond`
  // times a second from the moment it can be tapped, and continues to the next level.
  // `taps` taps of the big button at the rate, then `after` (script lines).
  static std::string Taps(int tapsPerSecond, int taps) {
    std::string text;
    const int frames = tapsPerSecond > 0 ? 60 / tapsPerSecond : 0;
    for (int i = 0; i < taps; ++i) text += "press\nwait 2 frames\nrelease\nwait " + std::to_string(frames - 2) + " frames\n";
    return text;
  }
  BonusRun Play(int tapsPerSecond) {
    // 7.5 s of the party's 8.
    return PlayScript(Taps(tapsPerSecond, tapsPerSecond * 15 / 2) + "wait-for ReloadButton 12\n");
  }
  BonusRun PlayScript(const std::string& onTheBonusLevel) {
    std::string text =
        "wait-for StartButton\ntap StartButton\nwait 3 frames\nfinish win\nwait-for ReloadButton\ntap ReloadButton\n"
        "wait-for-reload\nwait-for BigButton 3\n";
    text += onTheBonusLevel;
    text += "expect-text ResultText \"Bonus Level Completed!\"\n"
            "expect-text TapToContinue \"Tap to continue\"\ntap ReloadButton\nwait-for-reload\nwait-for StartButton\n";
    std::string error;
    auto script = HeadlessScript::Parse(text, error);
    EXPECT_TRUE(script) << error;
    BonusRun run;
    if (!script) return run;
    TestWorld world;
    world.runtime().LoadSceneNow("scenes/game.json");
    for (int frame = 0; frame < 60 * 120 && !script->done(); ++frame) {
      script->BeforeFrame();
      world.Frames(1, 1.0f / 60.0f);
      if (auto* party = dynamic_cast<SplashPartyLevelLogic*>(LevelLogic::Instance.get())) {
        if (party->partyIsOver()) {
          run.reward = party->reward();
          run.taps = party->taps();
          run.averageGauge = party->averageGauge();
        }
        if (auto* start = world.scene().Find("StartButton"); start && start->activeInHierarchy())
          run.startButtonOnTheBonus = true;
      }
    }
    EXPECT_FALSE(script->failed()) << script->failure();
    EXPECT_TRUE(script->done());
    run.currencyAfter = SaveSystem::LoadPlayer()->Currency_Amount;
    run.nextType = GameManager::Instance->currentLevelProperties().Type;
    return run;
  }

  TempDir content, data;
};

TEST_F(BonusLevelTest, FasterTappingEarnsMoreAndTheGameGoesOnWithAStandardLevel) {
  // No taps, a lazy two a second, a quick eight a second.
  std::vector<BonusRun> runs;
  for (int rate : {0, 2, 8}) {
    SCOPED_TRACE(rate);
    fs::remove_all(data.path());
    fs::create_directories(data.path());
    runs.push_back(Play(rate));
    const BonusRun& run = runs.back();
    RecordProperty("rewardAt" + std::to_string(rate) + "TapsPerSecond", std::to_string(run.reward));
    EXPECT_FALSE(run.startButtonOnTheBonus) << "the bonus level starts without a start button";
    EXPECT_EQ(run.nextType, LoadedLevelProperties::LevelType::Standard);
    // The first level's win earned 60; the bonus adds its own reward and nothing else.
    EXPECT_EQ(run.currencyAfter, 60 + run.reward);
  }
  EXPECT_EQ(runs[0].reward, 0) << "no taps, no reward";
  EXPECT_EQ(runs[0].taps, 0);
  EXPECT_EQ(runs[1].taps, 15) << "every tap of the party counts";
  EXPECT_GT(runs[1].reward, runs[0].reward);
  EXPECT_GT(runs[2].reward, 2 * runs[1].reward);
  EXPECT_LE(runs[2].reward, 200);
}

TEST_F(BonusLevelTest, EveryBonusLevelsRewardGrowsSmoothlyWithTheTappingRate) {
  // No cliff: no step of one tap a second earns more than twice the average step over the range.
  const int rates[] = {3, 4, 5, 6, 7, 8, 10};
  for (const char* level : {"levels/bonus_01_splash_party.json", "levels/bonus_02_fountain_frenzy.json"}) {
    SCOPED_TRACE(level);
    const std::string settingsPath = content.path() + "/settings/gameplay_settings.json";
    nlohmann::ordered_json settings = nlohmann::ordered_json::parse(std::ifstream(settingsPath));
    settings["BonusLevelsList"] = {level};
    std::ofstream(settingsPath) << settings.dump(1);
    engine::Assets::Clear();
    std::vector<int> rewards;
    for (int rate : rates) {
      fs::remove_all(data.path());
      fs::create_directories(data.path());
      rewards.push_back(Play(rate).reward);
      RecordProperty(fs::path(level).stem().string() + "At" + std::to_string(rate), std::to_string(rewards.back()));
    }
    const double averageStep = double(rewards.back() - rewards.front()) / double(rates[6] - rates[0]);
    for (std::size_t i = 1; i < rewards.size(); ++i) {
      SCOPED_TRACE(rates[i]);
      EXPECT_GT(rewards[i], rewards[i - 1]) << "a faster thumb earns more";
      EXPECT_LE(double(rewards[i] - rewards[i - 1]) / double(rates[i] - rates[i - 1]), 2.0 * averageStep);
    }
  }
}

TEST_F(BonusLevelTest, APartyCutShortByAnotherEndEarnsNothingMore) {
  // Tapping, then the level ends at once (a test aid); the party must not pay out afterwards.
  const BonusRun run = PlayScript(Taps(8, 16) + "finish win\nwait-for ReloadButton\nwait 10 seconds\n");
  EXPECT_GT(run.taps, 0);
  EXPECT_EQ(run.reward, 0);
  EXPECT_EQ(run.currencyAfter, 60);
  EXPECT_EQ(run.nextType, LoadedLevelProperties::LevelType::Standard);
}

}  // namespace
