// The hand pointer overlay as a screen: shown, hidden and reset with the others; pressing and
// lifting at a screen point; fed by the pointer while its feed is switched on.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "game/ui/creatives_hand_pointer_feed.h"
#include "ui_rig.h"

using ui_test::UiRig;

namespace {

TEST(CreativesHandTest, FadesInFullyAndOutBeforeItsCanvasGoesOff) {
  UiRig rig;
  rig.StartScene();
  engine::Image& hand = *rig.hand->handImage;
  rig.hand->ShowScreen();
  EXPECT_TRUE(rig.CanvasOn(*rig.hand));
  EXPECT_TRUE(hand.gameObject().activeSelf());
  // The alpha must be zero straight after the call, before a frame has run, so the hand cannot
  // flash at its template alpha.
  EXPECT_EQ(hand.color.a, 0.0f);
  rig.At(0.3);
  EXPECT_FLOAT_EQ(hand.color.a, 1.0f) << "a full fade in, whatever alpha the template gave it";
  rig.hand->HideScreen();
  rig.At(0.42);
  EXPECT_NEAR(hand.color.a, 0.6f, 1e-4f);
  EXPECT_TRUE(rig.CanvasOn(*rig.hand));
  rig.At(0.6);
  EXPECT_EQ(hand.color.a, 0.0f);
  EXPECT_FALSE(rig.CanvasOn(*rig.hand));
  EXPECT_TRUE(hand.gameObject().activeSelf()) << "only the canvas goes off";
}

// The reset comes 0.1 s into the fade in, while the tween is still running. The tween has to be
// stopped as well as the hand hidden, or it would go on writing the alpha. Unlike HideScreen, the
// reset also deactivates the hand's own object.
TEST(CreativesHandTest, ResetStopsTheFadeAndHidesTheHand) {
  UiRig rig;
  rig.StartScene();
  rig.hand->ShowScreen();
  rig.At(0.1);
  rig.ui->ResetAllScreens();
  EXPECT_FALSE(rig.hand->handImage->gameObject().activeSelf());
  EXPECT_FALSE(rig.CanvasOn(*rig.hand));
  EXPECT_FALSE(rig.hand->handShowAnimationTween.IsActive());
}

// The lifted offset is sampled from the shadow component by Initialize, so the value set on the
// component beforehand is the one kept. The pressed offset is a fixed constant of the class.
TEST(CreativesHandTest, ReadsTheLiftedShadowOffsetAtEverySceneStart) {
  UiRig rig;
  rig.hand->handShadow->effectDistance = glm::vec2(6, -9);
  rig.ui->Initialize();
  EXPECT_EQ(rig.hand->handUpShadowDistance, glm::vec2(6, -9));
  EXPECT_EQ(UI_CreativesHand::handDownShadowDistance, glm::vec2(-1, -1));
}

// Screen pixels of 1080 x 1920 over a canvas of 720 x 1280 units.
class HandOnTallScreen : public ::testing::Test {
 protected:
  // Both sizes are set before the scene starts, and one layout pass runs so that the canvas size
  // is current when a tap is converted. 1080 / 720 and 1920 / 1280 are both 1.5, so one factor
  // serves both axes. The clock is then reset so that the tests count from zero.
  void SetUp() override {
    engine::Screen::SetSize(1080, 1920);
    rig.hand->gameObject().GetComponent<engine::Canvas>()->referenceResolution = glm::vec2(720, 1280);
    rig.StartScene();
    rig.At(0.02);  // one layout pass
    rig.ResetClock();
  }
  // The screen size is static and outlives the fixture, so it is put back for the tests that run
  // afterwards.
  void TearDown() override { engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight); }

  engine::Image& hand() const { return *rig.hand->handImage; }
  float scale() const { return hand().transform().localScale().x; }
  glm::vec2 shadow() const { return rig.hand->handShadow->effectDistance; }
  glm::vec2 position() const { return hand().rectTransform()->anchoredPosition; }

  UiRig rig;
};

