// One shipped carrier on the ground, without a bed: its brake, its walk switch, its step and its
// obstacle probe.
#include <memory>

#include <gtest/gtest.h>

#include "engine/content/assets.h"
#include "engine/content/template.h"
#include "engine/anim/humanoid.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/ik_manager.h"
#include "game/characters/player.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"
#include "support/test_game_context.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// The ground's top lies at y = 0 (centre -0.5, height 1). The settings object is shared with the
// game context, so a value a test changes through it is the value the carrier's code reads. The
// world is declared before the context that refers to it and so outlives it.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Content::SetRoot(BEDLAM_CONTENT_DIR);
    // Each test's own copy of the shipped settings.
    settings = std::make_shared<GameplaySettings>(*Assets::LoadOrThrow<GameplaySettings>("settings/gameplay_settings.json"));
    game.settings = settings;
    world.Spawn(R"({ "name": "Ground", "layer": 8, "transform": { "position": [0, -0.5, 0] },
                     "components": [ { "type": "BoxCollider", "size": [40, 1, 40] } ] })");
  }
  Player& SpawnCarrier() {
    carrier = &Instantiate(*Assets::LoadOrThrow<Template>("levels/parts/carrier.json"));
    return *carrier->GetComponent<Player>();
  }
  // The ice's top is also at y = 0 (-0.05 plus half of 0.1), level with the ground's, so what sets
  // the two apart under the carrier is the layer: 13 here, 8 for the ground.
  void SpawnIce() {
    world.Spawn(R"({ "name": "Ice", "layer": 13, "transform": { "position": [0, -0.05, 0] },
                     "components": [ { "type": "BoxCollider", "size": [4, 0.1, 4] } ] })");
  }

  TestWorld world;
  testing_support::TestGameContext game{world};
  std::shared_ptr<GameplaySettings> settings;
  GameObject* carrier = nullptr;
};

TEST_F(PlayerTest, ThePressReleasesTheBrakeAndTheReleaseAppliesItOverOneSecond) {
  Player& p = SpawnCarrier();
  ASSERT_FLOAT_EQ(p.stabilazer->drag(), 20.0f) << "a carrier stands braked";
  p.GameplayButtonDown();
  // 25 steps of 0.02 s are half of the one-second tween, so a drag of 20 has come down to 10; the
  // next 25 bring it to 0.
  world.FixedSteps(25);
  EXPECT_NEAR(p.stabilazer->drag(), 10.0f, 0.01f);
  world.FixedSteps(25);
  EXPECT_FLOAT_EQ(p.stabilazer->drag(), 0.0f);
  p.GameplayButtonUp();
  world.FixedSteps(50);
  EXPECT_FLOAT_EQ(p.stabilazer->drag(), 20.0f);
}

TEST_F(PlayerTest, OverIceTheReleaseKeepsTheDragWhereItWasButTheFinishBrakesAnyway) {
  SpawnIce();
  Player& p = SpawnCarrier();
  p.GameplayButtonDown();
  // 40 of the tween's 50 steps have run: 20 * (1 - 0.8) = 4.
  world.FixedSteps(40);  // the release tween stopped at 4
  p.GameplayButtonUp();
  world.FixedSteps(50);
  EXPECT_NEAR(p.stabilazer->drag(), 4.0f, 0.01f);
  p.GameplayButtonDown();  // a new press runs from the kept value
  // Half a second halves the 4 to 2: the tween takes its full second from whatever value it starts
  // at. At the first press's rate of 20 a second the drag would already be 0.
  world.FixedSteps(25);
  EXPECT_NEAR(p.stabilazer->drag(), 2.0f, 0.01f);
  // Still over the ice and with no release in between: this call brakes where the release above
  // did not.
  p.DragStab();
  world.FixedSteps(50);
  EXPECT_FLOAT_EQ(p.stabilazer->drag(), 20.0f);
}

TEST_F(PlayerTest, TheWalkStopsAtTheLowestSpeedAndAStopWithoutAWalkChangesNothing) {
  Player& p = SpawnCarrier();
  // The tap sets the step-walking legs without starting the walk, so a reset made by the StopWalk
  // below would show as a changed legs type.
  p.SingleTap(nullptr);
  EXPECT_EQ(p._ikManager->currentLegsIKType(), IKManager::LegsIKType::StepsWalking);
  p.StopWalk();
  EXPECT_EQ(p._ikManager->currentLegsIKType(), IKManager::LegsIKType::StepsWalking) << "not walking: no reset";
  p.StartWalk();
  EXPECT_TRUE(p.walkAnimationIsOn);
  EXPECT_TRUE(p.animCharAnimator->GetBool(GameManager::HASH_ANIM_Walk));
  EXPECT_EQ(p._ikManager->currentLegsIKType(), IKManager::LegsIKType::NormalWalking);
  // The limit itself counts as a stop: 0.01 above the lowest speed the walk goes on, at exactly
  // the lowest it ends.
  p.SetWalkAnimationSpeed(settings->speedMinMax.x + 0.01f);
  EXPECT_TRUE(p.walkAnimationIsOn);
  EXPECT_FLOAT_EQ(p.animCharAnimator->GetFloat(GameManager::HASH_ANIM_WalkSpeed), settings->speedMinMax.x + 0.01f);
  p.SetWalkAnimationSpeed(settings->speedMinMax.x);
  EXPECT_FALSE(p.walkAnimationIsOn);
  EXPECT_FALSE(p.animCharAnimator->GetBool(GameManager::HASH_ANIM_Walk));
}

