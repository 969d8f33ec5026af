#include "app/autoplay.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <unistd.h>

#include <fmt/format.h>

#include "app/forked_runs.h"
#include "engine/content/assets.h"
#include "engine/content/content_error.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/data_folder.h"
#include "engine/runtime/runtime.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"
#include "game/core/save_system.h"

namespace fs = std::filesystem;

namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr const char* kSettingsPath = "settings/gameplay_settings.json";

// Passes a run's output on, as it wrote it.
void CopyFileTo(const std::string& path, std::FILE* to) {
  std::ifstream in(path, std::ios::binary);
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) std::fwrite(buffer, 1, std::size_t(in.gcount()), to);
}

bool Listed(const GameplaySettings::LevelList& list, const std::string& path) {
  for (const auto& level : list)
    if (level.path() == path) return true;
  return false;
}
}  // namespace

std::string ContentPath(const std::string& level) {
  std::error_code ec;
  if (!fs::is_regular_file(level, ec)) return level;
  const fs::path relative = fs::relative(fs::weakly_canonical(level, ec), fs::weakly_canonical(engine::Content::Root(), ec), ec);
  if (ec || relative.empty() || *relative.begin() == "..") return level;
  return relative.generic_string();
}

AutoplaySession AutoplayGame(int levels, double secondsPerLevel) {
  AutoplayBot bot;
  return AutoplayGame(levels, secondsPerLevel, bot, {});
}

AutoplaySession AutoplayGame(int levels, double secondsPerLevel, AutoplayBot& bot,
                             const std::function<void(AutoplayBot&)>& afterFrame) {
  AutoplaySession session;
  engine::Runtime runtime;
  runtime.LoadSceneNow("scenes/game.json");
  const int framesPerLevel = int(secondsPerLevel / kFrameSeconds);
  int framesThisLevel = 0;
  std::size_t ended = 0;
  int loadsAtLastEnd = -1;
  while (framesThisLevel++ < framesPerLevel) {
    bot.BeforeFrame();
    runtime.RunFrame(kFrameSeconds);
    if (afterFrame) afterFrame(bot);
    if (bot.results().size() != ended) {
      ended = bot.results().size();
      framesThisLevel = 0;
      loadsAtLastEnd = runtime.sceneLoadCount();
    }
    if (int(ended) >= levels && runtime.sceneLoadCount() != loadsAtLastEnd && GameManager::Instance) {
      session.next = GameManager::Instance->currentLevelProperties();
      session.reachedNext = true;
      break;
    }
  }
  session.played = bot.results();
  if (int(session.played.size()) < levels && framesThisLevel > framesPerLevel) {
    AutoplayResult unfinished = bot.inProgress();
    if (unfinished.failure.empty())
      unfinished.failure = fmt::format("the level did not end within {:.0f} s", secondsPerLevel);
    session.played.push_back(unfinished);
  }
  return session;
}

AutoplayResult AutoplayLevel(const std::string& levelPath, bool bonus, const std::string& dataDir) {
  AutoplayBot bot;
  return AutoplayLevel(levelPath, bonus, dataDir, bot);
}

AutoplayResult AutoplayLevel(const std::string& levelPath, bool bonus, const std::string& dataDir, AutoplayBot& bot,
                             const std::function<void(AutoplayBot&)>& afterFrame) {
  std::error_code ec;
  fs::remove_all(dataDir, ec);
  fs::create_directories(dataDir);
  engine::DataFolder::SetPath(dataDir);
  SaveSystem::RefreshPath();
  engine::Assets::Clear();
  auto settings = engine::Assets::LoadOrThrow<GameplaySettings>(kSettingsPath);
  auto level = engine::Assets::LoadOrThrow<engine::Template>(levelPath);
  const engine::AssetRef<engine::Template> only(levelPath, level);
  settings->MainLevelsList = {only};
  settings->RandomLevelsList = {only};
  if (bonus) {
    // The save of a player who has just won the standard levels that lead to a bonus level.
    settings->BonusLevelsList = {only};
    if (settings->bonusLevelEvery < 1) settings->bonusLevelEvery = 1;
    PlayerSavesData saves = PlayerSavesData::CreateNewSavesData();
    saves.Completed_Standard_Levels_Count = settings->bonusLevelEvery;
    saves.Standard_Levels_Completed_After_Bonus = settings->bonusLevelEvery;
    SaveSystem::SavePlayer(saves);
  }
  AutoplaySession session = AutoplayGame(1, 120.0, bot, afterFrame);
  engine::Assets::Clear();
  if (session.played.empty()) return AutoplayResult{};
  return session.played.front();
}

