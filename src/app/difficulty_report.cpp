/*
 * Measures how hard the levels are by letting several kinds of bot play them with several seeds,
 * then prints a table and can check it against the ladder rules. RunDifficultyReport chooses the
 * levels, PlayReport plays each run in a forked process that returns its result as a JSON file,
 * SummariseReport folds the runs into one row per level, and FormatReport turns rows and runs into
 * text. Within a watcher's run, ProbeGauge forks further copies of the game that answer through a
 * pipe. Runs refer to levels by index, so levels, runs and rows must keep their order between
 * these steps.
 */
#include "app/difficulty_report.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "app/forked_runs.h"
#include "engine/content/assets.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/data_folder.h"
#include "game/core/gameplay_settings.h"
#include "game/core/save_system.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kSettingsPath = "settings/gameplay_settings.json";
// The gauge probes search targets between these, halving the range this many times (to 0.02).
constexpr float kLowestProbe = 0.3f, kHighestProbe = 1.0f;
// Five halvings of the 0.7 wide range leave 0.7 / 32, about 0.022.
constexpr int kProbeSteps = 5;

// Sent through the pipe as raw bytes between two copies of the same process, so it must stay free
// of pointers, strings and other owning members.
struct ProbeOutcome {
  int won = 0;
  float gauge = -1.0f;
};

// Waits for a child and says how it ended when that was not a clean exit.
std::string Reap(pid_t pid) {
  int status = 0;
  // A signal can interrupt the wait before the child has ended, so it is repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  if (WIFSIGNALED(status)) return fmt::format("the run crashed (signal {})", WTERMSIG(status));
  return fmt::format("the run failed (exit status {})", WEXITSTATUS(status));
}

// In a run's process, at the first frame of the finish gauge: the lowest gauge at the throw that
// reaches the water, from probes forked here that play the finish on from this very frame.
// Returns -1 in a probe's own process (which then plays on), else the gauge (-1 if none won).
float ProbeGauge(AutoplayBot& bot, const fs::path& folder, int& probeFd, bool& isProbe) {
  float lo = kLowestProbe, hi = kHighestProbe, best = -1.0f;
  // Suppose 1.0 wins and then 0.65 wins: the range becomes 0.3 to 0.65 and the next target is
  // 0.475. If that loses, the range is 0.475 to 0.65 and 0.5625 follows.
  for (int step = 0; step <= kProbeSteps; ++step) {
    // First the highest target, then halve the range towards the lowest that wins.
    const float target = step == 0 ? hi : 0.5f * (lo + hi);
    int fds[2];
    if (pipe(fds) != 0) return best;
    // Unwritten output would be copied into the child by the fork and could then appear twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      // These writes reach the child's own copy of PlayRun's variables; the callback there reads
      // them in later frames to know that it now runs in a probe.
      probeFd = fds[1];
      isProbe = true;
      bot.gaugeTarget = target;
      bot.goOn = false;
      // The probe's end writes a save: not over the run's own.
      engine::DataFolder::SetPath((folder / fmt::format("probe-{}", step)).string());
      std::error_code ec;
      fs::create_directories(engine::DataFolder::Path(), ec);
      SaveSystem::RefreshPath();
      return -1.0f;
    }
    // The parent must give up its write end, or the read below would wait for ever if the probe
    // died without answering.
    close(fds[1]);
    ProbeOutcome outcome;
    // Blocks until the probe has finished its level, so probes run one after another. A failed
    // fork or a short read counts as a loss.
    if (pid < 0 || read(fds[0], &outcome, sizeof outcome) != ssize_t(sizeof outcome)) outcome = {};
    close(fds[0]);
    if (pid > 0) Reap(pid);
    if (step == 0) {
      // If even the highest target loses, no lower one is tried.
      if (!outcome.won) return -1.0f;
      best = outcome.gauge;
      continue;
    }
    if (outcome.won) {
      hi = target;
      // Keeps the gauge measured at the throw, which can differ from the target the probe aimed
      // at.
      best = outcome.gauge;
    } else {
      lo = target;
    }
  }
  return best;
}