TEST_F(PlayerTest, AStepLiftsTheLegsInTurnAndCarriesTheStabiliserInWholeFixedSteps) {
  Player& p = SpawnCarrier();
  world.FixedSteps(5);
  const float startZ = p.stabilazer->position().z;
  int firstCalls = 0, secondCalls = 0;
  p.SingleTap([&] { ++firstCalls; });
  // The field reads Right after the tap that lifts the left leg, and the second tap turns it back
  // to Left.
  EXPECT_EQ(p.currentUpLegType, Player::UpLegType::Right) << "the first step lifts the left leg";
  world.FixedSteps(3);
  p.SingleTap([&] { ++secondCalls; });  // within the push: a new leg, no second push
  EXPECT_EQ(p.currentUpLegType, Player::UpLegType::Left);
  world.FixedSteps(60);
  // 0.35 s in 0.02 s steps is 18 moves of 1.2 u/s.
  EXPECT_NEAR(p.stabilazer->position().z - startZ, 18 * settings->ragdollStepForce * 0.02f, 1e-4f);
  EXPECT_EQ(firstCalls, 0) << "a newer tap replaced the callback";
  EXPECT_EQ(secondCalls, 1);
  // Changed on the shared settings while the carrier is alive, so the next tap has to read the
  // time afresh.
  settings->ragdollStepTime = 0.0f;
  const float before = p.stabilazer->position().z;
  p.SingleTap(nullptr);
  world.FixedSteps(30);
  EXPECT_FLOAT_EQ(p.stabilazer->position().z, before) << "no push time, no push";
}

TEST_F(PlayerTest, AStepPinsTheLiftedFootToItsPathAndTheHandsToTheirTargetsUntilTheIKIsOff) {
  Player& p = SpawnCarrier();
  world.FixedSteps(10);
  IKManager& ik = *p._ikManager;
  engine::Transform& leftFoot = *p.animCharAnimator->GetBoneTransform(engine::HumanBone::LeftFoot);
  engine::Transform& leftHand = *p.animCharAnimator->GetBoneTransform(engine::HumanBone::LeftHand);
  // The far hand reaches almost its whole arm's length: a few centimetres short at most.
  EXPECT_LT(glm::length(leftHand.position() - ik.leftHandTargetTransform->position()), 0.05f) << "the hand holds its point";
  p.SingleTap(nullptr);
  float worst = 0.0f, highest = 0.0f;
  // Sampling after each single step catches a foot that leaves the path for just one step. The
  // height is kept as well, because a foot and a path that both stayed on the ground would pass
  // the distance check.
  for (int step = 0; step < 15; ++step) {
    world.FixedSteps(1);
    worst = std::max(worst, glm::length(leftFoot.position() - ik.leftLegPath->transform().position()));
    highest = std::max(highest, leftFoot.position().y);
  }
  EXPECT_LT(worst, 0.03f) << "the lifted foot rides its stepping path";
  EXPECT_GT(highest, 0.2f) << "and is lifted along it";
  ik.DisableIK();
  world.FixedSteps(5);
  // The limit is twice the 0.05 allowed above, so a hand still held to its target cannot pass.
  EXPECT_GT(glm::length(leftHand.position() - ik.leftHandTargetTransform->position()), 0.1f) << "the animation's own pose";
}

TEST_F(PlayerTest, AnObstacleInThePathRaisesTheWalkBlendAtOnePerSecond) {
  Player& p = SpawnCarrier();
  // A low bar across the path, its top at 0.45: the curve gives 1 there.
  world.Spawn(R"({ "name": "Bar", "layer": 11, "transform": { "position": [0, 0.2, 0.45] },
                   "components": [ { "type": "BoxCollider", "size": [3, 0.5, 0.2] } ] })");
  world.FixedSteps(25);
  // 25 steps at one per second give 0.5; the tolerance allows for one step of 0.02 more or less.
  EXPECT_NEAR(p.walkAnimationPercent(), 0.5f, 0.021f);
  // 65 steps in all are 1.3 s, so the blend has to stop at 1 and not run on to 1.3.
  world.FixedSteps(40);
  EXPECT_FLOAT_EQ(p.walkAnimationPercent(), 1.0f);
  EXPECT_FLOAT_EQ(p.animCharAnimator->GetFloat(GameManager::HASH_ANIM_WalkAnimation), 1.0f);
}

TEST_F(PlayerTest, InTheSingleTapSchemeTheProbeLeavesTheBlendAlone) {
  // Set before the carrier is spawned, so it holds from its first step. The bar and the 25 steps
  // are those that bring the blend to 0.5 in the test above.
  settings->controlType = GameplaySettings::ControlType::TapHold_Plus_SingleTap;
  Player& p = SpawnCarrier();
  world.Spawn(R"({ "name": "Bar", "layer": 11, "transform": { "position": [0, 0.2, 0.45] },
                   "components": [ { "type": "BoxCollider", "size": [3, 0.5, 0.2] } ] })");
  world.FixedSteps(25);
  EXPECT_FLOAT_EQ(p.walkAnimationPercent(), 0.0f);
}

}  // namespace
