// The victim thrown off a bed: onto the ground it gets up angry and frightens everyone, into the
// water it falls in, treads water and keeps its head up. A small level records what the hips
// report and reacts as the standard level does (getting up on the first ground contact, the water
// reactions on the first water contact).
#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tweens.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/get_up_blender.h"
#include "game/characters/player.h"
#include "game/characters/spectator.h"
#include "game/characters/stratcher.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"
#include "game/level/level_logic.h"
#include "game/victim/victim.h"
#include "game/victim/victim_ragdoll.h"
#include "game/water/water_trigger.h"
#include "support/recording_audio_sink.h"
#include "support/test_game_context.h"
#include "support/test_world.h"
#include "game/victim/recording_level.h"

using testing_support::TestWorld;

BEDLAM_REGISTER_COMPONENT(RecordingLevel);

namespace {

// Ground (layer 8) for x below 2, the water from x 2 to 14 (surface at 0, floor 1.6 down), a
// kinematic bed at the origin with the victim on it, a carrier and a spectator whose animators
// are off so that their triggers stay set.
// The bed is held to the world by a fixed joint: a bed is let go 0.2 s after the level starts.
const char* kLevel = R"({ "name": "Level", "components": [ { "type": "RecordingLevel" } ],
  "children": [
    { "name": "Ground", "layer": 8, "transform": { "position": [-2, -0.5, 0] },
      "components": [ { "type": "BoxCollider", "size": [8, 1, 8] } ] },
    { "template": "levels/parts/water.json", "name": "Water", "transform": { "position": [8, 0, 0] } },
    { "name": "Bed", "transform": { "position": [0, 1, 0] },
      "components": [ { "type": "Rigidbody", "isKinematic": true }, { "type": "BoxCollider", "size": [0.95, 0.12, 2.3] },
                      { "type": "FixedJoint" }, { "type": "Stratcher" } ] },
    { "template": "characters/victim.json", "name": "Victim", "transform": { "position": [0, 1.06, 0] },
      "overrides": { "Ragdoll/Hips/Spine": { "components": { "ConfigurableJoint": {
        "angularYZDrive": { "positionSpring": 100, "positionDamper": 5 } } } } } },
    { "name": "Carrier", "transform": { "position": [-3, 0, 0] },
      "components": [ { "type": "Animator", "controller": "anim/carrier_ragdoll_controller.json", "enabled": false },
                      { "type": "Player", "ragdollCharAnimator": "#Carrier:Animator" } ] },
    { "name": "Spectator", "transform": { "position": [-3, 0, 3] },
      "components": [ { "type": "Animator", "controller": "anim/spectator_controller.json", "enabled": false },
                      { "type": "Spectator" } ] } ] })";

class VictimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_shared<GameplaySettings>();
    game.settings = settings;
    world.Spawn(kLevel);
    level = dynamic_cast<RecordingLevel*>(LevelLogic::Instance.get());
    ASSERT_NE(level, nullptr);
    victim = level->_victim().get();
    ASSERT_NE(victim, nullptr);
    ragdoll = victim->_victimRagdoll.get();
    ASSERT_NE(ragdoll, nullptr);
    Stratcher& bed = *level->_stratcher();
    if (!bed._rigidbody) bed._rigidbody = bed.gameObject().GetComponent<engine::Rigidbody>();
    player = level->players().at(0).get();
    spectator = level->spectators().at(0).get();
  }

  // Asleep on the bed, held to it, then thrown with a velocity for every body (x is scaled).
  void SettleAndThrow(const glm::vec3& velocity) {
    world.Seconds(1.0);
    victim->CreateJointToBed();
    ASSERT_TRUE(victim->jointToBed);
    world.Seconds(0.5);
    for (auto& body : ragdoll->ragdollRigidbodies) {
      body->SetVelocity(velocity);
      body->SetAngularVelocity(glm::vec3(0.0f));
    }
    victim->ThrowVictim();
    thrownAt = engine::Time::time();
  }
  // Steps one fixed step per frame until the condition holds or the time runs out; returns the
  // game time at which it first held, or -1.
  template <class Fn>
  double StepUntil(Fn&& condition, double seconds) {
    const int frames = int(seconds / 0.02 + 0.5);
    for (int i = 0; i < frames; ++i) {
      world.Frames(1, 0.02f);
      if (condition()) return engine::Time::time();
    }
    return -1.0;
  }

  TestWorld world;
  testing_support::TestGameContext game{world};
  std::shared_ptr<GameplaySettings> settings;
  RecordingLevel* level = nullptr;
  Victim* victim = nullptr;
  VictimRagdoll* ragdoll = nullptr;
  Player* player = nullptr;
  Spectator* spectator = nullptr;
  double thrownAt = 0.0;
};

