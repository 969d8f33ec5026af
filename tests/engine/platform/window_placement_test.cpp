// Where the window opens: a portrait window that fits the display's usable area, and the place
// the player left it, remembered in the data folder.
#include <fstream>

#include <gtest/gtest.h>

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

}  // namespace