std::string DescribeResult(const std::string& levelPath, const AutoplayResult& r) {
  const bool bonus = r.level.Type == LoadedLevelProperties::LevelType::Bonus;
  std::string outcome = r.level.levelIsFinished ? (bonus ? "bonus done" : r.won ? "won" : "lost") : "unfinished";
  if (r.carrierKnockedDown) outcome += " (car hit)";
  std::string line = fmt::format("{:<40} {:<16}", levelPath, outcome);
  if (bonus) return line + fmt::format(" reward {}", r.bonusReward);
  line += r.timeToFinish >= 0.0 ? fmt::format(" finish {:5.1f} s", r.timeToFinish) : " finish     - ";
  line += r.gaugeAtRelease >= 0.0f ? fmt::format("  gauge {:.2f}", r.gaugeAtRelease) : "  gauge    -";
  line += r.throwDistance >= 0.0f ? fmt::format("  throw {:.1f} m", r.throwDistance) : "  throw    -";
  if (!r.failure.empty()) line += ": " + r.failure;
  return line;
}

int RunAutoplay(const AppOptions& options) {
  // The table is the output; the game's own log would bury it.
  engine::Log::SetVerbose(false);
  auto settings = engine::Assets::LoadOrThrow<GameplaySettings>(kSettingsPath);
  std::vector<std::pair<std::string, bool>> levels;  // content path, bonus
  std::size_t dropped = 0;
  if (options.levels.empty()) {
    // A list entry whose file could not be loaded was dropped (with a warning naming it) and has
    // no path: the bot plays the others and counts it as not won.
    for (const auto* list : {&settings->MainLevelsList, &settings->RandomLevelsList})
      for (const auto& level : *list) levels.emplace_back(level.path(), false);
    for (const auto& level : settings->BonusLevelsList) levels.emplace_back(level.path(), true);
    dropped = std::size_t(std::count_if(levels.begin(), levels.end(), [](const auto& l) { return l.first.empty(); }));
    levels.erase(std::remove_if(levels.begin(), levels.end(), [](const auto& l) { return l.first.empty(); }), levels.end());
  } else {
    for (const std::string& level : options.levels) {
      const std::string path = ContentPath(level);
      levels.emplace_back(path, Listed(settings->BonusLevelsList, path));
    }
  }
  // A level that does not load stops the run before anything is played or written.
  for (const auto& level : levels) engine::Assets::LoadOrThrow<engine::Template>(level.first);
  settings.reset();
  // Every level from a fresh save of its own: below the data folder when one is given (kept to
  // look at), else in a temporary folder removed at the end.
  const bool ownFolder = options.dataDir.empty();
  const fs::path root = ownFolder ? fs::temp_directory_path() / fmt::format("bedlam-autoplay-{}", getpid())
                                  : fs::path(options.dataDir) / "autoplay";
  // One level, from a fresh save and the seed's random stream, and its printed line.
  auto play = [&](std::size_t i) {
    const auto& [path, bonus] = levels[i];
    AutoplayResult result;
    try {
      engine::Random::InitState(options.seed.value_or(1));
      AutoplayBot bot(options.player.value_or(BotPlayer::Watcher), options.seed.value_or(1));
      result = AutoplayLevel(path, bonus, (root / fmt::format("{:02}", i + 1)).string(), bot);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bedlam: %s: %s\n", path.c_str(), e.what());
      result.won = false;
      result.failure = fmt::format("the run failed: {}", e.what());
    }
    std::printf("%s\n", DescribeResult(path, result).c_str());
    std::fflush(stdout);
    return result.won;
  };
  const int jobs = options.jobs.value_or(int(std::max(1u, std::thread::hardware_concurrency())));
  // Each level in a process of its own, forked from this one that has played nothing, also one at
  // a time: nothing one level leaves behind (the game's singletons, its assets, the random stream)
  // can reach another, so any number of jobs plays what the serial run plays. What each printed
  // is passed on in the levels' order.
  std::error_code ec;
  fs::create_directories(root, ec);
  auto output = [&](std::size_t i, const char* kind) { return (root / fmt::format("{:02}.{}", i + 1, kind)).string(); };
  std::vector<std::optional<ForkedEnd>> ends(levels.size());
  std::size_t passedOn = 0;
  int lost = 0;
  RunForked(levels.size(), jobs, [&](std::size_t i) {
    RedirectOutput(output(i, "out"), output(i, "err"));
    return play(i) ? 0 : 1;
  }, [&](std::size_t i, const ForkedEnd& end) {
    ends[i] = end;
    for (; passedOn < levels.size() && ends[passedOn]; ++passedOn) {
      const ForkedEnd& e = *ends[passedOn];
      CopyFileTo(output(passedOn, "err"), stderr);
      CopyFileTo(output(passedOn, "out"), stdout);
      fs::remove(output(passedOn, "err"), ec);
      fs::remove(output(passedOn, "out"), ec);
      lost += e.Clean() ? 0 : 1;
      // A run that ended without its line (a crash) still gets one, saying how it ended.
      if (!e.started || !e.exited || e.status > 1) {
        AutoplayResult crashed;
        crashed.failure = e.Why();
        std::printf("%s\n", DescribeResult(levels[passedOn].first, crashed).c_str());
      }
      std::fflush(nullptr);
    }
  });
  if (ownFolder) fs::remove_all(root, ec);
  const std::size_t all = levels.size() + dropped;
  std::printf("autoplay: %zu of %zu levels won\n", levels.size() - std::size_t(lost), all);
  return lost == 0 && dropped == 0 ? 0 : 1;
}
