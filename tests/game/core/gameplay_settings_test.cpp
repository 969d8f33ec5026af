// The settings assets: the shipped files, the level-list getters, the particle list and the
// errors bad settings content gives.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/assets.h"
#include "engine/content/fields.h"
#include "engine/runtime/check_content.h"
#include "game/core/audio_manager.h"
#include "game/debug/debug_level_so.h"
#include "game/core/gameplay_settings.h"
#include "game/debug/saves_debug.h"
#include "support/test_world.h"

using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

// Loads a shipped asset as T and turns each content error into a test failure, so callers need to
// check only the pointer. ADD_FAILURE does not stop the run: all errors get listed and the asset,
// null or not, is still returned. A caller that reads members must therefore check it with
// ASSERT_TRUE first.
template <class T>
std::shared_ptr<T> LoadShipped(const std::string& path) {
  std::vector<engine::ContentError> errors;
  engine::ReadContext ctx(errors, path);
  auto asset = engine::Assets::Load<T>(path, ctx);
  for (const auto& e : errors) ADD_FAILURE() << e.Message();
  return asset;
}

// Sets no content root of its own, unlike SettingsContent further down, so paths resolve against
// the folder already in force.
class ShippedSettings : public ::testing::Test {
 protected:
  TestWorld world;
};

TEST_F(ShippedSettings, LoadWithoutErrors) {
  EXPECT_TRUE(LoadShipped<GameplaySettings>("settings/gameplay_settings.json"));
  EXPECT_TRUE(LoadShipped<AudioManager>("settings/audio_manager.json"));
  EXPECT_TRUE(LoadShipped<DebugLevelSO>("settings/debug_level.json"));
  EXPECT_TRUE(LoadShipped<SavesDebug>("settings/saves_debug.json"));
}

// Parses the raw JSON instead of loading the asset, because a field left out of the file still
// gives a usable asset with its default, and the gap would not show there. The names come from
// FieldsOf, so a field added to that table is covered without touching this test.
TEST_F(ShippedSettings, GameplaySettingsNameEveryField) {
  std::ifstream in(engine::Content::FullPath("settings/gameplay_settings.json"));
  const engine::json file = engine::json::parse(in);
  for (const auto& field : engine::FieldsOf<GameplaySettings>().fields)
    EXPECT_TRUE(file.contains(field.name)) << "the shipped settings leave " << field.name << " at zero";
}

TEST_F(ShippedSettings, GameplaySettingsArePlayable) {
  auto s = LoadShipped<GameplaySettings>("settings/gameplay_settings.json");
  ASSERT_TRUE(s);
  // With the next check this keeps the range non-empty: the lower speed is above zero and strictly
  // below the upper one, so two equal speeds fail.
  EXPECT_GT(s->speedMinMax.x, 0.0f);
  EXPECT_LT(s->speedMinMax.x, s->speedMinMax.y);
  EXPECT_GT(s->speedIncrease, 0.0f);
  EXPECT_GT(s->speedDecrease, 0.0f);
  EXPECT_GT(s->singleTapDelay, 0.0f);
  EXPECT_GT(s->ragdollStepForce * s->ragdollStepTime, 0.0f);
  EXPECT_GT(s->finishShkalaTime, 0.0f);
  // Tapping about five times a second fills the gauge before it runs out; no tapping lets it fall.
  const float perTap = s->finishShkalaIncreaseSpeed * s->finishShkalaIncreaseTime;
  // The gain per second at five taps, less the steady loss, must beat the rate that fills a gauge
  // of size 1 in finishShkalaTime. For example, with a time of 4 the rate is 0.25; a perTap of 0.1
  // and a loss of 0.2 give 0.5 - 0.2 = 0.3, which passes.
  EXPECT_GT(5.0f * perTap - s->finishShkalaDecreaseSpeed, 1.0f / s->finishShkalaTime);
  EXPECT_GT(s->finishShkalaDecreaseSpeed, 0.0f);
  EXPECT_LT(s->cameraOffset.z, 0.0f) << "the camera follows from behind the bed";
  EXPECT_GT(s->cameraOffset.y, 0.0f);
  // Together with the next line this allows a cameraSpeed above 0 and up to 50: 50 gives a product
  // of 1, while 60 gives 1.2 and fails.
  EXPECT_GT(s->cameraSpeed * 0.02f, 0.0f);
  EXPECT_LE(s->cameraSpeed * 0.02f, 1.0f);
  EXPECT_GE(s->sceneColors.size(), 5u);
  // Samples well beyond heights 0 and 1, because the curve must stay within 0 to 1 outside its
  // main range too, where it could otherwise run on past its end values.
  for (float h = -1.0f; h <= 2.0f; h += 0.01f) {
    const float blend = s->walkAnimationCurve.Evaluate(h);
    EXPECT_GE(blend, 0.0f) << "at height " << h;
    EXPECT_LE(blend, 1.0f) << "at height " << h;
  }
  // Compared exactly and apart from the loop, whose added-up float steps need not land on 0 or 1.
  EXPECT_EQ(s->walkAnimationCurve.Evaluate(0.0f), 0.0f) << "flat ground asks for no high step";
  EXPECT_EQ(s->walkAnimationCurve.Evaluate(1.0f), 1.0f);
  ASSERT_TRUE(s->debugLevel);
  EXPECT_GE(s->bonusLevelEvery, 1);
}