// Leaves with _exit so that the probe does not run exit handlers or destructors for state it
// copied from the run.
void EndProbe(int fd, const AutoplayResult& result) {
  ProbeOutcome outcome{result.won ? 1 : 0, result.gaugeAtRelease};
  if (write(fd, &outcome, sizeof outcome) != ssize_t(sizeof outcome)) _exit(1);
  _exit(0);
}

// Level, player and seed are left out because the parent already holds them in its own list. The
// keys must match those in FromJson.
nlohmann::json ToJson(const ReportRun& r) {
  return {{"won", r.won},           {"time", r.timeToResult},   {"gaugeNeeded", r.gaugeNeeded},
          {"slides", r.iceSlides},  {"slideMeant", r.slideMeant}, {"wait", r.shortestCarWait},
          {"groupWait", r.shortestGroupWait}, {"holdBack", r.longestHoldBack}, {"holdBackZ", r.holdBackZ},
          {"reward", r.bonusReward}, {"failure", r.failure}};
}

void FromJson(const nlohmann::json& j, ReportRun& r) {
  // at() throws on a missing key, and PlayReport turns that into a failed run.
  r.won = j.at("won");
  r.timeToResult = j.at("time");
  r.gaugeNeeded = j.at("gaugeNeeded");
  r.iceSlides = j.at("slides");
  r.slideMeant = j.at("slideMeant");
  r.shortestCarWait = j.at("wait");
  r.shortestGroupWait = j.at("groupWait");
  r.longestHoldBack = j.at("holdBack");
  r.holdBackZ = j.at("holdBackZ");
  r.bonusReward = j.at("reward");
  r.failure = j.at("failure").get<std::string>();
}

// The body of a run's process: plays the run and writes it to `out`.
void PlayRun(const ReportLevel& level, ReportRun run, const fs::path& folder, const fs::path& out) {
  // The seed feeds both the game's random stream and the bot's own generator, so a run is set by
  // its level, player and seed.
  engine::Random::InitState(run.seed);
  AutoplayBot bot(run.player, run.seed);
  const bool bonus = level.list == "bonus";
  bool probed = false, isProbe = false;
  int probeFd = -1;
  float gaugeNeeded = -1.0f;
  const AutoplayResult r = AutoplayLevel(level.path, bonus, (folder / "save").string(), bot, [&](AutoplayBot& b) {
    if (isProbe) {
      // A probe ends here at its first result, so it does not return into the code that writes the
      // run's file.
      if (!b.results().empty()) EndProbe(probeFd, b.results().front());
      return;
    }
    // Probes fork once per run, at the first frame the gauge takes taps, so they all start from
    // the same game state. Only the watcher does this, and bonus levels are left out.
    if (run.player == BotPlayer::Watcher && !bonus && !probed && b.atGauge()) {
      probed = true;
      gaugeNeeded = ProbeGauge(b, folder, probeFd, isProbe);
    }
  });
  // Catches a probe whose level call returned before the callback saw a result. Without it, the
  // probe would go on and write the run's JSON file.
  if (isProbe) EndProbe(probeFd, r);
  run.won = r.won;
  run.timeToResult = r.timeToResult;
  run.gaugeNeeded = gaugeNeeded;
  run.iceSlides = r.iceSlides;
  run.slideMeant = r.slideMeant;
  run.shortestCarWait = r.shortestCarWait;
  run.shortestGroupWait = r.shortestGroupWait;
  run.longestHoldBack = r.longestHoldBack;
  run.holdBackZ = r.holdBackZ;
  run.bonusReward = r.bonusReward;
  run.failure = r.failure;
  // The temporary stream is flushed and closed at the end of this statement, before the process
  // ends.
  std::ofstream(out) << ToJson(run).dump();
}

// An even count takes the mean of the middle two: 1, 2, 3 and 10 give 2.5. The -1 for an empty
// list is shown by Cell as a dash.
double Median(std::vector<double> values) {
  if (values.empty()) return -1.0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

std::string Cell(double value, const char* format) {
  return value < 0.0 ? std::string("–") : fmt::format(fmt::runtime(format), value);
}
}  // namespace

