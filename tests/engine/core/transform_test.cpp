// Transform maths and the random generator, where a wrong sign or an off-by-one would hurt.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Checks rotations, parented poses and random ranges against values that can be worked out by
// hand. This helper gives the angle in degrees between two rotations as 2·acos|a·b|. The absolute
// value is needed because q and -q are the same rotation, and the cap at 1 keeps rounding from
// pushing acos outside its domain, where it returns NaN.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}
}  // namespace

TEST(TransformTest, EulerAnglesTurnZThenXThenYAndReadBackInZeroTo360) {
  // A yaw of 90 degrees turns forward (+z) to the right (+x).
  EXPECT_NEAR(glm::distance(QuatFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
  // A pitch of 90 degrees turns forward down.
  EXPECT_NEAR(glm::distance(QuatFromEuler({90, 0, 0}) * glm::vec3(0, 0, 1), glm::vec3(0, -1, 0)), 0.0f, 1e-5f);
  const glm::vec3 cases[] = {{10, 20, 30}, {350, 0, 5}, {45, 270, 180}, {0, 0, 0}, {80, 10, 300}};
  for (const glm::vec3& e : cases) {
    const glm::quat q = QuatFromEuler(e);
    const glm::vec3 back = EulerFromQuat(q);
    // Compares rotations, not angles, since different Euler triples can describe the same turn.
    EXPECT_LT(AngleBetween(QuatFromEuler(back), q), 0.01f) << e.x << "," << e.y << "," << e.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  EXPECT_NEAR(EulerFromQuat(QuatFromEuler({-10, 0, 0})).x, 350.0f, 1e-3f);
}

TEST(TransformTest, WorldAndLocalPosesAgreeThroughARotatedScaledParent) {
  TestWorld world;
  GameObject& parent = world.scene().CreateObject("Parent");
  GameObject& child = world.scene().CreateObject("Child", &parent.transform());
  parent.transform().SetPosition({1, 2, 3});
  parent.transform().SetEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  child.transform().SetLocalPosition({0, 0, 1});
  // The local (0, 0, 1) is scaled to (0, 0, 2), yawed to (2, 0, 0), then moved by (1, 2, 3) to (3,
  // 2, 3).
  EXPECT_NEAR(glm::distance(child.transform().position(), glm::vec3(3, 2, 3)), 0.0f, 1e-5f);
  child.transform().SetPosition({1, 5, 3});
  // The way back: the world offset (0, 3, 0) is unchanged by undoing the yaw, and halving it for
  // the scale gives 1.5.
  EXPECT_NEAR(glm::distance(child.transform().localPosition(), glm::vec3(0, 1.5f, 0)), 0.0f, 1e-5f);
  // Re-parenting keeps the world pose.
  child.transform().SetParent(nullptr);
  EXPECT_NEAR(glm::distance(child.transform().position(), glm::vec3(1, 5, 3)), 0.0f, 1e-5f);
  // The scale of 2 came from the parent, so the detached child has to take it into its own; it
  // also becomes the second root.
  EXPECT_NEAR(glm::distance(child.transform().lossyScale(), glm::vec3(2, 2, 2)), 0.0f, 1e-5f);
  EXPECT_EQ(world.scene().roots().size(), 2u);
}

TEST(RandomTest, IntegerRangesAreHalfOpenAndEmptyRangesGiveTheLowerEnd) {
  // A fixed seed makes the 2000 draws repeatable, so seeing both 3 and 5 does not hang on luck.
  Random::InitState(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 6);
    sawLow |= v == 3;
    sawHigh |= v == 5;
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(Random::Range(4, 4), 4);
  EXPECT_EQ(Random::Range(4, 2), 4);
  EXPECT_EQ(Random::Range(0, 1), 0);
  for (int i = 0; i < 200; ++i) {
    const float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    // Unlike the integer form, the float range may return its upper end.
    ASSERT_LE(f, 1.0f);
  }
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
  Random::InitState(99);
  const int a = Random::Range(0, 1000000), b = Random::Range(0, 1000000);
  // Seeding again restarts the sequence, so the next two draws must repeat a and b in order.
  Random::InitState(99);
  EXPECT_EQ(Random::Range(0, 1000000), a);
  EXPECT_EQ(Random::Range(0, 1000000), b);
}
