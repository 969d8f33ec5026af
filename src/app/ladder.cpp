/*
 * Checks a list of measured levels against the ladder's rules and gathers one message for each
 * broken rule. A first pass judges every row by itself and picks out the main ones; the later
 * passes compare those by position, so the order of the rows passed in is the order of the levels.
 */
#include "app/ladder.h"

#include <fmt/format.h>

namespace {
// The index fits the four player rows of a level. A player not in the list gets 0, so the lookup
// stays inside the array.
int PlayerIndex(BotPlayer player) {
  for (int i = 0; i < 4; ++i)
    if (kBotPlayers[i] == player) return i;
  return 0;
}
}  // namespace

const PlayerRow& LevelRow::of(BotPlayer player) const { return players[PlayerIndex(player)]; }

std::vector<std::string> LadderBreaks(const std::vector<LevelRow>& rows, const LadderRules& rules) {
  std::vector<std::string> breaks;
  auto broke = [&](const LevelRow& row, const std::string& what) { breaks.push_back(row.path + ": " + what); };
  std::vector<const LevelRow*> main;
  for (const LevelRow& row : rows) {
    if (row.list == "main") main.push_back(&row);
    const PlayerRow& watcher = row.of(BotPlayer::Watcher);
    // A level with no runs counts as broken, so one that was not played cannot pass by 0 wins of
    // 0.
    if (watcher.runs == 0 || watcher.wins < watcher.runs)
      broke(row, fmt::format("the watcher won {} of {} runs, not every one", watcher.wins, watcher.runs));
    const PlayerRow& human = row.of(BotPlayer::Human);
    // At the default rate of 0.8, 4 wins of 5 runs pass and 3 break the rule.
    if (human.runs == 0 || human.wins < rules.humanWinRate * float(human.runs))
      broke(row, fmt::format("the human won {} of {} runs, under {:.0f}%", human.wins, human.runs, 100 * rules.humanWinRate));
    // Bonus levels answer only for the two win rules above; random ones go on to the waits and
    // slides.
    if (row.list == "bonus") continue;
    // A negative wait means none was measured, and the rule is skipped.
    if (row.shortestCarWait >= 0.0f && row.shortestCarWait < rules.crossingSeconds)
      broke(row, fmt::format("a car waits {:.1f} s, under the {:.1f} s a crossing takes", row.shortestCarWait,
                             rules.crossingSeconds));
    if (row.shortestGroupWait >= 0.0f && row.shortestGroupWait < rules.sideBySideCrossingSeconds)
      broke(row, fmt::format("a car of roads side by side waits {:.1f} s, under the {:.1f} s their crossing takes",
                             row.shortestGroupWait, rules.sideBySideCrossingSeconds));
    for (BotPlayer player : kBotPlayers) {
      const int slides = row.of(player).iceSlides;
      // Even where a slide is meant, only these two players may make one.
      const bool allowed = row.slideMeant && (player == BotPlayer::Holder || player == BotPlayer::Cautious);
      if (slides > 0 && !allowed)
        broke(row, fmt::format("the {} slid onto a road from the ice {} time(s){}", BotPlayerName(player), slides,
                               row.slideMeant ? "" : " where the level does not mean it"));
    }
  }
  for (std::size_t i = 0; i < main.size(); ++i) {
    const LevelRow& row = *main[i];
    const int number = int(i) + 1;
    const PlayerRow& holder = row.of(BotPlayer::Holder);
    // With the defaults, levels 1 and 2 must be won every time, level 3 is free, and level 4
    // starts the rule below.
    if (number <= rules.holderWinsFirst && holder.wins < holder.runs)
      broke(row, fmt::format("level {}: the holder won {} of {} runs, not every one", number, holder.wins, holder.runs));
    // Doubling the wins avoids integer division: 2 of 5 gives 4, under 5, and passes; exactly half
    // breaks the rule.
    if (number >= rules.holderLosesFrom && 2 * holder.wins >= holder.runs)
      broke(row, fmt::format("level {}: the holder won {} of {} runs, not under half", number, holder.wins, holder.runs));
    // Only neighbours are compared, and a level without a win time is skipped on both sides. With
    // a slack of 1.0, 29.5 s after 30.0 s passes and 28.9 s does not.
    if (rules.checkOrder && i > 0 && row.medianWinTime >= 0.0 && main[i - 1]->medianWinTime >= 0.0 &&
        row.medianWinTime < main[i - 1]->medianWinTime - rules.winTimeSlack)
      broke(row, fmt::format("level {}: won in {:.1f} s, sooner than level {} ({:.1f} s)", number, row.medianWinTime,
                             number - 1, main[i - 1]->medianWinTime));
  }
  if (!rules.checkOrder) return breaks;
  const std::size_t middle = main.size() / 2;
  // With 10 levels the middle is index 5, level 6, so the first pair compared is levels 7 and 6.
  for (std::size_t i = middle + 1; i < main.size(); ++i) {
    const float before = main[i - 1]->gaugeNeeded, now = main[i]->gaugeNeeded;
    if (before >= 0.0f && now >= 0.0f && now < before - rules.gaugeSlack)
      broke(*main[i], fmt::format("level {}: needs a gauge of {:.2f}, less than level {} ({:.2f})", i + 1, now, i, before));
  }
  // Small falls within the slack can add up: four steps of 0.03 lose 0.12 with no break above.
  // Comparing the two ends catches that.
  if (main.size() >= 2 && main.back()->gaugeNeeded < main[middle]->gaugeNeeded + rules.gaugeRise)
    broke(*main.back(), fmt::format("the last level needs a gauge of {:.2f}, not {:.2f} more than level {} ({:.2f})",
                                    main.back()->gaugeNeeded, rules.gaugeRise, middle + 1, main[middle]->gaugeNeeded));
  return breaks;
}