TEST_F(VictimTest, OnTheGroundItGetsUpOnceStillThenThePhaseChangesAndEveryoneTakesFright) {
  EXPECT_TRUE(victim->sleepParticles->isPlaying());
  SettleAndThrow({0.3f, 3.0f, 0.0f});
  ASSERT_TRUE(victim->jointToBed);
  EXPECT_FALSE(victim->jointToBed->connected()) << "let go of the bed at once";
  world.Frames(1, 0.02f);
  EXPECT_FALSE(victim->jointToBed) << "and the joint is gone";
  EXPECT_FALSE(victim->sleepParticles->isPlaying());

  GetUpBlender& blender = *victim->ragdollBlender;
  const double gotUp = StepUntil([&] { return blender.state() != GetUpBlender::RagdollState::ragdolled; }, 8.0);
  ASSERT_GT(gotUp, 0.0) << "the victim got up";
  EXPECT_GE(level->groundCalls, 1);
  EXPECT_LT(level->waterCalls, 1);
  const double switched = blender.ragdollingEndTime;
  EXPECT_GE(switched - thrownAt, 1.0) << "never before the first second";
  EXPECT_LE(glm::length(ragdoll->ragdollHips->velocity()), 0.1f + 1e-4f);
  std::vector<engine::Collider*> colliders;
  ragdoll->gameObject().GetComponentsInChildren(colliders);
  for (auto* c : colliders) EXPECT_FALSE(c->enabled());

  const double phase = StepUntil([&] { return level->CurrentCameraState == LevelLogic::CameraState::VictimGotUp; }, 1.0);
  EXPECT_NEAR(phase - switched, 0.5, 0.021);
  auto frightened = [&] {
    return player->ragdollCharAnimator->IsTriggerSet(GameManager::HASH_ANIM_Fear) &&
           spectator->_animator->IsTriggerSet(GameManager::HASH_ANIM_Fear);
  };
  EXPECT_FALSE(frightened());
  const double fright = StepUntil(frightened, 3.0);
  EXPECT_NEAR(fright - switched, 2.5, 0.021);

  // Standing angry, the head well above the hips, the looks cycling.
  world.Seconds(6.0);
  engine::Animator& animator = *victim->ragdollCharAnimator;
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Angry"));
  engine::Transform* head = animator.GetBoneTransform(engine::HumanBone::Head);
  EXPECT_GT(head->position().y, 1.4f) << "standing";
  EXPECT_FLOAT_EQ(animator.GetFloat(GameManager::HASH_ANIM_AngryVariation), victim->angryAnimationVariant);
  std::printf("[ measured ] ground: got up %.2f s after the throw, head at %.2f\n", switched - thrownAt,
              head->position().y);
}

// The throw and the landing both ask the victim to get up, and a late landing may ask again once it
// stands: there is one get-up and one fright a level.
TEST_F(VictimTest, ItGetsUpOnlyOnceHoweverOftenItIsAsked) {
  SettleAndThrow({0.3f, 3.0f, 0.0f});
  victim->StandUpVictim();  // asked again in flight
  auto frightened = [&] { return player->ragdollCharAnimator->IsTriggerSet(GameManager::HASH_ANIM_Fear); };
  ASSERT_GT(StepUntil(frightened, 12.0), 0.0) << "the carrier took fright";
  // Each fright sets the trigger anew: cleared here, a second fright would show.
  world.Seconds(3.0);
  player->ragdollCharAnimator->ResetTrigger(GameManager::HASH_ANIM_Fear);
  EXPECT_FALSE(frightened()) << "one fright from the two asks in flight";
  victim->StandUpVictim();  // and asked again once it stands
  EXPECT_LT(StepUntil(frightened, 8.0), 0.0) << "a second get-up frightened the carrier again";
}

