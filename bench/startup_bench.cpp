// What it costs to get to the first frame, from one run:
//   - the game scene loaded cold (every asset read and parsed again: Assets::Clear first) and
//     warm (the assets cached, as for every level after the first), as it loads now (a level's
//     template read when the level is chosen) and as it loaded before (every level of the three
//     lists read and checked with the settings, and with a seed in the save every generated level
//     made at every load), the two alternating; each for a new player's save and for a save on
//     the random list with a seed (generated levels in the list);
//   - the sounds read as now (checked, then decoded on threads of their own) and as before
//     (decoded at once);
//   - the game executable started headless up to its first frame (--headless --frames 1: the
//     time until it reports the frame, before it tears down), against the same executable
//     stopped by a bad option before it loads anything (the process, its libraries and static
//     initialisers);
//   - the executable started in a window (SDL_VIDEODRIVER=offscreen unless a display is set) up
//     to its report of the first frame, and the same start-up made here, in this process, split
//     into its parts: SDL's video, the window with its GL context, SDL's audio and the device, the
//     renderer's shaders, the sounds, the scene (the rest of the assets, the level and the UI,
//     fonts from their cache) and the first frame drawn to the end (glFinish), which holds the
//     driver's compiling of each shader for the state it is drawn in (a second frame shows what
//     a frame costs without it).
// Times are medians of the runs, in milliseconds; the shares and ratios are the figures to compare.
//
// With a second argument, another build of the game (one of an earlier commit, say) is started
// beside this one, the two alternating, and their start-ups compared.
//
//   SDL_VIDEODRIVER=offscreen ./startup_bench [runs] [other-bedlam]   (default 5 runs)
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/content/assets.h"
#include "engine/content/template.h"
#include "engine/input/screen.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/window.h"
#include "engine/render/gl.h"
#include "engine/render/render_module.h"
#include "engine/runtime/runtime.h"
#include "game/core/audio_manager.h"
#include "game/core/gameplay_settings.h"
#include "game/core/save_system.h"
#include "game/level/level_generator.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kSettingsPath = "settings/gameplay_settings.json";
constexpr const char* kScene = "scenes/game.json";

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

// What every scene load did before levels were read when chosen: every entry of the three lists
// read and checked with the settings, and with a seed in the save every generated level made.
void ReadEveryLevelAsBefore(int seed) {
  auto settings = engine::Assets::LoadOrThrow<GameplaySettings>(kSettingsPath);
  for (const auto* list : {&settings->MainLevelsList, &settings->RandomLevelsList, &settings->BonusLevelsList})
    for (const auto& level : *list)
      if (level) level.Load();
  if (seed == 0 || !settings->randomLevelsGenerator) return;
  for (std::size_t i = 0; i < settings->generatedRandomLevels.size(); ++i) {
    const unsigned levelSeed = unsigned(seed) + 7919u * unsigned(i);
    std::vector<engine::ContentError> errors;
    engine::ReadContext ctx(errors, "generated");
    engine::Template::FromJson(
        engine::json::parse(
            GenerateLevel(*settings->randomLevelsGenerator, levelSeed, settings->generatedRandomLevels[i], 0).dump()),
        "generated", ctx);
  }
}

struct SceneLoads {
  std::vector<double> cold, warm, coldBefore, warmBefore;
};

// Alternates the two ways of loading, cold then warm, for the save as it is on disk. Each pair
// runs in a runtime of its own, as a start of the game does: the scene a load replaces (with the
// settings it held) goes outside the timing.
void MeasureSceneLoads(int runs, int seed, SceneLoads& out) {
  for (int i = 0; i < runs; ++i) {
    for (bool before : {false, true}) {
      engine::Assets::Clear();
      engine::Runtime runtime;
      auto load = [&] {
        if (before) ReadEveryLevelAsBefore(seed);
        runtime.LoadSceneNow(kScene);
      };
      (before ? out.coldBefore : out.cold).push_back(Time(load));
      (before ? out.warmBefore : out.warm).push_back(Time(load));
    }
  }
}

// Every sound file of the content read as the game reads it now (checked; decoded beside) and as
// it did before (decoded at once, one after the other).
void MeasureSounds(int runs) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(engine::Content::FullPath("sounds")))
    if (entry.path().extension() == ".ogg") files.push_back(entry.path().string());
  std::vector<double> now, before;
  for (int i = 0; i < runs; ++i) {
    for (bool decodeNow : {false, true}) {
      std::vector<std::shared_ptr<engine::AudioClip>> clips;
      (decodeNow ? before : now).push_back(Time([&] {
        for (const std::string& file : files) {
          std::string error;
          clips.push_back(engine::AudioClip::Load(file, error));
          if (decodeNow && clips.back()) clips.back()->samples();
        }
      }));
    }  // the clips go here, once decoded
  }
  std::printf("the %zu sounds, median of %d: read now %.1f ms (decoded beside), decoded at once as before %.1f ms: "
              "before / now %.1f\n",
              files.size(), runs, Median(now), Median(before), Median(before) / Median(now));
}

