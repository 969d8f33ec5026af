// The save file: its exact text, what reads back, what cannot be read, deleting, and writes that
// fail without harming the file already there.
#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "game/core/save_system.h"
#include "file_bytes.h"
#include "print_saves.h"
#include "support/test_world.h"

using testing_support::TempDir;

namespace {

// Gives bare names, folders included, in no fixed order. A caller that expects more than one name
// has to sort them.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// Nearly every member gets a value of its own, so two swapped members would show. It starts from
// the zero record, not the new one, and leaves MusicOff and Random_Levels_Seed unset; the expected
// texts below count on them being false and 0.
PlayerSavesData PlayedRecord() {
  PlayerSavesData d;
  d.App_Version = "0.1";
  d.Started_Levels_Count = 12;
  d.Completed_Standard_Levels_Count = 7;
  d.Completed_Bonus_Levels_Count = 1;
  d.Standard_Levels_Completed_After_Bonus = 3;
  d.Failed_Levels_Count = 4;
  d.Current_Level_Index = 2;
  d.Previous_Standard_Level_Name = "Bridge \"B\" \xC3\xBC";  // a quote and a non-ASCII letter
  d.Get_Level_From_Random_List = true;
  d.Color_Preset_Selected = true;
  d.Current_Color_Preset_Index = 3;
  d.Previous_Color_Preset_Index = 1;
  d.Currency_Amount = 1250;
  d.Collected_Keys = 2;
  d.AudioOn = false;
  d.HapticsOff = true;
  return d;
}

class SaveSystemTest : public ::testing::Test {
 protected:
  // The folder is set before RefreshPath because the save system takes its path at that call and
  // does not follow later changes.
  void SetUp() override {
    engine::DataFolder::SetPath(dir.path());
    SaveSystem::RefreshPath();
  }
  std::string SaveFile() const { return dir.File("savesData.json"); }

  TempDir dir;
  engine::Log::Capture log;
};

struct FileTextCase {
  const char* name;
  PlayerSavesData record;
  const char* text;
  friend void PrintTo(const FileTextCase& c, std::ostream* os) { *os << c.name; }
};

class SaveFileText : public SaveSystemTest, public ::testing::WithParamInterface<FileTextCase> {};

// Compares the file byte for byte, so a space, a line end, a byte order mark or a change in the
// order of members fails the test.
TEST_P(SaveFileText, IsCompactJsonInTableOrderWithoutByteOrderMark) {
  SaveSystem::SavePlayer(GetParam().record);
  EXPECT_EQ(ReadBytes(SaveFile()), GetParam().text);
  EXPECT_TRUE(log.Warnings().empty());
}

// The new record is not all zeros: the version is "0.1", AudioOn is true and
// Previous_Color_Preset_Index is -1. In the played record the quotes inside the name are escaped,
// while the non-ASCII letter stays as its two raw UTF-8 bytes and is not written as an escape.
INSTANTIATE_TEST_SUITE_P(
    Records, SaveFileText,
    ::testing::Values(
        FileTextCase{"NewRecord", PlayerSavesData::CreateNewSavesData(),
                     R"({"App_Version":"0.1","Started_Levels_Count":0,"Completed_Standard_Levels_Count":0,)"
                     R"("Completed_Bonus_Levels_Count":0,"Standard_Levels_Completed_After_Bonus":0,)"
                     R"("Failed_Levels_Count":0,"Current_Level_Index":0,"Previous_Standard_Level_Name":"",)"
                     R"("Get_Level_From_Random_List":false,"Color_Preset_Selected":false,)"
                     R"("Current_Color_Preset_Index":0,"Previous_Color_Preset_Index":-1,"Currency_Amount":0,)"
                     R"("Collected_Keys":0,"AudioOn":true,"MusicOff":false,"HapticsOff":false,"Random_Levels_Seed":0})"},
        FileTextCase{"PlayedRecord", PlayedRecord(),
                     R"({"App_Version":"0.1","Started_Levels_Count":12,"Completed_Standard_Levels_Count":7,)"
                     R"("Completed_Bonus_Levels_Count":1,"Standard_Levels_Completed_After_Bonus":3,)"
                     R"("Failed_Levels_Count":4,"Current_Level_Index":2,)"
                     "\"Previous_Standard_Level_Name\":\"Bridge \\\"B\\\" \xC3\xBC\","
                     R"("Get_Level_From_Random_List":true,"Color_Preset_Selected":true,)"
                     R"("Current_Color_Preset_Index":3,"Previous_Color_Preset_Index":1,"Currency_Amount":1250,)"
                     R"("Collected_Keys":2,"AudioOn":false,"MusicOff":false,"HapticsOff":true,"Random_Levels_Seed":0})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveSystemTest, SavingThenLoadingGivesBackEveryMember) {
  // An empty name and a negative index are ordinary values and must not come back as missing or as
  // zero.
  PlayerSavesData emptyNameNegativeIndex = PlayedRecord();
  emptyNameNegativeIndex.Previous_Standard_Level_Name = "";
  emptyNameNegativeIndex.Previous_Color_Preset_Index = -1;
  // The largest and the smallest int mark the ends of what an integer member can hold, so both
  // must survive the trip through text.
  PlayerSavesData extremes = PlayedRecord();
  extremes.Currency_Amount = INT_MAX;
  extremes.Collected_Keys = INT_MIN;
  extremes.App_Version = "";
  // The rounds share one file, so each load must also return the record just saved and not the one
  // before.
  for (const PlayerSavesData& record : {PlayerSavesData::CreateNewSavesData(), PlayedRecord(), emptyNameNegativeIndex, extremes}) {
    SaveSystem::SavePlayer(record);
    const std::optional<PlayerSavesData> loaded = SaveSystem::LoadPlayer();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, record) << ReadBytes(SaveFile());
  }
  EXPECT_TRUE(log.Warnings().empty());
}

// The longer record is saved first. If the file were overwritten without being cut, the end of the
// old text would follow the new JSON and spoil it.
TEST_F(SaveSystemTest, SavingReplacesTheWholeOldFile) {
  SaveSystem::SavePlayer(PlayedRecord());
  PlayerSavesData shorter = PlayerSavesData::CreateNewSavesData();
  SaveSystem::SavePlayer(shorter);
  EXPECT_EQ(SaveSystem::LoadPlayer(), shorter);
  // The temporary file used while saving must be gone as well.
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"savesData.json"}) << "nothing else is left in the data folder";
}

