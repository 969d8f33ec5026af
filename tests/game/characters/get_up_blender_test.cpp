// Back from ragdoll to animation: the root is put where the ragdoll lies, on the floor, and the
// last ragdoll pose fades into the animated one on the blend's timetable.
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "game/characters/get_up_blender.h"
#include "game/core/game_manager.h"
#include "support/test_world.h"

using testing_support::TestWorld;
using State = GetUpBlender::RagdollState;

namespace {

float AngleDegrees(const glm::quat& a, const glm::quat& b) {
  const float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return glm::degrees(2.0f * std::acos(std::min(1.0f, d)));
}

// The victim's ragdoll rig standing in its rest pose; its animator's idle state lies it on its
// back (hips turned -90 degrees about x, 0.17 above the root).
std::string Character(bool withGetUp, const char* hipsRotation = "[0, 0, 0]") {
  return fmt::format(R"({{ "template": "characters/humanoid_ragdoll.json", "name": "Character",
      "components": [ {{ "type": "GetUpBlender", "withGetUpAnimation": {} }} ],
      "overrides": {{ "": {{ "components": {{ "Animator": {{ "controller": "anim/victim_ragdoll_controller.json" }} }} }},
                     "Hips": {{ "transform": {{ "rotation": {} }} }} }} }})",
                     withGetUp ? "true" : "false", hipsRotation);
}

struct Rig {
  GetUpBlender* blender;
  engine::Animator* animator;
  engine::Transform* hips;
};

Rig Make(TestWorld& world, const std::string& json) {
  engine::GameObject& o = world.Spawn(json);
  GetUpBlender* b = o.GetComponent<GetUpBlender>();
  engine::Animator* a = o.GetComponent<engine::Animator>();
  return {b, a, a->GetBoneTransform(engine::HumanBone::Hips)};
}

// The floor under a ragdoll may be the dropped bed (a victim landing on it): the root is put on
// the bed's top, not on the ground inside the bed's frame.
TEST(GetUpBlenderTest, ARagdollLyingOnTheBedGetsUpOnTheBed) {
  TestWorld world;
  world.Spawn(R"({ "name": "Floor", "layer": 8, "transform": { "position": [0, -0.2, 0] },
      "components": [ { "type": "BoxCollider", "size": [10, 1, 10] } ] })");
  world.Spawn(R"({ "name": "Bed", "layer": 9, "transform": { "position": [0, 0.6, 0.62] },
      "components": [ { "type": "BoxCollider", "size": [1, 0.2, 2.2] } ] })");
  Rig rig = Make(world, Character(false));
  rig.blender->SetRagdolled(false);
  world.Frames(1, 0.1f);  // a long frame: the first pass after leaving the ragdoll still re-aligns
  EXPECT_NEAR(rig.blender->transform().position().y, 0.7f, 1e-3f) << "on the bed's top";
}

TEST(GetUpBlenderTest, TheRagdollPoseFadesIntoTheAnimationOnTheBlendsTimetable) {
  TestWorld world;
  // The floor top at 0.3; a higher box on a layer the probe ignores.
  world.Spawn(R"({ "name": "Floor", "layer": 8, "transform": { "position": [0, -0.2, 0] },
      "components": [ { "type": "BoxCollider", "size": [10, 1, 10] } ] })");
  world.Spawn(R"({ "name": "Shelf", "layer": 0, "transform": { "position": [0, 0.6, 1] },
      "components": [ { "type": "BoxCollider", "size": [0.1, 0.1, 0.1], "isTrigger": true } ] })");
  Rig rig = Make(world, Character(false));
  EXPECT_EQ(rig.blender->state(), State::ragdolled);
  EXPECT_EQ(rig.blender->rigidbodies().size(), 15u) << "every body below the root";
  EXPECT_FALSE(rig.animator->enabled());
  const glm::quat standing = rig.hips->rotation();
  const glm::vec3 hipsAt = rig.hips->position();

  rig.blender->SetRagdolled(false);
  const double switched = engine::Time::time();
  EXPECT_EQ(rig.blender->state(), State::blendToAnim);
  EXPECT_TRUE(rig.animator->enabled());
  for (const auto& body : rig.blender->rigidbodies()) EXPECT_TRUE(body->isKinematic());

  // Steps of 0.02 s: samples at 0.04 (inside the 0.05 s of re-alignment), 0.30 (half way through
  // the fade) and on either side of its end at 0.55 s.
  auto until = [&](double t) {
    while (engine::Time::time() - switched < t - 1e-6) world.FixedSteps(1);
  };
  until(0.04);
  EXPECT_LT(AngleDegrees(rig.hips->rotation(), standing), 0.1f) << "still the ragdoll pose";
  EXPECT_LT(glm::length(rig.hips->position() - hipsAt), 1e-3f);
  // The root went where the lying animation puts the hips over the ragdoll's, on the floor.
  engine::Transform& root = rig.blender->transform();
  EXPECT_NEAR(root.position().y, 0.3f, 1e-3f);
  EXPECT_NEAR(root.position().z, 0.62f, 1e-3f);
  EXPECT_EQ(rig.blender->state(), State::blendToAnim);

  until(0.30);
  EXPECT_NEAR(AngleDegrees(rig.hips->rotation(), standing), 45.0f, 0.5f) << "half way";
  rig.blender->SetRagdolled(false);  // a second write changes nothing
  EXPECT_DOUBLE_EQ(rig.blender->ragdollingEndTime, switched);

  until(0.54);
  EXPECT_EQ(rig.blender->state(), State::blendToAnim);
  until(0.56);
  EXPECT_EQ(rig.blender->state(), State::animated);
  EXPECT_NEAR(AngleDegrees(rig.hips->rotation(), standing), 90.0f, 0.5f) << "the animation alone";
  EXPECT_NEAR(rig.hips->position().y, 0.3f + 0.1718f, 1e-3f);
  // After the re-alignment the root stays where it was put.
  const glm::vec3 rootAt = root.position();
  world.Frames(5, 0.05f);
  EXPECT_LT(glm::length(root.position() - rootAt), 1e-5f);

  // Back into the ragdoll.
  rig.blender->SetRagdolled(true);
  EXPECT_EQ(rig.blender->state(), State::ragdolled);
  EXPECT_FALSE(rig.animator->enabled());
  for (const auto& body : rig.blender->rigidbodies()) EXPECT_FALSE(body->isKinematic());
}

