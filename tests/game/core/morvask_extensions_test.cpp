// The selection helpers and the one-axis setters.
#include <array>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "game/core/morvask_extensions.h"
#include "support/test_world.h"

using namespace Morvask::Extensions;
using testing_support::TestWorld;

namespace {

// An index to ask for and the item expected from the list 10, 20, 30.
struct ItemCase {
  int index;
  int expected;
};

class GetItemNOrZeroTest : public ::testing::TestWithParam<ItemCase> {};

// Indices 0 to 2 give their own item and those past the end give the first one. It is not a
// wrap-around: index 8 gives 10, whereas 8 % 3 = 2 would give 30.
TEST_P(GetItemNOrZeroTest, GivesTheItemOrTheFirstPastTheEnd) {
  const std::vector<int> list{10, 20, 30};
  EXPECT_EQ(GetItemNOrZero(list, GetParam().index), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Indices, GetItemNOrZeroTest,
                         ::testing::Values(ItemCase{0, 10}, ItemCase{1, 20}, ItemCase{2, 30},  // count - 1: the last
                                           ItemCase{3, 10},                                    // count
                                           ItemCase{8, 10}));                                  // count + 5

// Changing the result must change the list; had the helper returned a copy, list[1] would still be
// "b".
TEST(SelectionHelpers, GetItemNOrZeroRefersToTheListsOwnItem) {
  std::vector<std::string> list{"a", "b"};
  GetItemNOrZero(list, 1) += "!";
  EXPECT_EQ(list[1], "b!");
}

TEST(SelectionHelpers, RandomIndexOfOneOrNoElementsIsZero) {
  // A fixed seed gives the same draws on each run, so a failure can be repeated.
  engine::Random::InitState(7);
  const std::vector<int> one{5};
  const std::vector<int> none;
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(GetRandomIndex(one), 0);
    // Zero is no valid index into an empty list, so a caller that may hold one must check for that
    // before using the result.
    EXPECT_EQ(GetRandomIndex(none), 0);
  }
}

// Uses a std::array where the other tests use vectors, so the helper must accept both. The ASSERT
// lines stop at the first index outside 0 to 4, and the set then proves that all five values
// turned up.
TEST(SelectionHelpers, RandomIndexCoversTheWholeRangeAndNothingElse) {
  engine::Random::InitState(11);
  const std::array<float, 5> presets{};
  std::set<int> seen;
  for (int i = 0; i < 500; ++i) {
    const int index = GetRandomIndex(presets);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 5);
    seen.insert(index);
  }
  EXPECT_EQ(seen.size(), 5u);
}

TEST(SelectionHelpers, RandomItemOfOneElementIsThatElement) {
  engine::Random::InitState(3);
  const std::vector<std::string> one{"only"};
  for (int i = 0; i < 200; ++i) EXPECT_EQ(GetRandomItem(one), "only");
}

TEST(SelectionHelpers, RandomItemDrawsEveryItem) {
  engine::Random::InitState(5);
  const std::vector<int> list{4, 8, 15};
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) seen.insert(GetRandomItem(list));
  // Comparing whole sets catches both an item never drawn and a value that is not in the list.
  EXPECT_EQ(seen, (std::set<int>{4, 8, 15}));
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// Angles compared on the circle, so 359.99 and 0 are the same.
void ExpectAnglesNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  for (int i = 0; i < 3; ++i) {
    // The difference is first cut to one turn, then the shorter way round is taken. An expected
    // -20 against a reported 340 differs by 360, which fmod turns into 0. For 350 against 10 the
    // difference is 340, and 360 - 340 leaves 20.
    float d = std::fmod(std::abs(actual[i] - expected[i]), 360.0f);
    d = std::min(d, 360.0f - d);
    EXPECT_LT(d, tolerance) << "angle " << i << ": " << actual[i] << " vs " << expected[i];
  }
}

// A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
// Taking its absolute value accepts both.
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) {
  EXPECT_NEAR(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f, 1e-5f);
}

class OneAxisSetters : public ::testing::Test {
 protected:
  // A child under a moved, turned and scaled parent, so local and world values differ.
  engine::Transform& Child() {
    engine::GameObject& root = world.Spawn(R"({ "name": "Parent",
        "transform": { "position": [1, 2, 3], "rotation": [10, 35, 20], "scale": [2, 2, 2] },
        "children": [ { "name": "Child", "transform": { "position": [0.5, -1, 2], "rotation": [15, 40, 25] } } ] })");
    // The name must match the child in the JSON above, since the result of Find is dereferenced
    // unchecked.
    return *root.transform().Find("Child");
  }
  TestWorld world;
};

