/*
 * Draws levels from a seed, tries each with the bot players and writes the first that passes. A
 * trial points the process-wide content root at a temporary folder holding links to the content
 * plus the candidate, and puts the root back after the runs. Nothing else may read content during
 * a trial. The command returns 0 for a written level, 1 for a failure while working and 2 for bad
 * arguments.
 */
#include "app/level_generator.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include <fmt/format.h>
#include <unistd.h>

#include "app/difficulty_report.h"
#include "engine/content/assets.h"
#include "engine/content/content_error.h"
#include "engine/core/log.h"
#include "game/level/level_generator.h"

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

namespace {
constexpr const char* kCandidatePath = "levels/generated_candidate.json";
}  // namespace

// Difficulties count from 1, so difficulty 1 reads band 0. One outside the bands throws here,
// before any folder is made or the root is changed.
std::string CheckGeneratedLevel(const LevelGeneratorSettings& settings, const ojson& level, int difficulty, int jobs) {
  const LevelGeneratorBand& band = settings.difficulties.at(std::size_t(difficulty - 1));
  // The candidate goes into a copy of the content made of links, so the content stays untouched.
  const fs::path real = fs::absolute(engine::Content::Root());
  // The process id keeps two commands running at once out of each other's folder.
  const fs::path overlay = fs::temp_directory_path() / fmt::format("bedlam-generate-{}", getpid());
  std::error_code ec;
  // Clears what an earlier process with the same id may have left. Removing a link does not touch
  // the content it points to.
  fs::remove_all(overlay, ec);
  fs::create_directories(overlay / "levels");
  // Link targets are absolute, because a relative one would be resolved from the link's own
  // folder. "levels" is left out and made as a real folder: through a link to it, the candidate
  // would be written into the content itself.
  for (const auto& entry : fs::directory_iterator(real))
    if (entry.path().filename() != "levels") fs::create_directory_symlink(entry.path(), overlay / entry.path().filename(), ec);
  for (const auto& entry : fs::directory_iterator(real / "levels"))
    fs::create_symlink(entry.path(), overlay / "levels" / entry.path().filename(), ec);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the runs read it.
  std::ofstream(overlay / kCandidatePath) << level.dump(1) << "\n";
  const std::string root = engine::Content::Root();
  engine::Content::SetRoot(overlay.string());
  // Each candidate has the same path, so assets are cleared on every change of root to keep an
  // earlier one from being played again.
  engine::Assets::Clear();
  const std::vector<ReportRun> runs =
      PlayReport({{kCandidatePath, "random"}}, settings.checkSeeds, jobs, {BotPlayer::Watcher, BotPlayer::Holder});
  engine::Content::SetRoot(root);
  engine::Assets::Clear();
  fs::remove_all(overlay, ec);
  int watcherWins = 0, holderWins = 0;
  std::string lost;
  for (const ReportRun& run : runs) {
    if (run.player == BotPlayer::Watcher) {
      watcherWins += run.won ? 1 : 0;
      // Later losses overwrite earlier ones, so the message names the last lost seed.
      if (!run.won) lost = fmt::format(" (seed {}: {})", run.seed, run.failure);
    } else {
      holderWins += run.won ? 1 : 0;
    }
  }
  // The lower bound of 1 avoids a division by zero when no seeds are set.
  const float share = float(holderWins) / float(std::max(settings.checkSeeds, 1));
  if (watcherWins < settings.checkSeeds)
    return fmt::format("the watcher won {} of {}{}", watcherWins, settings.checkSeeds, lost);
  // Both ends of the band are allowed. The small margin keeps a share such as 3 of 5 from failing
  // a limit of 0.6 through float rounding.
  if (share < band.holderWins.x - 1e-4f || share > band.holderWins.y + 1e-4f)
    return fmt::format("the holder won {} of {}, outside {:.2f}-{:.2f}", holderWins, settings.checkSeeds,
                       band.holderWins.x, band.holderWins.y);
  return {};
}

