#include "app/window_mode.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "engine/input/game_keys.h"
#include "engine/platform/window.h"
#include "engine/render/render_module.h"
#include "engine/runtime/runtime.h"
#include "game/debug/headless_script.h"

int RunWindowMode(const AppOptions& options) {
  std::string error;
  std::optional<HeadlessScript> script;
  if (!options.script.empty()) {
    script = HeadlessScript::Load(options.script, error);
    if (!script) {
      std::fprintf(stderr, "bedlam: %s\n", error.c_str());
      return 2;
    }
  }
  auto window = engine::Window::Create(engine::WindowOptions{}, error);
  if (!window) {
    std::fprintf(stderr, "bedlam: %s (try --headless)\n", error.c_str());
    return 1;
  }
  engine::Runtime runtime;
  auto module = std::make_unique<engine::RenderModule>();
  engine::RenderModule& render = *module;
  runtime.AddModule(engine::RenderModule::kPriority, std::move(module));
  bool quit = false;
  engine::GameKeys::quit().AddListener([&quit] { quit = true; });
  runtime.LoadSceneNow(options.scene);

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  float delta = 1.0f / 60.0f;  // the first frame has no previous one to measure from
  int frames = 0;
  while (true) {
    if (!window->PumpEvents()) quit = true;
    // A script's last frame still runs, so a screenshot it asked for is written.
    bool scriptEnded = false;
    if (script) {
      scriptEnded = script->done();
      script->BeforeFrame();
    }
    runtime.RunFrame(delta);
    if (script && script->failed()) {
      std::fprintf(stderr, "bedlam: script %s\n", script->failure().c_str());
      return 1;
    }
    if (scriptEnded) quit = true;
    ++frames;
    const auto now = Clock::now();
    delta = std::chrono::duration<float>(now - last).count();
    last = now;
    const bool framesDone = options.frames && frames >= *options.frames;
    const bool secondsDone = options.seconds && std::chrono::duration<double>(now - start).count() >= *options.seconds;
    if (quit || framesDone || secondsDone) {
      if (!options.screenshot.empty()) {
        // The back buffer still holds this frame: read it before any swap.
        if (!render.WriteScreenshot(options.screenshot, error)) {
          std::fprintf(stderr, "bedlam: %s\n", error.c_str());
          return 1;
        }
        std::printf("screenshot: %s\n", options.screenshot.c_str());
      }
      break;
    }
    window->Swap();
  }
  std::printf("window: ran %d frames\n", frames);
  return 0;
}
