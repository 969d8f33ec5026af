#pragma once
// Offscreen rendering for pixel tests: one hidden SDL window (SDL_VIDEODRIVER=offscreen gives
// a real GL context without a display) for the whole test program, and per test a headless
// world with the render module drawing into a framebuffer whose pixels the test reads.
#include <array>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/input/screen.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/window.h"
#include "engine/render/render_module.h"
#include "support/test_world.h"

namespace testing_support {

inline engine::Window* SharedWindow(std::string& error) {
  static std::string failure;
  static std::unique_ptr<engine::Window> window = [] {
    engine::WindowOptions o;
    o.width = 64;
    o.height = 64;
    o.hidden = true;
    o.vsync = false;
    return engine::Window::Create(o, failure);
  }();
  error = failure;
  return window.get();
}

template <int Width, int Height>
class OffscreenTestOf : public ::testing::Test {
 protected:
  static constexpr int kWidth = Width;
  static constexpr int kHeight = Height;

  void SetUp() override {
    std::string error;
    ASSERT_NE(SharedWindow(error), nullptr) << "no offscreen GL context: " << error;
    engine::Screen::SetSize(kWidth, kHeight);
    world_ = std::make_unique<TestWorld>();
    target_ = std::make_unique<engine::RenderTarget>(kWidth, kHeight);
    auto module = std::make_unique<engine::RenderModule>();
    module->SetFramebuffer(target_->framebuffer());
    render_ = module.get();
    world_->runtime().AddModule(engine::RenderModule::kPriority, std::move(module));
  }
  void TearDown() override {
    world_.reset();  // the render module dies with its runtime, while the context lives
    target_.reset();
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  }

  TestWorld& world() { return *world_; }
  // Runs one frame that owes one step (the scene moves once), then draws it.
  void RenderFrame() { world_->FixedSteps(1); }
  std::array<int, 4> Pixel(int x, int y) const { return target_->Pixel(x, y); }
  engine::RenderModule& render() { return *render_; }
  engine::RenderTarget& target() { return *target_; }

 private:
  std::unique_ptr<TestWorld> world_;
  std::unique_ptr<engine::RenderTarget> target_;
  engine::RenderModule* render_ = nullptr;
};

// The small portrait frame of the pixel tests; pictures meant to be looked at ask for a bigger one.
using OffscreenTest = OffscreenTestOf<180, 320>;

// White particles 1.5 m across that stay where they are emitted, `count` of them at once.
inline engine::ParticleSystem& StillParticles(TestWorld& world, const glm::vec3& at, int count) {
  engine::GameObject& fx = world.scene().CreateObject("Fx");
  fx.transform().SetPosition(at);
  auto& ps = fx.AddComponent<engine::ParticleSystem>();
  ps.main.startSpeed = 0.0f;
  ps.main.startSize = 1.5f;
  ps.main.startColor = {1, 1, 1, 1};
  ps.shape.radius = 0.0f;
  ps.emission.rateOverTime = 0;
  ps.emission.bursts = {engine::ParticleBurst{0.0f, count, 1, 0.01f}};
  ps.Play();
  return ps;
}

// Channel-wise comparison of a pixel with a colour in 0..1, within `tolerance` of 255.
inline ::testing::AssertionResult PixelNear(const std::array<int, 4>& p, float r, float g, float b,
                                            int tolerance = 6) {
  const int want[3] = {int(r * 255 + 0.5f), int(g * 255 + 0.5f), int(b * 255 + 0.5f)};
  for (int i = 0; i < 3; ++i)
    if (std::abs(p[std::size_t(i)] - want[i]) > tolerance)
      return ::testing::AssertionFailure() << "pixel (" << p[0] << ", " << p[1] << ", " << p[2] << ") is not near ("
                                           << want[0] << ", " << want[1] << ", " << want[2] << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
