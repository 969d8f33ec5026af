// The result screen: the texts and their timing for every outcome, the counting of the earned
// amount, the currency particles and the refresh of the totals.
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "game/ui/ui_particles_view.h"
#include "ui_rig.h"

using ui_test::Level;
using ui_test::UiRig;
using Currency = UIManager::CurrencyType;
using LevelType = LoadedLevelProperties::LevelType;

namespace {

constexpr const char* kResult = "FinishScreen/ResultText";
constexpr const char* kTryAgain = "FinishScreen/TryAgain";
constexpr const char* kTap = "FinishScreen/TapToContinue";
constexpr const char* kReload = "FinishScreen/ReloadButton";
// This label shows what the level earned, with a plus sign. The CurrencyAmount label below shows
// the player's whole total and is refreshed later.
constexpr const char* kEarned = "FinishScreen/EarnedCurrency";
constexpr const char* kCurrency = "FinishScreen/CurrencyAmount";
constexpr const char* kBackground = "FinishScreen/Background";
constexpr const char* kParticles = "FinishScreen/CurrencyParticles";

// An empty string in a case also picks the branch to check: no resultText means the try-again
// element must show, and no earnedText means the earned label must stay hidden. The tapDelay is in
// seconds from the call to ShowFinishScreen.
struct OutcomeCase {
  std::string name;
  LoadedLevelProperties level;
  Currency currency;
  int earned;
  std::string resultText;  // empty: the try-again element instead
  std::string tapText;
  double tapDelay;
  std::string earnedText;  // empty: no earned label
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class FinishOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// The first group of checks runs before the clock moves, so those elements must be switched by
// ShowFinishScreen itself. The later ones depend on delays.
TEST_P(FinishOutcomeTest, ShowsTheOutcomeThenTheTapInvitation) {
  const OutcomeCase& c = GetParam();
  UiRig rig(c.currency, 100, c.level);
  rig.StartScene();
  rig.ui->AddEarnedCurrency(c.earned);
  rig.ui->ShowFinishScreen();

  EXPECT_TRUE(rig.CanvasOn(*rig.finish));
  EXPECT_TRUE(rig.Active(kBackground));
  EXPECT_EQ(rig.Active(kCurrency), c.currency != Currency::None);
  // Taken from the expected text and not from the level's result, because a lost bonus level still
  // shows "Bonus Level Completed!" and counts as won here.
  const bool won = !c.resultText.empty();
  EXPECT_EQ(rig.Active(kResult), won);
  EXPECT_EQ(rig.Active(kTryAgain), !won);
  if (won) {
    EXPECT_EQ(rig.Text(kResult), c.resultText);
  }
  rig.At(0.3);
  EXPECT_FLOAT_EQ(rig.finish->finishBackgroundImage->color.a, 0.22f) << "a light dim: the level stays in sight";

  // The two checks bracket the delay to within 0.02 s, so an invitation that comes early fails as
  // well as one that comes late.
  rig.At(c.tapDelay - 0.02);
  EXPECT_FALSE(rig.Active(kTap));
  EXPECT_FALSE(rig.Active(kReload));
  rig.At(c.tapDelay);
  EXPECT_TRUE(rig.Active(kTap));
  EXPECT_EQ(rig.Text(kTap), c.tapText);
  EXPECT_TRUE(rig.Active(kReload));
  // Late enough for the label's delay and the whole count to have passed, so the final text can be
  // compared.
  rig.At(4.0);
  EXPECT_EQ(rig.Active(kEarned), !c.earnedText.empty());
  if (!c.earnedText.empty()) {
    EXPECT_EQ(rig.Text(kEarned), c.earnedText);
  }
  EXPECT_TRUE(rig.CanvasOn(*rig.finish)) << "stays up until the reload";
}

// The tap waits 2 s in the cases that show an earned amount, even "+0", and 1 s in the two that do
// not: the lost standard level and the level without a currency. The lost standard level has 80
// earned but no label, so its amount must not appear. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FinishOutcomeTest,
    ::testing::Values(
        OutcomeCase{"StandardWon", Level(3, LevelType::Standard, true), Currency::Coins, 80, "Level 3 Completed!",
                    "Tap to continue", 2.0, "+80 <sprite=0>"},
        OutcomeCase{"StandardWonNothingEarned", Level(12, LevelType::Standard, true), Currency::Gems, 0,
                    "Level 12 Completed!", "Tap to continue", 2.0, "+0 <sprite=1>"},
        OutcomeCase{"StandardLost", Level(3, LevelType::Standard, false), Currency::Coins, 80, "", "Tap to restart",
                    1.0, ""},
        OutcomeCase{"BonusWon", Level(5, LevelType::Bonus, true), Currency::Dollars, 30, "Bonus Level Completed!",
                    "Tap to continue", 2.0, "+30 <sprite=2>"},
        OutcomeCase{"BonusLost", Level(5, LevelType::Bonus, false), Currency::Coins, 0, "Bonus Level Completed!",
                    "Tap to continue", 2.0, "+0 <sprite=0>"},
        OutcomeCase{"NoCurrency", Level(2, LevelType::Standard, true), Currency::None, 50, "Level 2 Completed!",
                    "Tap to continue", 1.0, ""}),
    [](const auto& info) { return info.param.name; });

// The clock is not advanced after ShowFinishScreen, so the credit of 100 + 90 = 190 and the save
// file must both come from that call. Leaving during the animation then costs the player nothing.
TEST(FinishScreenTest, TheEarningsAreCreditedAndSavedBeforeTheCount) {
  UiRig rig(Currency::Coins, 100, Level(1, LevelType::Standard, true));
  rig.StartScene();
  rig.ui->AddEarnedCurrency(90);
  rig.ui->ShowFinishScreen();
  EXPECT_EQ(rig.total(), 190);
  EXPECT_TRUE(std::filesystem::exists(rig.data.File("savesData.json")));
}

// The order in seconds is: label at 0.5, count from 0.8, final amount and particles by 1.84,
// particle forces by 2.1, totals refreshed between 3.0 and 3.2. Changing one delay or duration
// shifts the steps after it.
TEST(FinishScreenTest, CountsUpToTheEarnedAmountThenSendsParticlesAndRefreshesTheTotals) {
  UiRig rig(Currency::Coins, 100, Level(1, LevelType::Standard, true));
  rig.StartScene();
  rig.ui->AddEarnedCurrency(90);
  rig.ui->ShowFinishScreen();

  rig.At(0.48);
  EXPECT_FALSE(rig.Active(kEarned));
  rig.At(0.5);
  EXPECT_TRUE(rig.Active(kEarned));
  EXPECT_EQ(rig.Text(kEarned), "+0 <sprite=0>");
  rig.At(0.78);
  EXPECT_EQ(rig.Text(kEarned), "+0 <sprite=0>") << "the count waits 0.3 s";
  rig.At(1.3);
  const std::string& midway = rig.Text(kEarned);
  ASSERT_EQ(midway.substr(0, 1), "+");
  // std::stoi stops at the space before the tag, so it yields just the number. The value is only
  // required to lie strictly between 0 and 90, which leaves the easing of the count free.
  const int counted = std::stoi(midway.substr(1));
  EXPECT_GT(counted, 0);
  EXPECT_LT(counted, 90);
  EXPECT_EQ(midway, "+" + std::to_string(counted) + " <sprite=0>");
  EXPECT_FALSE(rig.Active(kParticles));

  rig.At(1.84);
  EXPECT_EQ(rig.Text(kEarned), "+90 <sprite=0>");
  EXPECT_TRUE(rig.Active(kParticles));
  // The burst starts with its forces off and they come on a moment later, so the particles spread
  // before they are pulled away.
  EXPECT_FALSE(rig.finish->currencyParticleSystemForcesModule.enabled());
  rig.At(2.1);
  EXPECT_TRUE(rig.finish->currencyParticleSystemForcesModule.enabled());
  rig.At(3.0);
  // The saved total has been 190 since the screen opened. The label lags behind on purpose, and
  // the refresh then reaches the labels of all three screens together.
  EXPECT_EQ(rig.Text(kCurrency), "100 <sprite=0>") << "the old total until the particles arrive";
  rig.At(3.2);
  EXPECT_EQ(rig.Text(kCurrency), "190 <sprite=0>");
  EXPECT_EQ(rig.Text("GameplayScreen/CurrencyAmount"), "190 <sprite=0>");
  EXPECT_EQ(rig.Text("LaunchScreen/CurrencyAmount"), "190 <sprite=0>");
}

TEST(FinishScreenTest, NothingEarnedStaysAtPlusZeroWithoutParticlesOrRefresh) {
  UiRig rig(Currency::Coins, 100, Level(1, LevelType::Standard, true));
  rig.StartScene();
  rig.ui->ShowFinishScreen();
  // Written after the screen has opened, so the credit cannot be mixed up with it. The label still
  // reading 100 at the end proves that no refresh ran.
  GameManager::playerSavesData->Currency_Amount = 555;  // a refresh would show this
  rig.At(4.0);
  EXPECT_EQ(rig.Text(kEarned), "+0 <sprite=0>");
  EXPECT_FALSE(rig.Active(kParticles));
  EXPECT_EQ(rig.Text(kCurrency), "100 <sprite=0>");
}

// SetPlusMoneyText is called directly, so the tag it appends has to be set by hand first. The
// fraction is cut off and not rounded: 7.9 shows 7 and 0.99 shows 0, so the label does not run
// ahead of the count.
TEST(FinishScreenTest, TheCountShowsTheWholePartOfTheValue) {
  UiRig rig;
  rig.finish->spriteText = " <sprite=0>";
  const std::pair<float, const char*> cases[] = {{7.9f, "+7 <sprite=0>"}, {0.99f, "+0 <sprite=0>"}, {90.0f, "+90 <sprite=0>"}};
  for (const auto& [value, text] : cases) {
    rig.finish->SetPlusMoneyText(value);
    EXPECT_EQ(rig.Text(kEarned), text) << value;
  }
}

// Texture 1 belongs to gems, the same number as in their text tag. Switching to coins before a
// second Initialize leaves the gem texture in place, so a currency change made later does not
// reach the particles.
TEST(FinishScreenTest, TheParticleIconIsChosenAtTheFirstSceneStartOnly) {
  UiRig rig(Currency::Gems);
  rig.ui->Initialize();
  engine::Texture* gem = rig.finish->particlesMaterialTextures.at(1).get();
  EXPECT_EQ(rig.finish->particlesMaterial->GetTexture(GameManager::HASH_MAT_MainTex), gem);
  rig.ui->currencyType = Currency::Coins;
  rig.ui->Initialize();
  EXPECT_EQ(rig.finish->particlesMaterial->GetTexture(GameManager::HASH_MAT_MainTex), gem);
}

TEST(FinishScreenTest, CurrencyParticlesFlyToTheCurrencyLabel) {
  UiRig rig(Currency::Coins, 100, Level(1, LevelType::Standard, true));
  rig.StartScene();
  rig.ui->AddEarnedCurrency(90);
  rig.ui->ShowFinishScreen();
  rig.At(1.84);  // the burst has started
  const auto* view = rig.Object(kParticles).GetComponent<UIParticlesView>();
  const engine::ParticleSystem& system = *rig.finish->currencyParticleSystem;
  ASSERT_NE(view, nullptr);

  // The label's centre seen from the burst's centre, in canvas units (1080 x 1920 here).
  const glm::vec2 target = view->AttractorPosition();
  // The label's centre lies at (810, 1820) and the burst's at (540, 960), so the expected offset
  // is (270, 860).
  EXPECT_NEAR(target.x, 1080 - 40 - 230 - 540, 1.0f);
  EXPECT_NEAR(target.y, 1920 - 50 - 50 - 960, 1.0f);

  // Divides by the number of live particles, so it must not be called when there are none. The
  // assertions on the count before each use guarantee that.
  auto meanDistance = [&] {
    float sum = 0.0f;
    for (int i = 0; i < system.particleCount(); ++i)
      sum += glm::distance(glm::vec2(system.particles()[i].position), target);
    return sum / float(system.particleCount());
  };
  ASSERT_GT(system.particleCount(), 10);
  const float early = meanDistance();
  rig.At(2.9);
  ASSERT_GT(system.particleCount(), 10) << "still flying";
  // The particles must have closed most of the gap: a mean distance of 800 at first would have to
  // be below 120 now.
  EXPECT_LT(meanDistance(), 0.15f * early);

  // Every live particle shows as an image of the icon where it is.
  int visible = 0;
  // Images with zero alpha are left out of the count, so the view may hold more images than there
  // are live particles.
  for (const auto& image : view->images())
    if (image->color.a > 0.0f) ++visible;
  EXPECT_EQ(visible, system.particleCount());
  EXPECT_EQ(view->images()[0]->rectTransform()->anchoredPosition, glm::vec2(system.particles()[0].position));
  EXPECT_TRUE(view->images()[0]->sprite);
}

// By 2.2 s the count is finished, the particles are flying and their forces are on, but the totals
// have not been refreshed. The reset therefore has to undo every stage at once, and the label goes
// back to "+0" so that the old amount cannot show in the next level.
TEST(FinishScreenTest, ResetHidesEverythingAndClearsTheEarnedLabel) {
  UiRig rig(Currency::Coins, 100, Level(1, LevelType::Standard, true));
  rig.StartScene();
  rig.ui->AddEarnedCurrency(40);
  rig.ui->ShowFinishScreen();
  rig.At(2.2);
  rig.finish->ResetScreen();
  for (const char* element : {kResult, kTryAgain, kTap, kReload, kEarned, kCurrency, kBackground, kParticles})
    EXPECT_FALSE(rig.Active(element)) << element;
  EXPECT_EQ(rig.Text(kEarned), "+0 <sprite=0>");
  EXPECT_EQ(rig.finish->finishBackgroundImage->color.a, 0.0f);
  EXPECT_FALSE(rig.finish->currencyParticleSystemForcesModule.enabled());
  EXPECT_FALSE(rig.CanvasOn(*rig.finish));
}

}  // namespace