std::vector<ReportRun> PlayReport(const std::vector<ReportLevel>& levels, int seeds, int jobs,
                                  const std::vector<BotPlayer>& players) {
  std::vector<ReportRun> runs;
  // The position in this list names each run's log, save folder and result file, so the list must
  // not be reordered while runs are under way.
  for (std::size_t level = 0; level < levels.size(); ++level)
    for (BotPlayer player : players)
      for (int seed = 1; seed <= seeds; ++seed) runs.push_back({level, player, unsigned(seed)});
  // The process id keeps two reports running at once out of each other's folders.
  const fs::path root = fs::temp_directory_path() / fmt::format("bedlam-report-{}", getpid());
  std::error_code ec;
  fs::create_directories(root, ec);
  RunForked(runs.size(), jobs, [&](std::size_t index) {
    // The game's warnings of a run go to a file beside its result, not into the table.
    const std::string log = (root / fmt::format("{}.log", index)).string();
    RedirectOutput(log, log);
    // Runs in the child, where changes to the run are lost when it ends; the file is the way back
    // to the parent.
    PlayRun(levels[runs[index].level], runs[index], root / fmt::format("run-{}", index),
            root / fmt::format("{}.json", index));
    return 0;
  }, [&](std::size_t index, const ForkedEnd& end) {
    ReportRun& run = runs[index];
    try {
      // The empty message is never shown: the handler takes its text from how the process ended.
      // One lost run therefore does not stop the report.
      if (!end.Clean()) throw std::runtime_error("");
      FromJson(nlohmann::json::parse(std::ifstream(root / fmt::format("{}.json", index))), run);
    } catch (const std::exception&) {
      run.won = false;
      run.failure = end.Clean() ? "the run wrote no result" : end.Why();
    }
  });
  fs::remove_all(root, ec);
  return runs;
}

std::vector<LevelRow> SummariseReport(const std::vector<ReportLevel>& levels, const std::vector<ReportRun>& runs) {
  std::vector<LevelRow> rows(levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    LevelRow& row = rows[i];
    row.path = levels[i].path;
    row.list = levels[i].list;
    std::vector<double> times[4], winTimes, gauges;
    for (const ReportRun& run : runs) {
      if (run.level != i) continue;
      // Players are stored by their place in kBotPlayers, not by enum value, which puts Human at 1
      // and Holder at 3. The column headings follow the same order.
      int p = 0;
      while (kBotPlayers[p] != run.player) ++p;
      PlayerRow& player = row.players[p];
      ++player.runs;
      player.wins += run.won ? 1 : 0;
      player.iceSlides += run.iceSlides;
      // Runs without an outcome time carry -1 and are kept out of the median, though they still
      // count as played.
      if (run.timeToResult >= 0.0) times[p].push_back(run.timeToResult);
      // The win time comes from the watcher's wins alone, unlike the medians per player, which
      // include lost runs.
      if (run.player == BotPlayer::Watcher && run.won && run.timeToResult >= 0.0) winTimes.push_back(run.timeToResult);
      if (run.gaugeNeeded >= 0.0f) gauges.push_back(run.gaugeNeeded);
      row.slideMeant = row.slideMeant || run.slideMeant;
      row.shortestCarWait = run.shortestCarWait;
      row.shortestGroupWait = run.shortestGroupWait;
    }
    for (int p = 0; p < 4; ++p) row.players[p].medianTime = Median(times[p]);
    row.medianWinTime = Median(winTimes);
    row.gaugeNeeded = float(Median(gauges));
  }
  return rows;
}

