// Bodies: gravity and rest, drag, kinematic bodies, forces, moves and teleports.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/content/content_error.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

// Spawn JSON for a unit box with a body. The body and collider texts are spliced in right after
// the type, so each must be empty or begin with a comma, as in `, "drag": 20`.
std::string BoxBody(const std::string& name, glm::vec3 position, const std::string& body, const std::string& collider = "") {
  return fmt::format(R"({{ "name": "{}", "transform": {{ "position": [{}, {}, {}] }},
      "components": [ {{ "type": "Rigidbody" {} }}, {{ "type": "BoxCollider" {} }} ] }})",
                     name, position.x, position.y, position.z, body, collider);
}

TEST(RigidbodyTest, ADroppedBoxComesToRestOnTheGround) {
  TestWorld world;
  world.Spawn(GroundJson());
  GameObject& box = world.Spawn(BoxBody("Box", {0, 3, 0}, ""));
  // Starts above the drop height so that the first step replaces it. The lowest point is tracked
  // on every step because a box that sank in and was pushed out again would still end at the right
  // height.
  float lowest = 10.0f;
  for (int i = 0; i < 150; ++i) {
    world.FixedSteps(1);
    lowest = std::min(lowest, box.transform().position().y);
  }
  // Resting on its face: centre half a unit above the floor (within 2 cm), no longer moving.
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
  EXPECT_GT(lowest, 0.45f) << "never sank into the floor";
  EXPECT_LT(glm::length(BodyOf(box).velocity()), 0.05f);
}

// Speed bounds for one drag value. Both comparisons are strict and a speed can be exactly 0, so a
// case that may stop completely needs a negative minSpeed.
struct DragCase {
  float drag;
  float maxSpeed;  // after 0.5 s
  float minSpeed;
};

class SlidingDragTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(SlidingDragTest, DragIsAPerSecondRate) {
  const DragCase c = GetParam();
  TestWorld world;
  // Friction is 0 on the floor and on the box, which leaves drag as the only thing that can slow
  // the slide.
  world.Spawn(GroundJson(0.0f));
  GameObject& box = world.Spawn(BoxBody("Box", {0, 0.5f, 0}, fmt::format(R"(, "drag": {})", c.drag), R"(, "friction": 0)"));
  BodyOf(box).SetVelocity({5, 0, 0});
  world.FixedSteps(25);  // 0.5 s at 50 Hz
  const float speed = glm::length(BodyOf(box).velocity());
  EXPECT_LT(speed, c.maxSpeed);
  EXPECT_GT(speed, c.minSpeed);
}

// Decaying at 20 per second for half a second leaves about 5 * e^-10 = 0.0002 of the starting
// speed of 5, far below the bound of 0.1.
INSTANTIATE_TEST_SUITE_P(Drag, SlidingDragTest,
                         ::testing::Values(DragCase{20.0f, 0.1f, -1.0f},     // stopped within half a second
                                           DragCase{0.0f, 5.01f, 4.99f}));  // keeps its speed without friction

TEST(RigidbodyTest, AKinematicBodyIgnoresGravityAndContactsUntilSwitched) {
  TestWorld world;
  world.Spawn(GroundJson());
  GameObject& platform = world.Spawn(BoxBody("Platform", {0, 2, 0}, R"(, "isKinematic": true)"));
  GameObject& ball = world.Spawn(R"({ "name": "Ball", "transform": { "position": [0, 4, 0] },
      "components": [ { "type": "Rigidbody", "mass": 50 }, { "type": "SphereCollider", "radius": 0.5 } ] })");
  world.FixedSteps(100);
  // Compared exactly, since a kinematic body must not drift even by a rounding error.
  EXPECT_EQ(platform.transform().position(), glm::vec3(0, 2, 0)) << "neither gravity nor the heavy ball moved it";
  // The top of the platform is at 2.5, and the ball's radius adds 0.5.
  EXPECT_NEAR(ball.transform().position().y, 3.0f, 0.03f) << "the ball rests on the kinematic box";

  BodyOf(platform).SetKinematic(false);
  // Two more seconds for a fall of 1.5 units. The switch has to take effect on a body already in
  // the world, with the ball resting on it.
  world.FixedSteps(100);
  EXPECT_NEAR(platform.transform().position().y, 0.5f, 0.03f) << "once simulated it falls to the ground";
}

struct ForceCase {
  ForceMode mode;
  float expectedSpeed;      // after one step of 0.02 s with (10, 0, 0) on 2 kg
  float expectedSpin;       // after one step with (0, 1, 0) on a 2 kg ball of radius 0.5 (I = 0.2)
};