TEST_F(VictimTest, InTheWaterItFallsInThenTreadsWithItsDrivesBackAndItsHeadHeldAtTheSurface) {
  for (const auto& joint : ragdoll->joints) {
    EXPECT_EQ(joint->angularXDrive().positionSpring, 0.0f) << "limp on the bed";
    EXPECT_EQ(joint->angularYZDrive().positionSpring, 0.0f);
  }
  const float authoredPull = ragdoll->waterUpForceCoeff;
  ASSERT_GT(authoredPull, 1.0f) << "the pull grows from 1 to the authored value";
  SettleAndThrow({3.5f, 5.0f, 0.0f});
  const double entered = StepUntil([&] { return level->waterCalls > 0; }, 3.0);
  ASSERT_GT(entered, 0.0);
  EXPECT_LT(level->firstWater - thrownAt, 2.0) << "reached the water within 2 s";
  EXPECT_TRUE(level->fallInWaterAtEntry);
  EXPECT_TRUE(victim->ragdollEnteredWater);
  EXPECT_TRUE(victim->animCharAnimator->gameObject().activeInHierarchy());
  EXPECT_TRUE(ragdoll->inWater);

  // Drives: both from the authored X drive (the spine's YZ drive was authored softer).
  for (const auto& entry : ragdoll->defaultJointsDrives()) {
    EXPECT_EQ(entry._joint->angularXDrive().positionSpring, entry._jointDrive.positionSpring);
    EXPECT_EQ(entry._joint->angularYZDrive().positionSpring, entry._jointDrive.positionSpring);
    EXPECT_EQ(entry._joint->angularYZDrive().positionDamper, entry._jointDrive.positionDamper);
    EXPECT_GT(entry._jointDrive.positionSpring, 100.0f);
    EXPECT_EQ(entry._joint->angularXMotion(), engine::ConfigurableJointMotion::Free);
    EXPECT_EQ(entry._joint->angularYMotion(), engine::ConfigurableJointMotion::Free);
    EXPECT_EQ(entry._joint->angularZMotion(), engine::ConfigurableJointMotion::Free);
  }
  for (const auto& body : ragdoll->ragdollRigidbodies) {
    EXPECT_FLOAT_EQ(body->drag(), 8.0f);
    EXPECT_FLOAT_EQ(body->angularDrag(), 10.0f);
  }

  const double pushed = StepUntil([&] { return ragdoll->swimUp; }, 2.0);
  EXPECT_NEAR(pushed - level->firstWater, 1.5, 0.021);
  // Within what the pull gains in one fixed step of its ramp (at least 0.3).
  const float oneStep = std::max(0.3f, (authoredPull - 1.0f) * 0.02f / 1.5f + 1e-3f);
  EXPECT_NEAR(ragdoll->waterUpForceCoeff, 1.0f, oneStep);
  // The pull grows linearly to its authored value from 1.5 s to 3 s in the water, then stays.
  StepUntil([&] { return engine::Time::time() >= level->firstWater + 2.25 - 1e-6; }, 1.0);
  EXPECT_NEAR(ragdoll->waterUpForceCoeff, 0.5f * (1.0f + authoredPull), oneStep);
  StepUntil([&] { return engine::Time::time() >= level->firstWater + 3.0 + 1e-6; }, 1.0);
  EXPECT_FLOAT_EQ(ragdoll->waterUpForceCoeff, authoredPull);
  engine::Animator& copy = *victim->animCharAnimator;
  auto treading = [&] {
    return copy.GetCurrentAnimatorStateInfo(0).IsName("Treading") || copy.GetNextAnimatorStateInfo(0).IsName("Treading");
  };
  const double treads = StepUntil(treading, 3.0);
  EXPECT_NEAR(treads - level->firstWater, 4.0, 0.021);

  // From 5 s in the water on, the head's centre of mass stays near 0.2 above the surface.
  world.Seconds(level->firstWater + 5.0 - engine::Time::time(), 0.02f);
  const float target = WaterTrigger::waterTopLevel() + 0.2f;
  float worst = 0.0f;
  for (int i = 0; i < 150; ++i) {
    world.Frames(1, 0.02f);
    worst = std::max(worst, std::abs(ragdoll->_ragdollHead->worldCenterOfMass().y - target));
  }
  EXPECT_LT(worst, 0.3f);
  EXPECT_EQ(victim->ragdollBlender->state(), GetUpBlender::RagdollState::ragdolled) << "never gets up in water";
  EXPECT_NE(level->CurrentCameraState, LevelLogic::CameraState::VictimGotUp);
  std::printf("[ measured ] water: entered %.2f s after the throw; head within %.3f of 0.2 above the surface\n",
              level->firstWater - thrownAt, worst);
}

