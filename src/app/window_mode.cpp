#include "app/window_mode.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

#include <SDL.h>

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/input/game_keys.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/window.h"
#include "engine/render/render_module.h"
#include "engine/runtime/runtime.h"
#include "game/debug/headless_script.h"

namespace {

// Room left around a window that fits the display: the title bar and a little air.
constexpr int kDisplayMargin = 24;

// The size and place the window opens at: --window-size, else where the player left it when
// that still fits a display, else portrait and as tall as its display allows (the one it was on
// last time, or the first).
engine::WindowOptions ChooseWindow(const AppOptions& options) {
  engine::WindowOptions o;
  const std::vector<engine::WindowRect> displays = engine::Window::UsableDisplayAreas();
  if (options.windowSize) {
    o.width = options.windowSize->first;
    o.height = options.windowSize->second;
    return o;
  }
  // The display to fit on: the one the window was last on, else the first.
  const engine::WindowRect* display = displays.empty() ? nullptr : &displays.front();
  if (auto saved = engine::LoadWindowPlacement(engine::WindowPlacementPath())) {
    for (const engine::WindowRect& d : displays) {
      const int cx = saved->rect.x + saved->rect.width / 2, cy = saved->rect.y + saved->rect.height / 2;
      if (cx >= d.x && cx < d.x + d.width && cy >= d.y && cy < d.y + d.height) display = &d;
      if (!engine::Fits(saved->rect, d)) continue;
      o.width = saved->rect.width;
      o.height = saved->rect.height;
      o.position = glm::ivec2(saved->rect.x, saved->rect.y);
      o.fullscreen = saved->fullscreen;
      return o;
    }
  }
  if (display) {
    const engine::WindowRect fit = engine::FitPortrait(*display, kDisplayMargin);
    o.width = fit.width;
    o.height = fit.height;
    o.position = glm::ivec2(fit.x, fit.y);
  }
  return o;
}

double ProcessCpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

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
  if (!engine::Window::StartVideo(error)) {
    std::fprintf(stderr, "bedlam: %s (run with --headless, or SDL_VIDEODRIVER=offscreen for an invisible window)\n",
                 error.c_str());
    SDL_Quit();  // lets SDL close what its attempts at the display opened
    return 1;
  }
  auto window = engine::Window::Create(ChooseWindow(options), error);
  if (!window) {
    std::fprintf(stderr, "bedlam: %s (try --headless)\n", error.c_str());
    return 1;
  }
  // A game without sound is still a game: a missing sound card is only worth a warning.
  auto audio = engine::AudioDevice::Open(error);
  if (!audio) engine::Log::Warning("playing without sound: " + error);

  engine::Runtime runtime;
  auto module = std::make_unique<engine::RenderModule>();
  engine::RenderModule& render = *module;
  runtime.AddModule(engine::RenderModule::kPriority, std::move(module));
  bool quit = false;
  // Esc pauses; Esc on the paused game quits.
  engine::GameKeys::quit().AddListener([&] {
    if (runtime.paused()) quit = true;
    else runtime.SetPaused(true);
  });
  runtime.pauseChanged().AddListener([&](bool paused) {
    if (audio) audio->SetPaused(paused);
  });
  runtime.LoadSceneNow(options.scene);

  engine::FramePacer pacer(window->refreshRate(), window->vsyncOn());
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const double cpuStart = ProcessCpuSeconds();
  auto last = start;
  float delta = 1.0f / 60.0f;  // the first frame has no previous one to measure from
  int frames = 0;
  while (true) {
    if (!window->PumpEvents()) quit = true;
    // A scripted run plays on even without focus: nobody is there to tap resume.
    if (window->TakePauseRequest() && !script) runtime.SetPaused(true);
    const bool secondsOver = options.seconds && std::chrono::duration<double>(Clock::now() - start).count() >= *options.seconds;
    if (!window->visible() && !quit && !secondsOver) {
      // Minimised or in the background: nothing to draw, nothing to run; wake for events only.
      SDL_WaitEventTimeout(nullptr, 100);
      pacer.Restart();
      last = Clock::now();
      continue;
    }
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
    pacer.EndFrame();
    const auto after = Clock::now();
    delta = std::chrono::duration<float>(after - last).count();
    last = after;
  }
  // Only a window the player placed is remembered, not one a command line sized.
  if (!options.windowSize && !engine::SaveWindowPlacement(engine::WindowPlacementPath(), window->placement(), error))
    engine::Log::Warning("the window's place is not remembered: " + error);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = ProcessCpuSeconds() - cpuStart;
  std::printf("window: ran %d frames in %.2f s (%.1f a second, %s), CPU %.2f s (%.2f s per second of play)\n", frames,
              wall, wall > 0 ? frames / wall : 0.0, pacer.limiting() ? "frame limiter" : "vsync", cpu,
              wall > 0 ? cpu / wall : 0.0);
  return 0;
}
