// The tutorial trigger shows the tap-to-step hint once, for 2.5 s, when a carrier's body part
// enters it, and ignores everything else.
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game/ui/tutorial_trigger.h"
#include "ui_rig.h"

using ui_test::UiRig;

namespace {

class TutorialTriggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.StartScene();
    trigger = rig.world
                  .Spawn(R"({ "name": "Tutorial Trigger", "layer": 2, "components": [
                      { "type": "BoxCollider", "isTrigger": true, "size": [6, 2, 0.5] }, { "type": "TutorialTrigger" } ] })")
                  .GetComponent<TutorialTrigger>();
  }
  // A weightless ball on the layer, already inside the trigger.
  void BodyEnters(int layer) {
    rig.world.Spawn(fmt::format(R"({{ "name": "Ball", "layer": {}, "components": [
        {{ "type": "Rigidbody", "useGravity": false }}, {{ "type": "SphereCollider", "radius": 0.2 }} ] }})",
                                layer));
  }
  bool HintShown() const { return rig.Active("GameplayScreen/TapToStep"); }

  UiRig rig;
  TutorialTrigger* trigger = nullptr;
};

TEST_F(TutorialTriggerTest, OnlyACarriersBodyPartShowsTheHint) {
  for (int layer : {0, 8, 11, 13}) {
    BodyEnters(layer);
    rig.At(0.1 * (layer + 1));
    EXPECT_FALSE(HintShown()) << "layer " << layer;
    EXPECT_FALSE(trigger->triggered) << "layer " << layer;
    EXPECT_TRUE(trigger->_trigger->enabled()) << "layer " << layer;
  }
}

TEST_F(TutorialTriggerTest, CarriersEnteringTogetherShowTheHintOnceForTwoAndAHalfSeconds) {
  BodyEnters(10);
  BodyEnters(10);
  rig.At(0.02);  // the overlap begins with the next physics step
  ASSERT_TRUE(HintShown());
  EXPECT_TRUE(trigger->triggered);
  EXPECT_FALSE(trigger->_trigger->enabled()) << "spent at the first carrier";
  rig.ResetClock();
  rig.At(2.48);
  EXPECT_TRUE(HintShown());
  rig.At(2.5);
  EXPECT_FALSE(HintShown());
  BodyEnters(10);
  rig.At(3.5);
  EXPECT_FALSE(HintShown()) << "the hint comes once a level";
}

TEST_F(TutorialTriggerTest, AReloadWithinTheHintKillsTheHideWithTheTrigger) {
  BodyEnters(10);
  rig.At(0.02);
  ASSERT_TRUE(HintShown());
  engine::DestroyImmediate(&trigger->gameObject());
  rig.ui->ResetAllScreens();  // the reload's reset hides the hint
  EXPECT_FALSE(HintShown());
  rig.gameplay->ShowTapToStep();  // the next level's own trigger shows it again
  rig.At(3.0);
  EXPECT_TRUE(HintShown()) << "the old trigger's hide died with it";
}

}  // namespace