TEST_F(VictimTest, AVictimThatFallsOffTheBedBeforeAnyThrowGetsUpThroughTheGroundContactAlone) {
  // Tipped off: the bed is moved away from under it.
  world.Seconds(0.5);
  level->_stratcher()->gameObject().GetComponent<engine::FixedJoint>()->SetEnabled(false);
  level->_stratcher()->transform().SetPosition({0, 1, 5});
  GetUpBlender& blender = *victim->ragdollBlender;
  const double gotUp = StepUntil([&] { return blender.state() != GetUpBlender::RagdollState::ragdolled; }, 8.0);
  ASSERT_GT(gotUp, 0.0);
  EXPECT_GE(blender.ragdollingEndTime - level->firstGround, 1.0 - 1e-6);
}

TEST_F(VictimTest, AVictimThatReachesWaterBeforeComingToRestNeverGetsUp) {
  // The ground contact starts a wait; the water entry before it ends cancels the getting-up.
  SettleAndThrow({3.5f, 5.0f, 0.0f});
  victim->StandUpVictim();
  world.Seconds(8.0);
  EXPECT_GT(level->waterCalls, 0);
  EXPECT_EQ(victim->ragdollBlender->state(), GetUpBlender::RagdollState::ragdolled);
  EXPECT_FALSE(player->ragdollCharAnimator->IsTriggerSet(GameManager::HASH_ANIM_Fear));
}

TEST_F(VictimTest, TheThrowScalesOnlyTheXVelocityOfEveryBody) {
  world.Seconds(1.0);
  for (auto& body : ragdoll->ragdollRigidbodies) body->SetVelocity({1.5f, 2.0f, -0.5f});
  ragdoll->ragdollRigidbodies[1]->SetVelocity({0.0f, 2.0f, -0.5f});
  ragdoll->ThrowVictim();
  for (std::size_t i = 0; i < ragdoll->ragdollRigidbodies.size(); ++i) {
    const glm::vec3 v = ragdoll->ragdollRigidbodies[i]->velocity();
    EXPECT_FLOAT_EQ(v.x, i == 1 ? 0.0f : 1.5f * settings->victimRagdollThrowVelocityScale);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
    EXPECT_FLOAT_EQ(v.z, -0.5f);
  }
}

TEST_F(VictimTest, StandingAngryTheLookChangesAfterTwoToFiveSecondsAndReachesTheRagdollsAnimator) {
  SettleAndThrow({0.3f, 3.0f, 0.0f});
  GetUpBlender& blender = *victim->ragdollBlender;
  ASSERT_GT(StepUntil([&] { return blender.state() != GetUpBlender::RagdollState::ragdolled; }, 8.0), 0.0);
  const double gotUp = blender.ragdollingEndTime;
  // Each change is a one-second tween to 0 or 1: seen from the frames, the look first moves
  // between 2 and 5 s after getting up, stays within 0..1, and the animator shows it.
  double firstMove = -1.0;
  float lowest = 0.0f, highest = 0.0f;
  for (int i = 0; i < 1500; ++i) {
    world.Frames(1, 0.02f);
    const float v = victim->angryAnimationVariant;
    if (firstMove < 0.0 && v != 0.0f) firstMove = engine::Time::time() - gotUp;
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    ASSERT_FLOAT_EQ(victim->ragdollCharAnimator->GetFloat(GameManager::HASH_ANIM_AngryVariation), v);
  }
  ASSERT_GT(firstMove, 0.0) << "the look changed within 30 s";
  EXPECT_GE(firstMove, 2.0);
  EXPECT_LE(firstMove, 11.0) << "at most two waits of 5 s and a tween to where it was";
  EXPECT_GE(lowest, 0.0f);
  EXPECT_LE(highest, 1.0f);
  EXPECT_FLOAT_EQ(highest, 1.0f) << "a tween to 1 ran to its end";
}

TEST_F(VictimTest, ALevelGoneWhileTheVictimGetsUpLeavesNothingPendingBehind) {
  SettleAndThrow({0.3f, 3.0f, 0.0f});
  GetUpBlender& blender = *victim->ragdollBlender;
  ASSERT_GT(StepUntil([&] { return blender.state() != GetUpBlender::RagdollState::ragdolled; }, 8.0), 0.0);
  world.Seconds(0.2, 0.02f);
  // The fright, the phase change and the angry loop are pending; the next level replaces this one.
  ASSERT_GE(engine::Tweens::activeCount(), 2u);
  engine::DestroyImmediate(&level->gameObject());
  world.Frames(1, 0.02f);
  EXPECT_EQ(engine::Tweens::activeCount(), 0u);
  EXPECT_EQ(engine::Sequences::runningCount(), 0u);
  world.Seconds(6.0, 0.02f);  // and nothing reaches into the destroyed victim later
}

