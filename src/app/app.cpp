#include "app/app.h"

#include <cstdio>

#include "app/autoplay.h"
#include "app/difficulty_report.h"
#include "app/headless.h"
#include "app/window_mode.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/data_folder.h"

int RunApp(const AppOptions& options) {
  engine::Log::SetVerbose(true);
  if (!options.dataDir.empty()) {
    std::string error;
    if (!engine::DataFolder::Check(options.dataDir, error)) {
      std::fprintf(stderr, "bedlam: --data-dir: %s\n", error.c_str());
      return 2;
    }
    engine::DataFolder::SetPath(options.dataDir);
  } else if ((options.headless && !options.autoplay) || (!options.headless && (options.autoplay || !options.levels.empty()))) {
    // A test, a script, the bot or a designer's level never writes into the player's own save
    // (the headless bot makes its own folders); a window still remembers its place.
    std::string folder, error;
    if (!engine::DataFolder::MakeTemporary(folder, error)) {
      std::fprintf(stderr, "bedlam: %s\n", error.c_str());
      return 1;
    }
    engine::DataFolder::SetPath(folder, options.headless);
    std::printf("%s: no --data-dir, so the save and the analytics log%s go to the fresh folder %s\n",
                options.headless ? "headless" : "level session", options.headless ? " and the caches" : "", folder.c_str());
    std::fflush(stdout);
  }
  if (options.seed) engine::Random::InitState(*options.seed);
#ifdef __EMSCRIPTEN__
  // The page plays in its window only; the reports, the bot's runs and headless runs are the
  // desktop's, and leaving them out keeps them out of the page's download.
  if (options.difficultyReport || options.headless) {
    std::fprintf(stderr, "bedlam: --difficulty-report and --headless run on the desktop only\n");
    return 2;
  }
  return RunWindowMode(options);
#else
  if (options.difficultyReport) return RunDifficultyReport(options);
  if (!options.headless) {
    return RunWindowMode(options);
  }
  if (options.autoplay) return RunAutoplay(options);
  return RunHeadless(options);
#endif
}