class ForceModeTest : public ::testing::TestWithParam<ForceCase> {};

// Applies a force and a torque in the same mode and reads both speeds after one step. Gravity and
// angular drag are off and the spin limit is raised, so nothing but the mode shapes the result.
TEST_P(ForceModeTest, ForcesAndTorquesChangeVelocityAsTheirModeSays) {
  const ForceCase c = GetParam();
  TestWorld world;
  GameObject& ball = world.Spawn(R"({ "name": "Ball", "components": [
      { "type": "Rigidbody", "mass": 2, "useGravity": false, "angularDrag": 0, "maxAngularVelocity": 100 },
      { "type": "SphereCollider", "radius": 0.5 } ] })");
  Rigidbody& body = BodyOf(ball);
  body.AddForce({10, 0, 0}, c.mode);
  body.AddTorque({0, 1, 0}, c.mode);
  // The force is only stored at this point; the velocity changes when the next step runs.
  EXPECT_EQ(body.velocity(), glm::vec3(0.0f)) << "forces act in the physics step";
  world.FixedSteps(1);
  EXPECT_NEAR(body.velocity().x, c.expectedSpeed, c.expectedSpeed * 1e-3f);
  EXPECT_NEAR(body.angularVelocity().y, c.expectedSpin, c.expectedSpin * 1e-3f);
  // With nothing new applied, a second step must leave the speed alone. A force that was not
  // cleared would double it.
  world.FixedSteps(1);
  EXPECT_NEAR(body.velocity().x, c.expectedSpeed, c.expectedSpeed * 1e-3f) << "a force lasts one step";
}

// Force: 10 * 0.02 / 2 = 0.1 and 1 * 0.02 / 0.2 = 0.1. Acceleration leaves out mass and inertia:
// 0.2 and 0.02. Impulse leaves out the time: 10 / 2 = 5 and 1 / 0.2 = 5. VelocityChange leaves out
// both: 10 and 1.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 0.1f, 0.1f},
                                           ForceCase{ForceMode::Acceleration, 0.2f, 0.02f},
                                           ForceCase{ForceMode::Impulse, 5.0f, 5.0f},
                                           ForceCase{ForceMode::VelocityChange, 10.0f, 1.0f}));

TEST(RigidbodyTest, AForceAtAPointAlsoTurnsTheBody) {
  TestWorld world;
  GameObject& ball = world.Spawn(R"({ "name": "Ball", "components": [
      { "type": "Rigidbody", "mass": 2, "useGravity": false, "angularDrag": 0, "maxAngularVelocity": 100 },
      { "type": "SphereCollider", "radius": 0.5 } ] })");
  Rigidbody& body = BodyOf(ball);
  // An impulse of 1 along x, one unit above the centre: spin about -z of 1 / 0.2.
  body.AddForceAtPosition({1, 0, 0}, {0, 1, 0}, ForceMode::Impulse);
  world.FixedSteps(1);
  // The whole impulse still moves the centre, 1 / 2 kg = 0.5, however far from it the force acts.
  // The torque is (0, 1, 0) x (1, 0, 0) = (0, 0, -1), hence the negative spin.
  EXPECT_NEAR(body.velocity().x, 0.5f, 1e-3f);
  EXPECT_NEAR(body.angularVelocity().z, -5.0f, 5e-3f);
}

TEST(RigidbodyTest, SpinIsClampedToTheMaximumAngularVelocity) {
  TestWorld world;
  GameObject& ball = world.Spawn(R"({ "name": "Ball", "components": [
      { "type": "Rigidbody", "useGravity": false, "angularDrag": 0 }, { "type": "SphereCollider" } ] })");
  BodyOf(ball).SetAngularVelocity({0, 100, 0});
  world.FixedSteps(1);
  EXPECT_NEAR(glm::length(BodyOf(ball).angularVelocity()), 7.0f, 1e-3f) << "the default maximum";
  BodyOf(ball).SetMaxAngularVelocity(50.0f);
  // Set again because the previous step already cut the spin to 7; raising the limit does not
  // bring the lost speed back.
  BodyOf(ball).SetAngularVelocity({0, 100, 0});
  world.FixedSteps(1);
  EXPECT_NEAR(glm::length(BodyOf(ball).angularVelocity()), 50.0f, 1e-2f);
}

