// Contact sheets of the moments of play, to be looked at: the title, the run, a car crossing, the
// gauge, the throw, the splash, the pond a second after it, the victim treading water, the win and
// a loss, each at 540x960 and at 1080x1920, every colour preset side by side, written to
// shots/sheets/ below the working folder (the build's). One playthrough of the first two levels;
// only the moments are drawn, so the cost is the two levels' physics plus 10 x 2 x (the number of
// presets) frames on the CPU.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/screen.h"
#include "engine/render/offscreen.h"
#include "engine/render/render_module.h"
#include "engine/render/render_settings.h"
#include "engine/ui/canvas.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"
#include "support/shipped_game.h"

namespace {

// Draws nothing on ordinary frames; a script's screenshot becomes the moment's contact sheets.
class ContactSheetCamera : public engine::RenderModule {
 public:
  std::vector<std::string> written;

  void Render() override {
    if (pendingScreenshot().empty()) return;
    const std::string moment = std::filesystem::path(pendingScreenshot()).stem().string();
    CancelScreenshot();
    const int presets = int(GameplaySettings::Instance->sceneColors.size());
    const int kept = GameManager::Instance->currentColorPresetIndex();
    const int columns = (presets + 1) / 2, rows = presets > 1 ? 2 : 1;
    engine::RenderSettings::multisampleCount = 4;  // as a phone shows it, even on a software rasteriser
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
      engine::RenderTarget target(w, h);
      SetFramebuffer(target.framebuffer());
      engine::Screen::SetSize(w, h);
      engine::Canvas::LayoutAll();
      const int sheetWidth = columns * w;
      std::vector<unsigned char> sheet(std::size_t(sheetWidth) * rows * h * 4, 255), frame;
      for (int p = 0; p < presets; ++p) {
        GameManager::Instance->SetColorPreset(p);
        engine::RenderModule::Render();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
        engine::ReadFramebuffer(w, h, frame);
        const int x0 = (p % columns) * w, y0 = (p / columns) * h;
        for (int y = 0; y < h; ++y)
          std::copy(frame.begin() + std::ptrdiff_t(y) * w * 4, frame.begin() + std::ptrdiff_t(y + 1) * w * 4,
                    sheet.begin() + (std::ptrdiff_t(y0 + y) * sheetWidth + x0) * 4);
      }
      const std::string path = "shots/sheets/" + moment + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
      std::string error;
      EXPECT_TRUE(engine::WritePng(path, sheetWidth, rows * h, sheet, error)) << error;
      written.push_back(path);
      SetFramebuffer(0);
    }
    GameManager::Instance->SetColorPreset(kept);
    engine::RenderSettings::multisampleCount = 0;
    engine::Screen::SetSize(540, 960);
    engine::Canvas::LayoutAll();
  }
};

const char* kMoments = R"(
wait-for StartButton
wait 0.5 seconds
screenshot title.png
tap StartButton
wait 2 frames
press
wait 1.5 seconds
screenshot run.png
wait-for-shown FinishShkala 40
release
press
wait 3 frames
release
wait 9 frames
press
wait 3 frames
release
wait 9 frames
press
wait 3 frames
release
wait 9 frames
press
wait 3 frames
release
wait 9 frames
press
wait 3 frames
release
wait 9 frames
press
wait 3 frames
release
wait 9 frames
press
wait 3 frames
release
wait 9 frames
press
wait 3 frames
release
wait 9 frames
screenshot gauge.png
press
wait 3 frames
release
wait 9 frames
press
wait 3 frames
release
wait 9 frames
wait 0.5 seconds
screenshot throw.png
wait 0.55 seconds
screenshot splash.png
wait 1 seconds
screenshot water.png
wait-for ReloadButton 10
screenshot win.png
wait 3 seconds
screenshot treading.png
wait 2 frames
tap ReloadButton
wait-for-reload
wait-for StartButton
tap StartButton
wait 2 frames
press
wait 4 seconds
screenshot car.png
wait-for ReloadButton 60
screenshot loss.png
)";

TEST(ContactSheets, EveryMomentInEveryPresetAtBothSizes) {
  std::string error;
  ASSERT_NE(testing_support::SharedWindow(error), nullptr) << "no offscreen GL context: " << error;
  std::filesystem::create_directories("shots/sheets");
  engine::Screen::SetSize(540, 960);
  testing_support::ShippedGame game;
  auto module = std::make_unique<ContactSheetCamera>();
  ContactSheetCamera& camera = *module;
  game.world.runtime().AddModule(engine::RenderModule::kPriority, std::move(module));
  game.Load();
  EXPECT_TRUE(game.Play(kMoments));
  EXPECT_EQ(camera.written.size(), 20u);
  for (const std::string& path : camera.written) EXPECT_TRUE(std::filesystem::exists(path)) << path;
  engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
}

}  // namespace
