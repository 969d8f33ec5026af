// Every screen of the game keeps all it shows on screen, whatever the window's shape: the old
// fixed blend of width and height cut the title and the level progress off narrow windows.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "support/shipped_game.h"

namespace {

// Plays the shipped game through its launch, gameplay, finish and pause screens in windows of
// several shapes, and lists every visible element with a corner outside the screen. An empty list
// is a pass.
struct WindowSize {
  const char* name;
  int width, height;
};

// What a drawn element of an enabled canvas shows outside the screen, one line per element.
std::vector<std::string> OffScreen(int width, int height) {
  std::vector<std::string> out;
  engine::Canvas::LayoutAll();
  for (engine::Canvas* canvas : engine::Canvas::DrawOrder()) {
    for (engine::Graphic* g : canvas->graphics()) {
      // Colour and tint alphas multiply, so an element is invisible, and may lie anywhere, if
      // either is zero.
      if (!g->isActiveAndEnabled() || g->color.a * g->tint.a <= 0.0f) continue;
      glm::vec2 c[4];
      g->rectTransform()->GetScreenCorners(c);
      for (const glm::vec2& p : c) {
        // One pixel of slack allows for rounding: in a window 540 wide, a corner at 541 passes and
        // one at 541.5 is reported.
        if (p.x < -1.0f || p.y < -1.0f || p.x > float(width) + 1.0f || p.y > float(height) + 1.0f) {
          out.push_back(fmt::format("{} reaches ({:.0f}, {:.0f})", g->gameObject().name(), p.x, p.y));
          // The first corner outside is enough, which keeps it to one line per element.
          break;
        }
      }
    }
  }
  return out;
}

class ScreenFitTest : public ::testing::TestWithParam<WindowSize> {
 protected:
  // Runs even when an ASSERT ends the test early, so the size never leaks into other tests.
  void TearDown() override { engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight); }
};

TEST_P(ScreenFitTest, LaunchGameplayAndFinishScreensShowEverythingOnScreen) {
  const WindowSize& size = GetParam();
  // Set before the game is loaded, so its screens are laid out for this window from the start.
  engine::Screen::SetSize(size.width, size.height);
  testing_support::ShippedGame game;
  game.Load();
  ASSERT_TRUE(game.Play("wait-for StartButton\nwait 1 seconds"));
  // Comparing with an empty list, not just its size, makes a failure print the elements and where
  // they reach.
  EXPECT_EQ(OffScreen(size.width, size.height), std::vector<std::string>{}) << "launch screen";
  ASSERT_TRUE(game.Play("tap StartButton\nwait 1 seconds"));
  EXPECT_EQ(OffScreen(size.width, size.height), std::vector<std::string>{}) << "gameplay screen";
  ASSERT_TRUE(game.Play("finish win\nwait-for ReloadButton\nwait 1 seconds"));
  EXPECT_EQ(OffScreen(size.width, size.height), std::vector<std::string>{}) << "finish screen";
  game.world.runtime().SetPaused(true);
  // No frame is run after pausing, because OffScreen does the layout itself.
  EXPECT_EQ(OffScreen(size.width, size.height), std::vector<std::string>{}) << "pause overlay";
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenFitTest,
                         ::testing::Values(WindowSize{"Reference540x960", 540, 960},
                                           WindowSize{"FittedTo1366x768", 382, 680},
                                           WindowSize{"Narrow300x900", 300, 900},
                                           WindowSize{"Landscape1366x768", 1366, 768},
                                           WindowSize{"Square600x600", 600, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