TEST_F(ShippedSettings, ColourPresetsAreOpaqueAndDistinct) {
  auto s = LoadShipped<GameplaySettings>("settings/gameplay_settings.json");
  ASSERT_TRUE(s);
  for (std::size_t i = 0; i < s->sceneColors.size(); ++i) {
    EXPECT_EQ(s->sceneColors[i].fog.a, 1.0f);
    EXPECT_EQ(s->sceneColors[i].world.a, 1.0f);
    // The id has to equal the position in the list, so moving or inserting a preset means
    // renumbering those after it.
    EXPECT_EQ(s->sceneColors[i].id, int(i));
    // Looks only at earlier presets, so each pair is compared once: five presets make 10
    // comparisons. Only the world colour must differ; two presets may share a fog colour.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(s->sceneColors[i].world, s->sceneColors[j].world);
  }
}

// A content folder of its own for each case.
class SettingsContent : public ::testing::Test {
 protected:
  // The body runs after the members are built, so the temporary folder already exists when it
  // becomes the content root. Since world is declared before content, it is destroyed after it.
  SettingsContent() { engine::Content::SetRoot(content.path()); }
  // Takes a path relative to the content folder and replaces a file already there. The parent
  // folders come first because ofstream does not create them, and the unnamed stream closes at the
  // end of its statement, so the text can be read back as soon as this returns.
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(content.File(path)).parent_path());
    std::ofstream(content.File(path)) << text;
  }
  // Two usable levels and one that is not: a.json and b.json carry the two kinds of level logic,
  // while c.json has only a renderer and serves as the faulty entry in the LevelWithoutLevelLogic
  // case.
  void WriteLevels() {
    Write("levels/a.json", R"({ "name": "A", "components": [ { "type": "LevelLogic" } ] })");
    Write("levels/b.json", R"({ "name": "B", "components": [ { "type": "BonusLevelLogic" } ] })");
    Write("levels/c.json", R"({ "name": "C, a scenery piece", "components": [ { "type": "MeshRenderer" } ] })");
  }
  // Wraps the given members in a GameplaySettings object and loads it. The comma is added only
  // when there are members, so an empty string gives a valid object holding just the asset key.
  // Errors go to the fixture's list instead of failing the test; callers that expect none must
  // look there.
  std::shared_ptr<GameplaySettings> Load(const std::string& members) {
    Write("settings.json", R"({ "asset": "GameplaySettings")" + std::string(members.empty() ? "" : ", ") + members + " }");
    engine::ReadContext ctx(errors, "settings.json");
    return engine::Assets::Load<GameplaySettings>("settings.json", ctx);
  }

  TestWorld world;  // restores the content folder when done
  TempDir content;
  // Filled by loading through a ReadContext; the fixture does not clear it between loads.
  std::vector<engine::ContentError> errors;
};

// Ties the JSON name of a list to the member holding it and to its getter, so one test body serves
// the three lists. The three parts of a case must name the same list.
struct ListCase {
  const char* member;
  GameplaySettings::LevelList GameplaySettings::*list;
  GameplaySettings::LevelList& (GameplaySettings::*getter)();
  // GoogleTest calls this to show the parameter in failure messages, giving the member name in
  // place of raw bytes.
  friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.member; }
};

class LevelListGetter : public SettingsContent, public ::testing::WithParamInterface<ListCase> {};

