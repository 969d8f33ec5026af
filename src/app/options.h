#pragma once
// The command line of the bedlam executable.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/bot_player.h"

struct AppOptions {
  bool headless = false;
  bool checkContent = false;
  std::optional<int> frames;
  std::optional<double> seconds;
  std::optional<unsigned> seed;
  std::string dataDir;
  std::string contentDir;
  std::string scene = "scenes/game.json";
  std::string screenshot;
  std::string script;
  // --window-size WxH: the window's size instead of the one that fits the display.
  std::optional<std::pair<int, int>> windowSize;
  // --autoplay: the bot plays the --level files (or every listed level) and prints a line each.
  bool autoplay = false;
  std::vector<std::string> levels;
  // --frame-times LIST: the frames' clock advances by these lengths in turn (seconds), instead of
  // 1/60 s (headless, scripts) or the real clock (play).
  std::vector<float> frameTimes;
  // --replay FILE: play a recorded level back and check that it ends the same way.
  std::string replay;
  // --player NAME: who the autoplay bot plays as (the watcher when not given).
  std::optional<BotPlayer> player;
  // --difficulty-report: every level with every player over `seeds` seeds, `jobs` at once (the
  // cores when not given; --headless --autoplay plays that many levels at once); --check-ladder:
  // exit 1 unless the main levels keep the ladder's rules.
  bool difficultyReport = false;
  int seeds = 5;
  std::optional<int> jobs;
  bool checkLadder = false;
  bool help = false;
  bool version = false;
  // --dev: a development start: the frame-rate label, the "DBG" button and F1's debug panel.
  bool dev = false;
  // --multisample N: samples per pixel (1 switches multisampling off); the context may give fewer.
  // Without it: 4 on a GPU, none on a software rasteriser.
  std::optional<int> multisample;
};

// Parses argv; on a bad argument returns nullopt and fills `error`.
std::optional<AppOptions> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();
// --help: every option, the subcommands and the exit statuses.
const char* HelpText();
// --version: "bedlam X.Y.Z".
const char* VersionText();
