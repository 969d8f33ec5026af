// Ray casts and box overlaps: layer masks, buffer sizes, triggers, rotated boxes.
#include <array>

#include <gtest/gtest.h>

#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

// Five unit boxes in a row along +x at x = 2, 4, 6, 8, 10 on layers 11, 11, 13, 11, 11; the one at
// x = 6 is a trigger; the one at x = 8 has a body.
class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const int layers[5] = {11, 11, 13, 11, 11};
    for (int i = 0; i < 5; ++i) {
      const bool trigger = i == 2;
      const bool body = i == 3;
      // The rigidbody text carries its own trailing comma, so that the component list stays valid
      // JSON with or without it. It goes in as an argument, so its braces are not doubled like
      // those of the format string.
      boxes[i] = &world.Spawn(fmt::format(
          R"({{ "name": "Box{}", "layer": {}, "transform": {{ "position": [{}, 0, 0] }},
              "components": [ {} {{ "type": "BoxCollider", "isTrigger": {} }} ] }})",
          i, layers[i], 2 * (i + 1), body ? R"({ "type": "Rigidbody", "isKinematic": true },)" : "",
          trigger ? "true" : "false"));
    }
  }
  TestWorld world;
  // Filled by SetUp in order of x: boxes[i] is centred at 2 * (i + 1) and its faces lie half a
  // unit to either side.
  GameObject* boxes[5] = {};
};

TEST_F(QueryTest, ARayFindsTheNearestHitWithPointNormalAndDistance) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, LayerMask::AllLayers));
  EXPECT_EQ(&hit.collider->gameObject(), boxes[0]);
  // The first box is centred at x = 2, so its near face is at 1.5 and its normal points back along
  // the ray. That is also why a ray of length 1.4 falls just short below.
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 1.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 1.4f, LayerMask::AllLayers)) << "too short";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}, hit, 100.0f, LayerMask::AllLayers)) << "nothing behind";
}

TEST_F(QueryTest, RaysStopAtTheBufferSizeAndKeepTheNearestHitsInOrder) {
  // Three places for five boxes on the ray: the hits kept must be the nearest three, not whichever
  // three the engine met first. The third of them is the trigger.
  std::array<RaycastHit, 3> hits;
  const int count = Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, hits, 100.0f, LayerMask::AllLayers);
  ASSERT_EQ(count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(&hits[std::size_t(i)].collider->gameObject(), boxes[i]) << i;
  std::array<RaycastHit, 8> all;
  EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, all, 100.0f, LayerMask::AllLayers), 5);
  EXPECT_EQ(all[3].rigidbody, &BodyOf(*boxes[3])) << "a hit names the collider's body";
}

// One query setup and the hits it should give. worldSeesTriggers matters only where triggers is
// UseGlobal; Collide and Ignore override it, which the rows with the opposite global setting
// check.
struct MaskCase {
  int mask;
  QueryTriggerInteraction triggers;
  bool worldSeesTriggers;
  int expectedHits;
};

class QueryMaskTest : public QueryTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(QueryMaskTest, QueriesSeeOnlyMaskedLayersAndTriggersAsTold) {
  const MaskCase c = GetParam();
  Physics::SetQueriesHitTriggers(c.worldSeesTriggers);
  std::array<RaycastHit, 8> hits;
  EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, hits, 100.0f, c.mask, c.triggers), c.expectedHits);
  std::array<Collider*, 8> found;
  // The half extent of 5.4 around x = 6 spans 0.6 to 11.4, and the boxes span 1.5 to 10.5. The
  // overlap thus reaches the same five boxes as the ray, and one expected count serves both
  // queries.
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({6, 0, 0}, {5.4f, 0.2f, 0.2f}, found, glm::quat(1, 0, 0, 0), c.mask, c.triggers),
            c.expectedHits);
}

// Layer 11 holds four solid boxes, layer 13 only the trigger, layer 8 nothing. Hiding triggers
// therefore takes the full count from 5 to 4 and that of layer 13 from 1 to 0.
INSTANTIATE_TEST_SUITE_P(
    Masks, QueryMaskTest,
    ::testing::Values(MaskCase{LayerMask::AllLayers, QueryTriggerInteraction::UseGlobal, true, 5},
                      MaskCase{LayerMask::AllLayers, QueryTriggerInteraction::UseGlobal, false, 4},
                      MaskCase{LayerMask::AllLayers, QueryTriggerInteraction::Collide, false, 5},
                      MaskCase{LayerMask::AllLayers, QueryTriggerInteraction::Ignore, true, 4},
                      MaskCase{1 << 11, QueryTriggerInteraction::UseGlobal, true, 4},
                      MaskCase{1 << 13, QueryTriggerInteraction::UseGlobal, true, 1},
                      MaskCase{1 << 13, QueryTriggerInteraction::UseGlobal, false, 0},
                      MaskCase{1 << 8, QueryTriggerInteraction::UseGlobal, true, 0}));

TEST_F(QueryTest, OverlapsStopAtTheBufferSize) {
  std::array<Collider*, 2> found{};
  // The box spans x = -4 to 16 and so covers all five, yet the count returned is the number
  // written, not the number touched. Which two are found is left open; they only have to be
  // different.
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({6, 0, 0}, {10, 1, 1}, found), 2);
  EXPECT_NE(found[0], nullptr);
  EXPECT_NE(found[1], nullptr);
  EXPECT_NE(found[0], found[1]);
}