void PrintSceneLoads(const char* save, const SceneLoads& s) {
  std::printf("  %s\n", save);
  std::printf("    cold: now %6.1f ms, before %6.1f ms: before / now %.2f\n", Median(s.cold), Median(s.coldBefore),
              Median(s.coldBefore) / Median(s.cold));
  std::printf("    warm: now %6.1f ms, before %6.1f ms: before / now %.2f\n", Median(s.warm), Median(s.warmBefore),
              Median(s.warmBefore) / Median(s.warm));
}

struct GameRun {
  double firstFrame = -1.0;  // until the executable reports its frames; negative on failure
  double exit = -1.0;        // until it has exited
};

// Runs the game executable with the arguments, timing the line it prints after its frames
// (before the process tears its objects down) and its end.
GameRun RunGame(const std::string& arguments, const char* reportLine, const std::string& executable = BEDLAM_EXECUTABLE) {
  const std::string command = executable + " " + arguments + " 2>/dev/null";
  GameRun run;
  const Clock::time_point start = Clock::now();
  FILE* out = popen(command.c_str(), "r");
  if (!out) return run;
  char line[4096];
  while (std::fgets(line, sizeof line, out))
    if (reportLine && run.firstFrame < 0 && std::strncmp(line, reportLine, std::strlen(reportLine)) == 0)
      run.firstFrame = Ms(Clock::now() - start);
  const int status = pclose(out);
  run.exit = Ms(Clock::now() - start);
  if (status != 0 && reportLine) run = GameRun{};
  return run;
}

struct WindowParts {
  std::vector<double> video, window, audioInit, audio, shaders, sounds, scene, firstFrame, secondFrame;
  double Total() const {
    return Median(video) + Median(window) + Median(audioInit) + Median(audio) + Median(shaders) + Median(sounds) +
           Median(scene) + Median(firstFrame);
  }
};

// The window's start-up in the order the game makes it, cold (the asset cache emptied), with
// the fonts' atlas cached in the data folder as on every start but the first.
bool MeasureWindowStart(WindowParts& parts) {
  std::string error;
  engine::Assets::Clear();
  parts.video.push_back(Time([&] { engine::Window::StartVideo(error); }));
  engine::WindowOptions options;
  options.width = 405;
  options.height = 720;
  options.vsync = false;
  std::unique_ptr<engine::Window> window;
  parts.window.push_back(Time([&] { window = engine::Window::Create(options, error); }));
  if (!window) {
    std::fprintf(stderr, "startup_bench: %s\n", error.c_str());
    return false;
  }
  engine::Screen::SetSize(options.width, options.height);
  std::unique_ptr<engine::AudioDevice> audio;
  parts.audioInit.push_back(Time([&] { SDL_InitSubSystem(SDL_INIT_AUDIO); }));
  parts.audio.push_back(Time([&] { audio = engine::AudioDevice::Open(error); }));
  {
    engine::Runtime runtime;
    parts.shaders.push_back(Time([&] {
      runtime.AddModule(engine::RenderModule::kPriority, std::make_unique<engine::RenderModule>());
    }));
    parts.sounds.push_back(Time([&] { engine::Assets::LoadOrThrow<AudioManager>("settings/audio_manager.json"); }));
    parts.scene.push_back(Time([&] { runtime.LoadSceneNow(kScene); }));
    parts.firstFrame.push_back(Time([&] {
      runtime.RunFrame(1.0f / 60.0f);
      glFinish();
    }));
    window->Swap();
    parts.secondFrame.push_back(Time([&] {
      runtime.RunFrame(1.0f / 60.0f);
      glFinish();
    }));
  }
  audio.reset();
  window.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return true;
}

