// The shipped game's first level drawn offscreen in every colour preset: no lit surface clips a
// channel, and every carrier standing at the start has a contact shadow at its feet.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render_module.h"
#include "engine/render/render_settings.h"
#include "engine/ui/canvas.h"
#include "engine/render/offscreen.h"
#include "game/characters/player.h"
#include "game/characters/stratcher.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"
#include "game/level/level_logic.h"
#include "support/shipped_game.h"

namespace {

// The screen, the render target and the read-back buffer must share this size, because At uses
// screen coordinates directly as pixel positions in the target.
constexpr int kWidth = 270, kHeight = 480;

class LevelLook : public ::testing::Test {
 protected:
  // The order matters. The window comes first because the render target needs its GL context, and
  // the screen has its size before the scene loads and the camera projects anything. A failed
  // assertion here leaves the three pointers null.
  void SetUp() override {
    std::string error;
    ASSERT_NE(testing_support::SharedWindow(error), nullptr) << "no offscreen GL context: " << error;
    engine::Screen::SetSize(kWidth, kHeight);
    game = std::make_unique<testing_support::ShippedGame>();
    game->Load();
    game->world.Seconds(1.0);  // the carriers settle on their feet
    target = std::make_unique<engine::RenderTarget>(kWidth, kHeight);
    render = std::make_unique<engine::RenderModule>();
    render->SetFramebuffer(target->framebuffer());
    // The 3D picture only: the launch screen's white texts are not lit surfaces.
    std::vector<engine::Canvas*> canvases;
    // Any canvas left enabled would draw over the scene, and its pure white text would count as
    // clipped pixels.
    game->world.scene().FindObjectsOfType(canvases);
    for (engine::Canvas* c : canvases) c->SetEnabled(false);
  }
  // The renderer goes before the target whose framebuffer it draws into, and the game last.
  // Resetting a null pointer does nothing, so this also works after a SetUp that stopped early.
  // The shadow switch and the screen size are static and would otherwise carry over into later
  // tests.
  void TearDown() override {
    render.reset();
    target.reset();
    game.reset();
    engine::RenderSettings::contactShadows = true;
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  }
  // Projects through the main camera as it stands now and cuts the result to a whole pixel, so the
  // camera must not move between a render and the readings taken from it.
  std::array<int, 4> At(const glm::vec3& p) const {
    const glm::vec3 s = engine::Camera::main()->WorldToScreenPoint(p);
    return target->Pixel(int(s.x), int(s.y));
  }
  // Alpha is left out. The margins in the shadow test are in units of this three-channel sum, not
  // of one channel.
  static int Brightness(const std::array<int, 4>& p) { return p[0] + p[1] + p[2]; }

  std::unique_ptr<testing_support::ShippedGame> game;
  std::unique_ptr<engine::RenderTarget> target;
  std::unique_ptr<engine::RenderModule> render;
};

TEST_F(LevelLook, NoPixelOfAnyPresetHasAChannelAtFull) {
  const int presets = int(GameplaySettings::Instance->sceneColors.size());
  // Keeps the loop from passing on an empty preset list.
  ASSERT_GE(presets, 2);
  std::vector<unsigned char> pixels;
  for (int i = 0; i < presets; ++i) {
    GameManager::Instance->SetColorPreset(i);
    render->Render();
    // ReadFramebuffer is given a size but no framebuffer, so the target is bound for reading again
    // after each render.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer());
    engine::ReadFramebuffer(kWidth, kHeight, pixels);
    int clipped = 0, lastX = 0, lastY = 0;
    // Four bytes a pixel, of which the fourth, alpha, is not tested.
    for (std::size_t p = 0; p < pixels.size(); p += 4)
      if (pixels[p] == 255 || pixels[p + 1] == 255 || pixels[p + 2] == 255) {
        ++clipped;
        // Byte 1084 is pixel 271, which in rows of 270 is x 1, y 1. Only the last clipped pixel is
        // kept, as an example for the message.
        lastX = int(p / 4) % kWidth;
        lastY = int(p / 4) / kWidth;
      }
    EXPECT_EQ(clipped, 0) << "preset " << i << ": e.g. at (" << lastX << ", " << lastY << ") from the top left";
  }
}

TEST_F(LevelLook, TheGroundAtEachUprightCarriersFeetIsDarkerThanAMetreBeside) {
  const auto& players = LevelLogic::Instance->players();
  ASSERT_EQ(players.size(), 4u);
  const glm::vec3 bed = LevelLogic::Instance->_stratcher()->transform().position();
  struct Spot {
    glm::vec3 feet, beside;
  };
  std::vector<Spot> spots;
  for (const auto& player : players) {
    const glm::vec3 hips = player->ragdollHips->position();
    engine::RaycastHit ground;
    // The ray may hit layer 8 only and reaches 3 units down. Without a hit there is no ground
    // point to measure from, so the test stops.
    ASSERT_TRUE(engine::Physics::Raycast(hips, {0, -1, 0}, ground, 3.0f, engine::LayerMask::Of(8)));
    EXPECT_GT(hips.y - ground.point.y, 0.8f) << "the carrier stands upright";
    // Just beside the feet on the side away from the bed (the side the camera sees), and a metre
    // further out.
    const float out = hips.x > bed.x ? 1.0f : -1.0f;
    // With the bed at x 0, ground under the hips at x 1 gives feet at 1.3 and beside at 2.3; at x
    // -1 they are -1.3 and -2.3.
    const glm::vec3 feet = ground.point + glm::vec3(0.3f * out, 0, 0);
    spots.push_back({feet, feet + glm::vec3(out, 0, 0)});
  }
  // From high above the team, where the bed hides no carrier's feet.
  engine::Transform& camera = engine::Camera::main()->transform();
  // Placed once, before the first render: the pictures with and without shadows are compared at
  // the same pixels, which holds only while the camera stays put.
  camera.SetPosition(bed + glm::vec3(0, 9, -3));
  camera.SetEulerAngles({72, 0, 0});
  for (int i = 0; i < int(GameplaySettings::Instance->sceneColors.size()); ++i) {
    GameManager::Instance->SetColorPreset(i);
    // The picture without shadows is the baseline. Its pixels must be read before the second
    // render overwrites the same target.
    engine::RenderSettings::contactShadows = false;
    render->Render();
    std::vector<std::array<int, 4>> bare;
    for (const Spot& s : spots) bare.push_back(At(s.feet));
    engine::RenderSettings::contactShadows = true;
    render->Render();
    for (std::size_t c = 0; c < spots.size(); ++c) {
      const int feet = Brightness(At(spots[c].feet)), beside = Brightness(At(spots[c].beside));
      // Two separate demands. If the bare ground sums to 500, the feet must be below 460, which
      // shows that the shadow itself darkens them. If the ground beside sums to 500, they must
      // also be below 450, nine tenths of it.
      EXPECT_LT(feet, Brightness(bare[c]) - 40) << "preset " << i << ", carrier " << c << ": the shadow darkens the feet's ground";
      EXPECT_LT(feet, beside * 9 / 10) << "preset " << i << ", carrier " << c << ": " << feet << " at the feet, " << beside
                                        << " a metre beside";
    }
  }
}

}  // namespace
