#pragma once
// For the rendering benchmarks: a hidden window for the GL context (SDL_VIDEODRIVER=offscreen
// needs no display), and a runtime whose renderer draws into a framebuffer of its own.
#include <memory>
#include <string>

#include "engine/input/screen.h"
#include "engine/platform/window.h"
#include "engine/render/render_module.h"
#include "engine/runtime/runtime.h"

namespace allocation_support {

inline std::unique_ptr<engine::Window> HiddenWindow(std::string& error) {
  engine::WindowOptions o;
  o.width = 64;
  o.height = 64;
  o.hidden = true;
  o.vsync = false;
  return engine::Window::Create(o, error);
}

struct OffscreenRuntime {
  std::unique_ptr<engine::RenderTarget> target;
  std::unique_ptr<engine::Runtime> runtime;
  engine::RenderModule* render = nullptr;

  OffscreenRuntime(int width, int height) {
    engine::Screen::SetSize(width, height);
    target = std::make_unique<engine::RenderTarget>(width, height);
    runtime = std::make_unique<engine::Runtime>();
    auto module = std::make_unique<engine::RenderModule>();
    module->SetFramebuffer(target->framebuffer());
    render = module.get();
    runtime->AddModule(engine::RenderModule::kPriority, std::move(module));
  }
  ~OffscreenRuntime() {
    runtime.reset();  // the renderer goes before its framebuffer
    target.reset();
  }
};

}  // namespace allocation_support
