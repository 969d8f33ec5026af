// Level starts and outcomes through the game manager, over a small content set: which template is
// played, its number, its colour preset, what is saved and what analytics hears.
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/content/assets.h"
#include "engine/content/content_error.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/analytics.h"
#include "engine/platform/data_folder.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/runtime/check_content.h"
#include "game/core/game_manager.h"
#include "game/core/save_system.h"
#include "support/test_world.h"

using testing_support::TempDir;
using testing_support::TestDataPath;
using testing_support::TestWorld;

namespace {

// One level start as a value. Comparing whole values lets a test state a run of levels as a plain
// list, and a wrong number or preset fails it as surely as a wrong name.
struct Played {
  std::string name;
  int number;
  bool bonus;
  bool random;
  int preset;
  bool operator==(const Played&) const = default;
};

// GoogleTest finds this operator through the type's namespace and uses it to print the values of a
// failed comparison.
std::ostream& operator<<(std::ostream& os, const Played& p) {
  return os << p.name << " #" << p.number << (p.bonus ? " bonus" : "") << (p.random ? " random" : "") << " preset "
            << p.preset;
}

// A file that is missing gives an empty string, so a count over events never written is 0 and not
// an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts matching lines, not matches: a line holding the part twice adds one. This suits the
// analytics file, which has one event to a line.
int CountLines(const std::string& text, const std::string& part) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
  return n;
}

// Each test gets its own data folder, so no save or event carries over from another. The folder is
// declared before the world and is therefore removed after it.
class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is set before RefreshPath, so that the save path is taken from this test's
    // folder. The fixed seed below makes the random picks repeatable.
    engine::DataFolder::SetPath(data.path());
    SaveSystem::RefreshPath();
    engine::Content::SetRoot(TestDataPath("progression"));
    engine::Random::InitState(1234);
  }

  // Loads the game scene afresh and runs one frame before reading what the new manager chose.
  // Successive calls in a test hand progress on through the save file, so each call stands for the
  // next level or the next launch.
  Played StartLevel() {
    world.runtime().LoadSceneNow("scenes/game.json");
    world.Frames(1);
    const auto& level = GameManager::Instance->currentLevelProperties();
    return {level.Name, level.currentLevelNumber, level.Type == LoadedLevelProperties::LevelType::Bonus,
            level.Randomly_Selected, GameManager::Instance->currentColorPresetIndex()};
  }
  void Finish(bool win) { GameManager::Instance->PlayerFinishedLevel(win, true); }
  std::string Analytics() const { return ReadFile(engine::Analytics::FilePath()); }

  TempDir data;
  TestWorld world;
};

}  // namespace

