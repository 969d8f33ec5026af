#pragma once
// The difficulty report: every level of the settings' lists (or the --level files) played by
// every bot player over a number of seeds, each run in a process of its own forked from a parent
// that has played nothing, so that runs cannot share state and the table is the same however
// many run at once. For the watcher's runs it also finds the gauge a level needs: at the finish
// it forks probes that tap up to a target gauge and searches for the lowest that reaches the
// water.
#include <iterator>
#include <string>
#include <vector>

#include "app/ladder.h"
#include "app/options.h"

// One run as the report keeps it.
struct ReportRun {
  std::size_t level = 0;  // index into the report's levels
  BotPlayer player = BotPlayer::Watcher;
  unsigned seed = 1;
  bool won = false;
  double timeToResult = -1.0;
  float gaugeNeeded = -1.0f;
  int iceSlides = 0;
  bool slideMeant = false;
  float shortestCarWait = -1.0f, shortestGroupWait = -1.0f;
  double longestHoldBack = 0.0;
  float holdBackZ = 0.0f;
  int bonusReward = -1;
  std::string failure;  // why it was lost (or why the run itself failed)
};

struct ReportLevel {
  std::string path;
  std::string list;  // "main", "random" or "bonus"
};

// Plays every level with every player (or those given) over seeds 1..seeds, `jobs` processes at once.
std::vector<ReportRun> PlayReport(const std::vector<ReportLevel>& levels, int seeds, int jobs,
                                  const std::vector<BotPlayer>& players = {std::begin(kBotPlayers), std::end(kBotPlayers)});
// The rows the ladder rules read.
std::vector<LevelRow> SummariseReport(const std::vector<ReportLevel>& levels, const std::vector<ReportRun>& runs);
// The table (Markdown) and a line for every run that was lost.
std::string FormatReport(const std::vector<LevelRow>& rows, const std::vector<ReportRun>& runs, int seeds);

// `bedlam --difficulty-report [--seeds N] [--jobs N] [--check-ladder] [--level FILE]...`
int RunDifficultyReport(const AppOptions& options);
