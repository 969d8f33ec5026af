// What a player's first seconds cost, rendered offscreen at 540 x 960 (with llvmpipe the GPU's
// work is CPU work, and each frame waits for it with glFinish):
//   - a frame of the game scene on the launch screen, with the UI's vertices and batches and the
//     canvas layout passes it runs;
//   - the font's starting atlas rasterised, against the same atlas read from the data folder's cache;
//   - a scene load up to its first drawn frame, with the font atlas cached.
//
//   SDL_VIDEODRIVER=offscreen ./render_launch_bench
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/content/assets.h"
#include "engine/input/screen.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/window.h"
#include "engine/render/render_module.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "game/core/save_system.h"
#include "offscreen_frame.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
namespace fs = std::filesystem;

struct Game {
  std::unique_ptr<allocation_support::OffscreenRuntime> frame;
  engine::Runtime* runtime = nullptr;
  engine::RenderModule* render = nullptr;

  void Start() {
    frame = std::make_unique<allocation_support::OffscreenRuntime>(kWidth, kHeight);
    runtime = frame->runtime.get();
    render = frame->render;
    runtime->LoadSceneNow("scenes/game.json");
  }
  void Stop() {
    frame.reset();
    engine::Assets::Clear();
  }
};

std::string g_data;

void BM_LaunchScreenFrame(benchmark::State& state) {
  Game game;
  game.Start();
  for (int i = 0; i < 90; ++i) game.runtime->RunFrame(1.0f / 60.0f);  // the launch screen is in
  glFinish();
  const auto layoutsBefore = engine::Canvas::layoutPasses();
  long long frames = 0;
  for (auto _ : state) {
    game.runtime->RunFrame(1.0f / 60.0f);
    glFinish();
    ++frames;
  }
  const auto& stats = game.render->renderer().stats();
  state.counters["meshes"] = stats.meshDraws;
  state.counters["ui_vertices"] = stats.uiVertices;
  state.counters["ui_batches"] = stats.uiBatches;
  state.counters["layouts_per_frame"] = double(engine::Canvas::layoutPasses() - layoutsBefore) / double(frames);
  game.Stop();
}

void BM_FontAtlasRasterised(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(g_data + "/cache");
    state.ResumeTiming();
    std::string error;
    auto font = engine::Font::Load(engine::FontSettings{}, error);
    if (!font || font->atlasFromCache()) state.SkipWithError("the atlas was not rasterised");
    benchmark::DoNotOptimize(font);
  }
}

void BM_FontAtlasFromCache(benchmark::State& state) {
  std::string error;
  engine::Font::Load(engine::FontSettings{}, error);  // writes the cache
  for (auto _ : state) {
    auto font = engine::Font::Load(engine::FontSettings{}, error);
    if (!font || !font->atlasFromCache()) state.SkipWithError("the atlas did not come from the cache");
    benchmark::DoNotOptimize(font);
  }
}

void BM_SceneLoadToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    engine::Font::ClearDefault();
    Game game;
    game.Start();
    game.runtime->RunFrame(1.0f / 60.0f);
    glFinish();
    state.PauseTiming();
    game.Stop();
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto window = allocation_support::HiddenWindow(error);
  if (!window) {
    std::fprintf(stderr, "render_launch_bench: %s (run with SDL_VIDEODRIVER=offscreen)\n", error.c_str());
    return 1;
  }
  g_data = (fs::temp_directory_path() / "bedlam-render-launch-bench").string();
  fs::remove_all(g_data);
  engine::DataFolder::SetPath(g_data);
  SaveSystem::RefreshPath();
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("LaunchScreenFrame", BM_LaunchScreenFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
  benchmark::RegisterBenchmark("FontAtlasRasterised", BM_FontAtlasRasterised)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("FontAtlasFromCache", BM_FontAtlasFromCache)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SceneLoadToFirstFrame", BM_SceneLoadToFirstFrame)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(10);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  window.reset();
  fs::remove_all(g_data);
  return 0;
}