void PrintPart(const char* name, const std::vector<double>& part, double total) {
  std::printf("    %-34s %6.1f ms  %4.0f%%\n", name, Median(part), 100.0 * Median(part) / total);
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

  SceneLoads fresh, seeded;
  {
    MeasureSceneLoads(runs, 0, fresh);
    // A player past the main list, on a shipped random level, with generated ones in the list.
    PlayerSavesData saves = PlayerSavesData::CreateNewSavesData();
    saves.Completed_Standard_Levels_Count = 25;
    saves.Get_Level_From_Random_List = true;
    saves.Random_Levels_Seed = 77;
    saves.Current_Level_Index = 0;
    SaveSystem::SavePlayer(saves);
    MeasureSceneLoads(runs, saves.Random_Levels_Seed, seeded);
  }
  std::filesystem::remove(SaveSystem::FilePath());
  std::printf("scene load (%s), median of %d\n", kScene, runs);
  PrintSceneLoads("a new player's save:", fresh);
  PrintSceneLoads("a save on the random list with generated levels:", seeded);
  MeasureSounds(runs);

  const std::string dataDir = " --data-dir " + (data / "run").string();
  std::vector<double> bare, headless, headlessExit, window, windowAgain;
  for (int i = 0; i < runs; ++i) {
    bare.push_back(RunGame("--frames none", nullptr).exit);
    std::filesystem::remove_all(data / "run");
    const GameRun h = RunGame("--headless --frames 1" + dataDir, "headless: ran");
    headless.push_back(h.firstFrame);
    headlessExit.push_back(h.exit);
    std::filesystem::remove_all(data / "run");
    // The window of the size the start-up below is made at (the display's own fit varies).
    window.push_back(RunGame("--frames 1 --window-size 405x720" + dataDir, "window: ran").firstFrame);
    // Started again with the data folder of the run before: the font atlas comes from its cache.
    windowAgain.push_back(RunGame("--frames 1 --window-size 405x720" + dataDir, "window: ran").firstFrame);
  }
  std::printf("start-up of the executable to its first frame, median of %d runs\n", runs);
  std::printf("  process only (stopped by a bad option): %.1f ms\n", Median(bare));
  std::printf("  headless: %.1f ms (%.1f ms past the process; %.1f ms until it has exited)\n", Median(headless),
              Median(headless) - Median(bare), Median(headlessExit));
  const char* driver = SDL_getenv("SDL_VIDEODRIVER") ? SDL_getenv("SDL_VIDEODRIVER") : "display";
  std::printf("  in a 405x720 window (%s), a first start (no font cache yet): %.1f ms\n", driver, Median(window));
  std::printf("  in a window, started again (the font atlas cached): %.1f ms\n", Median(windowAgain));
  if (argc > 2) {
    // The other build against this one, alternating. Both are timed to their exit headless (an
    // older build may say its line only then) and to their first frame in a window.
    const std::string other = argv[2];
    std::vector<double> headlessThis, headlessOther, windowThis, windowOther;
    for (int i = 0; i < runs; ++i) {
      for (const std::string& executable : {std::string(BEDLAM_EXECUTABLE), other}) {
        const bool self = executable == BEDLAM_EXECUTABLE;
        std::filesystem::remove_all(data / "other");
        const std::string dir =
            " --data-dir " + (data / "other").string() + " --content " + std::string(BEDLAM_CONTENT_DIR);
        (self ? headlessThis : headlessOther).push_back(RunGame("--headless --frames 1" + dir, "headless: ran", executable).exit);
        RunGame("--frames 1 --window-size 405x720" + dir, "window: ran", executable);  // its font cache
        (self ? windowThis : windowOther)
            .push_back(RunGame("--frames 1 --window-size 405x720" + dir, "window: ran", executable).firstFrame);
      }
    }
    std::printf("  against %s, alternating:\n", other.c_str());
    std::printf("    headless, to the exit: this %.1f ms, other %.1f ms: other / this %.2f\n", Median(headlessThis),
                Median(headlessOther), Median(headlessOther) / Median(headlessThis));
    std::printf("    in a window, started again: this %.1f ms, other %.1f ms: other / this %.2f\n", Median(windowThis),
                Median(windowOther), Median(windowOther) / Median(windowThis));
  }

  // The data folder of the runs above holds the font cache the scene's UI reads.
  engine::DataFolder::SetPath((data / "run").string());
  SaveSystem::RefreshPath();
  WindowParts parts;
  for (int i = 0; i < runs; ++i) {
    std::filesystem::remove(SaveSystem::FilePath());
    if (!MeasureWindowStart(parts)) return 1;
  }
  const double total = Median(bare) + parts.Total();
  std::printf("  the window's start-up made in this process (%s), of %.1f ms with the process:\n", driver, total);
  PrintPart("process (the executable's own)", bare, total);
  PrintPart("SDL video", parts.video, total);
  PrintPart("window and GL context", parts.window, total);
  std::printf("    (the first in this process, which loads the GL driver's libraries as the game's one does: %.1f ms)\n",
              parts.window.front());
  PrintPart("SDL audio (its backends probed)", parts.audioInit, total);
  PrintPart("audio device opened", parts.audio, total);
  PrintPart("renderer's shaders compiled", parts.shaders, total);
  PrintPart("sounds (settings/audio_manager)", parts.sounds, total);
  PrintPart("scene load (assets, level, UI)", parts.scene, total);
  PrintPart("first frame, drawn to the end", parts.firstFrame, total);
  std::printf("    (a second frame: %.1f ms; the first frame's extra %.1f ms is the driver compiling shaders for\n"
              "     the states they are drawn in, and the first upload of every texture)\n",
              Median(parts.secondFrame), Median(parts.firstFrame) - Median(parts.secondFrame));
  std::filesystem::remove_all(data);
  return 0;
}
