// Cost of a rendered frame at 540 x 960 offscreen: the showcase scene plus 300 primitives and
// 5 characters, against a frame that only clears, measured in the same run. Each frame waits for
// the GPU (glFinish), so the driver's work is counted too; with llvmpipe that is CPU work.
//
//   SDL_VIDEODRIVER=offscreen ./render_bench
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/content/assets.h"
#include "engine/content/template.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/input/screen.h"
#include "engine/platform/window.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/runtime/runtime.h"
#include "offscreen_frame.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

// The raw pointers borrow from what `frame` owns and are valid only after a successful Build.
// Members are destroyed in reverse order, so `window`, declared first, goes last and its GL
// context outlives the renderer and framebuffer held by `frame`.
struct Fixture {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<allocation_support::OffscreenRuntime> frame;
  engine::RenderTarget* target = nullptr;
  engine::Runtime* runtime = nullptr;
  engine::RenderModule* render = nullptr;

  // Returns false, with `error` for the caller to print, only when the window can't be made; a
  // template or material that fails to load throws out of AddLoad instead. The window comes first
  // because the framebuffer and renderer need its GL context.
  bool Build(std::string& error) {
    window = allocation_support::HiddenWindow(error);
    if (!window) return false;
    frame = std::make_unique<allocation_support::OffscreenRuntime>(kWidth, kHeight);
    target = frame->target.get();
    runtime = frame->runtime.get();
    render = frame->render;
    runtime->LoadSceneNow("scenes/showcase.json");
    AddLoad();
    for (int i = 0; i < 10; ++i) runtime->RunFrame(1.0f / 60.0f);  // particles up to speed, atlases filled
    return true;
  }

  // 300 primitives on the ground around the road and 5 more characters beside it.
  void AddLoad() {
    // A fixed seed keeps the scattered positions and angles the same from run to run, so timings
    // compare like with like.
    engine::Random::InitState(7);
    const char* materials[] = {"showcase/materials/red.json", "showcase/materials/yellow.json",
                               "showcase/materials/blue.json", "showcase/materials/wood.json"};
    engine::Scene& scene = runtime->scene();
    for (int i = 0; i < 300; ++i) {
      engine::GameObject& o = scene.CreateObject("Load " + std::to_string(i));
      // Odd objects go to positive x and even ones to negative; with a distance of 3 to 12, the
      // strip from x = -3 to 3 stays free of object centres.
      const float side = i % 2 ? 1.0f : -1.0f;
      o.transform().SetPosition({side * engine::Random::Range(3.0f, 12.0f), 0.5f, engine::Random::Range(-2.0f, 45.0f)});
      o.transform().SetEulerAngles({0, engine::Random::Range(0.0f, 360.0f), 0});
      auto& r = o.AddComponent<engine::MeshRenderer>();
      // Shapes cycle by 5 and materials by 4, so a pairing recurs every 20 objects: 300 objects
      // give 60 of each shape and 15 of each pairing.
      r.mesh = engine::PrimitiveMesh(i % 5);  // box, sphere, capsule, cylinder, plane
      if (r.mesh == engine::PrimitiveMesh::Plane) o.transform().SetLocalScale(glm::vec3(0.1f));
      r.SetSharedMaterial(engine::Assets::LoadOrThrow<engine::Material>(materials[i % 4]));
    }
    auto person = engine::Assets::LoadOrThrow<engine::Template>("showcase/character.json");
    // They stand in a row at x = 2.2, inside the free strip, with z running 4, 6.5, 9, 11.5, 14.
    for (int i = 0; i < 5; ++i)
      engine::Instantiate(*person, {2.2f, 0, 4.0f + 2.5f * float(i)}, engine::QuatFromEuler({0, -90, 0}));
  }
};

// Benchmark functions receive only their State, so main passes the built scene through this
// pointer; it must be set before the benchmarks run.
Fixture* g_fixture = nullptr;

void BM_ClearOnlyFrame(benchmark::State& state) {
  for (auto _ : state) {
    g_fixture->target->Bind();
    g_fixture->render->renderer().ClearFrame(kWidth, kHeight, {0.68f, 0.85f, 0.95f, 1.0f});
    glFinish();
  }
}

void BM_ShowcaseFrame(benchmark::State& state) {
  for (auto _ : state) {
    g_fixture->runtime->RunFrame(1.0f / 60.0f);
    glFinish();
  }
  // Read once after the loop, so the counters are not averages over the iterations.
  const auto& stats = g_fixture->render->renderer().stats();
  state.counters["meshes"] = stats.meshDraws;
  state.counters["particles"] = stats.particles;
  state.counters["ui_vertices"] = stats.uiVertices;
}

// Collects the mean times so the run can end with the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // With repetitions the library also reports aggregates such as mean and median; these are
      // skipped, and a repeated run overwrites the one before it.
      if (r.run_type != Run::RT_Iteration) continue;
      // Names carry options ("ClearOnlyFrame/min_time:2.000"): key by the part before them.
      const std::string name = r.benchmark_name().substr(0, r.benchmark_name().find('/'));
      real[name] = r.GetAdjustedRealTime();
      cpu[name] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> real, cpu;
};

}  // namespace

int main(int argc, char** argv) {
  Fixture fixture;
  std::string error;
  if (!fixture.Build(error)) {
    std::fprintf(stderr, "render_bench: %s (run with SDL_VIDEODRIVER=offscreen)\n", error.c_str());
    return 1;
  }
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("ClearOnlyFrame", BM_ClearOnlyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
  benchmark::RegisterBenchmark("ShowcaseFrame_300Primitives_5Characters", BM_ShowcaseFrame)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // These keys must match the registered names. Looking up a benchmark that a filter left out
  // inserts 0, and the check below then avoids dividing by a missing clear time.
  const double clearReal = reporter.real["ClearOnlyFrame"];
  const double fullReal = reporter.real["ShowcaseFrame_300Primitives_5Characters"];
  const double clearCpu = reporter.cpu["ClearOnlyFrame"];
  const double fullCpu = reporter.cpu["ShowcaseFrame_300Primitives_5Characters"];
  if (clearReal > 0 && clearCpu > 0)
    std::printf("full frame / clear-only frame: %.1fx wall time, %.1fx main-thread CPU time\n", fullReal / clearReal,
                fullCpu / clearCpu);
  g_fixture = nullptr;
  benchmark::Shutdown();
  return 0;
}