TEST_F(GameManagerTest, AFirstLaunchStartsTheFirstMainLevelAndSavesIt) {
  engine::Log::Capture log;
  const Played first = StartLevel();
  EXPECT_TRUE(log.HasWarning("SAVE FILE NOT FOUND!"));
  EXPECT_EQ(first, (Played{"A", 1, false, false, 2}));
  // Compared as exact text, so the order of the fields, the spacing and the defaults are all fixed
  // here. A field added to the save has to be added to this string too. The started count is
  // already 1, as the save is written at the start and not only at the outcome.
  EXPECT_EQ(ReadFile(data.File("savesData.json")),
            R"({"App_Version":"0.1","Started_Levels_Count":1,"Completed_Standard_Levels_Count":0,)"
            R"("Completed_Bonus_Levels_Count":0,"Standard_Levels_Completed_After_Bonus":0,"Failed_Levels_Count":0,)"
            R"("Current_Level_Index":0,"Previous_Standard_Level_Name":"","Get_Level_From_Random_List":false,)"
            R"("Color_Preset_Selected":true,"Current_Color_Preset_Index":2,"Previous_Color_Preset_Index":-1,)"
            R"("Currency_Amount":0,"Collected_Keys":0,"AudioOn":true,"MusicOff":false,"HapticsOff":false,"Random_Levels_Seed":0})");
  EXPECT_EQ(CountLines(Analytics(), R"("event":"level_started","level":"1")"), 1);
  // The preset is on screen: fog, camera background and the shared world material.
  EXPECT_EQ(engine::RenderSettings::fogColor, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(engine::Camera::main() ? engine::Camera::main()->backgroundColor : glm::vec4(-1), glm::vec4(0, 0, 1, 1));
  ASSERT_FALSE(GameManager::Instance->worldMaterials.empty());
  // The tolerance is far below one step of an 8-bit colour, 1/255 or about 0.004, so the
  // neighbouring values 16 and 18 would fail.
  EXPECT_NEAR(GameManager::Instance->worldMaterials[0]->color().b, 17.0f / 255.0f, 1e-4f);
  // Exactly the applied preset shows the green icon.
  const auto& presets = GameplaySettings::Instance->sceneColors;
  ASSERT_TRUE(GameManager::Instance->greenIcon && GameManager::Instance->grayIcon);
  for (std::size_t j = 0; j < presets.size(); ++j)
    EXPECT_EQ(presets[j].Curr, j == 2 ? GameManager::Instance->greenIcon : GameManager::Instance->grayIcon) << j;
}

TEST_F(GameManagerTest, WinningEveryLevelFollowsTheMainRandomAndBonusLists) {
  std::vector<Played> played;
  for (int i = 0; i < 9; ++i) {
    played.push_back(StartLevel());
    Finish(true);
    Finish(false);  // a second outcome for the same level changes nothing
  }
  ASSERT_EQ(played.size(), 9u);
  // The bonus X comes after three standard wins. It shows number 4, the number of the standard
  // level to come, and does not use it up: D is 4 as well.
  const std::vector<Played> expectedStart = {{"A", 1, false, false, 2}, {"B", 2, false, false, 3},
                                             {"C", 3, false, false, 0}, {"X", 4, true, false, 1},
                                             {"D", 4, false, false, 1}};
  EXPECT_EQ(std::vector<Played>(played.begin(), played.begin() + 5), expectedStart);
  // Then both random levels in either order, never the one just won, then the bonus again at random.
  const std::string r5 = played[5].name, r6 = played[6].name;
  // Which random level comes first depends on the generator, so both orders are accepted, but the
  // two must differ.
  EXPECT_TRUE((r5 == "R1" && r6 == "R2") || (r5 == "R2" && r6 == "R1")) << played[5] << ", " << played[6];
  EXPECT_EQ(played[5].number, 5);
  EXPECT_TRUE(played[5].random);
  EXPECT_EQ(played[6].number, 6);
  EXPECT_NE(played[5].preset, played[4].preset) << "two standard levels in a row never share a preset";
  EXPECT_NE(played[6].preset, played[5].preset);
  // The preset is compared with itself, which leaves it out of the check: for this level it is not
  // foreseen.
  EXPECT_EQ(played[7], (Played{"X", 7, true, true, played[7].preset}));
  // The bonus in between does not make the game forget the last standard level, r6. With only two
  // random levels that leaves r5.
  EXPECT_EQ(played[8].name, r5);
  EXPECT_EQ(played[8].number, 7);

  const std::string events = Analytics();
  // Finish was called 18 times, twice a level, yet 9 events are expected: the second outcome of a
  // level is not reported.
  EXPECT_EQ(CountLines(events, "level_finished"), 9) << events;
  // Both the bonus X and the standard D were played as level 4.
  EXPECT_EQ(CountLines(events, R"("event":"level_finished","level":"4","completed":true)"), 2);
  const PlayerSavesData saves = *SaveSystem::LoadPlayer();
  EXPECT_EQ(saves.Started_Levels_Count, 9);
  // A, B, C, D, r5, r6 and r5 again make 7; the two plays of X count apart.
  EXPECT_EQ(saves.Completed_Standard_Levels_Count, 7);
  EXPECT_EQ(saves.Completed_Bonus_Levels_Count, 2);
}

TEST_F(GameManagerTest, ALostLevelIsPlayedAgainWithTheSameNumberAndPreset) {
  EXPECT_EQ(StartLevel().name, "A");
  Finish(true);
  const Played b = StartLevel();
  Finish(false);
  const Played again = StartLevel();
  // Compares all five values, so the repeat must keep the number and the preset as well as the
  // name.
  EXPECT_EQ(again, b);
  const PlayerSavesData saves = *SaveSystem::LoadPlayer();
  EXPECT_EQ(saves.Failed_Levels_Count, 1);
  // The repeat counts as a start of its own: A, B and B again.
  EXPECT_EQ(saves.Started_Levels_Count, 3);
}

TEST_F(GameManagerTest, AStoredPresetBeyondTheListAppliesTheFirstAndStaysSaved) {
  PlayerSavesData saves = PlayerSavesData::CreateNewSavesData();
  saves.Color_Preset_Selected = true;
  saves.Current_Color_Preset_Index = 7;
  SaveSystem::SavePlayer(saves);
  // The fallback to preset 0 is for display only. The stored 7 is left alone, as the next check
  // shows, so it is not overwritten by the load.
  EXPECT_EQ(StartLevel().preset, 0);
  EXPECT_EQ(SaveSystem::LoadPlayer()->Current_Color_Preset_Index, 7);
}

TEST_F(GameManagerTest, WithNoOtherRandomLevelTheLastOneIsPlayedAgainWithoutHanging) {
  PlayerSavesData saves = PlayerSavesData::CreateNewSavesData();
  saves.Get_Level_From_Random_List = true;
  saves.Current_Level_Index = 0;
  SaveSystem::SavePlayer(saves);
  StartLevel();
  // Done after the start because Instance has no settings before a scene is loaded, and before
  // Finish because the win is what picks the next random level. R1 has just been played and is now
  // the only entry.
  GameplaySettings::Instance->RandomLevelsList.resize(1);  // only R1
  engine::Log::Capture log;
  Finish(true);
  EXPECT_TRUE(log.HasWarning("NO OTHER RANDOM LEVEL TO CHOOSE!"));
  EXPECT_EQ(SaveSystem::LoadPlayer()->Current_Level_Index, 0);
  engine::Assets::Clear();  // the shortened list was the cached asset's
}

// The level's end is reported after the save that records it: a game killed between the two
// never leaves a reported win that the save does not hold. A folder in the save's place makes
// each save say so in the log, which shows the order.
TEST_F(GameManagerTest, TheLevelsEndIsReportedAfterTheSaveThatRecordsIt) {
  for (bool win : {true, false}) {
    SCOPED_TRACE(win ? "won" : "lost");
    StartLevel();
    std::filesystem::remove(data.File("savesData.json"));
    // A directory under the save's name makes the write fail, and each failed save leaves a log
    // entry that can be placed in order against the event.
    std::filesystem::create_directory(data.File("savesData.json"));
    engine::Log::Capture log;
    Finish(win);
    // The empty directory is taken away again so that the next round's StartLevel can write its
    // save.
    std::filesystem::remove(data.File("savesData.json"));
    const auto& entries = log.entries();
    // -1 means not seen, which the two assertions after the loop tell apart from an entry at index
    // 0.
    std::ptrdiff_t lastSave = -1, reported = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // Later entries overwrite earlier ones, so this ends at the last save. A save made after the
      // report would therefore fail the test, even if another had come before it.
      if (entries[i].message == "SAVE FILE WAS NOT WRITTEN!") lastSave = std::ptrdiff_t(i);
      if (entries[i].message.find(R"("event":"level_finished")") != std::string::npos) reported = std::ptrdiff_t(i);
    }
    ASSERT_GE(lastSave, 0) << "the outcome was saved";
    ASSERT_GE(reported, 0) << "the outcome was reported";
    EXPECT_GT(reported, lastSave);
  }
  EXPECT_EQ(CountLines(Analytics(), "level_finished"), 2);
}