// The point (540, 960) divided by 1.5 gives (360, 640) in canvas units. The press begins 0.1 s
// after the tap and is complete by 0.3 s, with the hand at 0.7 of its size and the shadow drawn
// in.
TEST_F(HandOnTallScreen, PressesAtTheScreenPointInCanvasUnitsThenLiftsAndFades) {
  ASSERT_EQ(rig.hand->gameObject().GetComponent<engine::Canvas>()->size(), glm::vec2(720, 1280));
  // Taken before the tap, because the press overwrites the shadow's distance and the lift has to
  // bring this value back.
  const glm::vec2 lifted = rig.hand->handUpShadowDistance;
  rig.hand->TapDown(glm::vec2(540, 960));
  EXPECT_EQ(position(), glm::vec2(360, 640));
  EXPECT_TRUE(rig.CanvasOn(*rig.hand));
  rig.At(0.08);
  EXPECT_EQ(scale(), 1.0f) << "the press comes 0.1 s after the hand appears";
  rig.At(0.18);
  EXPECT_LT(scale(), 1.0f);
  rig.At(0.3);
  EXPECT_FLOAT_EQ(scale(), 0.7f);
  EXPECT_EQ(shadow(), UI_CreativesHand::handDownShadowDistance);
  EXPECT_FLOAT_EQ(hand().color.a, 1.0f);

  // From here times count from the release. The lift is over by 0.16 s, just after the fade out
  // starts at 0.15 s, and a fade of 0.3 s is done by 0.45 s.
  rig.ResetClock();
  rig.hand->TapUp();
  EXPECT_FLOAT_EQ(scale(), 0.7f);
  rig.At(0.14);
  EXPECT_FLOAT_EQ(hand().color.a, 1.0f) << "the fade out waits 0.15 s after the release";
  rig.At(0.16);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  EXPECT_EQ(shadow(), lifted);
  EXPECT_LT(hand().color.a, 1.0f);
  rig.At(0.5);
  EXPECT_EQ(hand().color.a, 0.0f);
  EXPECT_FALSE(rig.CanvasOn(*rig.hand));
}

// The release at 0.06 s falls before the press due at 0.1 s. That press must be dropped, or it
// would pull the scale down while the lift raises it. The fade out then waits its 0.15 s and
// starts at about 0.21 s, from the alpha reached so far.
TEST_F(HandOnTallScreen, AReleaseBeforeThePressCancelsItAndFadesOutFromWhereTheFadeInStood) {
  rig.hand->TapDown(glm::vec2(100, 200));
  rig.At(0.06);
  const float reached = hand().color.a;
  ASSERT_GT(reached, 0.0f);
  ASSERT_LT(reached, 1.0f);
  rig.hand->TapUp();
  EXPECT_FLOAT_EQ(scale(), 0.7f) << "the release starts from the pressed scale at once";
  rig.At(0.12);
  EXPECT_FLOAT_EQ(hand().color.a, reached) << "the fade in stopped where it was";
  rig.At(0.24);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  EXPECT_LT(hand().color.a, reached);
  rig.At(0.6);
  EXPECT_EQ(hand().color.a, 0.0f);
  EXPECT_FALSE(rig.CanvasOn(*rig.hand));
}

// Queued input takes effect when the rig next advances, so each event is followed by rig.At before
// its result is checked.
TEST_F(HandOnTallScreen, ThePointerMovesTheHandOnlyWhileTheFeedIsOnAndTheHKeySwitchesIt) {
  CreativesHandPointerFeed& feed = *rig.hand->gameObject().GetComponent<CreativesHandPointerFeed>();
  ASSERT_FALSE(feed.followPointer) << "off unless switched on";
  auto pointer = [](engine::PointerEvent::Type type, glm::vec2 at) {
    engine::PointerEvent e;
    e.type = type;
    e.position = at;
    engine::Input::QueuePointer(e);
  };
  pointer(engine::PointerEvent::Type::Down, glm::vec2(300, 600));
  rig.At(0.1);
  EXPECT_FALSE(rig.CanvasOn(*rig.hand));
  // Ends the ignored gesture, so that the later Down is a fresh press made with the feed on.
  pointer(engine::PointerEvent::Type::Up, glm::vec2(300, 600));
  rig.At(0.2);

  engine::Input::QueueKey(engine::Key::H, true);
  rig.At(0.22);
  // The key's release is handled during the next advance, and the hand still follows afterwards:
  // the press of the key switches the feed, its release does not.
  engine::Input::QueueKey(engine::Key::H, false);
  ASSERT_TRUE(feed.followPointer);
  pointer(engine::PointerEvent::Type::Down, glm::vec2(300, 600));
  rig.At(0.5);
  EXPECT_TRUE(rig.CanvasOn(*rig.hand));
  // (300, 600) in pixels divided by 1.5 is (200, 400) in canvas units.
  EXPECT_EQ(position(), glm::vec2(200, 400));
  EXPECT_FLOAT_EQ(scale(), 0.7f);
  pointer(engine::PointerEvent::Type::Up, glm::vec2(300, 600));
  rig.At(1.2);
  EXPECT_FALSE(rig.CanvasOn(*rig.hand)) << "lifted and faded out";
}

}  // namespace
