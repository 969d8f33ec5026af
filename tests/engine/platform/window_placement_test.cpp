// Where the window opens: a portrait window that fits the display's usable area, and the place
// the player left it, remembered in the data folder.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/window_placement.h"
#include "support/test_world.h"

namespace {

using engine::FitPortrait;
using engine::Fits;
using engine::WindowRect;

struct FitCase {
  const char* name;
  WindowRect usable;
  WindowRect expected;
};

class FitPortraitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitPortraitTest, IsPortraitAndInsideTheUsableAreaWithItsMargin) {
  const FitCase& c = GetParam();
  const WindowRect fit = FitPortrait(c.usable, 24);
  EXPECT_EQ(fit, c.expected);
  EXPECT_TRUE(Fits(fit, c.usable));
  EXPECT_GE(fit.x, c.usable.x + 24 - 1);
  EXPECT_GE(fit.y, c.usable.y + 24 - 1);
  EXPECT_GT(fit.height, fit.width);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, FitPortraitTest,
    ::testing::Values(
        // A 1366 x 768 laptop with a 40-pixel task bar: the old fixed 540 x 960 did not fit.
        FitCase{"Laptop1366x768", {0, 0, 1366, 728}, {492, 24, 382, 680}},
        FitCase{"FullHd", {0, 0, 1920, 1040}, {681, 24, 558, 992}},
        // A display right of the first one, with a menu bar at its top.
        FitCase{"SecondDisplay", {1920, 25, 1280, 775}, {2356, 49, 408, 727}},
        // A portrait phone-like display: the width limits.
        FitCase{"NarrowDisplay", {0, 0, 400, 1400}, {24, 387, 352, 625}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowFitsTest, OnlyAWindowWhollyOnTheUsableAreaFits) {
  const WindowRect usable{0, 0, 1366, 728};
  EXPECT_TRUE(Fits({100, 30, 382, 680}, usable));
  EXPECT_FALSE(Fits({100, 30, 540, 960}, usable)) << "taller than the display";
  EXPECT_FALSE(Fits({1200, 30, 382, 680}, usable)) << "partly off the right edge";
  EXPECT_FALSE(Fits({100, -20, 382, 680}, usable)) << "title bar above the top";
  EXPECT_FALSE(Fits({100, 30, 0, 680}, usable));
  // A saved placement may hold any number: x + width must not wrap around to fit.
  const int most = std::numeric_limits<int>::max();
  EXPECT_FALSE(Fits({most, 30, 382, 680}, usable));
  EXPECT_FALSE(Fits({100, most - 10, 382, 680}, usable));
  EXPECT_FALSE(Fits({100, 30, 382, 680}, {most - 100, 0, 1366, 728})) << "a display at the far end";
}

TEST(WindowPlacementFileTest, RoundTripsAndRejectsWhatItCannotRead) {
  testing_support::TempDir dir;
  const std::string path = dir.File("window.json");
  EXPECT_FALSE(engine::LoadWindowPlacement(path)) << "no file yet";
  std::string error;
  ASSERT_TRUE(engine::SaveWindowPlacement(path, {{120, 40, 400, 711}, true}, error)) << error;
  const auto back = engine::LoadWindowPlacement(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rect, (WindowRect{120, 40, 400, 711}));
  EXPECT_TRUE(back->fullscreen);

  for (const char* bad : {"", "{", "[1, 2]", R"({"x": 1, "y": 2, "width": "wide", "height": 3})",
                          R"({"x": 1, "y": 2, "width": 3})"}) {
    std::ofstream(path) << bad;
    EXPECT_FALSE(engine::LoadWindowPlacement(path)) << bad;
  }
  EXPECT_FALSE(engine::SaveWindowPlacement(dir.File("no/such/folder/window.json"), {}, error));
  EXPECT_NE(error.find("no/such/folder/window.json"), std::string::npos) << error;
}

// A pipe, a folder, a device or a huge file in the placement's place: never read (nor waited
// on), a warning that names the file, and the window opens at its default place.
TEST(WindowPlacementFileTest, OnlyASmallRegularFileIsRead) {
  testing_support::TempDir dir;
  const std::string pipe = dir.File("pipe.json"), folder = dir.File("folder.json"), huge = dir.File("huge.json");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directory(folder);
  std::ofstream(huge) << std::string(1 << 20, '[');
  for (const std::string& path : {pipe, folder, huge, std::string("/dev/zero")}) {
    engine::Log::Capture log;
    EXPECT_FALSE(engine::LoadWindowPlacement(path)) << path;
    ASSERT_EQ(log.Warnings().size(), 1u) << path;
    EXPECT_NE(log.Warnings()[0].find(path), std::string::npos) << log.Warnings()[0];
  }
  std::string error;
  EXPECT_FALSE(engine::SaveWindowPlacement(pipe, {{1, 2, 3, 4}, false}, error)) << "a pipe would block the exit";
  EXPECT_NE(error.find(pipe), std::string::npos) << error;
}

}  // namespace
