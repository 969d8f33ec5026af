// Collision and trigger events: once per touch start, on both parties, again after separating;
// and the collision matrix.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

// Checks which collision and trigger callbacks physics raises, and how often. A recorder component
// on the spawned objects appends one entry per callback to a list shared by the whole process; the
// tests step the world by hand and then count entries by listener, other party and kind. The
// fixture empties that list before it spawns the ground, so the counts belong to one test alone.
// Fifty fixed steps make one second.
struct Record {
  std::string who;
  std::string other;
  std::string otherObject;  // collisions: the other party's object (its body's)
  bool trigger;
};
// Recorders are built by the engine from JSON, so the tests and the recorders meet through this
// function-local static instead of a list passed in.
std::vector<Record>& Records() {
  static std::vector<Record> records;
  return records;
}

class ContactRecorder : public Component {
 public:
  // The collider's object and the body's object are stored separately because they differ when the
  // collider sits on a child: for Ground touching the cart further down they are Wheel and Cart.
  void OnCollisionEnter(const Collision& c) override {
    Records().push_back({gameObject().name(), c.collider->gameObject().name(), c.gameObject->name(), false});
  }
  void OnTriggerEnter(Collider& other) override {
    Records().push_back({gameObject().name(), other.gameObject().name(), "", true});
  }
};

int Count(const std::string& who, const std::string& other, bool trigger) {
  int n = 0;
  for (const auto& r : Records())
    if (r.who == who && r.other == other && r.trigger == trigger) ++n;
  return n;
}

}  // namespace

BEDLAM_REGISTER_COMPONENT(ContactRecorder);

namespace {

class ContactTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Records().clear();
    // The box is 1 high and centred at -0.5, so its top lies at y = 0 and a ball of radius 0.5
    // rests with its centre at 0.5.
    world.Spawn(R"({ "name": "Ground", "transform": { "position": [0, -0.5, 0] }, "components": [
        { "type": "BoxCollider", "size": [50, 1, 50] }, { "type": "ContactRecorder" } ] })");
  }
  GameObject& Ball(float height, float bounciness = 0.0f) {
    return world.Spawn(fmt::format(R"({{ "name": "Ball", "transform": {{ "position": [0, {}, 0] }},
        "components": [ {{ "type": "Rigidbody" }}, {{ "type": "SphereCollider", "radius": 0.5, "bounciness": {},
                         "bounceCombine": "Maximum" }}, {{ "type": "ContactRecorder" }} ] }})",
                                   height, bounciness));
  }
  TestWorld world;
};

TEST_F(ContactTest, ABodyLandingRaisesOneEnterOnBothParties) {
  Ball(2.0f);
  // The fall of 1.5 units takes about 28 steps, so the other 120 or so check that resting contact
  // adds no further records.
  world.FixedSteps(150);  // lands and rests for a few seconds
  EXPECT_EQ(Count("Ball", "Ground", false), 1);
  EXPECT_EQ(Count("Ground", "Ball", false), 1);
  EXPECT_EQ(Records().size(), 2u);
  for (const auto& r : Records()) {
    if (r.who == "Ground") {
      EXPECT_EQ(r.otherObject, "Ball") << "the other party is named by its body's object";
    }
  }
}

TEST_F(ContactTest, SeparatingAndTouchingAgainRaisesItAgain) {
  GameObject& ball = Ball(1.0f);
  world.FixedSteps(50);
  ASSERT_EQ(Count("Ball", "Ground", false), 1);
  // At 6 units per second the flight lasts about 61 steps, so 100 steps include the second
  // landing.
  BodyOf(ball).SetVelocity({0, 6, 0});  // up about 1.8 units and back
  world.FixedSteps(100);
  EXPECT_EQ(Count("Ball", "Ground", false), 2);
  EXPECT_EQ(Count("Ground", "Ball", false), 2);
}

TEST_F(ContactTest, ABouncingBallReportsEveryLanding) {
  GameObject& ball = Ball(3.0f, 0.8f);
  float highest = 0.0f;
  bool landed = false;
  for (int i = 0; i < 120; ++i) {
    world.FixedSteps(1);
    landed = landed || Count("Ball", "Ground", false) > 0;
    // Heights count only after the first landing, or the starting height of 3 would pass the
    // check. Hitting at about 7 units per second and leaving at 0.8 of that lifts the centre to
    // about 2.1.
    if (landed) highest = std::max(highest, ball.transform().position().y);
  }
  EXPECT_GT(highest, 1.0f) << "it bounced well clear of the ground";
  EXPECT_GE(Count("Ball", "Ground", false), 2) << "and came back";
  EXPECT_EQ(Count("Ball", "Ground", false), Count("Ground", "Ball", false));
}