// Follows four entries, a, null, b, null: loading keeps the nulls, so the list starts with 4, and
// the getter then leaves a and b in their order.
TEST_P(LevelListGetter, DropsEmptyEntriesInPlaceAndReturnsTheListItself) {
  WriteLevels();
  auto settings = Load("\"" + std::string(GetParam().member) + R"(": ["levels/a.json", null, "levels/b.json", null])");
  ASSERT_TRUE(settings);
  // The message is built only when the check fails, so errors[0] exists whenever it is read.
  ASSERT_TRUE(errors.empty()) << errors[0].Message();
  // Bound before the getter runs, so the later checks see the change in the settings object itself
  // and can compare addresses.
  GameplaySettings::LevelList& own = (*settings).*GetParam().list;
  ASSERT_EQ(own.size(), 4u);
  GameplaySettings::LevelList& got = ((*settings).*GetParam().getter)();
  EXPECT_EQ(&got, &own) << "the asset's own list, not a copy";
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0]->name(), "A");
  EXPECT_EQ(own[1]->name(), "B");
  EXPECT_EQ(((*settings).*GetParam().getter)().size(), 2u) << "a clean list stays as it is";
}

// The member name also becomes the test name, which GoogleTest limits to letters, digits and
// underscores and requires to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Lists, LevelListGetter,
    ::testing::Values(ListCase{"MainLevelsList", &GameplaySettings::MainLevelsList, &GameplaySettings::GetMainLevelsList},
                      ListCase{"RandomLevelsList", &GameplaySettings::RandomLevelsList, &GameplaySettings::GetRandomLevelsList},
                      ListCase{"BonusLevelsList", &GameplaySettings::BonusLevelsList, &GameplaySettings::GetBonusLevelsList}),
    [](const auto& info) { return std::string(info.param.member); });

// Each list starts with one null, so a getter that cleaned more than its own list would show up in
// the sizes of the others.
TEST_F(SettingsContent, TheGettersCleanOnlyTheirOwnList) {
  WriteLevels();
  auto settings = Load(R"("MainLevelsList": [null, "levels/a.json"], "RandomLevelsList": [null, "levels/b.json"], )"
                       R"("BonusLevelsList": [null])");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->GetMainLevelsList().size(), 1u);
  // Read through the member, not the getter, since calling the getter would drop the null this
  // line expects to find.
  EXPECT_EQ(settings->RandomLevelsList.size(), 2u);
  EXPECT_EQ(settings->BonusLevelsList.size(), 1u);
  // A list of nothing but nulls ends up empty and is still returned as a list.
  EXPECT_TRUE(settings->GetBonusLevelsList().empty());
}

TEST_F(SettingsContent, ParticlesPrefabsAreTenWaterSplashes) {
  Write("fx/splash.json", R"({ "name": "Splash" })");
  auto withSplash = Load(R"("waterSplashFX": "fx/splash.json")");
  ASSERT_TRUE(withSplash);
  const auto prefabs = withSplash->GetParticlesPrefabs();
  ASSERT_EQ(prefabs.size(), 1u);
  EXPECT_EQ(prefabs[0].ps, withSplash->waterSplashFX);
  EXPECT_EQ(prefabs[0].ps->name(), "Splash");
  EXPECT_EQ(prefabs[0].createOnStart, 10);

  // Built directly, without a file, so the splash template is unset. Code that goes through the
  // returned entries has to allow for an empty ps.
  GameplaySettings noSplash;
  const auto empty = noSplash.GetParticlesPrefabs();
  ASSERT_EQ(empty.size(), 1u) << "the entry is there even without a template";
  EXPECT_FALSE(empty[0].ps);
  EXPECT_EQ(empty[0].createOnStart, 10);
}

TEST_F(SettingsContent, ControlTypesAreReadByName) {
  auto settings = Load(R"("controlType": "TapHold_Plus_SingleTap")");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->controlType, GameplaySettings::ControlType::TapHold_Plus_SingleTap);
  // The way back, from value to text. EXPECT_STREQ compares the characters, where EXPECT_EQ would
  // compare two pointers.
  EXPECT_STREQ(engine::EnumName(GameplaySettings::ControlType::TapHold), "TapHold");
}

