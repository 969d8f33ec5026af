#pragma once
// The difficulty ladder: what the difficulty report measured of each level, and the rules the
// shipped main levels keep, from the first level that teaches to the last that tests.
#include <string>
#include <vector>

#include "app/bot_player.h"

// One level with one player over the seeds.
struct PlayerRow {
  int runs = 0;
  int wins = 0;
  double medianTime = -1.0;  // seconds from the start tap to the outcome, over every run
  int iceSlides = 0;         // roads slid onto from ice, over every run
};

struct LevelRow {
  std::string path;
  std::string list;  // "main", "random" or "bonus"
  bool slideMeant = false;
  PlayerRow players[4];          // in the order of kBotPlayers
  double medianWinTime = -1.0;   // the watcher's, seconds
  float gaugeNeeded = -1.0f;     // the lowest gauge at the throw that reached the water (median over seeds)
  float shortestCarWait = -1.0f, shortestGroupWait = -1.0f;
  const PlayerRow& of(BotPlayer player) const;
};

struct LadderRules {
  // A player who stops for a car needs about this long to cross behind it (README, Authoring).
  float crossingSeconds = 4.5f;
  float sideBySideCrossingSeconds = 6.5f;
  float humanWinRate = 0.8f;
  // The holder wins every run of the first `holderWinsFirst` levels and fewer than half from
  // level `holderLosesFrom` on.
  int holderWinsFirst = 2;
  int holderLosesFrom = 4;
  // A level's win time may fall this much below the one before it (seed noise), no more.
  double winTimeSlack = 1.0;
  // From the middle of the list on, the gauge needed may fall this much, no more, and the last
  // level needs at least `gaugeRise` more than the middle one.
  float gaugeSlack = 0.03f;
  float gaugeRise = 0.1f;
  // The order rules (win times, gauge needed) compare medians over seeds: off for a report of
  // too few seeds for a median to be steady.
  bool checkOrder = true;
};
// Reports of fewer seeds than this check every rule but the order rules.
inline constexpr int kSeedsForOrderRules = 5;

// Every broken rule, one line each naming the level; empty when the ladder holds. The main list
// is checked in its order; the other lists keep the rules that do not depend on order.
std::vector<std::string> LadderBreaks(const std::vector<LevelRow>& rows, const LadderRules& rules = {});
