// The HUD: level numbers, the delayed progress panel and restart button, the progress bar and
// its freeze, the finish gauge, the hints and the restart button's lock.
#include <gtest/gtest.h>

#include "ui_rig.h"

using ui_test::Level;
using ui_test::UiRig;
using Currency = UIManager::CurrencyType;

namespace {

constexpr const char* kPanel = "GameplayScreen/LevelProgress";
constexpr const char* kBigButton = "GameplayScreen/BigButton";
constexpr const char* kRestart = "GameplayScreen/RestartButton";
constexpr const char* kCurrency = "GameplayScreen/CurrencyAmount";
constexpr const char* kGauge = "GameplayScreen/FinishShkala";
constexpr const char* kHoldToRun = "GameplayScreen/HoldToRun";
constexpr const char* kTapToStep = "GameplayScreen/TapToStep";

// The second number is the level after the loaded one, 12 + 1 = 13. StartScene fills in the texts,
// before the HUD itself is shown.
TEST(GameplayScreenTest, ShowsTheLevelNumbersAsPlainDecimals) {
  UiRig rig(Currency::Coins, 7, Level(12));
  rig.StartScene();
  EXPECT_EQ(rig.Text("GameplayScreen/LevelProgress/CurrentLevel/Number"), "12");
  EXPECT_EQ(rig.Text("GameplayScreen/LevelProgress/NextLevel/Number"), "13");
  EXPECT_EQ(rig.Text(kCurrency), "7 <sprite=0>");
}

// ShowScreen switches on the big button and the total itself, and leaves the panel and the restart
// button to a delay of 0.5 s. The panel then grows from a small scale to full size within 0.3 s,
// by 0.8 s.
TEST(GameplayScreenTest, TheBigButtonIsLiveAtOnceThePanelAndRestartHalfASecondLater) {
  UiRig rig;
  rig.StartScene();
  for (const char* element : {kPanel, kBigButton, kRestart, kCurrency})
    EXPECT_FALSE(rig.Active(element)) << element << " before the start tap";
  rig.gameplay->ShowScreen();
  EXPECT_TRUE(rig.CanvasOn(*rig.gameplay));
  EXPECT_TRUE(rig.Active(kBigButton));
  EXPECT_TRUE(rig.Active(kCurrency));
  EXPECT_FALSE(rig.Active(kPanel));
  EXPECT_FALSE(rig.Active(kRestart));
  rig.At(0.48);
  EXPECT_FALSE(rig.Active(kPanel));
  rig.At(0.5);
  EXPECT_TRUE(rig.Active(kPanel));
  EXPECT_TRUE(rig.Active(kRestart));
  EXPECT_LT(rig.Scale(kPanel), 0.5f) << "popping in";
  rig.At(0.8);
  EXPECT_FLOAT_EQ(rig.Scale(kPanel), 1.0f);
}

// The hide starts at 1.0 s, when the panel has finished growing. The shrink is over by 1.26 s, and
// the canvas has to stay on until then for the shrink to be seen.
TEST(GameplayScreenTest, HidingTakesTheButtonsAtOnceAndTheCanvasWhenThePanelHasShrunk) {
  UiRig rig;
  rig.StartScene();
  rig.gameplay->ShowScreen();
  rig.At(1.0);
  rig.gameplay->HideScreen();
  EXPECT_FALSE(rig.Active(kBigButton));
  EXPECT_FALSE(rig.Active(kRestart));
  EXPECT_FALSE(rig.Active(kCurrency));
  EXPECT_TRUE(rig.CanvasOn(*rig.gameplay));
  rig.At(1.26);
  EXPECT_FALSE(rig.Active(kPanel));
  EXPECT_FALSE(rig.CanvasOn(*rig.gameplay));
}

TEST(GameplayScreenTest, WithNoCurrencyTheTotalIsNeverShown) {
  UiRig rig(Currency::None);
  rig.StartScene();
  rig.gameplay->ShowScreen();
  // Runs past the half-second delay, so a total switched on together with the late elements would
  // be caught too.
  rig.At(1.0);
  EXPECT_TRUE(rig.Active(kBigButton));
  EXPECT_FALSE(rig.Active(kCurrency));
}

// Reaching 1.0 sets a freeze that outlasts both further progress values and ResetScreen.
// Initialize alone lifts it here, and that is why the bar stays full behind the result screen
// until the next level is set up.
TEST(GameplayScreenTest, AFullBarColoursTheNextIconOnceAndFreezesUntilTheNextLevel) {
  UiRig rig;
  rig.StartScene();
  engine::Image& bar = *rig.gameplay->levelProgressBarImage;
  engine::Image& current = *rig.gameplay->currentLevelImage;
  engine::Image& next = *rig.gameplay->nextLevelImage;
  // Kept as a copy, because completing the bar recolours this same image and the original colour
  // is needed for the last check.
  const glm::vec4 templateColour = next.color;
  // If the two icons already had the same colour, the recolouring check below would pass without
  // any recolouring.
  ASSERT_NE(templateColour, current.color);
  EXPECT_EQ(bar.type, engine::ImageType::Filled);

  rig.ui->ProgressBarUI(0.4f);
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.4f);
  rig.ui->ProgressBarUI(1.0f);
  EXPECT_FLOAT_EQ(bar.fillAmount, 1.0f);
  rig.At(0.1);
  EXPECT_GT(next.rectTransform()->transform().localScale().x, 1.0f) << "the icon bounces";
  rig.ui->ProgressBarUI(1.2f);  // a second full value completes nothing more
  rig.ui->ProgressBarUI(0.3f);
  EXPECT_FLOAT_EQ(bar.fillAmount, 1.0f) << "frozen";
  // By now the bounce is over: the scale is back at exactly 1 and the new colour has arrived in
  // full.
  rig.At(0.4);
  EXPECT_EQ(next.color, current.color);
  EXPECT_FLOAT_EQ(next.rectTransform()->transform().localScale().x, 1.0f);