std::string FormatReport(const std::vector<LevelRow>& rows, const std::vector<ReportRun>& runs, int seeds) {
  std::string out = fmt::format("Wins of {} seeds and the median seconds from the start tap to the outcome, per player.\n\n", seeds);
  out += "| level | list |";
  for (BotPlayer player : kBotPlayers) out += fmt::format(" {} |", BotPlayerName(player));
  out += " gauge needed | shortest wait (s) |\n|---|---|";
  for (std::size_t i = 0; i < std::size(kBotPlayers); ++i) out += "---|";
  out += "---|---|\n";
  for (const LevelRow& row : rows) {
    out += fmt::format("| {} | {} |", fs::path(row.path).stem().string(), row.list);
    for (const PlayerRow& p : row.players)
      out += fmt::format(" {}/{} {} |", p.wins, p.runs, Cell(p.medianTime, "{:.1f}"));
    std::string wait = Cell(row.shortestCarWait, "{:.1f}");
    if (row.shortestGroupWait >= 0.0f) wait += fmt::format(" (side by side {:.1f})", row.shortestGroupWait);
    out += fmt::format(" {} | {} |\n", Cell(row.gaugeNeeded, "{:.2f}"), wait);
  }
  std::string lost;
  for (const ReportRun& run : runs) {
    if (run.won) continue;
    lost += fmt::format("- {} {} seed {}: {}", fs::path(rows[run.level].path).stem().string(), BotPlayerName(run.player),
                        run.seed, run.failure.empty() ? "lost" : run.failure);
    // Waits of half a second or less are not worth a remark on the lost run.
    if (run.longestHoldBack > 0.5)
      lost += fmt::format(" (held back {:.1f} s before z {:.1f})", run.longestHoldBack, run.holdBackZ);
    lost += "\n";
  }
  if (!lost.empty()) out += "\nLost runs:\n\n" + lost;
  return out;
}

int RunDifficultyReport(const AppOptions& options) {
  engine::Log::SetVerbose(false);
  std::vector<ReportLevel> levels;
  {
    auto settings = engine::Assets::LoadOrThrow<GameplaySettings>(kSettingsPath);
    // The bonus list is asked first, so a level found in several lists counts as bonus, then as
    // main. A path in neither is called random, even when no list has it.
    auto listOf = [&](const std::string& path) {
      for (const auto& level : settings->BonusLevelsList)
        if (level.path() == path) return "bonus";
      for (const auto& level : settings->MainLevelsList)
        if (level.path() == path) return "main";
      return "random";
    };
    if (options.levels.empty()) {
      for (const auto& level : settings->MainLevelsList) levels.push_back({level.path(), "main"});
      // A main level that the random list draws from again is played once, as a main level.
      for (const auto& level : settings->RandomLevelsList)
        if (std::none_of(levels.begin(), levels.end(), [&](const ReportLevel& l) { return l.path == level.path(); }))
          levels.push_back({level.path(), "random"});
      for (const auto& level : settings->BonusLevelsList) levels.push_back({level.path(), "bonus"});
    } else {
      for (const std::string& level : options.levels) {
        const std::string path = ContentPath(level);
        levels.push_back({path, listOf(path)});
      }
    }
    // A level that does not load stops the report before anything is played.
    for (const ReportLevel& level : levels) engine::Assets::LoadOrThrow<engine::Template>(level.path);
  }
  engine::Assets::Clear();
  // hardware_concurrency may return 0 when the number is unknown, hence the minimum of one job.
  const int jobs = options.jobs.value_or(int(std::max(1u, std::thread::hardware_concurrency())));
  const std::vector<ReportRun> runs = PlayReport(levels, options.seeds, jobs);
  const std::vector<LevelRow> rows = SummariseReport(levels, runs);
  std::fputs(FormatReport(rows, runs, options.seeds).c_str(), stdout);
  if (!options.checkLadder) return 0;
  LadderRules rules;
  rules.checkOrder = options.seeds >= kSeedsForOrderRules;
  if (!rules.checkOrder)
    std::printf("ladder: win times and the gauge needed are not checked in order with fewer than %d seeds\n",
                kSeedsForOrderRules);
  const std::vector<std::string> breaks = LadderBreaks(rows, rules);
  for (const std::string& line : breaks) std::printf("ladder broken: %s\n", line.c_str());
  if (breaks.empty()) std::printf("ladder: every rule holds\n");
  // The exit status lets a script notice a broken ladder; without the ladder check the report
  // returns 0 even when runs were lost.
  return breaks.empty() ? 0 : 1;
}
