// What the save system does with a file it refuses (kept beside the new save, never lost),
// with numbers another writer may have written, and with odd things in the save's place.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "game/core/save_system.h"
#include "file_bytes.h"
#include "print_saves.h"
#include "support/test_world.h"

using testing_support::TempDir;

namespace {

class SavePlaceTest : public ::testing::Test {
 protected:
  // The order matters: the save system takes its path from the data folder when RefreshPath runs,
  // so the folder has to be set first. Without the refresh, a test would still use the path taken
  // earlier.
  void SetUp() override {
    engine::DataFolder::SetPath(dir.path());
    SaveSystem::RefreshPath();
  }
  std::string SaveFile() const { return dir.File("savesData.json"); }
  // The refused files beside the save, oldest first.
  std::vector<std::string> Refused() const {
    std::vector<std::string> kept;
    // A match at position 0 means the name starts with the save's name plus the infix, so the save
    // itself is not counted.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind(std::string("savesData.json") + SaveSystem::kRefusedInfix, 0) == 0)
        kept.push_back(e.path().string());
    // Directory iteration has no fixed order. Sorting by name gives oldest first, because the
    // names sort in the order of refusal.
    std::sort(kept.begin(), kept.end());
    return kept;
  }
  // Looks for a part of a message, since paths and reasons stand inside longer texts.
  bool LogSays(const std::string& part) const {
    for (const auto& e : log.entries())
      if (e.message.find(part) != std::string::npos) return true;
    return false;
  }

  TempDir dir;
  engine::Log::Capture log;
};

TEST_F(SavePlaceTest, ARefusedFileIsKeptBesideTheNewSaveAndTheLogSaysWhere) {
  // Well-formed JSON with text where a count belongs, so the refusal comes from the type and not
  // from the parsing.
  const std::string refused = R"({"Completed_Standard_Levels_Count":"forty"})";
  WriteBytes(SaveFile(), refused);
  EXPECT_EQ(SaveSystem::LoadPlayer(), std::nullopt);
  EXPECT_TRUE(log.HasWarning("SAVE TYPE IS OUT OF DATE!"));
  ASSERT_EQ(Refused().size(), 1u);
  EXPECT_EQ(ReadBytes(Refused()[0]), refused) << "the player's file is kept byte for byte";
  EXPECT_TRUE(LogSays(Refused()[0])) << "the log names where the file went";

  // The next save writes a new record and leaves the refused copy alone.
  SaveSystem::SavePlayer(PlayerSavesData::CreateNewSavesData());
  // Comparing the optional with a record also fails when nothing was loaded.
  EXPECT_EQ(SaveSystem::LoadPlayer(), PlayerSavesData::CreateNewSavesData());
  EXPECT_EQ(ReadBytes(Refused()[0]), refused);
}

TEST_F(SavePlaceTest, OnlyTheNewestRefusedFilesAreKept) {
  // Each refused load moves the file away, so every round writes a new one. After files 0 to 4
  // only three copies remain: 0 and 1 are gone, and 2 to 4 are left.
  for (int i = 0; i < 5; ++i) {
    WriteBytes(SaveFile(), "refused " + std::to_string(i));
    EXPECT_EQ(SaveSystem::LoadPlayer(), std::nullopt);
  }
  const auto kept = Refused();
  // Must stop the test on failure, because the lines below index up to kept[2].
  ASSERT_EQ(kept.size(), SaveSystem::kKeptRefusedFiles);
  // Names sort in the order the files were refused: the last three survive.
  EXPECT_EQ(ReadBytes(kept[0]), "refused 2");
  EXPECT_EQ(ReadBytes(kept[2]), "refused 4");
  EXPECT_FALSE(std::filesystem::exists(SaveFile()));
}

TEST_F(SavePlaceTest, AFileTheGameCannotReadIsKeptToo) {
  // File permissions do not hold root back, so the load would succeed and nothing would be
  // refused.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteBytes(SaveFile(), R"({"Currency_Amount":900})");
  // The content is a good save; the missing read permission alone causes the refusal.
  std::filesystem::permissions(SaveFile(), std::filesystem::perms::none);
  EXPECT_EQ(SaveSystem::LoadPlayer(), std::nullopt);
  ASSERT_EQ(Refused().size(), 1u);
  // The moved file keeps its missing permissions, so the test has to grant reading before it can
  // compare the bytes.
  std::filesystem::permissions(Refused()[0], std::filesystem::perms::owner_read);
  EXPECT_EQ(ReadBytes(Refused()[0]), R"({"Currency_Amount":900})");
}

struct NumberCase {
  const char* name;
  const char* text;
  int currency;
  friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }
};

class WholeNumberedFloat : public SavePlaceTest, public ::testing::WithParamInterface<NumberCase> {};