TEST_F(GameManagerTest, CountersAndTheCurrencyStopAtTheirLimitInsteadOfWrapping) {
  PlayerSavesData saves = PlayerSavesData::CreateNewSavesData();
  saves.Started_Levels_Count = INT_MAX;
  saves.Completed_Standard_Levels_Count = INT_MAX;
  saves.Standard_Levels_Completed_After_Bonus = INT_MIN;  // an edited file: no bonus level due
  saves.Failed_Levels_Count = INT_MAX;
  SaveSystem::SavePlayer(saves);
  const Played first = StartLevel();
  // The number is normally the completed count plus one (0 completed gives level 1); here the
  // addition has to stay at the limit, and so does the next number after it.
  EXPECT_EQ(first.number, INT_MAX);
  EXPECT_EQ(GameManager::Instance->currentLevelProperties().nextLevelNumber, INT_MAX);
  Finish(true);
  PlayerSavesData after = *SaveSystem::LoadPlayer();
  EXPECT_EQ(after.Started_Levels_Count, INT_MAX);
  EXPECT_EQ(after.Completed_Standard_Levels_Count, INT_MAX);
  // The first start ended in a win, so a second one is needed to lose a level and try the failure
  // counter at its limit.
  StartLevel();
  Finish(false);
  after = *SaveSystem::LoadPlayer();
  EXPECT_EQ(after.Failed_Levels_Count, INT_MAX);
}