int RunGenerateCommand(const std::vector<std::string>& args) {
  const char* usage = "usage: bedlam generate --seed N --difficulty D -o FILE [--unchecked] [--jobs N] [--content DIR]\n";
  // The value -1 marks an option not given. The thread count may be reported as 0 when unknown,
  // hence at least one job.
  long long seed = -1, difficulty = -1, jobs = std::max(1u, std::thread::hardware_concurrency());
  std::string out;
  bool unchecked = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Reads the argument after the option and moves `i` past it. It refuses a missing or empty
    // value, trailing text as in "12x", and numbers outside 0 to `most`; one too big for the type
    // is clamped by strtoll and so still exceeds `most`.
    auto number = [&](long long& value, long long most) {
      char* end = nullptr;
      if (i + 1 >= args.size()) return false;
      const std::string& text = args[++i];
      value = std::strtoll(text.c_str(), &end, 10);
      return !text.empty() && end && *end == '\0' && value >= 0 && value <= most;
    };
    if (arg == "--seed") {
      if (!number(seed, 4294967295LL)) {
        std::fprintf(stderr, "bedlam generate: --seed needs a whole number from 0 to 4294967295\n%s", usage);
        return 2;
      }
    } else if (arg == "--difficulty") {
      // Only a rough limit: the number of bands is known once the settings are loaded, after the
      // whole line is read and --content has taken effect.
      if (!number(difficulty, 1000)) {
        std::fprintf(stderr, "bedlam generate: --difficulty needs a whole number\n%s", usage);
        return 2;
      }
    } else if (arg == "--jobs") {
      if (!number(jobs, 1000) || jobs < 1) {
        std::fprintf(stderr, "bedlam generate: --jobs needs a whole number from 1 to 1000\n%s", usage);
        return 2;
      }
    } else if (arg == "-o" && i + 1 < args.size()) {
      out = args[++i];
    } else if (arg == "--content" && i + 1 < args.size()) {
      engine::Content::SetRoot(args[++i]);
    } else if (arg == "--unchecked") {
      unchecked = true;
    } else {
      // An -o or --content at the very end, with no value after it, also lands here.
      std::fprintf(stderr, "bedlam generate: unknown argument \"%s\"\n%s", arg.c_str(), usage);
      return 2;
    }
  }
  if (seed < 0 || difficulty < 0 || out.empty()) {
    std::fprintf(stderr, "bedlam generate: --seed, --difficulty and -o are needed\n%s", usage);
    return 2;
  }
  try {
    engine::Log::SetVerbose(false);
    const auto settings = engine::Assets::LoadOrThrow<LevelGeneratorSettings>(kLevelGeneratorSettingsPath);
    const int bands = int(settings->difficulties.size());
    if (difficulty < 1 || difficulty > bands) {
      std::fprintf(stderr, "bedlam generate: --difficulty needs 1 to %d (the bands of %s), not %lld\n", bands,
                   kLevelGeneratorSettingsPath, difficulty);
      return 2;
    }
    // The attempt number is passed to the generator along with the seed, so a retry is as
    // repeatable as the first try.
    for (int attempt = 0; attempt < std::max(settings->maxAttempts, 1); ++attempt) {
      const ojson level = GenerateLevel(*settings, unsigned(seed), int(difficulty), attempt);
      // An empty reason means accepted, so an unchecked run writes its first level without playing
      // it.
      const std::string why = unchecked ? std::string() : CheckGeneratedLevel(*settings, level, int(difficulty), int(jobs));
      if (!why.empty()) {
        std::fprintf(stderr, "generate: attempt %d dropped: %s\n", attempt + 1, why.c_str());
        continue;
      }
      std::ofstream file(out);
      file << level.dump(1) << "\n";
      // A file that could not be opened is caught here too, since writing to it fails as well.
      if (!file) {
        std::fprintf(stderr, "bedlam generate: cannot write \"%s\"\n", out.c_str());
        return 1;
      }
      std::printf("generate: %s (difficulty %lld, seed %lld, attempt %d%s)\n", out.c_str(), difficulty, seed,
                  attempt + 1, unchecked ? ", unchecked" : ", in its band");
      return 0;
    }
    std::fprintf(stderr, "bedlam generate: no level of %d attempts kept the band of difficulty %lld\n",
                 settings->maxAttempts, difficulty);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bedlam generate: %s\n", e.what());
    return 1;
  }
}