TEST_F(OneAxisSetters, SetYPositionSetsTheWorldHeightOfAParentedTransform) {
  engine::Transform& t = Child();
  const glm::vec3 before = t.position();
  SetYPosition(t, 7.5f);
  // The expected x and z are the world values read before the call. The tolerance is wider than
  // for a root, as the position passes through the parent's rotation and scale.
  ExpectNear(t.position(), glm::vec3(before.x, 7.5f, before.z), 1e-4f);
}

TEST_F(OneAxisSetters, SetYPositionOnARoot) {
  engine::Transform& t = world.Spawn(R"({ "transform": { "position": [4, 5, 6] } })").transform();
  SetYPosition(t, -2.0f);
  ExpectNear(t.position(), glm::vec3(4, -2, 6), 1e-6f);
}

// The turn must replace only the local z angle and leave the local position alone, so both are
// read before the call.
TEST_F(OneAxisSetters, SetZLocalEulerAnglesKeepsTheLocalXAndY) {
  engine::Transform& t = Child();
  const glm::vec3 before = t.localEulerAngles();
  const glm::vec3 position = t.localPosition();
  SetZLocalEulerAngles(t, 70.0f);
  ExpectAnglesNear(t.localEulerAngles(), glm::vec3(before.x, before.y, 70.0f), 1e-3f);
  ExpectNear(t.localPosition(), position, 1e-6f);
}

// Pairs a setter with the component it should change: axis indexes a vec3, 0 for x and 2 for z,
// and has to agree with the function given.
struct EulerCase {
  const char* name;
  void (*set)(engine::Transform&, float);
  int axis;
  float value;
  friend void PrintTo(const EulerCase& c, std::ostream* os) { *os << c.name; }
};

class WorldEulerSetters : public OneAxisSetters, public ::testing::WithParamInterface<EulerCase> {};

// The expected angles start from what the transform reports before the call, with one component
// replaced, so the other two must come back as they were reported.
TEST_P(WorldEulerSetters, ReplaceOneWorldAngleAndKeepTheOthersAsReported) {
  engine::Transform& t = Child();
  glm::vec3 expected = t.eulerAngles();
  expected[GetParam().axis] = GetParam().value;
  const glm::vec3 position = t.position();
  GetParam().set(t, GetParam().value);
  ExpectAnglesNear(t.eulerAngles(), expected, 1e-3f);
  ExpectNear(t.position(), position, 1e-5f);
}

// The x values stay between -90 and 90. Beyond that the transform reports the same turn with other
// angles, as the test below shows for 120, and a comparison angle by angle would fail.
INSTANTIATE_TEST_SUITE_P(Setters, WorldEulerSetters,
                         ::testing::Values(EulerCase{"X", &SetXEulerAngles, 0, 30.0f},
                                           EulerCase{"XToZero", &SetXEulerAngles, 0, 0.0f},
                                           EulerCase{"XNegative", &SetXEulerAngles, 0, -20.0f},
                                           EulerCase{"Z", &SetZEulerAngles, 2, 80.0f},
                                           EulerCase{"ZToZero", &SetZEulerAngles, 2, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OneAxisSetters, EulerSettersKeepTheReportedAnglesNotTheOnesSetEarlier) {
  // Set as (120, 0, 0); the transform reports the same turn as (60, 180, 180).
  engine::Transform& t = world.Spawn(R"({ "transform": { "rotation": [120, 0, 0] } })").transform();
  ExpectAnglesNear(t.eulerAngles(), glm::vec3(60, 180, 180), 1e-3f);
  SetZEulerAngles(t, 0.0f);
  // Setting z on the reported (60, 180, 180) gives (60, 180, 0). Had the setter started from the
  // (120, 0, 0) in the JSON, z would already be 0 and nothing would turn.
  ExpectSameRotation(t.rotation(), engine::QuatFromEuler(glm::vec3(60, 180, 0)));

  // A fresh object, because the first one has been turned. Here x replaces 60 and gives (10, 180,
  // 180), the same turn as (170, 0, 0) and not (10, 0, 0).
  engine::Transform& u = world.Spawn(R"({ "transform": { "rotation": [120, 0, 0] } })").transform();
  SetXEulerAngles(u, 10.0f);
  ExpectSameRotation(u.rotation(), engine::QuatFromEuler(glm::vec3(10, 180, 180)));
}

}  // namespace

TEST_F(OneAxisSetters, SetXVelocityKeepsTheOtherComponents) {
  engine::GameObject& body = world.Spawn(R"({ "components": [ { "type": "Rigidbody", "useGravity": false },
                                                                 { "type": "SphereCollider" } ] })");
  auto* rigidbody = body.GetComponent<engine::Rigidbody>();
  ASSERT_NE(rigidbody, nullptr);
  // Three different values, so a component that was swapped or cleared would show. No physics step
  // runs between setting and reading.
  rigidbody->SetVelocity({1, 2, 3});
  SetXVelocity(*rigidbody, 5);
  ExpectNear(rigidbody->velocity(), glm::vec3(5, 2, 3), 1e-5f);
}