struct LoadCase {
  const char* name;
  const char* text;
  PlayerSavesData expected;
  friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

// What a file with only these two members must give. AudioOn therefore stays false and
// Previous_Color_Preset_Index 0, where a new record has true and -1.
PlayerSavesData OnlyVersionAndStarts() {
  PlayerSavesData d;  // every member the file lacks stays at zero, not at the new-record value
  d.App_Version = "0.1";
  d.Started_Levels_Count = 5;
  return d;
}

class SaveFileLoading : public SaveSystemTest, public ::testing::WithParamInterface<LoadCase> {};

// Missing, unknown and reordered members are normal input, so none of them may cause a warning.
TEST_P(SaveFileLoading, MatchesMembersByName) {
  WriteBytes(SaveFile(), GetParam().text);
  EXPECT_EQ(SaveSystem::LoadPlayer(), GetParam().expected);
  EXPECT_TRUE(log.Warnings().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveFileLoading,
    ::testing::Values(
        LoadCase{"MissingMembersAreZero", R"({"App_Version":"0.1","Started_Levels_Count":5})", OnlyVersionAndStarts()},
        LoadCase{"EmptyObjectIsTheZeroRecord", "{}", PlayerSavesData{}},
        LoadCase{"ExtraMembersAreIgnored",
                 R"({"Bonus":[1,2],"App_Version":"0.1","Started_Levels_Count":12,"Completed_Standard_Levels_Count":7,)"
                 R"("Completed_Bonus_Levels_Count":1,"Standard_Levels_Completed_After_Bonus":3,"Failed_Levels_Count":4,)"
                 R"("Current_Level_Index":2,"Previous_Standard_Level_Name":"Bridge \"B\" \u00fc",)"
                 R"("Get_Level_From_Random_List":true,"Color_Preset_Selected":true,"Current_Color_Preset_Index":3,)"
                 R"("Previous_Color_Preset_Index":1,"Currency_Amount":1250,"Collected_Keys":2,"AudioOn":false,)"
                 R"("HapticsOff":true,"Nested":{"AudioOn":true},"Old_Field":null})",
                 PlayedRecord()},
        LoadCase{"ReorderedAndIndentedMembers",
                 "{\n  \"HapticsOff\": true,\n  \"AudioOn\": false,\n  \"Collected_Keys\": 2,\n  \"Currency_Amount\": 1250,\n"
                 "  \"Previous_Color_Preset_Index\": 1,\n  \"Current_Color_Preset_Index\": 3,\n"
                 "  \"Color_Preset_Selected\": true,\n  \"Get_Level_From_Random_List\": true,\n"
                 "  \"Previous_Standard_Level_Name\": \"Bridge \\\"B\\\" \xC3\xBC\",\n  \"Current_Level_Index\": 2,\n"
                 "  \"Failed_Levels_Count\": 4,\n  \"Standard_Levels_Completed_After_Bonus\": 3,\n"
                 "  \"Completed_Bonus_Levels_Count\": 1,\n  \"Completed_Standard_Levels_Count\": 7,\n"
                 "  \"Started_Levels_Count\": 12,\n  \"App_Version\": \"0.1\"\n}\n",
                 PlayedRecord()}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnreadableCase {
  const char* name;
  const char* text;
  friend void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }
};

class UnreadableSaveFile : public SaveSystemTest, public ::testing::WithParamInterface<UnreadableCase> {};

// Every fault gives the same result: no record and exactly one warning. No half-filled record is
// handed back, even when the members before the fault were good.
TEST_P(UnreadableSaveFile, IsOutOfDate) {
  WriteBytes(SaveFile(), GetParam().text);
  EXPECT_EQ(SaveSystem::LoadPlayer(), std::nullopt);
  EXPECT_EQ(log.Warnings(), std::vector<std::string>{"SAVE TYPE IS OUT OF DATE!"});
}

// Values are not converted between types: 1 is no bool, 0.1 is no text and null is no empty
// string. 3000000000 is a whole number but exceeds 2147483647, the largest int. NotAnObject holds
// a readable record, but inside a list.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableSaveFile,
    ::testing::Values(UnreadableCase{"NotJson", "level 3, 250 coins"},
                      UnreadableCase{"EmptyFile", ""},
                      UnreadableCase{"CutOff", R"({"App_Version":"0.1","Started_Lev)"},
                      UnreadableCase{"NotAnObject", R"([{"App_Version":"0.1"}])"},
                      UnreadableCase{"TextForInteger", R"({"App_Version":"0.1","Started_Levels_Count":"3"})"},
                      UnreadableCase{"FractionForInteger", R"({"Current_Level_Index":1.5})"},
                      UnreadableCase{"IntegerTooLarge", R"({"Currency_Amount":3000000000})"},
                      UnreadableCase{"NumberForBool", R"({"AudioOn":1})"},
                      UnreadableCase{"NumberForText", R"({"App_Version":0.1})"},
                      UnreadableCase{"NullForText", R"({"Previous_Standard_Level_Name":null})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveSystemTest, AFolderInPlaceOfTheFileIsOutOfDate) {
  std::filesystem::create_directory(SaveFile());
  EXPECT_EQ(SaveSystem::LoadPlayer(), std::nullopt);
  // The same warning as for unreadable text: something is in the save's place, so it is not
  // reported as not found.
  EXPECT_EQ(log.Warnings(), std::vector<std::string>{"SAVE TYPE IS OUT OF DATE!"});
}

// A folder or a link left where the temporary file goes is moved aside, kept, and the save is
// written as if it were not there.
TEST_F(SaveSystemTest, AStaleFolderOrLinkInTheTemporarysPlaceIsMovedAside) {
  // Has to match the name the save system gives its temporary file; under another name the folder
  // would be in nobody's way.
  const std::string temporary = SaveFile() + ".tmp";
  std::filesystem::create_directory(temporary);
  // A file inside shows that the folder is moved whole and not emptied or deleted.
  std::ofstream(temporary + "/inside") << "kept";
  SaveSystem::SavePlayer(PlayedRecord());
  EXPECT_EQ(SaveSystem::LoadPlayer(), PlayedRecord());
  std::vector<std::string> files = FilesIn(dir.path());
  std::sort(files.begin(), files.end());
  // The number after "stale-" starts at 1. That copy stays, so the link moved aside further down
  // gets 2.
  EXPECT_EQ(files, (std::vector<std::string>{"savesData.json", "savesData.json.tmp.stale-1"}));
  EXPECT_TRUE(std::filesystem::exists(temporary + ".stale-1/inside"));
  // A link there would have the save written through it to wherever it points.
  const std::string elsewhere = dir.File("elsewhere");
  // The link points to a file that does not exist. Writing through it would create that file,
  // which is what the check on elsewhere looks for.
  std::filesystem::create_symlink(elsewhere, temporary);
  SaveSystem::SavePlayer(PlayerSavesData::CreateNewSavesData());
  EXPECT_EQ(SaveSystem::LoadPlayer(), PlayerSavesData::CreateNewSavesData());
  EXPECT_FALSE(std::filesystem::exists(elsewhere));
  // Checks the link itself, since following it would lead to nothing.
  EXPECT_TRUE(std::filesystem::is_symlink(temporary + ".stale-2"));
  EXPECT_EQ(log.Warnings(), std::vector<std::string>{}) << "the saves went through";
}

// A missing file gives no record either, but its own warning, so a first start can be told from a
// damaged save.
TEST_F(SaveSystemTest, NoFileIsNotFound) {
  EXPECT_EQ(SaveSystem::LoadPlayer(), std::nullopt);
  EXPECT_EQ(log.Warnings(), std::vector<std::string>{"SAVE FILE NOT FOUND!"});
}

TEST_F(SaveSystemTest, DeletingTwiceDeletesThenFindsNothing) {
  SaveSystem::SavePlayer(PlayedRecord());
  SaveSystem::DeleteSaves();
  EXPECT_FALSE(std::filesystem::exists(SaveFile()));
  SaveSystem::DeleteSaves();
  // A successful deletion is logged as a warning too. The list holds one text per call in order,
  // and the second is the same as for loading without a file.
  EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"SAVE FILE SUCCESFULLY DELETED!", "SAVE FILE NOT FOUND!"}));
}