TEST_F(SettingsContent, ColourPresetsDefaultToGrayAndReadHexColours) {
  // The first preset leaves out fog and the second leaves out everything, which shows that
  // defaults apply member by member and not just to a whole missing preset.
  auto settings = Load(R"("sceneColors": [ { "id": 4, "world": "#FF000080" }, {} ])");
  ASSERT_TRUE(settings);
  ASSERT_EQ(settings->sceneColors.size(), 2u);
  EXPECT_EQ(settings->sceneColors[0].id, 4);
  EXPECT_EQ(settings->sceneColors[0].fog, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  // Eight hex digits are red, green, blue, alpha: FF gives 1.0 and the final 80 is 128, so alpha
  // is 128 / 255, about 0.502. The division is why these two checks allow a tolerance while the
  // gray defaults compare exactly.
  EXPECT_NEAR(settings->sceneColors[0].world.r, 1.0f, 1e-6f);
  EXPECT_NEAR(settings->sceneColors[0].world.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(settings->sceneColors[1].world, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
}

// These two fields start at 2 and 3, not at zero, so a settings file that omits them still gives a
// throw its speed.
TEST_F(SettingsContent, ThrowScalesKeepTheirDefaultsWhenLeftOut) {
  auto settings = Load("");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->victimRagdollThrowVelocityScale, 2.0f);
  EXPECT_EQ(settings->bedThrowVelocityScale, 3.0f);
}

struct ContentErrorCase {
  const char* name;
  // Used twice: as the place the text is written to and as the file name the reported error must
  // carry.
  const char* file;      // settings/ file with the fault
  const char* text;
  // A JSON pointer with list positions counted from zero, so "/MainLevelsList/1" is the second
  // entry.
  const char* pointer;   // where check-content must point
  friend void PrintTo(const ContentErrorCase& c, std::ostream* os) { *os << c.name; }
};

class BadSettingsContent : public SettingsContent, public ::testing::WithParamInterface<ContentErrorCase> {};

TEST_P(BadSettingsContent, IsReportedByCheckContentWhereTheFaultIs) {
  // The good levels must exist first; otherwise the valid first entry of a list would be reported
  // as missing as well.
  WriteLevels();
  Write(GetParam().file, GetParam().text);
  const std::vector<engine::ContentError> found = engine::CheckAllContent();
  // File and pointer must match on the same error. Other errors may stand beside it, so the test
  // searches the result and does not compare the whole list.
  const bool reported = std::any_of(found.begin(), found.end(), [&](const engine::ContentError& e) {
    return e.file == GetParam().file && e.pointer == GetParam().pointer;
  });
  // Joins all reported errors for the failure message, so a fault reported at the wrong place can
  // be told from one not reported at all.
  std::string all;
  for (const auto& e : found) all += e.Message() + "\n";
  EXPECT_TRUE(reported) << "reported instead:\n" << all;
}

// The list cases put a valid level first, so the pointer must single out entry 1 and not just name
// the list. WrongTypedSavesRecord checks that the pointer also reaches into a nested record, and
// MisspelledField that an unknown name is an error instead of being skipped.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadSettingsContent,
    ::testing::Values(
        ContentErrorCase{"MissingLevelTemplate", "settings/gameplay_settings.json",
                         R"({ "asset": "GameplaySettings", "MainLevelsList": ["levels/a.json", "levels/gone.json"] })",
                         "/MainLevelsList/1"},
        ContentErrorCase{"LevelWithoutLevelLogic", "settings/gameplay_settings.json",
                         R"({ "asset": "GameplaySettings", "BonusLevelsList": ["levels/b.json", "levels/c.json"] })",
                         "/BonusLevelsList/1"},
        ContentErrorCase{"MissingSplashTemplate", "settings/gameplay_settings.json",
                         R"({ "asset": "GameplaySettings", "waterSplashFX": "fx/none.json" })", "/waterSplashFX"},
        ContentErrorCase{"UnknownControlType", "settings/gameplay_settings.json",
                         R"({ "asset": "GameplaySettings", "controlType": "DoubleTap" })", "/controlType"},
        ContentErrorCase{"MisspelledField", "settings/gameplay_settings.json",
                         R"({ "asset": "GameplaySettings", "speedIncrese": 2 })", "/speedIncrese"},
        ContentErrorCase{"MissingDebugLevel", "settings/debug_level.json",
                         R"({ "asset": "DebugLevelSO", "debugLevel": "levels/gone.json" })", "/debugLevel"},
        ContentErrorCase{"MissingGameOverSound", "settings/audio_manager.json",
                         R"({ "asset": "AudioManager", "gameOver": "audio/game_over.wav" })", "/gameOver"},
        ContentErrorCase{"WrongTypedSavesRecord", "settings/saves_debug.json",
                         R"({ "asset": "SavesDebug", "savesData": { "AudioOn": "yes" } })", "/savesData/AudioOn"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsContent, AnExistingGameOverSoundIsKept) {
  // The counterpart of the MissingGameOverSound case, with the same path but a file behind it.
  // Four bytes are no playable sound, so loading the asset must ask only that the file is there.
  Write("audio/game_over.wav", "RIFF");
  Write("audio.json", R"({ "asset": "AudioManager", "SoundsON": false, "gameOver": "audio/game_over.wav" })");
  engine::ReadContext ctx(errors, "audio.json");
  auto audio = engine::Assets::Load<AudioManager>("audio.json", ctx);
  ASSERT_TRUE(audio);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(audio->gameOver, "audio/game_over.wav");
  EXPECT_FALSE(audio->SoundsON);
}

}  // namespace
