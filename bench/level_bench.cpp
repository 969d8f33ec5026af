// A whole standard level stepped headless: the shipped game scene with its second main level,
// "Main 02 Crossing" (four carriers with IK, fixed-step animated copies and driven ragdolls, the
// bed on its eight hand joints, the victim's ragdoll lying on it, the level's car crossing its
// road), the start tapped and the big button held, one 50 Hz fixed step and its frame at a time.
//
// Counters, per step in the steady state of the run (after two seconds of running):
//   allocs_per_step   heap allocations, through operator new and Bullet's allocator (target 0);
//   step_us           one fixed step with its frame (fixed step, UI, animation, after-animation);
//   realtime_factor   how many times faster than real time the level runs on one core (20 ms of
//                     game per step / step_us);
//   bed_z             where the bed got to (it must be walking).
// LEVEL_BENCH_FIXED_ONLY=1 steps the fixed step alone (no frame: no UI, no frame animation pass).
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "engine/content/assets.h"
#include "engine/core/random.h"
#include "engine/platform/data_folder.h"
#include "engine/runtime/runtime.h"
#include "game/characters/stratcher.h"
#include "game/core/save_system.h"
#include "game/level/level_logic.h"
#include "game/ui/ui_manager.h"

#include "bullet_allocation_counter.h"
#include "held_level.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_StandardLevelStep(benchmark::State& state) {
  const std::filesystem::path data = bench_support::SaveAtTheSecondLevel("bedlam-level-bench");
  engine::Runtime runtime;
  bench_support::StartHeldWalk(runtime);

  const long long allocationsBefore = bench_support::allocations;
  Clock::duration total{};
  long long steps = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    if (std::getenv("LEVEL_BENCH_FIXED_ONLY"))
      runtime.RunFixedStep();
    else
      runtime.RunFrame(0.02f);
    total += Clock::now() - start;
    ++steps;
  }
  const double stepUs = std::chrono::duration<double, std::micro>(total).count() / double(steps);
  state.counters["allocs_per_step"] = double(bench_support::allocations - allocationsBefore) / double(steps);
  state.counters["step_us"] = stepUs;
  state.counters["realtime_factor"] = 20000.0 / stepUs;
  state.counters["bed_z"] = LevelLogic::Instance->_stratcher()->transform().position().z;
  std::filesystem::remove_all(data);
}
// 600 steps: twelve seconds of the run, still short of the finish line.
BENCHMARK(BM_StandardLevelStep)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

int main(int argc, char** argv) { return bench_support::RunBenchmarksCountingBullet(argc, argv); }
