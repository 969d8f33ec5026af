// Joints on a two-body arm: a kinematic upper body and a 2 kg, 1 unit long lower body hanging
// from it at the elbow, starting horizontal along +x, under gravity.
#include <cmath>

#include <gtest/gtest.h>

#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

// Tests how joints hold, limit and drive a body, using an arm built from JSON. ArmJson splices a
// test's joint fields, written with a leading comma, in after the connectedBody; the fixture
// spawns the result and keeps pointers to the two bodies, so Arm has to run before the helpers
// that read them. A test then steps the world at 50 steps per second and reads how far the lower
// body droops, the gap between the two anchors, or the angles the joint reports. Two parameterised
// suites repeat one check over several joint axes and drive modes.
std::string ArmJson(const std::string& joint, const std::string& jointType = "ConfigurableJoint") {
  return fmt::format(R"({{ "name": "Arm", "children": [
      {{ "name": "Upper", "transform": {{ "position": [0, 2, 0] }}, "components": [
          {{ "type": "Rigidbody", "isKinematic": true }}, {{ "type": "BoxCollider", "size": [0.2, 0.2, 0.2] }} ],
        "children": [ {{ "name": "Lower", "transform": {{ "position": [0.1, 0, 0] }}, "components": [
          {{ "type": "Rigidbody", "mass": 2, "angularDrag": 0 }},
          {{ "type": "CapsuleCollider", "radius": 0.05, "height": 1, "direction": 0, "center": [0.5, 0, 0] }},
          {{ "type": "{}", "connectedBody": "#Upper:Rigidbody" {} }} ] }} ] }} ] }})",
                     jointType, joint);
}

// Leaves only the turn about the joint's x axis, here world z, undecided; each test appends its
// own angularXMotion.
const char* kHinge = R"(, "axis": [0, 0, 1], "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
    "angularYMotion": "Locked", "angularZMotion": "Locked")";

// How far the arm has dropped below horizontal, in degrees (0 horizontal, 90 hanging straight down).
float Droop(GameObject& lower) {
  // The asin folds past vertical, so an arm turned by 100 degrees reads 80 and the result stays
  // within -90 to 90. The clamp keeps a rounding error such as 1.0000001 from making it NaN.
  const glm::vec3 along = lower.transform().rotation() * glm::vec3(1, 0, 0);
  return glm::degrees(std::asin(std::clamp(-along.y, -1.0f, 1.0f)));
}

class ArmTest : public ::testing::Test {
 protected:
  GameObject& Arm(const std::string& joint, const std::string& type = "ConfigurableJoint") {
    arm = &world.Spawn(ArmJson(joint, type));
    lower = &Child(*arm, "Upper/Lower");
    upper = &Child(*arm, "Upper");
    return *arm;
  }
  // Good only for arms built with the default type; the tests of FixedJoint and CharacterJoint go
  // through AnchorGap, which looks the joint up by its base class.
  ConfigurableJoint& joint() { return *lower->GetComponent<ConfigurableJoint>(); }
  // Looks after each step because the arm swings through its lowest point and up again; the pose
  // after the last step could miss it. The start value of -90 is the least Droop can return.
  float DeepestDroop(int steps) {
    float deepest = -90.0f;
    for (int i = 0; i < steps; ++i) {
      world.FixedSteps(1);
      deepest = std::max(deepest, Droop(*lower));
    }
    return deepest;
  }
  // World distance between the points by which the two bodies hold the joint: zero while it keeps
  // them together.
  float AnchorGap() {
    Joint& j = *lower->GetComponent<Joint>();
    return glm::length(lower->transform().TransformPoint(j.anchor()) - upper->transform().TransformPoint(j.connectedAnchor()));
  }
  TestWorld world;
  GameObject* arm = nullptr;
  GameObject* lower = nullptr;
  GameObject* upper = nullptr;
};

TEST_F(ArmTest, LockedLinearMotionKeepsTheAnchorWithinOneCentimetre) {
  Arm(R"(, "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked")");  // a ball joint
  float worst = 0.0f, deepest = 0.0f;
  for (int i = 0; i < 150; ++i) {
    world.FixedSteps(1);
    worst = std::max(worst, AnchorGap());
    deepest = std::max(deepest, Droop(*lower));
  }
  EXPECT_LT(worst, 0.01f);
  EXPECT_GT(deepest, 80.0f) << "it did swing down";
  EXPECT_TRUE(joint().connected());
}