TEST_F(SaveSystemTest, ThePathIsTakenOnceSoALaterDataFolderChangeIsNotFollowed) {
  TempDir other;
  // RefreshPath is left out on purpose here: SetUp has already fixed the path, so the save must
  // still land in the first folder.
  engine::DataFolder::SetPath(other.path());
  SaveSystem::SavePlayer(PlayedRecord());
  EXPECT_TRUE(std::filesystem::exists(SaveFile()));
  EXPECT_FALSE(std::filesystem::exists(other.File("savesData.json")));
}

// A write that runs out of room after the first bytes, as on a full disk. Works for any user,
// root included: the size limit applies to everyone.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, because SIGXFSZ ends the process by default;
  // once ignored, the write just returns an error. The limit holds for the whole process, so keep
  // the object's scope short.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
    rlimit limited = saved_;
    // Lowers only the soft limit. An ordinary user cannot raise a hard limit again, so the
    // destructor could not restore it.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  // Undoes the steps in reverse: the limit goes back up first, so the default signal action is
  // never in force while the low limit still applies.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST_F(SaveSystemTest, AWriteThatFailsMidwayLeavesTheOldFileAsItWas) {
  SaveSystem::SavePlayer(PlayerSavesData::CreateNewSavesData());
  const std::string before = ReadBytes(SaveFile());
  ASSERT_FALSE(before.empty());
  {
    // Sixteen bytes hold just the start of the record, {"App_Version":" and no more, so the write
    // begins and then fails. The braces around it restore the limit before the checks.
    FileSizeLimit limit(16);
    SaveSystem::SavePlayer(PlayedRecord());
  }
  EXPECT_EQ(log.Warnings(), std::vector<std::string>{"SAVE FILE WAS NOT WRITTEN!"});
  // The old save is unchanged because the new text goes to a temporary file first and takes the
  // save's place only once it is complete.
  EXPECT_EQ(ReadBytes(SaveFile()), before);
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"savesData.json"}) << "the unfinished file is removed";
  // The next write, with room again, goes through.
  SaveSystem::SavePlayer(PlayedRecord());
  EXPECT_EQ(SaveSystem::LoadPlayer(), PlayedRecord());
}

TEST_F(SaveSystemTest, ADataFolderThatCannotExistIsNotWritten) {
  const std::string blocker = dir.File("blocker");
  WriteBytes(blocker, "a file, not a folder");
  // The path runs through a regular file, so the folder cannot be created, whatever the user's
  // rights.
  engine::DataFolder::SetPath(blocker + "/data");
  // Needed here because the path from SetUp would otherwise stay in use and the save would
  // succeed.
  SaveSystem::RefreshPath();
  SaveSystem::SavePlayer(PlayedRecord());
  EXPECT_EQ(log.Warnings(), std::vector<std::string>{"SAVE FILE WAS NOT WRITTEN!"});
  EXPECT_EQ(ReadBytes(blocker), "a file, not a folder");
  // The failed save must leave nothing behind, neither a temporary file nor a save in the folder
  // above.
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"blocker"});
}

}  // namespace
