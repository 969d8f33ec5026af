// The hand pointer overlay as a screen: shown, hidden and reset with the others.
#include <gtest/gtest.h>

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

TEST(CreativesHandTest, ReadsTheLiftedShadowOffsetAtEverySceneStart) {
  UiRig rig;
  rig.hand->handShadow->effectDistance = glm::vec2(6, -9);
  rig.ui->Initialize();
  EXPECT_EQ(rig.hand->handUpShadowDistance, glm::vec2(6, -9));
  EXPECT_EQ(UI_CreativesHand::handDownShadowDistance, glm::vec2(-1, -1));
}

}  // namespace