struct LimitCase {
  const char* joint;
  int axis;         // the joint axis that turns
  // In degrees. The X motion takes separate low and high limits, -10 and 30 below, while Y and Z
  // take one number for both directions, so 25 stands here as -25 to 25.
  float low, high;  // allowed angles about it
};

class ArmLimitTest : public ArmTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ArmLimitTest, LimitsHoldWithinTwoDegrees) {
  const LimitCase c = GetParam();
  Arm(c.joint);
  float lowest = 0.0f, highest = 0.0f;
  for (int i = 0; i < 150; ++i) {
    world.FixedSteps(1);
    const float a = joint().CurrentAngles()[c.axis];
    lowest = std::min(lowest, a);
    highest = std::max(highest, a);
  }
  // Falling turns the arm the negative way, so it must come to the low limit; the high one is only
  // a bound it may not pass.
  EXPECT_NEAR(lowest, c.low, 2.0f) << "gravity pressed it against its low limit";
  EXPECT_LT(highest, c.high + 2.0f);
  // The angle is the arm's own turn about the joint axis (world z), which gravity makes negative.
  EXPECT_NEAR(Droop(*lower), -c.low, 3.0f);
}

// The arm falls by turning about world z by a negative angle; each case puts a different joint
// axis along world z.
INSTANTIATE_TEST_SUITE_P(
    Axes, ArmLimitTest,
    ::testing::Values(
        LimitCase{R"(, "axis": [0, 0, 1], "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
            "angularXMotion": "Limited", "angularYMotion": "Locked", "angularZMotion": "Locked",
            "lowAngularXLimit": { "limit": -10 }, "highAngularXLimit": { "limit": 30 })",
                  0, -10.0f, 30.0f},
        LimitCase{R"(, "axis": [1, 0, 0], "secondaryAxis": [0, 0, 1], "xMotion": "Locked", "yMotion": "Locked",
            "zMotion": "Locked", "angularXMotion": "Locked", "angularYMotion": "Limited", "angularZMotion": "Locked",
            "angularYLimit": { "limit": 25 })",
                  1, -25.0f, 25.0f},
        LimitCase{R"(, "axis": [1, 0, 0], "secondaryAxis": [0, 1, 0], "xMotion": "Locked", "yMotion": "Locked",
            "zMotion": "Locked", "angularXMotion": "Locked", "angularYMotion": "Locked", "angularZMotion": "Limited",
            "angularZLimit": { "limit": 40 })",
                  2, -40.0f, 40.0f}));

struct DriveCase {
  const char* drive;
  glm::vec3 turnAxis;  // in the joint frame
};

class ArmDriveTest : public ArmTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(ArmDriveTest, ADriveReachesItsTargetWithinThreeDegreesInOneSecond) {
  const DriveCase c = GetParam();
  Arm(std::string(R"(, "axis": [0, 0, 1], "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked")") + c.drive);
  // Turn the body by 40 degrees about the axis; the target is written as the opposite turn.
  const glm::quat wanted = glm::angleAxis(glm::radians(40.0f), glm::normalize(c.turnAxis));
  // CurrentRotation gives the turn itself, so the check below compares with wanted and not with
  // its inverse.
  joint().SetTargetRotation(glm::inverse(wanted));
  world.FixedSteps(50);
  EXPECT_LT(AngleDegrees(joint().CurrentRotation(), wanted), 3.0f);
}

// The cases cover the X drive alone, the X and YZ drives working together on a slanted axis, and
// the single slerp drive on a slanted axis and on a plain one.
INSTANTIATE_TEST_SUITE_P(
    Modes, ArmDriveTest,
    ::testing::Values(
        DriveCase{R"(, "angularXMotion": "Free", "angularYMotion": "Locked", "angularZMotion": "Locked",
            "angularXDrive": { "positionSpring": 3000, "positionDamper": 100 })",
                  {1, 0, 0}},
        DriveCase{R"(, "angularXMotion": "Free", "angularYMotion": "Free", "angularZMotion": "Free",
            "angularXDrive": { "positionSpring": 3000, "positionDamper": 100 },
            "angularYZDrive": { "positionSpring": 3000, "positionDamper": 100 })",
                  {1, 1, 0}},
        DriveCase{R"(, "angularXMotion": "Free", "angularYMotion": "Free", "angularZMotion": "Free",
            "rotationDriveMode": "Slerp", "slerpDrive": { "positionSpring": 3000, "positionDamper": 100 })",
                  {1, 0.5f, -1}},
        DriveCase{R"(, "angularXMotion": "Free", "angularYMotion": "Free", "angularZMotion": "Free",
            "rotationDriveMode": "Slerp", "slerpDrive": { "positionSpring": 3000, "positionDamper": 100 })",
                  {0, 1, 0}}));

