// The bed's hand joints: grouped by carrier, connected after 0.2 s, cut and loosened by car hits,
// released at the throw; and the brake in water.
#include <memory>

#include <gtest/gtest.h>

#include "engine/content/assets.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/player.h"
#include "game/characters/stratcher.h"
#include "game/core/gameplay_settings.h"
#include "support/test_game_context.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// The hand is kinematic, so neither gravity nor the joints move it from its place at height 1. The
// name goes into the JSON as it stands and must need no escaping.
std::string Hand(const char* name, float x) {
  return std::string(R"({ "name": ")") + name + R"(", "transform": { "position": [)" + std::to_string(x) +
         R"(, 1, 0] }, "components": [ { "type": "Rigidbody", "isKinematic": true } ] })";
}

// Carrier A holds the bed with two hands (joints 0 and 2), carrier B with one (joint 1), and a
// hand with no carrier above it holds joint 3.
std::string BedScene() {
  // The angles start Limited so that a joint later found Free was changed by the bed's code. The
  // same text is used four times, and the bracketed index in a reference picks one of the four
  // joints on the bed.
  std::string joint = R"({ "type": "ConfigurableJoint", "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
      "angularXMotion": "Limited", "angularYMotion": "Limited", "angularZMotion": "Limited" })";
  // handJoints and handRigies run in parallel: entry i of one belongs to entry i of the other. The
  // hands are named by path because A and B both have a LeftHand. The bed starts kinematic with
  // its collider off, the state it keeps until it is let go.
  return R"({ "name": "Level", "children": [
    { "name": "A", "components": [ { "type": "Player" } ], "children": [ )" + Hand("LeftHand", -0.5f) + ", " +
         Hand("RightHand", -0.4f) + R"( ] },
    { "name": "B", "components": [ { "type": "Player" } ], "children": [ )" + Hand("LeftHand", 0.5f) + R"( ] },
    )" + Hand("Stray", 0.0f) + R"(,
    { "name": "Bed", "transform": { "position": [0, 1, 0] }, "components": [
      { "type": "Rigidbody", "mass": 20, "isKinematic": true, "useGravity": false },
      { "type": "BoxCollider", "size": [1, 0.2, 2], "enabled": false },
      )" + joint + ", " + joint + ", " + joint + ", " + joint + R"(,
      { "type": "Stratcher", "colliders": ["#Bed:BoxCollider"],
        "handJoints": ["#Bed:ConfigurableJoint", "#Bed:ConfigurableJoint[1]", "#Bed:ConfigurableJoint[2]", "#Bed:ConfigurableJoint[3]"],
        "handRigies": ["#A/LeftHand:Rigidbody", "#B/LeftHand:Rigidbody", "#A/RightHand:Rigidbody", "#Stray:Rigidbody"] } ] } ] })";
}

class StratcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Content::SetRoot(BEDLAM_CONTENT_DIR);
    game.settings = std::make_shared<GameplaySettings>();
    // A scale other than 1 makes the throw's effect on the speed visible.
    game.settings->bedThrowVelocityScale = 3.0f;
    level = &world.Spawn(BedScene());
    bed = level->transform().Find("Bed")->gameObject().GetComponent<Stratcher>();
    a = level->transform().Find("A")->gameObject().GetComponent<Player>();
    b = level->transform().Find("B")->gameObject().GetComponent<Player>();
  }
  // Gives null once the joint has been destroyed, which is how the tests tell a cut hand from a
  // held one.
  ConfigurableJoint* Joint(int i) const { return bed->handJoints[std::size_t(i)].get(); }

  TestWorld world;
  testing_support::TestGameContext game{world};
  GameObject* level = nullptr;
  Stratcher* bed = nullptr;
  Player* a = nullptr;
  Player* b = nullptr;
};

TEST_F(StratcherTest, GroupsTheHandJointsByCarrierInTheOrderOfTheirHands) {
  // Joint 0 opens A's group, joint 1 opens B's, joint 2 joins A's, and joint 3 opens a third group
  // whose player is empty.
  ASSERT_EQ(bed->_playerBedJointsList.size(), 3u);
  EXPECT_EQ(bed->_playerBedJointsList[0].player.get(), a);
  ASSERT_EQ(bed->_playerBedJointsList[0].bedJoins.size(), 2u);
  EXPECT_EQ(bed->_playerBedJointsList[0].bedJoins[0].get(), Joint(0));
  EXPECT_EQ(bed->_playerBedJointsList[0].bedJoins[1].get(), Joint(2));
  EXPECT_EQ(bed->_playerBedJointsList[1].player.get(), b);
  EXPECT_FALSE(bed->_playerBedJointsList[2].player) << "a hand with no carrier above it";
}

