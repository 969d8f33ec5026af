// The level step timed by a plain program that builds both for this machine and for WebAssembly,
// so the browser's cost of a step can be put beside the desktop's (bench/wasm_ratio.sh runs the
// two under the same load, in turns): the held walk of "Main 02 Crossing" as level_bench steps
// it, headless, one 20 ms frame (its fixed step and frame) at a time, after two seconds of walk.
//
// Usage: level_step_timing [STEPS]   (default 600: twelve seconds of the walk)
// Under node it reads the content and the UI font from this machine's folders, named by the
// environment: BEDLAM_BENCH_CONTENT (the content folder) and BEDLAM_BENCH_FONTS (the folder of
// DejaVuSans-Bold.ttf); the temporary folder is this machine's /tmp.
// Prints "level_step_timing: N steps, step_us U, bed_z Z".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/runtime/runtime.h"
#include "game/characters/stratcher.h"
#include "game/level/level_logic.h"

#include "held_level.h"

namespace {

#ifdef __EMSCRIPTEN__
// The browser build's folders (/content, /fonts, /tmp) as this machine's, through node's file system.
void MountHostFolders() {
  EM_ASM({
    var env = require("process").env;
    function mount(at, host) {
      if (!host) throw new Error("level_step_timing: " + at + " needs its host folder in the environment");
      try { FS.mkdir(at); } catch (e) {}
      FS.mount(NODEFS, {root : host}, at);
    }
    mount("/content", env.BEDLAM_BENCH_CONTENT);
    mount("/fonts", env.BEDLAM_BENCH_FONTS);
    mount("/tmp", "/tmp");
  });
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
  MountHostFolders();
#endif
  const int steps = argc > 1 ? std::atoi(argv[1]) : 600;
  if (steps < 1) {
    std::fprintf(stderr, "usage: level_step_timing [STEPS]\n");
    return 2;
  }
  const std::filesystem::path data = allocation_support::SaveAtTheSecondLevel("bedlam-level-step-timing");
  engine::Runtime runtime;
  allocation_support::StartHeldWalk(runtime);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < steps; ++i) runtime.RunFrame(0.02f);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("level_step_timing: %d steps, step_us %.1f, bed_z %.3f\n", steps, seconds / steps * 1e6,
              LevelLogic::Instance->_stratcher()->transform().position().z);
  std::filesystem::remove_all(data);
  return 0;
}
