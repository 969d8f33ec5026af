// The 11-body humanoid ragdoll of tests/data/physics: driven to its starting pose with its hips
// held it stands; limp it falls and settles without blowing up.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/assets.h"
#include "engine/content/content_error.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class RagdollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Content::SetRoot(testing_support::TestDataPath(""));
    world.Spawn(GroundJson());
    ragdoll = &Instantiate(*Assets::LoadOrThrow<Template>("physics/humanoid_ragdoll.json"));
    ragdoll->GetComponentsInChildren(bodies);
    ragdoll->GetComponentsInChildren(joints);
    hips = &Child(*ragdoll, "Hips");
  }
  TestWorld world;
  GameObject* ragdoll = nullptr;
  GameObject* hips = nullptr;
  std::vector<Rigidbody*> bodies;
  std::vector<ConfigurableJoint*> joints;
};

TEST_F(RagdollTest, TheTemplateHoldsElevenBodiesAndTenJoints) {
  EXPECT_EQ(bodies.size(), 11u);
  EXPECT_EQ(joints.size(), 10u);
}

TEST_F(RagdollTest, DrivenToItsPoseWithItsHipsHeldItStandsForAMinuteWithinFiveDegrees) {
  std::vector<glm::quat> pose;
  for (Rigidbody* b : bodies) pose.push_back(b->transform().localRotation());
  const glm::vec3 hipsPosition = hips->transform().position();
  hips->AddComponent<FixedJoint>();  // to the world
  float worst = 0.0f;
  for (int step = 0; step < 3000; ++step) {  // 60 s at 50 Hz
    world.FixedSteps(1);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      const Transform& t = bodies[i]->transform();
      ASSERT_TRUE(Finite(t.position())) << t.gameObject().name() << " at step " << step;
      worst = std::max(worst, AngleDegrees(t.localRotation(), pose[i]));
    }
  }
  EXPECT_LT(worst, 5.0f) << "no part ever turned more than 5 degrees from the pose";
  RecordProperty("worstDegrees", std::to_string(worst));
  EXPECT_LT(glm::length(hips->transform().position() - hipsPosition), 0.02f);
  for (ConfigurableJoint* j : joints) EXPECT_TRUE(j->connected()) << j->gameObject().name();
}

TEST_F(RagdollTest, LimpItFallsAndSettlesOnTheGroundWithoutBlowingUp) {
  for (ConfigurableJoint* j : joints) j->SetSlerpDrive(JointDrive{0.0f, 0.0f, 0.0f});
  float fastest = 0.0f;
  for (int step = 0; step < 500; ++step) {  // 10 s
    world.FixedSteps(1);
    for (Rigidbody* b : bodies) {
      ASSERT_TRUE(Finite(b->transform().position()) && Finite(b->velocity()))
          << b->gameObject().name() << " at step " << step;
      fastest = std::max(fastest, glm::length(b->velocity()));
    }
  }
  EXPECT_LT(fastest, 50.0f);
  RecordProperty("fastest", std::to_string(fastest));
  EXPECT_GT(fastest, 2.0f) << "it did fall";
  EXPECT_LT(hips->transform().position().y, 0.4f) << "it lies on the ground";
  for (Rigidbody* b : bodies) {
    EXPECT_LT(glm::length(b->velocity()), 0.2f) << b->gameObject().name() << " has settled";
    EXPECT_GT(b->worldCenterOfMass().y, 0.0f) << b->gameObject().name() << " is above the ground";
  }
}

// Fallen with its drives on, the ragdoll rests short of its pose. Once asleep it stays asleep
// (waking it each time it fell asleep kept it twitching, and moving its bodies between Bullet's
// broadphase trees, for ever) until a new target wakes it.
TEST_F(RagdollTest, FallenWithItsDrivesOnItSleepsUntilANewTargetWakesIt) {
  int steps = 0;
  while (!bodies[0]->IsSleeping() && steps < 2000) {
    world.FixedSteps(1);
    ++steps;
  }
  ASSERT_TRUE(bodies[0]->IsSleeping()) << "it never came to rest";
  int awake = 0;
  for (int i = 0; i < 400; ++i) {
    world.FixedSteps(1);
    for (Rigidbody* b : bodies) awake += !b->IsSleeping();
  }
  EXPECT_EQ(awake, 0) << "body steps awake after coming to rest";
  ConfigurableJoint& knee = *joints.back();
  knee.SetTargetRotation(glm::angleAxis(glm::radians(70.0f), glm::vec3(1, 0, 0)) * knee.targetRotation());
  world.FixedSteps(2);
  EXPECT_FALSE(knee.gameObject().GetComponent<Rigidbody>()->IsSleeping()) << "a new target wakes it";
}

}  // namespace
