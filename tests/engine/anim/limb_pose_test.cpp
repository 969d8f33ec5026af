// The IK pass measures a limb's world pose once and keeps it up to date as it turns the bones:
// what it believes must stay what the transforms say, also through turned and scaled parents and a
// bone between the joints.
#include <gtest/gtest.h>

#include "engine/anim/two_bone_ik.h"
#include "engine/core/game_object.h"
#include "support/test_world.h"

namespace {

using namespace engine;

// Compares a LimbPose, the solver's own record of a limb, with the world positions and rotations
// of the real transforms. The pose is measured once, handed to the solve and then to the end
// rotation, and each call has to update it along with the bones. It is checked against the
// transforms after the measuring and after the solve, and the bones themselves after the last
// turn.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
  EXPECT_LT(glm::length(a - b), 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

// A quaternion and its negative are the same rotation, hence the absolute value. The limit allows
// a difference of about half a degree.
void ExpectSameRotation(const glm::quat& a, const glm::quat& b, const char* what) {
  EXPECT_GT(std::abs(glm::dot(a, b)), 1.0f - 1e-5f) << what;
}

TEST(LimbPoseTest, TheMeasuredPoseFollowsTheBonesThroughASolve) {
  testing_support::TestWorld world;
  Scene& scene = world.scene();
  GameObject& root = scene.CreateObject("Body");
  root.transform().SetPosition({1, 2, 3});
  root.transform().SetEulerAngles({10, 40, -5});
  // Together with the turned root this makes local and world values differ, so a step that mixes
  // them up shows as a wrong position.
  root.transform().SetLocalScale(glm::vec3(1.5f));
  GameObject& upper = scene.CreateObject("Upper");
  upper.transform().SetParent(&root.transform(), false);
  upper.transform().SetLocalPosition({0.2f, 0.9f, 0});
  upper.transform().SetLocalEulerAngles({0, 0, 170});
  // Lower's parent is Twist and not Upper, so the solver cannot take the lower joint's local
  // rotation as relative to the upper joint.
  GameObject& twist = scene.CreateObject("Twist");  // a bone between the joints
  twist.transform().SetParent(&upper.transform(), false);
  twist.transform().SetLocalPosition({0, 0.2f, 0});
  twist.transform().SetLocalEulerAngles({0, 30, 0});
  GameObject& lower = scene.CreateObject("Lower");
  lower.transform().SetParent(&twist.transform(), false);
  lower.transform().SetLocalPosition({0, 0.25f, 0});
  lower.transform().SetLocalEulerAngles({20, 0, 0});
  GameObject& end = scene.CreateObject("End");
  end.transform().SetParent(&lower.transform(), false);
  end.transform().SetLocalPosition({0, 0.4f, 0.05f});

  Transform& u = upper.transform();
  Transform& l = lower.transform();
  Transform& e = end.transform();
  LimbPose pose = MeasureLimb(u, l, e);
  ExpectNear(pose.upper, u.position(), "upper measured");
  ExpectNear(pose.lower, l.position(), "lower measured");
  ExpectNear(pose.end, e.position(), "end measured");
  ExpectSameRotation(pose.endRotation, e.rotation(), "end rotation measured");

  // About 0.78 away. The scaled bones measure about 0.68 and 0.61, so the target is within reach
  // and must be met exactly.
  const glm::vec3 target = u.position() + glm::vec3(0.3f, -0.6f, 0.4f);
  ASSERT_TRUE(SolveTwoBoneIK(u, l, e, target, u.position() + glm::vec3(0, 0, 1), pose));
  ExpectNear(e.position(), target, "the end reaches the target");
  ExpectNear(pose.lower, l.position(), "lower after the solve");
  ExpectNear(pose.end, e.position(), "end after the solve");
  ExpectSameRotation(pose.upperRotation, u.rotation(), "upper rotation after the solve");
  ExpectSameRotation(pose.lowerRotation, l.rotation(), "lower rotation after the solve");
  ExpectSameRotation(pose.endRotation, e.rotation(), "end rotation after the solve");

  const glm::quat wanted = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 0)));
  // Takes a world rotation, although the end's parents are turned as well. Turning the end about
  // its own origin must leave its position on the target.
  SetEndRotation(e, wanted, pose);
  ExpectSameRotation(e.rotation(), wanted, "the end takes the world rotation");
  ExpectNear(e.position(), target, "and stays where it was");
}

}  // namespace
