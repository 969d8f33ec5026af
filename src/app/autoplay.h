#pragma once
// The autoplay run: the bot plays levels headless through the real screens, and prints one line
// a level (the level designers' check that every shipped level can be won).
#include <functional>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/options.h"

struct AutoplaySession {
  std::vector<AutoplayResult> played;
  // The level the game started after the last one played.
  LoadedLevelProperties next;
  bool reachedNext = false;
};

// Plays the game from the save in the current data folder: `levels` levels one after the other,
// going on through the finish screen each time, then waits for the next level to start. Stops
// early when a level takes longer than `secondsPerLevel` of game time.
// A level that does not end in time is recorded as far as it went, its failure saying so.
AutoplaySession AutoplayGame(int levels, double secondsPerLevel = 120.0);
// The same with a given player; `afterFrame` (if set) runs after every frame.
AutoplaySession AutoplayGame(int levels, double secondsPerLevel, AutoplayBot& bot,
                             const std::function<void(AutoplayBot&)>& afterFrame);

// One level from a fresh save in `dataDir` (emptied first): only that level in the settings
// lists; a bonus level comes after as many standard wins as the settings ask for a bonus.
AutoplayResult AutoplayLevel(const std::string& levelPath, bool bonus, const std::string& dataDir);
AutoplayResult AutoplayLevel(const std::string& levelPath, bool bonus, const std::string& dataDir, AutoplayBot& bot,
                             const std::function<void(AutoplayBot&)>& afterFrame = {});

// A level named by its content path, or by a file path inside the content folder.
std::string ContentPath(const std::string& level);

// One printed line: level, outcome, time to the finish, gauge at the release, throw distance.
std::string DescribeResult(const std::string& levelPath, const AutoplayResult& result);

// A level named by its content path, or by a file path inside the content folder: its content path.
std::string ContentPath(const std::string& level);
// `bedlam --headless --autoplay [--player NAME] [--level FILE]...`: exit status 0 when every level was won.
int RunAutoplay(const AppOptions& options);
