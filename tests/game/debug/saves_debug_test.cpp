// How the game gets the player's record at a level start, and the debug asset that mirrors it.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/assets.h"
#include "engine/content/json_asset.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "game/core/save_system.h"
#include "game/debug/saves_debug.h"
#include "game/core/print_saves.h"
#include "support/test_world.h"

using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

// The tests run the save system against a temporary folder and follow who owns the player's
// record. GetPlayerSaves reads the file or falls back to a new record, and hands the same shared
// pointer to the debug asset when one is given. Reloading or deleting through the asset then
// points it at another record, leaving the game's untouched. This sample record sets three fields
// away from a new player's values, so comparing whole records tells a loaded one from a fallback.
PlayerSavesData ARecord() {
  PlayerSavesData d = PlayerSavesData::CreateNewSavesData();
  d.Started_Levels_Count = 9;
  d.Currency_Amount = 400;
  d.Previous_Standard_Level_Name = "Crossing";
  return d;
}

class SavesDebugTest : public ::testing::Test {
 protected:
  // The data folder is set first, since the save system works out its path from it; without the
  // refresh it could still point at an earlier test's folder.
  void SetUp() override {
    engine::DataFolder::SetPath(dir.path());
    SaveSystem::RefreshPath();
  }
  TempDir dir;
  // Capturing begins with the fixture, so the tests can compare the complete list of warnings and
  // catch an extra one too.
  engine::Log::Capture log;
};

TEST_F(SavesDebugTest, WithoutAFileANewRecordIsSharedWithTheDebugAsset) {
  SavesDebug debug;
  std::shared_ptr<PlayerSavesData> record = GetPlayerSaves(&debug);
  ASSERT_TRUE(record);
  EXPECT_EQ(*record, PlayerSavesData::CreateNewSavesData());
  EXPECT_EQ(log.Warnings(), std::vector<std::string>{"SAVE FILE NOT FOUND!"});
  EXPECT_EQ(debug.savesData, record) << "the game and the asset hold one record";
  // A write through one pointer is read through the other, which a mere copy with equal values
  // would fail.
  record->Collected_Keys = 3;
  EXPECT_EQ(debug.savesData->Collected_Keys, 3);
}

TEST_F(SavesDebugTest, TheSavedRecordIsReadAndNoDebugAssetIsNeeded) {
  SaveSystem::SavePlayer(ARecord());
  std::shared_ptr<PlayerSavesData> record = GetPlayerSaves(nullptr);
  ASSERT_TRUE(record);
  EXPECT_EQ(*record, ARecord());
  EXPECT_TRUE(log.Warnings().empty());
}

// A file that exists but cannot be parsed takes the same fallback as a missing one, with a
// different warning.
TEST_F(SavesDebugTest, AnUnreadableFileGivesANewRecord) {
  // Opening a file for writing does not create its folder, so the folder is made first.
  std::filesystem::create_directories(dir.path());
  { std::ofstream(dir.File("savesData.json")) << "garbage"; }
  std::shared_ptr<PlayerSavesData> record = GetPlayerSaves(nullptr);
  EXPECT_EQ(*record, PlayerSavesData::CreateNewSavesData());
  EXPECT_EQ(log.Warnings(), std::vector<std::string>{"SAVE TYPE IS OUT OF DATE!"});
}

TEST_F(SavesDebugTest, ReloadShowsTheFileAsARecordOfItsOwn) {
  SavesDebug debug;
  std::shared_ptr<PlayerSavesData> game = GetPlayerSaves(&debug);
  // Saved after the game took its record, so file and game now differ and the reload shows which
  // one it reads.
  SaveSystem::SavePlayer(ARecord());
  debug.ReloadSaves();
  EXPECT_NE(debug.savesData, game);
  EXPECT_EQ(*debug.savesData, ARecord());
  EXPECT_EQ(*game, PlayerSavesData::CreateNewSavesData()) << "the game's record is not replaced";
}

// A fresh asset already holds a record, so it can be edited without a load before it.
TEST_F(SavesDebugTest, SaveChangesWritesTheShownRecord) {
  SavesDebug debug;
  *debug.savesData = ARecord();
  debug.SaveChanges();
  EXPECT_EQ(SaveSystem::LoadPlayer(), ARecord());
}

TEST_F(SavesDebugTest, DeleteRemovesTheFileAndShowsANewRecordWithoutTouchingTheGames) {
  // The file exists before the game asks for its record, so the game holds the sample values and
  // the deletion is the sole warning.
  SaveSystem::SavePlayer(ARecord());
  SavesDebug debug;
  std::shared_ptr<PlayerSavesData> game = GetPlayerSaves(&debug);
  debug.DeleteSaves();
  EXPECT_FALSE(std::filesystem::exists(dir.File("savesData.json")));
  EXPECT_EQ(log.Warnings(), std::vector<std::string>{"SAVE FILE SUCCESFULLY DELETED!"});
  EXPECT_NE(debug.savesData, game);
  EXPECT_EQ(*debug.savesData, PlayerSavesData::CreateNewSavesData());
  EXPECT_EQ(*game, ARecord());
}

// The JSON names one field, Currency_Amount. Comparing the whole record shows that the fields left
// out keep a new player's values instead of becoming zero.
TEST_F(SavesDebugTest, TheAssetReadsItsRecordOverANewPlayersValues) {
  TestWorld world;
  TempDir content;
  // The content root is a second temporary folder, apart from the one for saves, and must be set
  // before the asset is loaded by its relative path.
  engine::Content::SetRoot(content.path());
  { std::ofstream(content.File("saves.json")) << R"({ "asset": "SavesDebug", "savesData": { "Currency_Amount": 77 } })"; }
  std::vector<engine::ContentError> errors;
  engine::ReadContext ctx(errors, "saves.json");
  auto asset = engine::Assets::Load<SavesDebug>("saves.json", ctx);
  ASSERT_TRUE(asset);
  EXPECT_TRUE(errors.empty());
  PlayerSavesData expected = PlayerSavesData::CreateNewSavesData();
  expected.Currency_Amount = 77;
  EXPECT_EQ(*asset->savesData, expected);
}

}  // namespace