TEST(VictimRagdollTest, JointsWithoutABoneAreWarnedOnceEachAndLeftOutWhileTheOthersFollowTheCopy) {
  TestWorld world;
  engine::Log::Capture log;
  // The copy is searched from its spine down: the six leg joints find no bone.
  engine::GameObject& v = world.Spawn(R"({ "template": "characters/victim.json", "name": "Victim",
      "overrides": { "Ragdoll": { "components": { "VictimRagdoll": { "_animatedCharacter": "#Animated/Hips/Spine" } } },
                     "Animated/Hips/Spine/Chest/LeftUpperArm": { "transform": { "rotation": [0, 0, -60] } } } })");
  int warnings = 0;
  for (const auto& w : log.Warnings()) warnings += w == "BONE WAS NOT FOUND!!!";
  EXPECT_EQ(warnings, 6);
  VictimRagdoll& ragdoll = *v.GetComponentInChildren<VictimRagdoll>();
  std::size_t leg = 0, arm = 0;
  for (std::size_t i = 0; i < ragdoll.joints.size(); ++i) {
    if (ragdoll.joints[i]->gameObject().name() == "LeftLowerLeg") leg = i;
    if (ragdoll.joints[i]->gameObject().name() == "LeftUpperArm") arm = i;
  }
  EXPECT_FALSE(ragdoll.animatedBones[leg]);
  ASSERT_TRUE(ragdoll.animatedBones[arm]);
  ragdoll.VictimEnteredWater();
  world.FixedSteps(1);
  const glm::quat identity(1, 0, 0, 0);
  EXPECT_EQ(ragdoll.joints[leg]->targetRotation(), identity);
  EXPECT_NE(ragdoll.joints[arm]->targetRotation(), identity) << "the arm follows the copy's raised arm";
}

struct LayerCase {
  const char* name;
  int layer;
  bool trigger;
  int ground;
  int water;
};

class HipsContactTest : public ::testing::TestWithParam<LayerCase> {};

TEST_P(HipsContactTest, TheHipsReportGroundPropsAndIceAsGroundAndAWaterTriggerAsWaterEveryTime) {
  const LayerCase c = GetParam();
  TestWorld world;
  testing_support::TestGameContext game(world);
  world.Spawn(fmt::format(R"({{ "name": "Level", "components": [ {{ "type": "RecordingLevel" }} ],
      "children": [
        {{ "name": "Below", "layer": {}, "transform": {{ "position": [0, -0.5, 0] }},
          "components": [ {{ "type": "BoxCollider", "size": [4, 1, 4], "isTrigger": {} }} ] }},
        {{ "name": "Hips", "transform": {{ "position": [0, 0.6, 0] }},
          "components": [ {{ "type": "Rigidbody" }}, {{ "type": "BoxCollider", "size": [0.3, 0.2, 0.2] }},
                          {{ "type": "VictimHipsCollision" }} ] }} ] }})",
                          c.layer, c.trigger ? "true" : "false"));
  auto* level = dynamic_cast<RecordingLevel*>(LevelLogic::Instance.get());
  level->reacts = false;
  engine::Rigidbody& hips = *world.scene().Find("Hips")->GetComponent<engine::Rigidbody>();
  world.Seconds(1.0);
  // Lifted and dropped again: a second contact, a second report.
  hips.transform().SetPosition({0, 0.6, 0});
  hips.SetVelocity(glm::vec3(0.0f));
  if (c.trigger) hips.transform().SetPosition({0, 3, 0});
  world.FixedSteps(2);
  hips.transform().SetPosition({0, 0.6, 0});
  world.Seconds(1.0);
  EXPECT_EQ(level->groundCalls, c.ground);
  EXPECT_EQ(level->waterCalls, c.water);
}

INSTANTIATE_TEST_SUITE_P(Layers, HipsContactTest,
                         ::testing::Values(LayerCase{"Ground", 8, false, 2, 0}, LayerCase{"Props", 11, false, 2, 0},
                                           LayerCase{"Ice", 13, false, 2, 0}, LayerCase{"Default", 0, false, 0, 0},
                                           LayerCase{"Water", 4, true, 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
