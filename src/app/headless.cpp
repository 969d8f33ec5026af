#include "app/headless.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

#include "engine/runtime/runtime.h"
#include "game/debug/headless_script.h"

namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;
// A script runs until it ends; this many frames is the most it may take (one hour of play).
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
  runtime.LoadSceneNow(options.scene);
  int frames = script ? kScriptFrameLimit : 600;
  if (options.frames) frames = *options.frames;
  if (options.seconds) frames = int(std::ceil(*options.seconds / kFrameSeconds));
  int ran = 0;
  for (; ran < frames; ++ran) {
    if (script) {
      script->BeforeFrame();
      if (script->done()) break;
    }
    runtime.RunFrame(kFrameSeconds);
  }
  if (script && script->failed()) {
    std::fprintf(stderr, "bedlam: script %s\n", script->failure().c_str());
    return 1;
  }
  if (script && !script->done()) {
    std::fprintf(stderr, "bedlam: the script did not finish within %d frames\n", frames);
    return 1;
  }
  const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  const double played = ran * kFrameSeconds;
  std::printf("headless: ran %d frames (%.2f s of game time), CPU %.2f s (%.3f s per second of play)\n", ran, played,
              cpu, played > 0 ? cpu / played : 0.0);
  return 0;
}
