// The title screen: what a standard and a bonus level show, the start tap, and hiding at any
// point of the tap-to-play animation.
#include <gtest/gtest.h>

#include "ui_rig.h"

using ui_test::Level;
using ui_test::UiRig;
using Currency = UIManager::CurrencyType;
using LevelType = LoadedLevelProperties::LevelType;

namespace {

constexpr const char* kTitle = "LaunchScreen/Title";
constexpr const char* kTapToPlay = "LaunchScreen/TapToPlay";
constexpr const char* kStart = "LaunchScreen/StartButton";
constexpr const char* kCurrency = "LaunchScreen/CurrencyAmount";

// The title and the total grow to full size within 0.3 s, while tap-to-play goes on to 1.05. From
// there its loop starts, reaching 0.95 after another 0.5 s, so it swings 0.05 to either side of
// its normal size.
TEST(LaunchScreenTest, AStandardLevelShowsTitleTapToPlayStartButtonAndTotal) {
  UiRig rig(Currency::Gems, 125);
  rig.StartScene();
  EXPECT_TRUE(rig.CanvasOn(*rig.launch));
  for (const char* element : {kTitle, kTapToPlay, kStart, kCurrency}) EXPECT_TRUE(rig.Active(element)) << element;
  EXPECT_EQ(rig.Text(kCurrency), "125 <sprite=1>");
  EXPECT_EQ(rig.Scale(kTitle), 0.0f) << "pops in from nothing";
  rig.At(0.3);
  EXPECT_FLOAT_EQ(rig.Scale(kTitle), 1.0f);
  EXPECT_FLOAT_EQ(rig.Scale(kCurrency), 1.0f);
  EXPECT_NEAR(rig.Scale(kTapToPlay), 1.05f, 1e-4f);
  rig.At(0.8);
  EXPECT_NEAR(rig.Scale(kTapToPlay), 0.95f, 1e-4f) << "breathing";
  EXPECT_TRUE(rig.launch->tapToPlayAnimationTween.IsActive());
}

// Invoking onClick runs the button's own listeners, so the test covers the whole way from the tap
// to the HUD appearing. The shrink takes about 0.25 s: the canvas is still on at 1.24 s and off at
// 1.26 s.
TEST(LaunchScreenTest, TheStartTapRemovesTheButtonAtOnceAndTheRestAfterTheShrink) {
  UiRig rig(Currency::Coins, 10);
  rig.StartScene();
  rig.At(1.0);
  rig.Button(kStart).onClick.Invoke();
  EXPECT_FALSE(rig.Active(kStart)) << "a second tap cannot start the level again";
  EXPECT_FALSE(rig.Active(kCurrency));
  EXPECT_TRUE(rig.Active(kTitle));
  EXPECT_TRUE(rig.CanvasOn(*rig.launch));
  EXPECT_TRUE(rig.CanvasOn(*rig.gameplay)) << "the HUD is shown";
  rig.At(1.24);
  EXPECT_TRUE(rig.CanvasOn(*rig.launch));
  rig.At(1.26);
  EXPECT_FALSE(rig.Active(kTitle));
  EXPECT_FALSE(rig.Active(kTapToPlay));
  EXPECT_FALSE(rig.CanvasOn(*rig.launch));
}

// HideScreen has nothing to shrink on a bonus level and leaves the canvas on, even after a full
// second. ResetScreen is the call that switches it off.
TEST(LaunchScreenTest, ABonusLevelShowsOnlyTheEmptyCanvasAndHidingDoesNothing) {
  UiRig rig(Currency::Coins, 10, Level(4, LevelType::Bonus));
  rig.StartScene();
  EXPECT_TRUE(rig.CanvasOn(*rig.launch));
  for (const char* element : {kTitle, kTapToPlay, kStart, kCurrency}) EXPECT_FALSE(rig.Active(element)) << element;
  rig.launch->HideScreen();
  rig.At(1.0);
  EXPECT_TRUE(rig.CanvasOn(*rig.launch)) << "stays up until the next reset";
  rig.launch->ResetScreen();
  EXPECT_FALSE(rig.CanvasOn(*rig.launch));
}

TEST(LaunchScreenTest, WithNoCurrencyTheTotalStaysHidden) {
  UiRig rig(Currency::None, 10);
  rig.StartScene();
  rig.At(0.5);
  EXPECT_TRUE(rig.Active(kTitle));
  EXPECT_FALSE(rig.Active(kCurrency));
}

// The hide at 0.1 s falls inside the 0.3 s intro, whose end would start the breathing loop. The
// intro must be stopped too, or the loop would start later on a hidden element.
TEST(LaunchScreenTest, HidingDuringTheIntroMeansTheBreathingNeverStarts) {
  UiRig rig;
  rig.StartScene();
  rig.At(0.1);
  rig.launch->HideScreen();
  rig.At(2.0);
  EXPECT_FALSE(rig.Active(kTapToPlay));
  EXPECT_FALSE(rig.launch->tapToPlayAnimationTween.IsActive());
  EXPECT_FALSE(rig.CanvasOn(*rig.launch));
}

TEST(LaunchScreenTest, HidingDuringTheBreathingStopsIt) {
  UiRig rig;
  rig.StartScene();
  rig.At(1.0);
  // The handle is copied before the hide so that the check follows the loop that was running,
  // whatever the member holds afterwards.
  const engine::Tween breathing = rig.launch->tapToPlayAnimationTween;
  rig.launch->HideScreen();
  EXPECT_FALSE(breathing.IsActive());
  rig.At(1.3);
  EXPECT_FALSE(rig.Active(kTapToPlay));
  EXPECT_FALSE(rig.launch->tapToPlayAnimationTween.IsActive());
}

// Nothing is allowed to finish here: the elements and the canvas go off in the same call, without
// a shrink. The wait until 1.0 s passes the moment at which the intro would have started the loop.
TEST(LaunchScreenTest, ResetHidesEverythingMidAnimation) {
  UiRig rig;
  rig.StartScene();
  rig.At(0.1);
  rig.launch->ResetScreen();
  for (const char* element : {kTitle, kTapToPlay, kStart, kCurrency}) EXPECT_FALSE(rig.Active(element)) << element;
  EXPECT_FALSE(rig.CanvasOn(*rig.launch));
  rig.At(1.0);
  EXPECT_FALSE(rig.launch->tapToPlayAnimationTween.IsActive()) << "the loop never starts after a reset";
}

// The label has finished popping in by 0.5 s, so its scale starts at 1. The bounce rises to 1.1 in
// 0.2 s and returns in another 0.2 s, giving the peak at 0.7 s and rest at 0.9 s.
TEST(LaunchScreenTest, ANewTotalBouncesTheLabel) {
  UiRig rig(Currency::Coins, 10);
  rig.StartScene();
  rig.At(0.5);
  GameManager::playerSavesData->Currency_Amount = 60;
  rig.ui->UpdateCurrencyAmountText();
  EXPECT_EQ(rig.Text(kCurrency), "60 <sprite=0>");
  rig.At(0.7);
  EXPECT_NEAR(rig.Scale(kCurrency), 1.1f, 1e-4f);
  rig.At(0.9);
  EXPECT_NEAR(rig.Scale(kCurrency), 1.0f, 1e-4f);
}

}  // namespace
