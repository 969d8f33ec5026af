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
  }
  if (options.seed) engine::Random::InitState(*options.seed);
  if (options.difficultyReport) return RunDifficultyReport(options);
  if (!options.headless) {
    return RunWindowMode(options);
  }
  if (options.autoplay) return RunAutoplay(options);
  return RunHeadless(options);
}