TEST_F(QueryTest, ARotatedBoxOnlyFindsWhatItReallyTouches) {
  std::array<Collider*, 8> found{};
  // A long thin box between the first two cubes: lying along x it reaches both; stood up along y
  // it touches neither.
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({3, 0, 0}, {1.2f, 0.1f, 0.1f}, found), 2);
  // Upright, the box spans only x = 2.9 to 3.1, clear of the faces at 2.5 and 3.5; lying down it
  // spans 1.8 to 4.2.
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({3, 0, 0}, {1.2f, 0.1f, 0.1f}, found,
                                        glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1))),
            0);
  // A cube that fits the unit gap between them, and turned by 45 degrees about y, reaches into
  // both with its edges (0.45 * sqrt 2 > 0.5); by 5 degrees it still fits (0.45 * (cos 5 + sin 5) < 0.5).
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({3, 0, 0}, {0.45f, 0.45f, 0.45f}, found), 0);
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({3, 0, 0}, {0.45f, 0.45f, 0.45f}, found,
                                        glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0))),
            2);
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({3, 0, 0}, {0.45f, 0.45f, 0.45f}, found,
                                        glm::angleAxis(glm::radians(5.0f), glm::vec3(0, 1, 0))),
            0);
}

// The move is handed over by SyncTransforms here, without a step. Until that call the queries
// answer from the old pose, so the ray still hits the box where it was.
TEST_F(QueryTest, QueriesSeeMovedTransformsAfterTheNextStep) {
  boxes[0]->transform().SetPosition({2, 5, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, LayerMask::AllLayers));
  EXPECT_EQ(&hit.collider->gameObject(), boxes[0]) << "not yet taken over";
  // Once synced, the first box has its underside at y = 4.5, well above the ray, and the second
  // box becomes the nearest.
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, LayerMask::AllLayers));
  EXPECT_EQ(&hit.collider->gameObject(), boxes[1]);
}

// The roof has a collider but no Rigidbody, so it belongs to the car's body while keeping its own
// object and layer. The car's box spans y = -0.5 to 0.5 and the roof 0.5 to 1.5.
TEST(QueryCompoundTest, EachColliderOfABodyAnswersWithItsOwnLayer) {
  TestWorld world;
  GameObject& car = world.Spawn(R"({ "name": "Car", "layer": 11, "components": [
        { "type": "Rigidbody", "useGravity": false }, { "type": "BoxCollider", "size": [2, 1, 4] } ],
      "children": [ { "name": "Roof", "layer": 13, "transform": { "position": [0, 1, 0] },
                      "components": [ { "type": "BoxCollider", "size": [2, 1, 2] } ] } ] })");
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20.0f, 1 << 13));
  EXPECT_EQ(&hit.collider->gameObject(), &Child(car, "Roof"));
  EXPECT_EQ(hit.rigidbody, &BodyOf(car));
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
  // The same ray with the other mask passes through the roof and stops at the top of the car's own
  // box.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20.0f, 1 << 11));
  EXPECT_EQ(&hit.collider->gameObject(), &car);
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
  std::array<Collider*, 4> found{};
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 1.2f, 0}, {0.1f, 0.1f, 0.1f}, found), 1);
  EXPECT_EQ(&found[0]->gameObject(), &Child(car, "Roof"));
}

TEST(ColliderTest, BoundsAndClosestPointsFollowTheShape) {
  TestWorld world;
  GameObject& o = world.Spawn(R"({ "name": "O", "transform": { "position": [1, 2, 3], "scale": [2, 2, 2] },
      "components": [ { "type": "BoxCollider", "size": [1, 2, 3], "center": [0, 1, 0] },
                      { "type": "SphereCollider", "radius": 0.5 },
                      { "type": "CapsuleCollider", "radius": 0.25, "height": 2, "direction": 0 } ] })");
  // The scale of 2 applies to the centre offset as well as the size: the centre is at y = 2 + 1 *
  // 2 = 4, the half height is 2 * 2 / 2 = 2, and the top is therefore at 6.
  const Bounds box = o.GetComponent<BoxCollider>()->bounds();
  EXPECT_NEAR(box.center.y, 4.0f, 1e-4f);
  EXPECT_NEAR(box.extents.x, 1.0f, 1e-4f);
  EXPECT_NEAR(box.max().y, 6.0f, 1e-4f);
  EXPECT_NEAR(box.extents.z, 3.0f, 1e-4f);
  // The scaled radius is 1 around (1, 2, 3), so the point straight above maps to y = 3.
  const Collider& sphere = *o.GetComponent<SphereCollider>();
  EXPECT_NEAR(glm::length(sphere.ClosestPoint({1, 12, 3}) - glm::vec3(1, 3, 3)), 0.0f, 1e-4f);
  EXPECT_EQ(sphere.ClosestPoint({1.2f, 2, 3}), glm::vec3(1.2f, 2, 3)) << "a point inside is its own closest point";
  // Direction 0 lays the capsule along x. Its height includes the round ends: 2 * 2 / 2 = 2 units
  // to each side, so its tip is at x = 1 + 2 = 3.
  const Collider& capsule = *o.GetComponent<CapsuleCollider>();
  EXPECT_NEAR(capsule.bounds().extents.x, 2.0f, 1e-4f);
  EXPECT_NEAR(capsule.bounds().extents.y, 0.5f, 1e-4f);
  EXPECT_NEAR(glm::length(capsule.ClosestPoint({10, 2, 3}) - glm::vec3(3, 2, 3)), 0.0f, 1e-4f);
}

}  // namespace
