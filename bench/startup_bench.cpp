// What it costs to get to the first frame, from one run:
//   - the game scene loaded cold (every asset read and parsed again: Assets::Clear first) and
//     warm (the assets cached, as for every level after the first), alternating, with the part of
//     the cold load that is the level lists' templates (every one of them is read with the
//     settings, whichever level is played);
//   - the game executable started headless up to its first frame (--headless --frames 1), against
//     the same executable stopped by a bad option before it loads anything (the process, its
//     libraries and static initialisers);
//   - in a window (SDL_VIDEODRIVER=offscreen unless a display is set): a first start (a fresh data
//     folder: the font atlas is rasterised) and a start again (its atlas from the cache), split
//     into the process, SDL's video, the window with its GL context, the cold scene load and the
//     rest (GL state, shaders, textures, the UI and the first drawn frame).
// Times are medians of the runs, in milliseconds; the shares and ratios are the figures to compare.
//
//   SDL_VIDEODRIVER=offscreen ./startup_bench [runs]   (default 5)
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/content/template.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/window.h"
#include "engine/runtime/runtime.h"
#include "game/core/gameplay_settings.h"
#include "game/core/save_system.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

template <class Work>
double Time(Work&& work) {
  const Clock::time_point start = Clock::now();
  work();
  return Ms(Clock::now() - start);
}

// Runs the game executable with the arguments; returns its wall time in ms (negative on failure
// when `mustSucceed`).
double RunGame(const std::string& arguments, bool mustSucceed) {
  const std::string command = std::string(BEDLAM_EXECUTABLE) + " " + arguments + " >/dev/null 2>&1";
  const Clock::time_point start = Clock::now();
  const int status = std::system(command.c_str());
  const double ms = Ms(Clock::now() - start);
  return mustSucceed && status != 0 ? -1.0 : ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "bedlam-startup-bench";
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  engine::Content::SetRoot(BEDLAM_CONTENT_DIR);
  engine::DataFolder::SetPath(data.string());
  SaveSystem::RefreshPath();

  std::vector<double> cold, warm, levels;
  {
    engine::Runtime runtime;
    for (int i = 0; i < runs; ++i) {
      engine::Assets::Clear();
      cold.push_back(Time([&] { runtime.LoadSceneNow("scenes/game.json"); }));
      warm.push_back(Time([&] { runtime.LoadSceneNow("scenes/game.json"); }));
      // The level lists alone, cold: the settings read again with their templates.
      engine::Assets::Clear();
      levels.push_back(Time([&] { engine::Assets::LoadOrThrow<GameplaySettings>("settings/gameplay_settings.json"); }));
    }
  }
  std::printf("scene load (scenes/game.json), median of %d\n", runs);
  std::printf("  cold %.1f ms, warm %.1f ms: cold / warm %.2f\n", Median(cold), Median(warm), Median(cold) / Median(warm));
  std::printf("  the settings with every level template, cold: %.1f ms (%.0f%% of the cold load)\n", Median(levels),
              100.0 * Median(levels) / Median(cold));

  const std::string dataDir = " --data-dir " + (data / "run").string();
  std::vector<double> bare, headless, window, windowAgain;
  for (int i = 0; i < runs; ++i) {
    bare.push_back(RunGame("--frames none", false));
    std::filesystem::remove_all(data / "run");
    headless.push_back(RunGame("--headless --frames 1" + dataDir, true));
    std::filesystem::remove_all(data / "run");
    window.push_back(RunGame("--frames 1" + dataDir, true));
    // Started again with the data folder of the run before: the font atlas comes from its cache.
    windowAgain.push_back(RunGame("--frames 1" + dataDir, true));
  }
  std::printf("start-up to the first frame, median of %d runs of the executable\n", runs);
  std::printf("  process only (stopped by a bad option): %.1f ms\n", Median(bare));
  std::printf("  headless: %.1f ms (%.1f ms past the process)\n", Median(headless), Median(headless) - Median(bare));

  std::vector<double> video, windowed;
  for (int i = 0; i < runs; ++i) {
    std::string error;
    video.push_back(Time([&] { engine::Window::StartVideo(error); }));
    engine::WindowOptions options;
    options.hidden = true;
    std::unique_ptr<engine::Window> opened;
    windowed.push_back(Time([&] { opened = engine::Window::Create(options, error); }));
    opened.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  const double total = Median(windowAgain);
  std::printf("  in a window (%s), a first start (no font cache yet): %.1f ms\n",
              SDL_getenv("SDL_VIDEODRIVER") ? SDL_getenv("SDL_VIDEODRIVER") : "display", Median(window));
  std::printf("  in a window, started again (the font atlas cached): %.1f ms, of which\n", total);
  std::printf("    process              %6.1f ms  %4.0f%%\n", Median(bare), 100.0 * Median(bare) / total);
  std::printf("    SDL video            %6.1f ms  %4.0f%%\n", Median(video), 100.0 * Median(video) / total);
  std::printf("    window and GL context%6.1f ms  %4.0f%%\n", Median(windowed), 100.0 * Median(windowed) / total);
  std::printf("    scene load (cold)    %6.1f ms  %4.0f%%\n", Median(cold), 100.0 * Median(cold) / total);
  const double rest = total - Median(bare) - Median(video) - Median(windowed) - Median(cold);
  std::printf("    the rest (GL state, shaders, textures, UI, first frame) %.1f ms  %.0f%%\n", rest, 100.0 * rest / total);
  std::filesystem::remove_all(data);
  return 0;
}