  // The two calls are kept apart to show which of them clears the bar. ResetScreen leaves it full,
  // then Initialize empties it and restores the icon, and the 0.3 after that is accepted again.
  rig.gameplay->ResetScreen();
  EXPECT_FLOAT_EQ(bar.fillAmount, 1.0f) << "the reset respects the freeze";
  rig.ui->Initialize();
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.0f);
  EXPECT_EQ(next.color, templateColour);
  rig.ui->ProgressBarUI(0.3f);
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.3f);
}

TEST(GameplayScreenTest, TheGaugeShowsItsValueAndResetsToItsRestState) {
  UiRig rig;
  rig.StartScene();
  rig.gameplay->ShowScreen();
  engine::Image& fill = *rig.gameplay->newShkalaFill;
  EXPECT_EQ(fill.type, engine::ImageType::Filled);
  rig.ui->TurnOnFinishShkala();
  EXPECT_TRUE(rig.Active(kGauge));
  rig.ui->SetFinishindicatorPercent(0.65f);
  EXPECT_FLOAT_EQ(fill.fillAmount, 0.65f);
  // The indicator is turned away from its rest angle first, so the 90 degrees expected at the end
  // must be set by the reset and cannot be left from the start.
  rig.gameplay->finishIndicator->transform().SetLocalEulerAngles(glm::vec3(0, 0, 10));
  rig.ui->TurnOffFinishShkala();
  EXPECT_FALSE(rig.Active(kGauge));
  // Switched on again so that ResetScreen has a visible gauge to hide. The fill is still at 0.65
  // from before, which the reset must also clear.
  rig.ui->TurnOnFinishShkala();
  rig.gameplay->ResetScreen();
  EXPECT_FALSE(rig.Active(kGauge));
  EXPECT_FLOAT_EQ(fill.fillAmount, 0.0f);
  EXPECT_NEAR(rig.gameplay->finishIndicator->transform().localEulerAngles().z, 90.0f, 1e-3f);
}

// The two hints are independent: both can be visible together, and hiding one leaves the other.
// ResetScreen then hides whatever the level left on, so a level need not withdraw its own hints.
TEST(GameplayScreenTest, HintsAndTheBigButtonFollowTheLevelsRequests) {
  UiRig rig;
  rig.StartScene();
  rig.gameplay->ShowScreen();
  rig.ui->ShowHoldToRun();
  rig.ui->ShowTapToStep();
  EXPECT_TRUE(rig.Active(kHoldToRun));
  EXPECT_TRUE(rig.Active(kTapToStep));
  rig.ui->HideHoldToRun();
  EXPECT_FALSE(rig.Active(kHoldToRun));
  EXPECT_TRUE(rig.Active(kTapToStep));
  rig.ui->DisableGameplayButton();
  EXPECT_FALSE(rig.Active(kBigButton));
  rig.gameplay->ResetScreen();
  for (const char* element : {kPanel, kBigButton, kRestart, kCurrency, kGauge, kHoldToRun, kTapToStep})
    EXPECT_FALSE(rig.Active(element)) << element;
  EXPECT_FALSE(rig.CanvasOn(*rig.gameplay));
}

// The unlock belongs to the delayed part of ShowScreen, not to the call. The second show is made
// at 0.5 s, so the button is still locked at 0.98 s and usable at 1.0 s.
TEST(GameplayScreenTest, ALockedRestartButtonStaysVisibleAndTheNextShowUnlocksIt) {
  UiRig rig;
  rig.StartScene();
  rig.gameplay->ShowScreen();
  rig.At(0.5);
  // Locking changes whether the button reacts and leaves its object active, so visibility alone
  // does not tell whether it can be pressed.
  rig.gameplay->DisableRestartButton();
  EXPECT_TRUE(rig.Active(kRestart));
  EXPECT_FALSE(rig.Button(kRestart).IsInteractable());
  rig.gameplay->ShowScreen();
  rig.At(0.98);
  EXPECT_FALSE(rig.Button(kRestart).IsInteractable());
  rig.At(1.0);
  EXPECT_TRUE(rig.Button(kRestart).IsInteractable());
}

}  // namespace
