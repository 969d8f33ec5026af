#pragma once
// A replay: one level as it was played, small enough to attach to a bug report. It holds what
// the level started from (the content's identity, the random seed, the game clock, the save file
// and the screen size) and the input as it took effect, timed in steps from the level's start;
// then what came of it (the steps the level ran, its outcome, the step at which each phase began
// and a hash of the end state), which playing it back must reach again.
//
// The file is JSON:
//   {"format": "bedlam-replay", "version": 1, "content": "9f3a...", "seed": 123, "startTime": 0.0,
//    "startStep": 0, "level": "Main 01 First Steps", "levelNumber": 1, "save": "{...}",
//    "screen": [540, 960],
//    "events": [[12, "down", 0, 270.0, 120.0], [40, "up", 0, 270.0, 120.0], [55, "key", 44, true],
//               [60, "text", "12"], [70, "screen", 600, 900]],
//    "steps": 1500, "outcome": "won", "outcomeStep": 1400, "phases": [["Walk", 0], ["PlayersReachedFinish", 900]],
//    "hash": "0123456789abcdef"}
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ReplayEvent {
  enum class Kind { Key, Text, PointerDown, PointerUp, Screen };
  long long step = 0;  // from the level's start
  Kind kind = Kind::Key;
  int a = 0;           // key: the key; pointer: its id; screen: the width
  int b = 0;           // key: 1 down, 0 up; screen: the height
  float x = 0.0f, y = 0.0f;  // pointer: screen pixels from the lower-left corner
  std::string text;    // text typed
};

struct ReplayPhase {
  std::string phase;
  long long step = 0;
  bool operator==(const ReplayPhase&) const = default;
};

struct Replay {
  static constexpr int kVersion = 1;
  // Limits a replay file is held to: a level's worth of input, not a way to fill memory.
  static constexpr std::size_t kMostBytes = 8u << 20;
  static constexpr std::size_t kMostEvents = 200000;
  static constexpr long long kMostSteps = 50LL * 60 * 60 * 24;  // a day of play
  static constexpr std::size_t kMostTextBytes = 4096;
  static constexpr std::size_t kMostSaveBytes = 1u << 20;

  std::string content;
  std::uint32_t seed = 0;
  double startTime = 0.0;
  long long startStep = 0;
  std::string level;
  int levelNumber = 0;
  std::string save;  // the save file's text when the level started; empty: there was none
  int screenWidth = 540, screenHeight = 960;
  std::vector<ReplayEvent> events;

  long long steps = 0;
  std::string outcome = "none";  // "won", "lost" or "none" (the level was left before its end)
  long long outcomeStep = -1;    // the step in which the outcome was recorded; -1: none
  std::vector<ReplayPhase> phases;
  std::string hash;
};

std::string ReplayToJson(const Replay& replay);
// Takes any text: a replay, or nothing with `error` saying what is wrong and where.
std::optional<Replay> ParseReplay(const std::string& text, std::string& error);
// Reads a replay file (a regular file of at most Replay::kMostBytes).
std::optional<Replay> LoadReplay(const std::string& path, std::string& error);