TEST_F(ContactTest, TriggersReportOverlapsOnBothSidesAndNeverPush) {
  world.Spawn(R"({ "name": "Water", "layer": 4, "transform": { "position": [0, 2, 0] }, "components": [
      { "type": "BoxCollider", "size": [4, 1, 4], "isTrigger": true }, { "type": "ContactRecorder" } ] })");
  GameObject& ball = Ball(5.0f);
  world.FixedSteps(100);
  EXPECT_EQ(Count("Water", "Ball", true), 1);
  EXPECT_EQ(Count("Ball", "Water", true), 1);
  EXPECT_EQ(Count("Ball", "Ground", false), 1) << "it fell through the trigger onto the ground";
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
}

TEST_F(ContactTest, LeavingATriggerAndComingBackRaisesItAgain) {
  world.Spawn(R"({ "name": "Zone", "transform": { "position": [0, 5, 0] }, "components": [
      { "type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true }, { "type": "ContactRecorder" } ] })");
  GameObject& probe = world.Spawn(R"({ "name": "Probe", "transform": { "position": [0, 5, 0] }, "components": [
      { "type": "Rigidbody", "isKinematic": true }, { "type": "SphereCollider", "radius": 0.2 },
      { "type": "ContactRecorder" } ] })");
  world.FixedSteps(5);
  EXPECT_EQ(Count("Zone", "Probe", true), 1);
  probe.transform().SetPosition({5, 5, 0});
  // The probe must be seen apart from the zone in a step; moved out and back between two steps, it
  // would have no separation to report.
  world.FixedSteps(5);
  probe.transform().SetPosition({0.5f, 5, 0});
  world.FixedSteps(5);
  EXPECT_EQ(Count("Zone", "Probe", true), 2);
  EXPECT_EQ(Count("Probe", "Zone", true), 2);
}

TEST_F(ContactTest, StaticTriggersIgnoreStaticColliders) {
  // The zone overlaps the top of the ground, but neither object has a Rigidbody.
  world.Spawn(R"({ "name": "Zone", "transform": { "position": [0, 0, 0] }, "components": [
      { "type": "BoxCollider", "size": [4, 1, 4], "isTrigger": true }, { "type": "ContactRecorder" } ] })");
  world.FixedSteps(10);
  EXPECT_TRUE(Records().empty());
}

TEST_F(ContactTest, IgnoredLayersNeitherCollideNorTrigger) {
  Physics::IgnoreLayerCollision(0, 4);
  world.Spawn(R"({ "name": "Water", "layer": 4, "transform": { "position": [0, 2, 0] }, "components": [
      { "type": "BoxCollider", "size": [4, 1, 4], "isTrigger": true }, { "type": "ContactRecorder" } ] })");
  // The shelf's top is at 1.1, so a ball held by it would rest at 1.6 instead of 0.5.
  world.Spawn(R"({ "name": "Shelf", "layer": 4, "transform": { "position": [0, 1, 0] }, "components": [
      { "type": "BoxCollider", "size": [4, 0.2, 4] }, { "type": "ContactRecorder" } ] })");
  GameObject& ball = Ball(5.0f);
  world.FixedSteps(100);
  EXPECT_EQ(Count("Ball", "Water", true), 0);
  EXPECT_EQ(Count("Ball", "Shelf", false), 0);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f) << "it fell through the shelf";
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 0));
}

TEST_F(ContactTest, ACallbackMayDestroyTheOtherParty) {
  class Eraser : public Component {
   public:
    void OnCollisionEnter(const Collision& c) override { DestroyImmediate(c.gameObject); }
  };
  GameObject& ball = Ball(1.0f);
  world.scene().Find("Ground")->AddComponent<Eraser>();
  // The plain reference dangles once the eraser has run; the Ref can still be asked whether the
  // object lives.
  Ref<GameObject> alive(&ball);
  world.FixedSteps(50);
  EXPECT_FALSE(alive);
  EXPECT_EQ(Count("Ground", "Ball", false), 1) << "the recorder before the eraser heard it";
}

TEST_F(ContactTest, ChildCollidersReportToTheirBodysObjectToo) {
  // Cart has the body but no collider and Wheel the collider but no body, so one touch has to
  // reach both recorders. The wheel's lowest point is 0.75 below the cart, which gives the resting
  // height.
  GameObject& cart = world.Spawn(R"({ "name": "Cart", "transform": { "position": [0, 1, 0] }, "components": [
      { "type": "Rigidbody" }, { "type": "ContactRecorder" } ],
      "children": [ { "name": "Wheel", "transform": { "position": [0, -0.5, 0] },
                      "components": [ { "type": "SphereCollider", "radius": 0.25 }, { "type": "ContactRecorder" } ] } ] })");
  world.FixedSteps(60);
  EXPECT_EQ(Count("Wheel", "Ground", false), 1);
  EXPECT_EQ(Count("Cart", "Ground", false), 1);
  EXPECT_EQ(Count("Ground", "Wheel", false), 1);
  EXPECT_NEAR(cart.transform().position().y, 0.75f, 0.03f);
}

}  // namespace
