#pragma once
// Frame sequences of a scripted playthrough, to be looked at: from Start on, the game is drawn
// offscreen and one PNG is written every 0.1 s of game time to shots/<name>_NN.png below the
// working folder. Only the recorded stretch is drawn, so the rest of the run costs no rendering.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/input/screen.h"
#include "engine/render/offscreen.h"
#include "engine/render/render_module.h"
#include "support/test_world.h"

namespace run_test {

class FrameShots {
 public:
  static constexpr int kWidth = 360, kHeight = 640;
  static constexpr double kEvery = 0.1;

  // Sets the screen's size: make it before the game loads, so the screens are laid out for it.
  FrameShots() { engine::Screen::SetSize(kWidth, kHeight); }
  ~FrameShots() { engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight); }

  // Records `count` frames from the next one on, once (later calls do nothing); false (with a
  // failure) without a GL context.
  bool Start(testing_support::TestWorld& world, std::string name, int count) {
    if (render_) return true;
    std::string error;
    if (!testing_support::SharedWindow(error)) {
      ADD_FAILURE() << "no offscreen GL context: " << error;
      return false;
    }
    engine::Screen::SetSize(kWidth, kHeight);  // the shared window, made at the first call, takes its own
    target_ = std::make_unique<engine::RenderTarget>(kWidth, kHeight);
    auto module = std::make_unique<engine::RenderModule>();
    module->SetFramebuffer(target_->framebuffer());
    render_ = module.get();
    world.runtime().AddModule(engine::RenderModule::kPriority, std::move(module));
    std::filesystem::create_directories("shots");
    name_ = std::move(name);
    remaining_ = count;
    next_ = engine::Time::time() + 1e-6;  // the first frame drawn is the next one
    index_ = 0;
    return true;
  }
  // After every frame: writes the frame when its turn has come.
  void AfterFrame() {
    if (remaining_ <= 0 || engine::Time::time() + 1e-9 < next_) return;
    std::string error;
    const std::string path = fmt::format("shots/{}_{:02d}.png", name_, index_);
    EXPECT_TRUE(render_->WriteScreenshot(path, error)) << error;
    ++index_;
    ++written_;
    --remaining_;
    next_ += kEvery;
  }
  bool recording() const { return remaining_ > 0; }
  int written() const { return written_; }

 private:
  std::unique_ptr<engine::RenderTarget> target_;
  engine::RenderModule* render_ = nullptr;  // owned by the runtime
  std::string name_;
  int remaining_ = 0, index_ = 0, written_ = 0;
  double next_ = 0.0;
};

}  // namespace run_test
