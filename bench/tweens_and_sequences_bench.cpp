// Cost of 1,000 running tweens and 1,000 running sequences per fixed step and per frame, against
// the same scene stepping without them, and the heap allocations a steady-state step makes
// (counted by replacing the global allocation functions; it must be 0).
//
// Counters: allocs_per_step; empty_step_ns, the same runtime and 1,000 objects stepped with
// nothing running, measured just before the load starts; vs_empty_step, the loaded step's cost
// over that empty step. The sequence scheduler is process-wide and keeps the slots of earlier
// runs, so the empty steps of the runs after the first sequence run include walking those slots.
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/runtime/runtime.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tweens.h"

// ---- allocation counting -------------------------------------------------------------------

#include "support/allocation_counter.h"

namespace {
auto& g_allocations = allocation_support::allocations;
}  // namespace

// ---- the scene -----------------------------------------------------------------------------

namespace {

using namespace engine;

constexpr int kObjects = 1000;
constexpr int kTweens = 1000;
constexpr int kSequences = 1000;

enum Load { kEmpty = 0, kTweensOnly = 1, kSequencesOnly = 2, kBoth = 3 };

Sequence Pulse(int* ticks) {
  for (;;) {
    co_await Wait(0.05);
    ++*ticks;
    co_await NextStep();
  }
}

struct Bench {
  Runtime runtime;
  std::vector<GameObject*> objects;
  std::vector<float> values = std::vector<float>(kTweens, 0.0f);
  int ticks = 0;

  Bench() {
    objects.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) objects.push_back(&runtime.scene().CreateObject("Object"));
  }

  // A mix of transform and value tweens, one per object, all looping forever.
  void StartTweens(TweenStep step) {
    for (int i = 0; i < kTweens; ++i) {
      Transform& t = objects[std::size_t(i)]->transform();
      const float length = 0.5f + 0.01f * float(i % 50);
      Tween tween;
      switch (i % 4) {
        case 0: tween = Tweens::Move(t, glm::vec3(float(i), 1, 0), length); break;
        case 1: tween = Tweens::Scale(t, 1.5f, length).SetEase(Ease::OutBack); break;
        case 2: tween = Tweens::Rotate(t, glm::vec3(0, 90, 0), length).SetEase(Ease::InOutSine); break;
        default: {
          float* slot = &values[std::size_t(i)];
          tween = Tweens::To([slot] { return *slot; }, [slot](float v) { *slot = v; }, 1.0f, length)
                      .SetEase(Ease::OutBounce);
          break;
        }
      }
      tween.SetLoops(-1, i % 8 < 4 ? LoopType::Yoyo : LoopType::Restart).SetUpdate(step);
    }
  }

  void StartSequences(TweenStep step) {
    for (int i = 0; i < kSequences; ++i)
      Sequences::Start(Pulse(&ticks), step == TweenStep::Fixed ? SequenceStep::Fixed : SequenceStep::Frame);
  }
};

using Step = void (*)(Runtime&);
void FixedStep(Runtime& r) { r.RunFixedStep(); }
void Frame(Runtime& r) { r.RunFrame(1.0f / 60.0f); }

double NanosecondsPerStep(Runtime& runtime, Step step, int steps) {
  double best = 1e300;
  for (int round = 0; round < 3; ++round) {
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) step(runtime);
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::nano>(end - begin).count() / steps);
  }
  return best;
}

// Measures the same scene without tweens or sequences first, then with the chosen load.
void Run(benchmark::State& state, Step step, TweenStep on) {
  const Load load = Load(state.range(0));
  Bench bench;
  for (int i = 0; i < 50; ++i) step(bench.runtime);
  const double emptyNs = NanosecondsPerStep(bench.runtime, step, 2000);

  if (load & kTweensOnly) bench.StartTweens(on);
  if (load & kSequencesOnly) bench.StartSequences(on);
  for (int i = 0; i < 200; ++i) step(bench.runtime);  // past every loop turn's first occurrence

  const std::size_t allocationsBefore = g_allocations;
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) step(bench.runtime);
  const auto end = std::chrono::steady_clock::now();
  const std::size_t allocations = g_allocations - allocationsBefore;

  const double steps = double(state.iterations());
  const double loadedNs = std::chrono::duration<double, std::nano>(end - begin).count() / steps;
  state.counters["allocs_per_step"] = double(allocations) / steps;
  state.counters["empty_step_ns"] = emptyNs;
  state.counters["vs_empty_step"] = loadedNs / emptyNs;
  state.counters["tweens"] = double(Tweens::activeCount());
  state.counters["sequences"] = double(Sequences::runningCount());
  if (load != kEmpty && (Tweens::activeCount() + Sequences::runningCount()) == 0)
    state.SkipWithError("the tweens and sequences stopped running");
}

void BM_FixedStep(benchmark::State& state) { Run(state, FixedStep, TweenStep::Fixed); }
void BM_Frame(benchmark::State& state) { Run(state, Frame, TweenStep::Frame); }

}  // namespace

// Argument: 0 nothing running, 1 the tweens, 2 the sequences, 3 both.
BENCHMARK(BM_FixedStep)->Arg(kEmpty)->Arg(kTweensOnly)->Arg(kSequencesOnly)->Arg(kBoth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Arg(kEmpty)->Arg(kTweensOnly)->Arg(kSequencesOnly)->Arg(kBoth)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