TEST(RigidbodyTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  TestWorld world;
  GameObject& ball = world.Spawn(R"({ "name": "Ball", "components": [
      { "type": "Rigidbody", "useGravity": false }, { "type": "SphereCollider" } ] })");
  BodyOf(ball).SetVelocity({1, 0, 0});
  world.FixedSteps(1);
  ball.transform().SetPosition({10, 5, 0});
  world.FixedSteps(1);
  // The teleport to 10 plus one step at speed 1: 10 + 1 * 0.02. Were the jump read as motion, it
  // would show up as a huge velocity in the check below.
  EXPECT_NEAR(ball.transform().position().x, 10.02f, 1e-3f);
  EXPECT_NEAR(ball.transform().position().y, 5.0f, 1e-4f);
  EXPECT_NEAR(BodyOf(ball).velocity().x, 1.0f, 1e-4f);
}

TEST(RigidbodyTest, MovingAParentMovesTheBodiesBelowIt) {
  TestWorld world;
  GameObject& root = world.Spawn(R"({ "name": "Root", "children": [ { "name": "Ball",
      "transform": { "position": [0, 1, 0] },
      "components": [ { "type": "Rigidbody", "useGravity": false }, { "type": "SphereCollider" } ] } ] })");
  // Lets the body settle into the world first, so that the move below changes a pose the physics
  // already holds.
  world.FixedSteps(1);
  root.transform().SetPosition({3, 0, 0});
  world.FixedSteps(1);
  // Only the parent was touched, so both the child's transform and its body have to follow.
  EXPECT_NEAR(Child(root, "Ball").transform().position().x, 3.0f, 1e-4f);
  EXPECT_NEAR(BodyOf(Child(root, "Ball")).position().x, 3.0f, 1e-4f);
}

// The write-back goes down each body's chain of parents, kept flattened between steps: through
// turned and scaled parents, and through a new chain once an object above changes parent.
TEST(RigidbodyTest, ABodyBelowTurnedScaledParentsWritesItsPoseEvenAfterAParentChanges) {
  TestWorld world;
  GameObject& a = world.Spawn(R"({ "name": "A",
      "transform": { "position": [1, 2, 3], "rotation": [0, 30, 10], "scale": [2, 2, 2] },
      "children": [ { "name": "Middle", "transform": { "position": [0, 1, 0], "rotation": [20, 0, 0] },
        "children": [ { "name": "Ball", "transform": { "position": [0.5, 0, 0], "rotation": [0, 0, 40] },
          "components": [ { "type": "Rigidbody", "angularDrag": 0 }, { "type": "SphereCollider" } ] } ] } ] })");
  GameObject& b = world.Spawn(R"({ "name": "B",
      "transform": { "position": [-4, 1, 0], "rotation": [0, -45, 0], "scale": [0.5, 0.5, 0.5] } })");
  GameObject& middle = Child(a, "Middle");
  GameObject& ball = Child(a, "Middle/Ball");
  // A spin about two axes makes the rotation change as well as the position, so both halves of the
  // write-back are put to the test.
  BodyOf(ball).SetAngularVelocity({0, 2, 1});
  // Compares the ball's world pose, worked out through its parents, with the pose of the body.
  // They agree only if the local pose was computed against the current chain.
  auto expectWrittenBack = [&](const char* when) {
    const Rigidbody& body = BodyOf(ball);
    EXPECT_LT(glm::length(ball.transform().position() - body.position()), 1e-4f) << when;
    EXPECT_LT(AngleDegrees(ball.transform().rotation(), body.rotation()), 0.01f) << when;
  };
  const float start = ball.transform().position().y;
  world.FixedSteps(10);
  expectWrittenBack("below A");
  const float height = ball.transform().position().y;
  EXPECT_LT(height, start - 0.1f) << "falls";

  // Replaces the chain above the ball between two steps, from a parent scaled by 2 to one scaled
  // by 0.5, without touching the ball itself. A chain remembered from before would put the ball in
  // the wrong place.
  middle.transform().SetParent(&b.transform());
  world.FixedSteps(10);
  expectWrittenBack("below B");
  EXPECT_LT(ball.transform().position().y, height - 0.1f) << "falls on from where it was";
  // The write-back sets position and rotation only; the scales of the parents must not leak into
  // the ball's own.
  EXPECT_NEAR(ball.transform().localScale().x, 1.0f, 1e-6f);
}

