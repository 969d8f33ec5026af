// The ladder's rules against small reports: a report that keeps them passes, and each way a level
// list can break them is named with its level.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ladder.h"

namespace {

// The wins come first here but second in the row, after the runs.
PlayerRow Wins(int wins, int runs = 5) { return PlayerRow{runs, wins, 30.0, 0}; }

// Five main levels that climb: the holder wins the first two, then loses; win times and the
// gauge needed rise.
std::vector<LevelRow> GoodLadder() {
  std::vector<LevelRow> rows;
  for (int i = 0; i < 5; ++i) {
    LevelRow row;
    row.path = "levels/main_0" + std::to_string(i + 1) + ".json";
    row.list = "main";
    row.players[0] = Wins(5);                // watcher
    // Four of five is exactly 80%, the lowest share the human may have; three of five is a broken
    // rule below.
    row.players[1] = Wins(i < 3 ? 5 : 4);    // human
    row.players[2] = Wins(i < 2 ? 5 : 1);    // cautious
    // The holder's wins run 5, 5, 3, 1, 1: level 3 may still be won more often than not, but level
    // 4 has to be under half.
    row.players[3] = Wins(i < 2 ? 5 : i == 2 ? 3 : 1);  // holder
    // The times are 25, 28, 31, 34 and 37 s, and the gauges 0.60, 0.68, 0.76, 0.84 and 0.92; the
    // cases below are chosen against these numbers.
    row.medianWinTime = 25.0 + 3.0 * i;
    row.gaugeNeeded = 0.6f + 0.08f * i;
    // The -1 passes although a wait of 4.0 breaks a rule, so a negative value is not judged as a
    // wait.
    row.shortestCarWait = i == 0 ? -1.0f : 4.5f;
    rows.push_back(row);
  }
  // The bonus level is row 5, after the main ones. The holder wins all of it without breaking a
  // rule, so the holder's limit and the climb bind the main levels only.
  LevelRow bonus;
  bonus.path = "levels/bonus.json";
  bonus.list = "bonus";
  bonus.players[0] = bonus.players[1] = bonus.players[2] = bonus.players[3] = Wins(5);
  rows.push_back(bonus);
  return rows;
}

// One way to spoil a good ladder; breakIt edits the rows in place and must break a single rule.
struct Case {
  const char* what;
  std::function<void(std::vector<LevelRow>&)> breakIt;
  const char* expected;  // a piece of the one line that names the broken rule
};

TEST(LadderTest, AClimbingListKeepsEveryRule) { EXPECT_TRUE(LadderBreaks(GoodLadder()).empty()); }

TEST(LadderTest, EachBrokenRuleIsNamedWithItsLevel) {
  // The values are picked so that neighbouring rules still hold. A time of 26.5 on level 3 is
  // under level 2's 28, while level 4's 34 still rises. A gauge of 0.60 on level 4 is under the
  // middle's 0.76, while the last level keeps 0.92. With the last two gauges both at 0.76 nothing
  // falls, so only the rule about the last level breaks.
  const Case cases[] = {
      {"the watcher loses a run", [](auto& r) { r[3].players[0].wins = 4; }, "main_04.json: the watcher won 4 of 5"},
      {"the human wins under 80%", [](auto& r) { r[4].players[1].wins = 3; }, "main_05.json: the human won 3 of 5"},
      {"the human loses a bonus level", [](auto& r) { r[5].players[1].wins = 3; }, "bonus.json: the human won 3 of 5"},
      {"the holder loses level 2", [](auto& r) { r[1].players[3].wins = 4; }, "level 2: the holder won 4 of 5 runs, not every one"},
      {"the holder wins half of level 4", [](auto& r) { r[3].players[3].wins = 3; }, "level 4: the holder won 3 of 5 runs, not under half"},
      {"a level is won sooner than the one before", [](auto& r) { r[2].medianWinTime = 26.5; }, "level 3: won in 26.5 s"},
      {"the gauge needed falls after the middle", [](auto& r) { r[3].gaugeNeeded = 0.6f; }, "level 4: needs a gauge of 0.60"},
      {"the last level needs hardly more than the middle",
       [](auto& r) { r[3].gaugeNeeded = r[4].gaugeNeeded = r[2].gaugeNeeded; }, "the last level needs a gauge of 0.76"},
      {"a car waits under the crossing time", [](auto& r) { r[2].shortestCarWait = 4.0f; }, "main_03.json: a car waits 4.0 s"},
      {"roads side by side wait under their crossing", [](auto& r) { r[2].shortestGroupWait = 6.0f; },
       "main_03.json: a car of roads side by side waits 6.0 s"},
      {"the holder slides onto a road on unmeant ice", [](auto& r) { r[3].players[3].iceSlides = 2; },
       "main_04.json: the holder slid onto a road from the ice 2 time(s) where the level does not mean it"},
      {"the watcher slides even where it is meant",
       [](auto& r) {
         // Meaning the slide excuses the holder but not the watcher, for whom a single slide is a
         // break.
         r[3].slideMeant = true;
         r[3].players[0].iceSlides = 1;
       },
       "main_04.json: the watcher slid onto a road from the ice 1 time(s)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh ladder, or the breaks of earlier cases would add up.
    std::vector<LevelRow> rows = GoodLadder();
    c.breakIt(rows);
    const std::vector<std::string> breaks = LadderBreaks(rows);
    // Exactly one break shows that the edit did not spill into another rule, and it guards the
    // calls to front() below.
    ASSERT_EQ(breaks.size(), 1u) << (breaks.empty() ? "nothing broken" : breaks.front());
    EXPECT_NE(breaks.front().find(c.expected), std::string::npos) << breaks.front();
  }
}

TEST(LadderTest, WithoutTheOrderRulesOnlyTheOrderMayBreak) {
  std::vector<LevelRow> rows = GoodLadder();
  rows[2].medianWinTime = 20.0;
  // This one value breaks two order rules: 0.5 is under level 4's 0.84, and the last level no
  // longer stands above the middle's 0.76. With the time and the watcher's lost run that makes
  // four.
  rows[4].gaugeNeeded = 0.5f;
  rows[3].players[0].wins = 4;
  LadderRules rules;
  rules.checkOrder = false;
  const std::vector<std::string> breaks = LadderBreaks(rows, rules);
  ASSERT_EQ(breaks.size(), 1u);
  EXPECT_NE(breaks.front().find("the watcher won 4 of 5"), std::string::npos) << breaks.front();
  EXPECT_EQ(LadderBreaks(rows).size(), 4u) << "a time and a gauge out of order, the last level short";
}

TEST(LadderTest, TheCautiousAndTheHolderMaySlideWhereTheLevelMeansIt) {
  std::vector<LevelRow> rows = GoodLadder();
  // The flag is set on the level's row and covers both players at once; without it, the holder's
  // two slides on this same level are a break in the cases above.
  rows[3].slideMeant = true;
  rows[3].players[2].iceSlides = 4;
  rows[3].players[3].iceSlides = 5;
  EXPECT_TRUE(LadderBreaks(rows).empty());
}

}  // namespace