// A number written with a point or an exponent is accepted if its value is whole and fits an int:
// 1.5e3 reads as 1500.
TEST_P(WholeNumberedFloat, ReadsAsTheInteger) {
  WriteBytes(SaveFile(), GetParam().text);
  const auto loaded = SaveSystem::LoadPlayer();
  ASSERT_TRUE(loaded) << "refused";
  EXPECT_EQ(loaded->Currency_Amount, GetParam().currency);
  EXPECT_TRUE(Refused().empty());
}

INSTANTIATE_TEST_SUITE_P(Members, WholeNumberedFloat,
                         ::testing::Values(NumberCase{"Plain", R"({"Currency_Amount":1234.0})", 1234},
                                           NumberCase{"Exponent", R"({"Currency_Amount":1.5e3})", 1500},
                                           NumberCase{"Negative", R"({"Currency_Amount":-7.0})", -7},
                                           NumberCase{"Largest", R"({"Currency_Amount":2147483647.0})", 2147483647}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavePlaceTest, FloatsThatAreNoIntegerAreStillRefused) {
  // One value for each way to fail: 2147483648 is one above the largest int, 0.5 has a fraction,
  // and -1e300 lies far below the smallest int.
  for (const char* text : {R"({"Currency_Amount":2147483648.0})", R"({"Currency_Amount":0.5})", R"({"Currency_Amount":-1e300})"}) {
    WriteBytes(SaveFile(), text);
    EXPECT_EQ(SaveSystem::LoadPlayer(), std::nullopt) << text;
  }
}

TEST_F(SavePlaceTest, AnOversizedFileIsRefusedWithoutReadingItAll) {
  // 2u << 20 is 2,097,152 characters. The JSON is valid and App_Version may hold text, so only the
  // size can get it refused.
  WriteBytes(SaveFile(), "{\"App_Version\":\"" + std::string(2u << 20, 'x') + "\"}");
  EXPECT_EQ(SaveSystem::LoadPlayer(), std::nullopt);
  EXPECT_TRUE(log.HasWarning("SAVE TYPE IS OUT OF DATE!"));
  EXPECT_TRUE(LogSays("larger than"));
}

// A pipe with no writer would block an ordinary open, /dev/zero never ends, a folder cannot be
// read: each starts the game from a new record at once, says so, and is left where it is.
struct OddPlace {
  const char* name;
  void (*make)(const std::string& path);
  const char* said;
};

class OddThingInTheSavesPlace : public SavePlaceTest, public ::testing::WithParamInterface<OddPlace> {};

TEST_P(OddThingInTheSavesPlace, GivesANewRecordAtOnceAndSaysWhy) {
  GetParam().make(SaveFile());
  EXPECT_EQ(SaveSystem::LoadPlayer(), std::nullopt);
  EXPECT_TRUE(log.HasWarning("SAVE TYPE IS OUT OF DATE!"));
  EXPECT_TRUE(LogSays(GetParam().said)) << "the log says what is in the save's place";
  EXPECT_TRUE(Refused().empty()) << "nothing but a regular file is moved";
  // symlink_status looks at the link itself, so the device case checks that the link is still
  // there and not that /dev/zero exists.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(SaveFile())));
}

INSTANTIATE_TEST_SUITE_P(
    Places, OddThingInTheSavesPlace,
    ::testing::Values(OddPlace{"Pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "a pipe"},
                      OddPlace{"Device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
                               "a device"},
                      OddPlace{"Folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "a folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavePlaceTest, AFolderInTheSavesPlaceMakesEverySaveSayWhyItFailed) {
  std::filesystem::create_directory(SaveFile());
  SaveSystem::SavePlayer(PlayerSavesData::CreateNewSavesData());
  // The list of warnings must hold this one text and nothing else, so the reason checked on the
  // next line has to be logged as something other than a warning.
  EXPECT_EQ(log.Warnings(), std::vector<std::string>{"SAVE FILE WAS NOT WRITTEN!"});
  EXPECT_TRUE(LogSays("a folder is in the save file's place"));
}

// Unlike a folder, a pipe does not stop the save. Opening it for writing would block, as nobody
// reads from it, so a regular file has to take its place.
TEST_F(SavePlaceTest, APipeInTheSavesPlaceIsReplacedByTheNextSave) {
  ASSERT_EQ(mkfifo(SaveFile().c_str(), 0600), 0);
  SaveSystem::SavePlayer(PlayerSavesData::CreateNewSavesData());
  EXPECT_TRUE(std::filesystem::is_regular_file(SaveFile()));
  EXPECT_EQ(SaveSystem::LoadPlayer(), PlayerSavesData::CreateNewSavesData());
}

}  // namespace
