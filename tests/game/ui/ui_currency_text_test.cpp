// The currency texts every screen shows: amounts with the currency's inline icon, the earned
// amount's tag, the broadcast to the screens, and what a won level earns.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ui/level_reward.h"
#include "ui_rig.h"

using ui_test::UiRig;
using Currency = UIManager::CurrencyType;

namespace {

// The field shown is the value the call must return, and text is what it must leave in its output
// argument, also when it returns false. GoogleTest finds PrintTo by argument-dependent lookup and
// uses it in failure messages.
struct AmountCase {
  Currency currency;
  int total;
  bool shown;
  std::string text;
  friend void PrintTo(const AmountCase& c, std::ostream* os) { *os << c.total << " as " << int(c.currency); }
};

class CurrencyAmountTextTest : public ::testing::TestWithParam<AmountCase> {};

// The output string starts with other content, so the None case passes only if the call clears it.
TEST_P(CurrencyAmountTextTest, IsTheTotalFollowedByTheIconTag) {
  const AmountCase& c = GetParam();
  UiRig rig(c.currency, c.total);
  std::string text = "left over";
  EXPECT_EQ(rig.ui->GetCurrencyAmountText(text), c.shown);
  EXPECT_EQ(text, c.text);
}

// The tag number depends on the currency: 0 for coins, 1 for gems, 2 for dollars. Amounts are
// plain decimals without grouping, and a negative total is written as it stands rather than raised
// to zero.
INSTANTIATE_TEST_SUITE_P(Totals, CurrencyAmountTextTest,
                         ::testing::Values(AmountCase{Currency::Coins, 0, true, "0 <sprite=0>"},
                                           AmountCase{Currency::Dollars, -5, true, "-5 <sprite=2>"},
                                           AmountCase{Currency::Gems, 125, true, "125 <sprite=1>"},
                                           AmountCase{Currency::Coins, 1234567, true, "1234567 <sprite=0>"},
                                           AmountCase{Currency::None, 125, false, ""}));

// The tag begins with a space so that it can be put straight after a number, as in "+80" followed
// by " <sprite=0>".
struct EarnedCase {
  Currency currency;
  int earned;
  bool result;
  std::string tag;
  friend void PrintTo(const EarnedCase& c, std::ostream* os) { *os << c.earned << " as " << int(c.currency); }
};

class EarnedCurrencyTest : public ::testing::TestWithParam<EarnedCase> {};

// Initialize comes first because it sets the earnings back to zero. The amount starts at -1, so
// the None case shows that 70 is written even though the call returns false and empties the tag.
TEST_P(EarnedCurrencyTest, GivesTheAmountAlwaysAndTheTagForARealCurrency) {
  const EarnedCase& c = GetParam();
  UiRig rig(c.currency);
  rig.ui->Initialize();
  rig.ui->AddEarnedCurrency(c.earned);
  std::string tag = "left over";
  int amount = -1;
  EXPECT_EQ(rig.ui->PlayerEarnedSomeCurrency(tag, amount), c.result);
  EXPECT_EQ(amount, c.earned);
  EXPECT_EQ(tag, c.tag);
}

INSTANTIATE_TEST_SUITE_P(Earnings, EarnedCurrencyTest,
                         ::testing::Values(EarnedCase{Currency::Gems, 0, true, " <sprite=1>"},
                                           EarnedCase{Currency::Coins, 70, true, " <sprite=0>"},
                                           EarnedCase{Currency::Dollars, 5, true, " <sprite=2>"},
                                           EarnedCase{Currency::None, 70, false, ""}));

// Reads the three total labels in a fixed order, so one comparison covers all the screens.
std::vector<std::string> CurrencyLabels(const UiRig& rig) {
  return {rig.Text("LaunchScreen/CurrencyAmount"), rig.Text("GameplayScreen/CurrencyAmount"),
          rig.Text("FinishScreen/CurrencyAmount")};
}

// The new total is written straight into the save data, which does not touch the labels. They
// change from 40 to 95 through the broadcast alone.
TEST(CurrencyBroadcastTest, EveryScreenShowsTheSameTotal) {
  UiRig rig(Currency::Dollars, 40);
  rig.ui->Initialize();
  EXPECT_EQ(CurrencyLabels(rig), std::vector<std::string>(3, "40 <sprite=2>"));
  GameManager::playerSavesData->Currency_Amount = 95;
  rig.ui->UpdateCurrencyAmountText();
  EXPECT_EQ(CurrencyLabels(rig), std::vector<std::string>(3, "95 <sprite=2>"));
}

TEST(CurrencyBroadcastTest, NoneSendsEmptyTextsToEveryScreen) {
  UiRig rig(Currency::None, 40);
  rig.ui->Initialize();
  rig.ui->UpdateCurrencyAmountText();
  EXPECT_EQ(CurrencyLabels(rig), std::vector<std::string>(3, ""));
}

// Amounts add up within a scene, 30 + 20 = 50, and the next Initialize drops them, so one level's
// earnings do not leak into the next.
TEST(CurrencyBroadcastTest, EarningsStartAtZeroAtEverySceneStart) {
  UiRig rig(Currency::Coins, 10);
  rig.ui->Initialize();
  rig.ui->AddEarnedCurrency(30);
  rig.ui->AddEarnedCurrency(20);
  EXPECT_EQ(rig.ui->earnedCurrency, 50);
  rig.ui->Initialize();
  EXPECT_EQ(rig.ui->earnedCurrency, 0);
}

// Both sums would pass the range of int: INT_MAX - 1 plus 100 for the earnings, then INT_MAX - 5
// plus INT_MAX when the finish screen credits them. Signed overflow is undefined behaviour in C++,
// so each sum has to be capped before it is formed.
TEST(CurrencyBroadcastTest, EarningsAndTheTotalStopAtTheLargestAmount) {
  UiRig rig(Currency::Coins, INT_MAX - 5);
  rig.ui->Initialize();
  rig.ui->AddEarnedCurrency(INT_MAX - 1);
  rig.ui->AddEarnedCurrency(100);
  EXPECT_EQ(rig.ui->earnedCurrency, INT_MAX);
  rig.ui->ShowFinishScreen();
  EXPECT_EQ(GameManager::playerSavesData->Currency_Amount, INT_MAX);
  rig.ui->UpdateCurrencyAmountText();
  EXPECT_EQ(rig.Text("LaunchScreen/CurrencyAmount"), "2147483647 <sprite=0>");
}

}  // namespace

namespace {

// The rewards follow 60 + 10 * (level - 1): level 12 gives 60 + 110 = 170. Levels below 1 pay the
// same as level 1. For INT_MAX only the sign is checked, as a wrapped product could come out
// negative.
TEST(LevelRewardTest, LaterLevelsPayMoreAndNoLevelPaysNothingOrOverflows) {
  const std::pair<int, int> cases[] = {{1, 60}, {2, 70}, {12, 170}, {0, 60}, {-3, 60}};
  for (const auto& [level, reward] : cases) EXPECT_EQ(StandardLevelReward(level), reward) << level;
  EXPECT_GT(StandardLevelReward(INT_MAX), 0);
}

}  // namespace