TEST(RigidbodyTest, AKinematicBodyMovedByMovePositionPushesOthers) {
  TestWorld world;
  world.Spawn(GroundJson(0.0f));
  GameObject& pusher = world.Spawn(BoxBody("Pusher", {0, 0.5f, 0}, R"(, "isKinematic": true)"));
  GameObject& box = world.Spawn(BoxBody("Box", {1.6f, 0.5f, 0}, "", R"(, "friction": 0)"));
  for (int i = 0; i < 50; ++i) {
    // The target builds on the position reached in the last step, and the call is repeated because
    // a move lasts for one step. The faces start 0.6 apart, so the pusher meets the box after
    // about 15 steps.
    BodyOf(pusher).MovePosition(BodyOf(pusher).position() + glm::vec3(0.04f, 0, 0));  // 2 u/s
    world.FixedSteps(1);
  }
  // 50 steps of 0.04 end at x = 2, with the pusher's front face at 2.5. The box's centre must then
  // be near 3 or beyond; 2.9 leaves room for a slight overlap.
  EXPECT_NEAR(pusher.transform().position().x, 2.0f, 1e-3f) << "it arrived where it was moved";
  EXPECT_GT(box.transform().position().x, 2.9f) << "the box in its way was pushed along";
}

TEST(RigidbodyTest, MoveRotationTurnsAKinematicBodyThroughTheStep) {
  TestWorld world;
  GameObject& door = world.Spawn(BoxBody("Door", {0, 1, 0}, R"(, "isKinematic": true)"));
  const glm::quat target = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  BodyOf(door).MoveRotation(target);
  world.FixedSteps(1);
  EXPECT_LT(AngleDegrees(door.transform().rotation(), target), 0.01f);
  // 30 degrees in one step of 0.02 s is about 26 rad/s. That is well above the default maximum of
  // 7, so the limit on spin does not hold back a kinematic body that is being moved.
  EXPECT_NEAR(BodyOf(door).angularVelocity().y, glm::radians(30.0f) / 0.02f, 0.05f) << "it turned during the step";
  EXPECT_EQ(door.transform().position(), glm::vec3(0, 1, 0));
  // A step without a new MoveRotation: the spin must drop to zero and the door must stay at its
  // target instead of turning on.
  world.FixedSteps(1);
  EXPECT_NEAR(glm::length(BodyOf(door).angularVelocity()), 0.0f, 1e-3f) << "and rests once it is not moved";
  EXPECT_LT(AngleDegrees(door.transform().rotation(), target), 0.01f);
}

TEST(RigidbodyTest, GravityCanBeSwitchedOffPerBody) {
  TestWorld world;
  GameObject& ball = world.Spawn(R"({ "name": "Ball", "transform": { "position": [0, 5, 0] },
      "components": [ { "type": "Rigidbody", "useGravity": false }, { "type": "SphereCollider" } ] })");
  world.FixedSteps(25);
  EXPECT_EQ(ball.transform().position().y, 5.0f);
  // Gravity has to take hold of a body that has been motionless for half a second, not just of one
  // already moving.
  BodyOf(ball).SetUseGravity(true);
  world.FixedSteps(25);
  EXPECT_LT(ball.transform().position().y, 4.0f);
}

TEST(RigidbodyTest, CentreOfMassFollowsTheColliders) {
  TestWorld world;
  // A unit cube on the object and a second one, 2 units along x on a child: the centre of mass
  // is halfway between them, and turning the object turns it too.
  GameObject& body = world.Spawn(R"({ "name": "Body", "transform": { "position": [0, 0, 0], "rotation": [0, 90, 0] },
      "components": [ { "type": "Rigidbody", "useGravity": false }, { "type": "BoxCollider" } ],
      "children": [ { "name": "Part", "transform": { "position": [2, 0, 0] },
                      "components": [ { "type": "BoxCollider" } ] } ] })");
  // Read straight after spawning, with no step in between. The local centre (1, 0, 0), turned 90
  // degrees about y, points along -z, while centerOfMass stays in the body's own frame and still
  // gives x = 1.
  const glm::vec3 com = BodyOf(body).worldCenterOfMass();
  EXPECT_NEAR(com.x, 0.0f, 1e-4f);
  EXPECT_NEAR(com.z, -1.0f, 1e-4f);
  EXPECT_NEAR(BodyOf(body).centerOfMass().x, 1.0f, 1e-4f);
}

// Mass and solver iterations of zero and a negative drag are refused while the object is being
// spawned, so such a body never reaches a step.
TEST(RigidbodyTest, BadValuesAreContentErrors) {
  TestWorld world;
  EXPECT_THROW(world.Spawn(R"({ "components": [ { "type": "Rigidbody", "mass": 0 } ] })"), ContentException);
  EXPECT_THROW(world.Spawn(R"({ "components": [ { "type": "Rigidbody", "drag": -1 } ] })"), ContentException);
  EXPECT_THROW(world.Spawn(R"({ "components": [ { "type": "Rigidbody", "solverIterations": 0 } ] })"),
               ContentException);
}

}  // namespace
