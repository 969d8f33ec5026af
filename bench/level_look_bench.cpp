// What the finished look costs: a frame of a running level (the shipped game scene, "Main 02
// Crossing", the start tapped and the big button held) rendered offscreen at 540 x 960, drawn
// the plain way (one sample a pixel, no blob shadows, a flat background: the look before the
// multisampling, shadows and sky gradient were added) and the finished way (the automatic
// multisampling: 4x on a GPU, none on a software rasteriser; blob shadows; the sky's gradient),
// and once more with 4x multisampling asked for, in the same run, ending with the ratios.
// Only the drawing is timed: the level is stepped between draws, outside the timing. Each draw
// waits for the GPU (glFinish); with llvmpipe that is CPU work.
//
//   SDL_VIDEODRIVER=offscreen ./level_look_bench
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/render_module.h"
#include "engine/render/render_settings.h"
#include "engine/runtime/runtime.h"
#include "offscreen_frame.h"
#include "held_level.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

struct Level {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<bench_support::OffscreenRuntime> frame;
  std::filesystem::path data;

  bool Build(std::string& error) {
    window = bench_support::HiddenWindow(error);
    if (!window) return false;
    data = bench_support::SaveAtTheSecondLevel("bedlam-level-look-bench");
    frame = std::make_unique<bench_support::OffscreenRuntime>(kWidth, kHeight);
    bench_support::StartHeldWalk(*frame->runtime);
    return true;
  }
  ~Level() {
    frame.reset();
    std::filesystem::remove_all(data);
  }
};

Level* g_level = nullptr;

void SetLook(bool finished, int samples) {
  engine::RenderSettings::multisampleCount = finished ? samples : 1;
  engine::RenderSettings::contactShadows = finished;
  engine::Camera::main()->skyGradient = finished ? 0.6f : 0.0f;
}

void DrawFrames(benchmark::State& state, bool finished, int samples = 0) {
  SetLook(finished, samples);
  engine::RenderModule& render = *g_level->frame->render;
  render.Render();  // buffers made outside the timing
  glFinish();
  // A few hundred frames of the walk (the level is stepped untimed), then it starts over from
  // the same place: every look draws the same frames.
  for (auto _ : state) {
    state.PauseTiming();
    g_level->frame->runtime->RunFixedStep();
    state.ResumeTiming();
    render.Render();
    glFinish();
  }
  state.counters["samples"] = render.samples();
  state.counters["shadows"] = render.renderer().stats().shadows;
}

void BM_PlainLook(benchmark::State& state) { DrawFrames(state, false); }
void BM_FinishedLook(benchmark::State& state) { DrawFrames(state, true); }
void BM_FinishedLook4x(benchmark::State& state) { DrawFrames(state, true, 4); }

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration)
        real[r.benchmark_name().substr(0, r.benchmark_name().find('/'))] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> real;
};

}  // namespace

int main(int argc, char** argv) {
  Level level;
  std::string error;
  if (!level.Build(error)) {
    std::fprintf(stderr, "level_look_bench: %s (run with SDL_VIDEODRIVER=offscreen)\n", error.c_str());
    return 1;
  }
  g_level = &level;
  benchmark::Initialize(&argc, argv);
  // Alternating, so a change in the machine's load falls on both.
  for (int round = 0; round < 2; ++round) {
    benchmark::RegisterBenchmark("PlainLook", BM_PlainLook)->Unit(benchmark::kMillisecond)->Iterations(120);
    benchmark::RegisterBenchmark("FinishedLook", BM_FinishedLook)->Unit(benchmark::kMillisecond)->Iterations(120);
    benchmark::RegisterBenchmark("FinishedLook4x", BM_FinishedLook4x)->Unit(benchmark::kMillisecond)->Iterations(120);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.real["PlainLook"] > 0)
    std::printf("finished look / plain look: %.2fx wall time a frame at %dx%d (%.2fx with 4x multisampling asked for)\n",
                reporter.real["FinishedLook"] / reporter.real["PlainLook"], kWidth, kHeight,
                reporter.real["FinishedLook4x"] / reporter.real["PlainLook"]);
  g_level = nullptr;
  benchmark::Shutdown();
  return 0;
}