TEST_F(ArmTest, ZeroDrivesLeaveTheArmLimp) {
  Arm(std::string(kHinge) + R"(, "angularXMotion": "Free", "angularXDrive": { "positionSpring": 3000, "positionDamper": 100 })");
  world.FixedSteps(50);
  EXPECT_LT(std::abs(Droop(*lower)), 3.0f) << "the drive holds it up";
  // The damper goes to zero as well, since it alone would still slow the fall.
  joint().SetAngularXDrive(JointDrive{0.0f, 0.0f, 0.0f});
  EXPECT_GT(DeepestDroop(50), 80.0f) << "without it the arm swings down";
}

TEST_F(ArmTest, FreeMotionIgnoresTheLimitsAndMotionsChangeAtRunTime) {
  Arm(std::string(kHinge) + R"(, "angularXMotion": "Limited", "lowAngularXLimit": { "limit": -10 },
      "highAngularXLimit": { "limit": 10 })");
  world.FixedSteps(100);
  EXPECT_LT(Droop(*lower), 12.0f) << "held at the limit";
  // The limits of 10 degrees stay set; only the motion decides whether they count.
  joint().SetAngularXMotion(ConfigurableJointMotion::Free);
  EXPECT_GT(DeepestDroop(50), 80.0f) << "free, it swings down";
  // Locked means at the joint's zero: back where it was connected.
  joint().SetAngularXMotion(ConfigurableJointMotion::Locked);
  world.FixedSteps(25);
  EXPECT_NEAR(Droop(*lower), 0.0f, 1.0f);
}

TEST_F(ArmTest, ADestroyedJointLetsTheBodyFall) {
  Arm(std::string(kHinge) + R"(, "angularXMotion": "Locked")");
  world.FixedSteps(25);
  EXPECT_NEAR(lower->transform().position().y, 2.0f, 0.01f);
  Destroy(&joint());
  world.FixedSteps(25);  // half a second of free fall: 1.2 units
  // Should the joint still hold through the first step, 24 steps of fall drop the body by about
  // 1.1 units, which is enough to pass this bound.
  EXPECT_LT(lower->transform().position().y, 1.0f);
}

TEST_F(ArmTest, AFixedJointHoldsTheBodyAsItStood) {
  Arm("", "FixedJoint");
  world.FixedSteps(100);
  EXPECT_LT(AnchorGap(), 0.01f);
  EXPECT_LT(std::abs(Droop(*lower)), 1.0f);
}

TEST_F(ArmTest, CharacterJointLimitsTwistAndSwing) {
  // Swing 1 is about the swing axis, world z here: gravity swings the arm against it.
  Arm(R"(, "axis": [1, 0, 0], "swingAxis": [0, 0, 1], "swing1Limit": { "limit": 20 }, "swing2Limit": { "limit": 5 },
      "lowTwistLimit": { "limit": -5 }, "highTwistLimit": { "limit": 5 })",
      "CharacterJoint");
  float worst = 0.0f;
  for (int i = 0; i < 150; ++i) {
    world.FixedSteps(1);
    worst = std::max(worst, Droop(*lower));
  }
  EXPECT_LT(worst, 22.0f);
  // Shows that the arm was stopped by the 20 degree swing limit: a joint that used one of the 5
  // degree limits for this axis, or didn't move at all, would stay far below 18.
  EXPECT_GT(worst, 18.0f);
  EXPECT_LT(AnchorGap(), 0.01f);
}

TEST_F(ArmTest, ASoftLimitGivesWayLikeASpring) {
  // A spring of 200 at the limit of 10 degrees: gravity's 9.8 newton metres bend it about 2.8
  // degrees past the limit.
  Arm(std::string(kHinge) + R"(, "angularXMotion": "Limited", "lowAngularXLimit": { "limit": -10 },
      "highAngularXLimit": { "limit": 10 }, "angularXLimitSpring": { "spring": 200, "damper": 20 })");
  lower->GetComponent<Rigidbody>()->SetAngularDrag(2.0f);  // so that it settles
  world.FixedSteps(250);
  // The pull is 2 kg times 9.81 at 0.5 units from the elbow, about 9.8; over a spring of 200 that
  // is 0.049 radians, or 2.8 degrees. The final pose is checked because the arm may overshoot on
  // the way.
  EXPECT_NEAR(Droop(*lower), 12.8f, 1.0f);
}

