#include "app/headless.h"

#include <cmath>
#include <cstdio>

#include "engine/runtime/runtime.h"

namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;
}

int RunHeadless(const AppOptions& options) {
  engine::Runtime runtime;
  runtime.LoadSceneNow(options.scene);
  int frames = 600;
  if (options.frames) frames = *options.frames;
  if (options.seconds) frames = int(std::ceil(*options.seconds / kFrameSeconds));
  for (int i = 0; i < frames; ++i) runtime.RunFrame(kFrameSeconds);
  std::printf("headless: ran %d frames (%.2f s of game time)\n", frames, frames * kFrameSeconds);
  return 0;
}
