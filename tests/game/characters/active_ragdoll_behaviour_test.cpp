// A small driven ragdoll (a kinematic root and two parts on driven joints) following an animated
// copy of itself: pairing by name, following, and the two ways of letting go.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/active_ragdoll_behaviour.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Gives the angle of the single turn that leads from one rotation to the other, 0 to 180 degrees.
// The dot product of unit quaternions is the cosine of half that angle: for 40 degrees about z
// against the identity it is cos 20 = 0.94, and acos doubled gives 40 again.
float AngleDegrees(const glm::quat& a, const glm::quat& b) {
  // A quaternion and its negative are the same rotation, so the sign is dropped. Rounding can push
  // the dot just above 1, where acos would return NaN, hence the cap.
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

// Upper hangs from the kinematic root, Lower from Upper; Loose has a joint but no bone of its
// name. The animated copy has "Lower" twice: the first one is the partner.
const char* kRig = R"({ "name": "Character", "children": [
  { "name": "Anim", "children": [
    { "name": "Upper", "transform": { "position": [0, 2, 0] }, "children": [
      { "name": "Lower", "transform": { "position": [0, -0.5, 0] } } ] },
    { "name": "Lower", "transform": { "position": [3, 0, 0] } } ] },
  { "name": "Ragdoll", "components": [ { "type": "ActiveRagdollBehaviour", "_animatedCharacter": "#Anim",
      "_solverIterations": 9, "_velSolverIterations": 3, "_maxAngularVelocity": 33 } ],
    "children": [
    { "name": "Root", "transform": { "position": [0, 2.5, 0] },
      "components": [ { "type": "Rigidbody", "isKinematic": true } ],
      "children": [
      { "name": "Upper", "transform": { "position": [0, -0.5, 0] },
        "components": [ { "type": "Rigidbody", "mass": 2 },
          { "type": "BoxCollider", "size": [0.1, 0.5, 0.1], "center": [0, -0.25, 0] },
          { "type": "ConfigurableJoint", "connectedBody": "#Ragdoll/Root:Rigidbody",
            "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
            "rotationDriveMode": "Slerp", "slerpDrive": { "positionSpring": 3000, "positionDamper": 60 } } ],
        "children": [
        { "name": "Lower", "transform": { "position": [0, -0.5, 0] },
          "components": [ { "type": "Rigidbody", "mass": 1 },
            { "type": "BoxCollider", "size": [0.1, 0.5, 0.1], "center": [0, -0.25, 0] },
            { "type": "ConfigurableJoint", "connectedBody": "#Ragdoll/Root/Upper:Rigidbody",
              "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
              "angularXMotion": "Limited", "lowAngularXLimit": { "limit": -90 }, "highAngularXLimit": { "limit": 90 },
              "rotationDriveMode": "Slerp", "slerpDrive": { "positionSpring": 1500, "positionDamper": 30 } } ] },
        { "name": "Loose", "transform": { "position": [0.2, 0, 0] },
          "components": [ { "type": "Rigidbody", "mass": 0.5 },
            { "type": "SphereCollider", "radius": 0.05 },
            { "type": "ConfigurableJoint", "connectedBody": "#Ragdoll/Root/Upper:Rigidbody",
              "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked" } ] } ] } ] } ] } ] })";

// GoogleTest builds a new fixture for each test, so joints freed or drives emptied in one test
// never reach the next.
class ActiveRagdollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    character = &world.Spawn(kRig);
    ragdoll = character->transform().Find("Ragdoll")->gameObject().GetComponent<ActiveRagdollBehaviour>();
  }
  // Anim and Part keep the two hierarchies apart, since both use the names Upper and Lower. The
  // result of Find is dereferenced unchecked, so a path has to name an existing child.
  Transform& Anim(const char* path) { return *character->transform().Find(std::string("Anim/") + path); }
  Transform& Part(const char* path) { return *character->transform().Find(std::string("Ragdoll/Root/") + path); }
  ConfigurableJoint& JointOf(const char* path) { return *Part(path).gameObject().GetComponent<ConfigurableJoint>(); }

  // Has to exist before SetUp spawns the rig, because the missing-bone warning is looked for
  // without any step being run after the spawn.
  Log::Capture log;
  TestWorld world;
  GameObject* character = nullptr;
  ActiveRagdollBehaviour* ragdoll = nullptr;
};

TEST_F(ActiveRagdollTest, PairsEachJointWithTheFirstBoneOfItsNameAndWarnsOfOneWithout) {
  // Stops the test here on a wrong count, as the lines below index entries 0 to 2, in the rig's
  // order Upper, Lower, Loose.
  ASSERT_EQ(ragdoll->joints().size(), 3u);
  EXPECT_EQ(ragdoll->animatedBones()[0].get(), &Anim("Upper"));
  // Depth first, Upper/Lower comes before the Lower directly under Anim; a breadth-first search
  // would meet that other one first.
  EXPECT_EQ(ragdoll->animatedBones()[1].get(), &Anim("Upper/Lower")) << "the first Lower in hierarchy order";
  EXPECT_FALSE(ragdoll->animatedBones()[2]) << "Loose has no bone";
  EXPECT_TRUE(log.HasWarning("BONE WAS NOT FOUND!!!"));
  // The rig sets 9, 3 and 33 only on the behaviour and on no Rigidbody, so finding them here shows
  // they were handed on to the bodies.
  for (auto& body : ragdoll->rigidbodies()) {
    EXPECT_EQ(body->solverIterations(), 9);
    EXPECT_EQ(body->solverVelocityIterations(), 3);
    EXPECT_FLOAT_EQ(body->maxAngularVelocity(), 33.0f);
  }
}

