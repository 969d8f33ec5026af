// The joint target-rotation operation, proved physically: a body part on a driven
// ConfigurableJoint, given the operation's target for a wanted local rotation, turns to it.
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/configurable_joint_extensions.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

float AngleDegrees(const glm::quat& a, const glm::quat& b) {
  const float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return glm::degrees(2.0f * std::acos(std::min(1.0f, d)));
}

std::string Vec(const glm::vec3& v) { return fmt::format("[{}, {}, {}]", v.x, v.y, v.z); }

struct Case {
  glm::vec3 axis;
  glm::vec3 secondaryAxis;
  const char* drive;
  glm::vec3 startEuler;   // the part's local rotation when made (degrees)
  glm::vec3 targetEuler;  // the local rotation it should turn to
  bool gravity;
};

const char* kXYZDrive = R"("angularXDrive": { "positionSpring": 4000, "positionDamper": 120 },
                           "angularYZDrive": { "positionSpring": 4000, "positionDamper": 120 })";
const char* kSlerpDrive = R"("rotationDriveMode": "Slerp", "slerpDrive": { "positionSpring": 4000, "positionDamper": 120 })";

class TargetRotationTest : public ::testing::TestWithParam<Case> {};

TEST_P(TargetRotationTest, ThePartTurnsToTheWantedLocalRotationWithinThreeDegreesInOneSecond) {
  const Case c = GetParam();
  TestWorld world;
  // A kinematic parent turned in the world, and a 1 kg part below it whose centre of mass sits
  // 0.3 units from the joint.
  GameObject& root = world.Spawn(fmt::format(R"({{ "name": "Parent",
      "transform": {{ "position": [0, 2, 0], "rotation": [0, 30, 10] }},
      "components": [ {{ "type": "Rigidbody", "isKinematic": true }} ],
      "children": [ {{ "name": "Part", "transform": {{ "position": [0, -0.1, 0], "rotation": {} }},
        "components": [
          {{ "type": "Rigidbody", "useGravity": {}, "maxAngularVelocity": 50 }},
          {{ "type": "BoxCollider", "size": [0.2, 0.6, 0.2], "center": [0, -0.3, 0] }},
          {{ "type": "ConfigurableJoint", "connectedBody": "#:Rigidbody", "axis": {}, "secondaryAxis": {},
            "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked", {} }} ] }} ] }})",
                                             Vec(c.startEuler), c.gravity ? "true" : "false", Vec(c.axis),
                                             Vec(c.secondaryAxis), c.drive));
  GameObject& part = root.transform().Find("Part")->gameObject();
  auto& joint = *part.GetComponent<ConfigurableJoint>();
  const glm::quat start = part.transform().localRotation();
  const glm::quat wanted = QuatFromEuler(c.targetEuler);
  ASSERT_GT(AngleDegrees(start, wanted), 20.0f) << "the case asks for a real turn";

  ConfigurableJointExtensions::SetTargetRotationLocal(joint, wanted, start);
  world.FixedSteps(50);
  EXPECT_LT(AngleDegrees(part.transform().localRotation(), wanted), 3.0f);

  // And back to where it started: the target for the start rotation is the identity.
  ConfigurableJointExtensions::SetTargetRotationLocal(joint, start, start);
  EXPECT_LT(AngleDegrees(joint.targetRotation(), glm::quat(1, 0, 0, 0)), 1e-3f);
  world.FixedSteps(50);
  EXPECT_LT(AngleDegrees(part.transform().localRotation(), start), 3.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, TargetRotationTest,
    ::testing::Values(
        Case{{1, 0, 0}, {0, 1, 0}, kXYZDrive, {0, 0, 0}, {40, 0, 0}, false},
        Case{{1, 0, 0}, {0, 1, 0}, kSlerpDrive, {0, 0, 0}, {30, -45, 20}, false},
        Case{{0, 0, 1}, {1, 0, 0}, kXYZDrive, {0, 0, 0}, {-35, 25, 50}, false},
        Case{{0, 0, 1}, {1, 0, 0}, kSlerpDrive, {15, 0, -20}, {-35, 25, 50}, false},
        Case{{1, 1, 0}, {0, 0, 1}, kXYZDrive, {10, 40, 0}, {-20, -30, 60}, false},
        Case{{0.3f, -0.5f, 0.8f}, {0.6f, 0.7f, 0.2f}, kSlerpDrive, {20, 35, -10}, {-50, 10, 70}, false},
        Case{{0.3f, -0.5f, 0.8f}, {0.6f, 0.7f, 0.2f}, kXYZDrive, {20, 35, -10}, {-50, 10, 70}, false},
        // Under gravity the drive still gets there.
        Case{{0, 1, 0}, {0, 0, 1}, kSlerpDrive, {0, 0, 0}, {0, 60, 70}, true},
        Case{{-1, 0, 0}, {0, 0, -1}, kXYZDrive, {0, 0, 0}, {60, 0, 0}, true}));

}  // namespace