TEST_F(StratcherTest, ConnectsTheJointsAndReleasesTheBedAfterAFifthOfASecond) {
  world.FixedSteps(9);  // 0.18 s
  EXPECT_FALSE(bed->colliders[0]->enabled());
  EXPECT_TRUE(bed->_rigidbody->isKinematic());
  // Eleven steps are 0.22 s, just past the 0.2 s wait; the nine above stop just short of it.
  world.FixedSteps(2);
  EXPECT_TRUE(bed->colliders[0]->enabled());
  EXPECT_FALSE(bed->_rigidbody->isKinematic());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Joint(i)->connectedBody(), bed->handRigies[std::size_t(i)].get()) << i;
}

TEST_F(StratcherTest, ACarHitCutsTheHitCarriersHandsAndLoosensTheOthers) {
  bed->CarCollision(*a);  // before the joints are connected
  // 0.24 s takes the test past the moment of connecting, with joints 0 and 2 already gone by then:
  // the connecting has to pass over them and still reach 1 and 3.
  world.FixedSteps(12);
  EXPECT_FALSE(Joint(0));
  EXPECT_FALSE(Joint(2));
  // Joint 1 is B's and joint 3 belongs to the group without a carrier, so the loosening has to
  // reach that group too.
  for (int i : {1, 3}) {
    ASSERT_TRUE(Joint(i));
    EXPECT_EQ(Joint(i)->angularXMotion(), ConfigurableJointMotion::Free);
    EXPECT_EQ(Joint(i)->angularZMotion(), ConfigurableJointMotion::Free);
    EXPECT_TRUE(Joint(i)->connected()) << "the remaining joints connect";
  }
  EXPECT_EQ(Joint(1)->connectedBody(), bed->handRigies[1].get());
  bed->CarCollision(*a);  // a second hit on the same carrier is harmless
  world.FixedSteps(1);
  EXPECT_TRUE(Joint(1));
}

TEST_F(StratcherTest, TheThrowReleasesEveryJointAndScalesOnlyTheSidewaysSpeed) {
  // By now the bed is no longer kinematic, so the speed set below belongs to a moving body.
  world.FixedSteps(12);
  // B's joint is cut first, so the throw meets a group that has already lost its hand.
  bed->CarCollision(*b);
  bed->_rigidbody->SetVelocity({1.0f, 2.0f, 0.5f});
  bed->DestroyHandsJoints();
  // Only x is scaled: 1 * 3 = 3, while the 2 upwards and the 0.5 along z stay as they were.
  EXPECT_EQ(bed->_rigidbody->velocity(), glm::vec3(3.0f, 2.0f, 0.5f));
  // The joints are looked for after one more step, not straight after the call that releases them.
  world.FixedSteps(1);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Joint(i)) << i;
}

TEST_F(StratcherTest, AtTheFinishEveryRemainingJointTurnsFreely) {
  bed->CarCollision(*b);
  world.FixedSteps(1);
  bed->FreeAngularJoints();
  // Joint 1 is left out because the hit on B has destroyed it, and Joint(1) would be null.
  for (int i : {0, 2, 3}) EXPECT_EQ(Joint(i)->angularYMotion(), ConfigurableJointMotion::Free);
}

TEST_F(StratcherTest, InWaterTheBedBrakesHard) {
  bed->OnWaterEnter(0.0f, 5.0f, 1.0f);
  // Two entries with quite different arguments end in the same fixed values: the drag neither adds
  // up nor follows the arguments.
  bed->OnWaterEnter(-3.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(bed->_rigidbody->drag(), 8.0f);
  EXPECT_FLOAT_EQ(bed->_rigidbody->angularDrag(), 10.0f);
}

TEST_F(StratcherTest, ABedInThePondIsToldByTheWaterOnceItsColliderIsOn) {
  // The bed stands in the water volume; its collider comes on when the bed is let go.
  world.Spawn(R"({ "template": "levels/parts/water.json", "name": "Pond", "transform": { "position": [0, 1.5, 0] } })");
  // At 0.18 s the collider is still off, so the bed stands inside the volume without having
  // entered it. Three more steps pass 0.2 s, and switching the collider on counts as the entry.
  world.FixedSteps(9);
  EXPECT_FLOAT_EQ(bed->_rigidbody->drag(), 0.0f);
  world.FixedSteps(3);
  EXPECT_FLOAT_EQ(bed->_rigidbody->drag(), 8.0f) << "the bed's collider entered the water volume";
  EXPECT_FLOAT_EQ(bed->_rigidbody->angularDrag(), 10.0f);
}

}  // namespace
