/*
 * Plays a scene on simulated time: it loads the optional script, builds a runtime with the replay
 * and script modules, loads the scene, then runs frames until a limit, the replay's end or the
 * script's end. The exit status comes from the replay when one is played, else from the script,
 * else it is 0. A script that cannot be loaded returns 2 before the runtime is made.
 */
#include "app/headless.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

#include "app/frame_clock.h"
#include "app/replay_run.h"
#include "app/script_step_module.h"
#include "engine/core/time.h"
#include "engine/runtime/runtime.h"
#include "app/headless_script.h"

namespace {
// A script or a replay runs until it ends; this many frames is the most it may take (an hour
// of play at 60 frames a second).
constexpr int kScriptFrameLimit = 60 * 60 * 60;
}  // namespace

int RunHeadless(const AppOptions& options) {
  std::optional<HeadlessScript> script;
  if (!options.script.empty()) {
    std::string error;
    script = HeadlessScript::Load(options.script, error);
    if (!script) {
      std::fprintf(stderr, "bedlam: %s\n", error.c_str());
      return 2;
    }
  }
  const std::clock_t cpuStart = std::clock();
  engine::Runtime runtime;
  ReplaySession* replay = nullptr;
  {
    std::string error;
    int exitCode = 0;
    if (!AddReplaySession(options, runtime, replay, error, exitCode)) {
      std::fprintf(stderr, "bedlam: %s\n", error.c_str());
      return exitCode;
    }
  }
  const bool playingBack = !options.replay.empty();
  if (script) runtime.AddModule(ScriptStepModule::kPriority, std::make_unique<ScriptStepModule>(*script));
  runtime.LoadSceneNow(options.scene);
  SimulatedFrameClock clock(options.frameTimes);
  // The limits override one another in order: the default, then an explicit frame count, then
  // seconds when there is no pattern. For example, 2 s gives 120 frames whatever frame count was
  // asked for.
  int frames = script || playingBack ? kScriptFrameLimit : 600;
  if (options.frames) frames = *options.frames;
  // Without a pattern a run of S seconds is a whole number of 1/60 s frames, as it always was.
  if (options.seconds && options.frameTimes.empty())
    frames = int(std::ceil(*options.seconds / SimulatedFrameClock::kDefaultFrame));
  int ran = 0;
  for (; ran < frames; ++ran) {
    // With a pattern the clock itself measures the run, and the small allowance keeps rounding in
    // the summed lengths from adding one more frame.
    if (options.seconds && !options.frameTimes.empty() && clock.elapsed() + 1e-9 >= *options.seconds) break;
    if (playingBack && (replay->finished() || engine::Time::stepCount() >= replay->endStep())) break;
    if (script && script->done()) break;
    runtime.RunFrame(clock.Next());
  }
  if (playingBack) return ReportReplay(options, *replay);
  if (script && script->failed()) {
    std::fprintf(stderr, "bedlam: script %s\n", script->failure().c_str());
    return 1;
  }
  if (script && !script->done()) {
    std::fprintf(stderr, "bedlam: the script did not finish within %d frames\n", frames);
    return 1;
  }
  const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  const double played = engine::Time::unscaledTime();
  std::printf("headless: ran %d frames (%.2f s of game time), CPU %.2f s (%.3f s per second of play)\n", ran, played,
              cpu, played > 0 ? cpu / played : 0.0);
  return 0;
}