TEST_F(ActiveRagdollTest, InItsStartingPoseEveryTargetIsTheIdentityAndThePoseHolds) {
  world.FixedSteps(50);
  // Targets are measured from the joint's starting rotation, so a bone that has not turned asks
  // for no turn.
  for (auto& joint : ragdoll->joints())
    EXPECT_LT(AngleDegrees(joint->targetRotation(), glm::quat(1, 0, 0, 0)), 0.01f) << joint->gameObject().name();
  // The target is computed but the pose is simulated, so the part gets a wider tolerance than its
  // target.
  EXPECT_LT(AngleDegrees(Part("Upper").localRotation(), glm::quat(1, 0, 0, 0)), 3.0f);
}

TEST_F(ActiveRagdollTest, ThePartsTurnWithTheirBonesAndTheLooseJointKeepsItsTarget) {
  const glm::quat looseTarget = JointOf("Upper/Loose").targetRotation();
  Anim("Upper").SetLocalEulerAngles({0, 0, 40});
  // 50 degrees about x stays inside Lower's limits of -90 to 90, so the limit does not stop it
  // short.
  Anim("Upper/Lower").SetLocalEulerAngles({50, 0, 0});
  world.FixedSteps(60);
  // Local rotations are compared, so an error in Upper is not counted again in Lower.
  EXPECT_LT(AngleDegrees(Part("Upper").localRotation(), Anim("Upper").localRotation()), 4.0f);
  EXPECT_LT(AngleDegrees(Part("Upper/Lower").localRotation(), Anim("Upper/Lower").localRotation()), 4.0f);
  EXPECT_EQ(JointOf("Upper/Loose").targetRotation(), looseTarget);
}

TEST_F(ActiveRagdollTest, ReleasedItFreesTheJointsAndNoLongerFollows) {
  Anim("Upper").SetLocalEulerAngles({0, 0, 40});
  world.FixedSteps(5);
  ragdoll->DisableJointsMotions();
  const glm::quat frozen = JointOf("Upper").targetRotation();
  // Turned the opposite way, so a joint still following would get a clearly different target from
  // the frozen one.
  Anim("Upper").SetLocalEulerAngles({0, 0, -40});
  world.FixedSteps(5);
  EXPECT_EQ(JointOf("Upper").targetRotation(), frozen);
  for (auto& joint : ragdoll->joints()) {
    // Lower starts out Limited about this axis in the rig, so for it the call has to lift a real
    // limit.
    EXPECT_EQ(joint->angularXMotion(), ConfigurableJointMotion::Free);
    EXPECT_EQ(joint->angularYMotion(), ConfigurableJointMotion::Free);
    EXPECT_EQ(joint->angularZMotion(), ConfigurableJointMotion::Free);
  }
  EXPECT_GT(JointOf("Upper").slerpDrive().positionSpring, 0.0f) << "the drives stay";
}

TEST_F(ActiveRagdollTest, AfterACarHitTheDrivesAreEmptyAndThePartsHangUnderGravity) {
  Anim("Upper").SetLocalEulerAngles({0, 0, 60});
  world.FixedSteps(60);
  // Without a real lift to start from, the check for hanging straight down at the end would pass
  // with no fall at all.
  ASSERT_GT(AngleDegrees(Part("Upper").localRotation(), glm::quat(1, 0, 0, 0)), 50.0f);
  ragdoll->CarCollision();
  EXPECT_FALSE(ragdoll->jointsMotionsEnabled());
  for (auto& joint : ragdoll->joints()) {
    EXPECT_EQ(joint->slerpDrive().positionSpring, 0.0f);
    EXPECT_EQ(joint->angularXDrive().positionDamper, 0.0f);
    EXPECT_EQ(joint->angularYZDrive().maximumForce, 0.0f);
  }
  // Here only the drives go, whereas DisableJointsMotions frees the motions and keeps the drives.
  EXPECT_EQ(JointOf("Upper/Lower").angularXMotion(), ConfigurableJointMotion::Limited) << "limits stay";
  // 180 is the largest angle AngleDegrees can return, so the first step replaces it.
  float lowest = 180.0f;  // it swings like a pendulum: through the straight-down pose
  for (int step = 0; step < 100; ++step) {
    world.FixedSteps(1);
    // Sampled after every step, because the swing may have carried the part away from the bottom
    // again by the last one.
    lowest = std::min(lowest, AngleDegrees(Part("Upper").localRotation(), glm::quat(1, 0, 0, 0)));
  }
  EXPECT_LT(lowest, 5.0f);
}

}  // namespace
