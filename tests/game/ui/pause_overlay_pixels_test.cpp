// The pause overlay as drawn, offscreen at the size the window takes on a 1366 x 768 laptop: it
// dims the frozen game and shows its panel. The picture is left in shots/pause_overlay.png.
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/screen.h"
#include "engine/render/render_module.h"
#include "engine/render/offscreen.h"
#include "support/shipped_game.h"

namespace {

// Draws the shipped game into an offscreen target, samples pixels, pauses, and samples again. The
// comparison shows the game dimmed around a dark panel with a yellow title. The GL context has to
// exist before the target and the render module are made.
constexpr int kWidth = 382, kHeight = 680;

// Averages the first three channels on a scale from 0 to 1 and ignores the fourth: (255, 0, 0)
// gives about 0.33.
float Brightness(const std::array<int, 4>& p) { return float(p[0] + p[1] + p[2]) / (3.0f * 255.0f); }

TEST(PauseOverlayPixelsTest, DimsTheFrozenGameUnderItsPanel) {
  std::string error;
  ASSERT_NE(testing_support::SharedWindow(error), nullptr) << "no offscreen GL context: " << error;
  engine::Screen::SetSize(kWidth, kHeight);
  {
    testing_support::ShippedGame game;
    engine::RenderTarget target(kWidth, kHeight);
    auto module = std::make_unique<engine::RenderModule>();
    module->SetFramebuffer(target.framebuffer());
    // The runtime takes ownership below, so this reference is kept for the screenshot.
    engine::RenderModule& render = *module;
    game.world.runtime().AddModule(engine::RenderModule::kPriority, std::move(module));
    game.Load();
    ASSERT_TRUE(game.Play("wait-for StartButton\ntap StartButton\nwait 1 seconds"));
    const auto corner = target.Pixel(kWidth / 8, kHeight / 3);
    const auto middle = target.Pixel(kWidth / 2, kHeight / 2);

    game.world.runtime().SetPaused(true);
    // Frames are still drawn while paused, which brings the overlay into the target.
    game.world.Frames(2, 1.0f / 60.0f);
    const auto dimmedCorner = target.Pixel(kWidth / 8, kHeight / 3);
    EXPECT_NEAR(Brightness(dimmedCorner), Brightness(corner) * 0.55f, 0.06f) << "the game shows through, dimmed";
    EXPECT_LT(Brightness(target.Pixel(kWidth / 2 - 60, kHeight / 2)), 0.2f) << "the panel is dark";
    EXPECT_GT(Brightness(middle), 0.3f);
    // The title's yellow on the panel's upper part.
    bool yellow = false;
    for (int x = kWidth / 4; x < 3 * kWidth / 4 && !yellow; ++x)
      for (int y = kHeight / 2; y < kHeight / 2 + 60 && !yellow; ++y) {
        const auto p = target.Pixel(x, y);
        yellow = p[0] > 200 && p[1] > 160 && p[2] < 120;
      }
    EXPECT_TRUE(yellow) << "no \"PAUSED\" title on the panel";

    std::filesystem::create_directories("shots");
    ASSERT_TRUE(render.WriteScreenshot("shots/pause_overlay.png", error)) << error;
  }
  // The screen size is shared state, so it is put back for later tests.
  engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
}

}  // namespace
