// The analytics log is appended to like the save is read: only a regular file, never waited on,
// and kept below its size limit by moving a full log aside.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/analytics.h"
#include "engine/platform/data_folder.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Runs the analytics writer against a temporary data folder and judges it from outside, by the
// warnings it logs and the number of lines in its files. The data folder's path is shared static
// state, so the fixture redirects it before a test body runs and puts the former one back
// afterwards.
class AnalyticsFile : public ::testing::Test {
 protected:
  // saved_ takes the old path before the body replaces it; the destructor's body restores that
  // path while dir_ still exists.
  AnalyticsFile() : saved_(DataFolder::Path()) { DataFolder::SetPath(dir_.path()); }
  ~AnalyticsFile() override { DataFolder::SetPath(saved_); }
  int Lines(const std::string& path) const {
    std::ifstream in(path);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }
  testing_support::TempDir dir_;
  std::string saved_;
};

TEST_F(AnalyticsFile, APipeOrAFolderInItsPlaceIsAWarningNotAHang) {
  ASSERT_EQ(mkfifo(Analytics::FilePath().c_str(), 0600), 0);
  {
    Log::Capture log;
    Analytics::GameStarted("1");
    EXPECT_TRUE(log.HasWarning("ANALYTICS FILE COULD NOT BE OPENED!"));
  }
  std::filesystem::remove(Analytics::FilePath());
  std::filesystem::create_directory(Analytics::FilePath());
  Log::Capture log;
  Analytics::GameFinished(true, 3, "1");
  EXPECT_TRUE(log.HasWarning("ANALYTICS FILE COULD NOT BE OPENED!"));
}

TEST_F(AnalyticsFile, AFullLogIsMovedAsideAndANewOneBegun) {
  const std::string path = Analytics::FilePath();
  Analytics::GameStarted("1");
  Analytics::GameFinished(false, 0, "1");
  EXPECT_EQ(Lines(path), 2);
  {
    std::ofstream full(path, std::ios::app);
    // 4 << 20 is 4,194,304 characters on one line, so the file holds three lines: two events and
    // this filler.
    full << std::string(4 << 20, 'x') << "\n";
  }
  Log::Capture log;
  Analytics::GameStarted("2");
  EXPECT_TRUE(log.Warnings().empty());
  EXPECT_EQ(Lines(path), 1) << "a new log with the new event";
  EXPECT_EQ(Lines(path + ".1"), 3) << "the full one kept beside it";
}

}  // namespace