TEST_F(ArmTest, WithoutAConnectedBodyTheJointHoldsToTheWorld) {
  GameObject& ball = world.Spawn(R"({ "name": "Lamp", "transform": { "position": [0, 3, 0] }, "components": [
      { "type": "Rigidbody" }, { "type": "SphereCollider", "radius": 0.2 },
      { "type": "ConfigurableJoint", "anchor": [0, 1, 0], "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked" } ] })");
  // The push carries the lamp up by v squared over 2g, about 0.2 units, which on a one-unit string
  // is about 0.6 sideways.
  BodyOf(ball).SetVelocity({2, 0, 0});
  float worst = 0.0f, farthest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    world.FixedSteps(1);
    worst = std::max(worst, std::abs(glm::length(ball.transform().position() - glm::vec3(0, 4, 0)) - 1.0f));
    farthest = std::max(farthest, ball.transform().position().x);
  }
  EXPECT_LT(worst, 0.01f) << "it swings on a one-unit string from (0, 4, 0)";
  EXPECT_GT(farthest, 0.5f);
}

TEST_F(ArmTest, JointsConnectWhateverTheOrderOfCreation) {
  // The joint comes before its own body on the object, and its connected body is made after it.
  GameObject& pair = world.Spawn(R"({ "name": "Pair", "children": [
      { "name": "Hanging", "transform": { "position": [0, 1, 0] }, "components": [
          { "type": "ConfigurableJoint", "connectedBody": "#Holder:Rigidbody", "xMotion": "Locked",
            "yMotion": "Locked", "zMotion": "Locked", "angularXMotion": "Locked", "angularYMotion": "Locked",
            "angularZMotion": "Locked" },
          { "type": "Rigidbody" }, { "type": "SphereCollider", "radius": 0.2 } ] },
      { "name": "Holder", "transform": { "position": [0, 2, 0] }, "components": [
          { "type": "Rigidbody", "isKinematic": true } ] } ] })");
  world.FixedSteps(50);
  EXPECT_NEAR(Child(pair, "Hanging").transform().position().y, 1.0f, 0.01f);
  EXPECT_TRUE(Child(pair, "Hanging").GetComponent<ConfigurableJoint>()->connected());
}

TEST_F(ArmTest, ProjectionPutsAStretchedJointBack) {
  // Enormous pulls stretch any solved joint; projection puts the body back within its distance.
  for (bool projection : {false, true}) {
    // Each run gets its own world so that the stretched arm of the first can't affect the second.
    // The fixture's helpers work on its own world, so the lookups and the gap are repeated here
    // for the local arm.
    TestWorld local;
    GameObject& a = local.Spawn(ArmJson(std::string(R"(, "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
        "projectionDistance": 0.01, "projectionMode": )") +
                                        (projection ? "\"PositionAndRotation\"" : "\"None\"")));
    GameObject& l = Child(a, "Upper/Lower");
    GameObject& u = Child(a, "Upper");
    float worst = 0.0f;
    for (int i = 0; i < 20; ++i) {
      // On 2 kg this asks for 100000 units per second squared, or 2000 units per second gained in
      // one step. It is applied again before each step, and the worst gap of all 20 counts.
      BodyOf(l).AddForce({0, -200000, 0});
      local.FixedSteps(1);
      Joint& j = *l.GetComponent<Joint>();
      worst = std::max(worst, glm::length(l.transform().TransformPoint(j.anchor()) - u.transform().TransformPoint(j.connectedAnchor())));
    }
    // The 0.0001 above the projection distance is slack for rounding. Both runs use the same
    // bound: if the arm without projection stayed inside it too, the other run would prove
    // nothing.
    if (projection)
      EXPECT_LE(worst, 0.0101f);
    else
      EXPECT_GT(worst, 0.0101f) << "the pull is strong enough to matter";
  }
}

TEST_F(ArmTest, DisablingABodyFreesItsJointsAndEnablingItConnectsThemAgain) {
  Arm(std::string(kHinge) + R"(, "angularXMotion": "Locked")");
  world.FixedSteps(5);
  upper->GetComponent<Rigidbody>()->SetEnabled(false);
  // No step in between: the joint lets go at once, while connecting again is only expected after a
  // step.
  EXPECT_FALSE(joint().connected());
  world.FixedSteps(5);
  upper->GetComponent<Rigidbody>()->SetEnabled(true);
  world.FixedSteps(1);
  EXPECT_TRUE(joint().connected());
}

}  // namespace
