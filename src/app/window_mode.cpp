#include "app/window_mode.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/designer_loop.h"
#include "engine/audio/audio_device.h"
#include "engine/content/content_error.h"
#include "engine/core/log.h"
#include "engine/input/game_keys.h"
#include "engine/input/input.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/platform.h"
#include "engine/platform/window.h"
#include "engine/render/render_module.h"
#include "engine/core/time.h"
#include "engine/runtime/runtime.h"
#include "app/frame_clock.h"
#include "app/replay_run.h"
#include "app/script_step_module.h"
#include "app/headless_script.h"

namespace {

// Room left around a window that fits the display: the title bar and a little air.
constexpr int kDisplayMargin = 24;

// The size and place the window opens at: --window-size, else where the player left it when
// that still fits a display, else portrait and as tall as its display allows (the one it was on
// last time, or the first).
engine::WindowOptions ChooseWindow(const AppOptions& options) {
  engine::WindowOptions o;
  o.icon = engine::Content::FullPath("ui/app_icon/icon-192.png");  // the installed page's icon too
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

const char* PacedBy(const engine::FramePacer& pacer) {
#ifdef __EMSCRIPTEN__
  (void)pacer;
  return "browser";
#else
  return pacer.limiting() ? "frame limiter" : "vsync";
#endif
}

double ProcessCpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// One run of the game in its window, a frame at a time: the desktop calls Frame() in a loop; in
// the browser the page calls it on every animation frame, since the page's own loop must go on.
class WindowSession {
 public:
  explicit WindowSession(const AppOptions& options) : options_(options), designer_(options) {}

  // Opens the window, the sound and the first scene; false with exitCode() set when it cannot.
  bool Start();
  // Runs one frame; false once the run is over (the player quit, the frames, seconds or script
  // ran out, or it failed); exitCode() then tells how it ended.
  bool Frame();
  // Remembers the window's place and prints what the run took.
  void Finish();
  // The page went to the background: fingers are lifted and the game pauses now, not at the next
  // frame, which a hidden page may never get.
  void PageHidden();
  // The page's GL context was lost and is back, empty: the next frame makes its GL objects again.
  void GlContextRestored() { glRestored_ = true; }
  int exitCode() const { return exitCode_; }

 private:
  using Clock = std::chrono::steady_clock;

  // The window lost focus or was hidden: the game pauses, but a scripted run plays on, since
  // nobody is there to tap resume. True when it paused now.
  bool PauseUnlessScripted();
  // Scripts, replays and --frame-times run on a simulated clock, so they mean the same thing on
  // every machine; a person playing gets the real one.
  bool simulated() const { return script_ || !options_.frameTimes.empty() || !options_.replay.empty(); }
  // Seconds of the frames' clock since the start.
  double ClockSeconds() const;

  const AppOptions options_;
  std::optional<HeadlessScript> script_;
  DesignerLoop designer_;  // --level, --autoplay and the content watch
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::AudioDevice> audio_;
  engine::Runtime runtime_;
  engine::RenderModule* render_ = nullptr;
  std::optional<engine::FramePacer> pacer_;
  ReplaySession* replay_ = nullptr;
  SimulatedFrameClock clock_{options_.frameTimes};
  bool quit_ = false;
  bool glRestored_ = false;
  Clock::time_point start_, last_;
  double cpuStart_ = 0.0;
  float delta_ = 1.0f / 60.0f;  // the first frame has no previous one to measure from
  int frames_ = 0;
  int exitCode_ = 0;
};

bool WindowSession::Start() {
  std::string error;
  if (!options_.script.empty()) {
    script_ = HeadlessScript::Load(options_.script, error);
    if (!script_) {
      std::fprintf(stderr, "bedlam: %s\n", error.c_str());
      exitCode_ = 2;
      return false;
    }
  }
  {
    int exitCode = 0;
    if (!AddReplaySession(options_, runtime_, replay_, error, exitCode)) {
      std::fprintf(stderr, "bedlam: %s\n", error.c_str());
      exitCode_ = exitCode;
      return false;
    }
  }
  if (!engine::Window::StartVideo(error)) {
    std::fprintf(stderr, "bedlam: %s (run with --headless, or SDL_VIDEODRIVER=offscreen for an invisible window)\n",
                 error.c_str());
    SDL_Quit();  // lets SDL close what its attempts at the display opened
    exitCode_ = 1;
    return false;
  }
  engine::WindowOptions placement = ChooseWindow(options_);
  if (!options_.replay.empty() && !options_.windowSize) {
    // A replay's pointers land where they landed: on a window of the size it was recorded at.
    placement.width = replay_->replay().screenWidth;
    placement.height = replay_->replay().screenHeight;
    placement.position.reset();
  }
  window_ = engine::Window::Create(placement, error);
  if (!window_) {
    std::fprintf(stderr, "bedlam: %s (try --headless)\n", error.c_str());
    exitCode_ = 1;
    return false;
  }
  // A game without sound is still a game: a missing sound card is only worth a warning.
  audio_ = engine::AudioDevice::Open(error);
  if (!audio_) engine::Log::Warning("playing without sound: " + error);

  auto module = std::make_unique<engine::RenderModule>();
  render_ = module.get();
  runtime_.AddModule(engine::RenderModule::kPriority, std::move(module));
  // Esc pauses; Esc on the paused game quits, or in a browser, which a game cannot quit, resumes.
  engine::GameKeys::quit().AddListener([this] {
    if (!runtime_.paused()) runtime_.SetPaused(true);
    else if (engine::kPlatformCanQuit) quit_ = true;
    else runtime_.SetPaused(false);
  });
  runtime_.pauseChanged().AddListener([this](bool paused) {
    if (audio_) audio_->SetPaused(paused);
  });
  if (options_.replay.empty()) ListenForKeepReplay(*replay_);
  if (script_) runtime_.AddModule(ScriptStepModule::kPriority, std::make_unique<ScriptStepModule>(*script_));
  if (!designer_.Start(error)) {
    std::fprintf(stderr, "bedlam: %s\n", error.c_str());
    exitCode_ = 1;
    return false;
  }
  runtime_.LoadSceneNow(options_.scene);

  pacer_.emplace(window_->refreshRate(), window_->vsyncOn());
  start_ = last_ = Clock::now();
  if (simulated()) delta_ = clock_.Next();
  cpuStart_ = ProcessCpuSeconds();
  return true;
}

bool WindowSession::Frame() {
  if (!window_->PumpEvents()) quit_ = true;
  if (window_->TakePauseRequest()) PauseUnlessScripted();
  const bool secondsOver = options_.seconds && ClockSeconds() >= *options_.seconds;
  if (!window_->visible() && !quit_ && !secondsOver) {
    // Minimised or in the background: nothing to draw, nothing to run; wake for events only (in
    // the browser, which calls no frames for a hidden page, the next call comes when it shows).
#ifndef __EMSCRIPTEN__
    SDL_WaitEventTimeout(nullptr, 100);
#endif
    pacer_->Restart();
    last_ = Clock::now();
    return true;
  }
  // A script's last frame still runs, so a screenshot it asked for is written.
  bool scriptEnded = false;
  if (script_) scriptEnded = script_->done();
  if (glRestored_) {
    glRestored_ = false;
    render_->RebuildGpuObjects();
  }
  designer_.BeforeFrame(runtime_);
  runtime_.RunFrame(delta_);
  designer_.AfterFrame(runtime_);
  if (script_ && script_->failed()) {
    std::fprintf(stderr, "bedlam: script %s\n", script_->failure().c_str());
    exitCode_ = 1;
    return false;
  }
  if (scriptEnded) quit_ = true;
  ++frames_;
  const bool framesDone = options_.frames && frames_ >= *options_.frames;
  const bool secondsDone = options_.seconds && ClockSeconds() >= *options_.seconds;
  const bool replayDone =
      !options_.replay.empty() && (replay_->finished() || engine::Time::stepCount() >= replay_->endStep());
  if (replayDone) {
    exitCode_ = ReportReplay(options_, *replay_);
    if (exitCode_ != 0) return false;
  }
  if (quit_ || framesDone || secondsDone || replayDone) {
    if (!options_.screenshot.empty()) {
      std::string error;
      // The back buffer still holds this frame: read it before any swap.
      if (!render_->WriteScreenshot(options_.screenshot, error)) {
        std::fprintf(stderr, "bedlam: %s\n", error.c_str());
        exitCode_ = 1;
        return false;
      }
      std::printf("screenshot: %s\n", options_.screenshot.c_str());
    }
    return false;
  }
  window_->Swap();
#ifndef __EMSCRIPTEN__
  pacer_->EndFrame();  // the browser paces its animation frames itself
#endif
  const auto after = Clock::now();
  delta_ = simulated() ? clock_.Next() : std::chrono::duration<float>(after - last_).count();
  last_ = after;
  return true;
}

double WindowSession::ClockSeconds() const {
  return simulated() ? clock_.elapsed() : std::chrono::duration<double>(Clock::now() - start_).count();
}

bool WindowSession::PauseUnlessScripted() {
  if (simulated() || runtime_.paused()) return false;
  runtime_.SetPaused(true);
  return true;
}

void WindowSession::PageHidden() {
  engine::Input::QueueReleaseAll();
  if (PauseUnlessScripted()) engine::Log::Info("the page is hidden: the game is paused");
}

void WindowSession::Finish() {
  std::string error;
  // Only a window the player placed is remembered, not one a command line sized.
  if (!options_.windowSize && !engine::SaveWindowPlacement(engine::WindowPlacementPath(), window_->placement(), error))
    engine::Log::Warning("the window's place is not remembered: " + error);
  const double wall = std::chrono::duration<double>(Clock::now() - start_).count();
  const double cpu = ProcessCpuSeconds() - cpuStart_;
  std::printf("window: ran %d frames in %.2f s (%.1f a second, %s), CPU %.2f s (%.2f s per second of play)\n", frames_,
              wall, wall > 0 ? frames_ / wall : 0.0, PacedBy(*pacer_), cpu,
              wall > 0 ? cpu / wall : 0.0);
  std::fflush(stdout);
}

}  // namespace

#ifdef __EMSCRIPTEN__
// The browser owns the loop: main returns into the page, which then calls a frame on every
// animation frame, so the session lives on the heap, not in RunWindowMode's frame.
static WindowSession* webSession = nullptr;

extern "C" EMSCRIPTEN_KEEPALIVE void bedlam_page_hidden() {
  if (webSession) webSession->PageHidden();
}

extern "C" EMSCRIPTEN_KEEPALIVE void bedlam_gl_restored() {
  if (webSession) webSession->GlContextRestored();
}

// The page learns that the run ended and how (the browser test waits for it).
static void TellPageRunEnded(int code) {
  EM_ASM({ if (Module.bedlamRunEnded) Module.bedlamRunEnded($0); }, code);
}
#endif

int RunWindowMode(const AppOptions& options) {
#ifdef __EMSCRIPTEN__
  webSession = new WindowSession(options);
  if (!webSession->Start()) {
    TellPageRunEnded(webSession->exitCode());
    return webSession->exitCode();
  }
  emscripten_set_main_loop(
      [] {
        static bool first = true;
        const bool more = webSession->Frame();
        if (first) {
          first = false;
          EM_ASM(if (Module.bedlamFirstFrame) Module.bedlamFirstFrame(););
        }
        if (more) return;
        emscripten_cancel_main_loop();
        if (webSession->exitCode() == 0) webSession->Finish();
        TellPageRunEnded(webSession->exitCode());
      },
      0, true);
  return 0;  // not reached: the call above hands the loop to the browser
#else
  WindowSession session(options);
  if (!session.Start()) return session.exitCode();
  while (session.Frame()) {
  }
  if (session.exitCode() != 0) return session.exitCode();
  session.Finish();
  return 0;
#endif
}