// Levels that only show their faults at run time: a list entry naming no file, a level holding
// the game scene, and one whose objects cannot be built. Each is dropped with a warning and the
// next level is played, this launch and the next; the content check lists every one.
class BadLevelsInTheLists : public GameManagerTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it points the content root at the shared folder; the
    // root is moved to this test's copy once the files are in place.
    GameManagerTest::SetUp();
    std::filesystem::copy(TestDataPath("progression"), content.path(), std::filesystem::copy_options::recursive);
    // 4294967297 is 2^32 + 1 and would become a valid-looking layer 1 if it were cut to 32 bits,
    // so the value has to be checked before it is narrowed.
    Write("levels/broken.json",
          R"({ "name": "Broken", "components": [ { "type": "LevelLogic" } ], "children": [ { "layer": 4294967297 } ] })");
    Write("levels/scene_inside.json",
          R"({ "name": "Inside", "components": [ { "type": "LevelLogic" } ], "children": [ { "template": "scenes/game.json" } ] })");
    // The first three main entries are faulty, each in a different way, and only levels/b.json can
    // be played.
    Write("settings/gameplay_settings.json",
          R"({ "asset": "GameplaySettings", "bonusLevelEvery": 0,
               "MainLevelsList": [ "levels/gone.json", "levels/scene_inside.json", "levels/broken.json", "levels/b.json" ],
               "RandomLevelsList": [ "levels/r1.json" ] })");
    engine::Content::SetRoot(content.path());
    // Assets cached by earlier tests go by the same relative paths, so without this the settings
    // of the other folder could be used.
    engine::Assets::Clear();
  }
  // Keeps this folder's faulty lists out of the cache for the tests that follow.
  void TearDown() override { engine::Assets::Clear(); }
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before anything reads it. A copied file of the same name is replaced.
  void Write(const std::string& file, const std::string& text) { std::ofstream(content.File(file)) << text; }

  TempDir content;
};

TEST_F(BadLevelsInTheLists, AreDroppedWithAWarningAndTheNextLevelIsPlayed) {
  engine::Log::Capture log;
  // One start has to get past all three faulty entries; the test does not load the scene again in
  // between.
  EXPECT_EQ(StartLevel().name, "B");
  for (const char* warning : {"LEVEL FILE WAS NOT LOADED AND WAS DROPPED!", "LEVEL IS NOT PLAYABLE AND WAS DROPPED!",
                              "LEVEL COULD NOT BE CREATED AND WAS DROPPED!"})
    EXPECT_TRUE(log.HasWarning(warning)) << warning;
  bool named = false;
  for (const auto& w : log.Warnings()) named = named || w.find("levels/broken.json") != std::string::npos;
  EXPECT_TRUE(named) << "the warning names the file";
  // levels/scene_inside.json would bring in the game scene with a manager of its own, so finding
  // another one here would mean that level had been created.
  EXPECT_EQ(world.scene().FindObjectOfType<GameManager>(), GameManager::Instance.get()) << "one game manager only";

  // The next launch reads the same save and the same lists and plays the same level.
  engine::Assets::Clear();
  EXPECT_EQ(StartLevel().name, "B");
}

TEST_F(BadLevelsInTheLists, AreListedByTheContentCheck) {
  const auto errors = engine::CheckAllContent();
  // The file, the pointer and the text must all match in one and the same error; parts spread over
  // several errors do not count.
  auto listed = [&](const std::string& pointer, const std::string& file, const std::string& part) {
    for (const auto& e : errors)
      if (e.file == file && e.pointer == pointer && e.Message().find(part) != std::string::npos) return true;
    return false;
  };
  // The errors are joined into one text so that a failed check prints everything that was found.
  std::string all;
  for (const auto& e : errors) all += e.Message() + "\n";
  EXPECT_TRUE(listed("/MainLevelsList/0", "settings/gameplay_settings.json", "levels/gone.json")) << all;
  EXPECT_TRUE(listed("/MainLevelsList/1", "settings/gameplay_settings.json", "game manager")) << all;
  EXPECT_TRUE(listed("/children/0/layer", "levels/broken.json", "4294967297")) << all;
}

TEST_F(GameManagerTest, AManagerMadeInCodeWithoutSettingsSaysSoAndStartsNoLevel) {
  engine::Log::Capture log;
  // AddComponent alone brings out the warning: no frame has run when the log is checked.
  GameManager& manager = world.scene().CreateObject("Game Manager").AddComponent<GameManager>();
  EXPECT_TRUE(log.HasWarning("GAMEPLAY SETTINGS ARE MISSING ON Game Manager!"));
  EXPECT_EQ(GameManager::Instance.get(), &manager);
  EXPECT_FALSE(GameplaySettings::Instance) << "its context has no settings";
  // Without settings there are no presets and no current level, so both calls must do nothing. The
  // frames after them give any late start or save the chance to show up before the file is looked
  // for.
  manager.SetColorPreset(0);
  manager.PlayerFinishedLevel(true, true);
  world.Frames(2);
  EXPECT_FALSE(std::filesystem::exists(data.File("savesData.json"))) << "nothing was played, nothing saved";
}