TEST(GetUpBlenderTest, WithoutAFloorBelowTheRootGoesToHeightZero) {
  TestWorld world;
  Rig rig = Make(world, Character(false));
  rig.blender->transform().SetPosition({0, 3, 0});
  rig.blender->SetRagdolled(false);
  world.Frames(1, 0.02f);
  EXPECT_NEAR(rig.blender->transform().position().y, 0.0f, 1e-4f);
}

class GetUpTurnTest : public ::testing::TestWithParam<float> {};

TEST_P(GetUpTurnTest, TheRootTurnsAboutTheVerticalSoThatTheAnimationLiesTheWayTheRagdollDoes) {
  // The ragdoll stands turned by the yaw; the lying animation points its head the way the
  // ragdoll's toes-to-head line points, the root staying upright (also for the half turn).
  const float yaw = GetParam();
  TestWorld world;
  Rig rig = Make(world, Character(false, fmt::format("[0, {}, 0]", yaw).c_str()));
  rig.blender->SetRagdolled(false);
  world.Frames(12, 0.05f);
  ASSERT_EQ(rig.blender->state(), State::animated);
  engine::Transform& root = rig.blender->transform();
  EXPECT_NEAR(glm::dot(root.up(), glm::vec3(0, 1, 0)), 1.0f, 1e-4f) << "upright";
  // The ragdoll's toes-to-head line, flattened: the rest pose's -z turned by the yaw.
  const glm::vec3 expected = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, -1);
  glm::vec3 lying = rig.animator->GetBoneTransform(engine::HumanBone::Head)->position() - rig.hips->position();
  lying.y = 0.0f;
  EXPECT_GT(glm::dot(glm::normalize(lying), expected), 0.999f);
}

INSTANTIATE_TEST_SUITE_P(Yaws, GetUpTurnTest, ::testing::Values(90.0f, 180.0f, -135.0f));

struct LyingCase {
  const char* name;
  const char* hipsRotation;
  bool fromBack;
};

class GetUpChoiceTest : public ::testing::TestWithParam<LyingCase> {};

TEST_P(GetUpChoiceTest, TheHipsRightAxisPointingUpChoosesTheBackAndAnythingElseTheBelly) {
  TestWorld world;
  Rig rig = Make(world, Character(true, GetParam().hipsRotation));
  rig.blender->SetRagdolled(false);
  EXPECT_EQ(rig.animator->GetBool(GameManager::HASH_ANIM_GetUpFromBack), GetParam().fromBack);
  EXPECT_EQ(rig.animator->GetBool(GameManager::HASH_ANIM_GetUpFromBelly), !GetParam().fromBack);
  world.Frames(1, 0.02f);
  // Seen by one animation pass, then off again.
  EXPECT_FALSE(rig.animator->GetBool(GameManager::HASH_ANIM_GetUpFromBack));
  EXPECT_FALSE(rig.animator->GetBool(GameManager::HASH_ANIM_GetUpFromBelly));
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName(GetParam().fromBack ? "Get Up From Back"
                                                                                       : "Get Up From Belly"));
}

INSTANTIATE_TEST_SUITE_P(Poses, GetUpChoiceTest,
                         ::testing::Values(LyingCase{"RightAxisUp", "[0, 0, 90]", true},
                                           LyingCase{"RightAxisDown", "[0, 0, -90]", false},
                                           LyingCase{"Level", "[-90, 0, 0]", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
