// The authored fields of the level's actors: a level with every field set loads with its values,
// and a misspelt or impossible field is a content error that points at itself.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content_error.h"
#include "engine/physics/collider.h"
#include "game/characters/car.h"
#include "game/characters/player.h"
#include "game/characters/spectator.h"
#include "game/characters/stratcher.h"
#include "game/victim/victim.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// One of each actor, every authored field set, references pointing into the level's own objects.
constexpr const char* kLevel = R"({ "name": "Level", "children": [
  { "name": "Carrier", "layer": 10,
    "components": [ { "type": "Player",
      "ragdollCharAnimator": "#Carrier/Ragdoll:Animator",
      "bedShakeAnimator": "#Carrier/BedShake:Animator",
      "collidersToTriggers": [ "#Carrier/Ragdoll/Hips/LeftHand:SphereCollider", "#Carrier/Ragdoll/Hips:BoxCollider" ],
      "ragdollHips": "#Carrier/Ragdoll/Hips",
      "ragdollRoot": "#Carrier/Ragdoll:Transform",
      "stabilazer": "#Carrier/Stabiliser:Rigidbody",
      "stabilazerJoint": "#Carrier/Stabiliser:ConfigurableJoint",
      "raycastBoxOffset": [0, -0.4, 0.7],
      "raycastBoxSize": [0.3, 0.6, 0.2] } ],
    "children": [
      { "name": "Animated", "components": [ { "type": "Animator" } ] },
      { "name": "Ragdoll", "components": [ { "type": "Animator" } ], "children": [
        { "name": "Hips", "components": [ { "type": "Rigidbody", "isKinematic": true }, { "type": "BoxCollider" } ],
          "children": [ { "name": "LeftHand", "components": [ { "type": "Rigidbody", "isKinematic": true },
                                                               { "type": "SphereCollider" } ] } ] } ] },
      { "name": "Stabiliser", "components": [ { "type": "Rigidbody", "isKinematic": true },
                                              { "type": "ConfigurableJoint" } ] },
      { "name": "BedShake", "components": [ { "type": "Animator" } ] } ] },
  { "name": "Bed", "components": [
      { "type": "Rigidbody", "isKinematic": true }, { "type": "BoxCollider" },
      { "type": "ConfigurableJoint" }, { "type": "ConfigurableJoint" },
      { "type": "Stratcher",
        "colliders": [ "#Bed:BoxCollider" ],
        "handJoints": [ "#Bed:ConfigurableJoint", "#Bed:ConfigurableJoint[1]" ],
        "handRigies": [ "#Carrier/Ragdoll/Hips/LeftHand:Rigidbody", "#Carrier/Ragdoll/Hips:Rigidbody" ] } ] },
  { "name": "Victim", "components": [ { "type": "Victim",
      "animCharAnimator": "#Victim/Animated:Animator",
      "ragdollCharAnimator": "#Victim/Ragdoll:Animator",
      "sleepParticles": "#Victim/Sleep:ParticleSystem",
      "_victimRagdollRoot": "#Victim/Ragdoll",
      "_victimRagdollHips": "#Victim/Ragdoll/Hips:Transform" } ],
    "children": [
      { "name": "Animated", "active": false, "components": [ { "type": "Animator" } ] },
      { "name": "Ragdoll", "components": [ { "type": "Animator" } ], "children": [ { "name": "Hips" } ] },
      { "name": "Sleep", "components": [ { "type": "ParticleSystem" } ] } ] },
  { "name": "Spectator", "components": [ { "type": "Animator" }, { "type": "Spectator" } ] },
  { "name": "Car", "layer": 11, "components": [ { "type": "Car",
      "wheels": [ "#Car/FrontWheel", "#Car/BackWheel" ],
      "forwardSpeed": 7.5, "forwardMaxSpeed": 12, "distance": 60, "startDelay": [0.5, 2.5],
      "wheelsRotationCoeff": 4 } ],
    "children": [ { "name": "FrontWheel" }, { "name": "BackWheel" } ] } ] })";

// Paths start below the level's root object, so they read "Carrier/Ragdoll" without "Level". A
// wrong path throws with its name instead of handing back null, so a slip in the test cannot pass
// for a field that failed to load.
engine::GameObject& Find(engine::GameObject& root, const char* path) {
  engine::Transform* t = root.transform().Find(path);
  if (!t) throw std::runtime_error(std::string("no object ") + path);
  return t->gameObject();
}

// Returns the component at a zero-based index among those of type T on one object, or null if
// there are too few. The index matches the "[1]" of the level's references: Bed has two
// ConfigurableJoints, and 1 picks the second.
template <class T>
T* On(engine::GameObject& root, const char* path, int index = 0) {
  std::vector<T*> all;
  Find(root, path).GetComponents(all);
  return index < int(all.size()) ? all[std::size_t(index)] : nullptr;
}

// Untyped pointers let references to animators, joints, bodies and transforms share one list. Only
// addresses are compared, so a member typed as a base class matches only if its base part starts
// at the object's own address.
struct ReferenceCase {
  const char* field;
  const void* actual;
  const void* expected;
};

}  // namespace

// The expected side is looked up in the spawned level, so a reference passes only if it points at
// the very object in this instance, not at an equal one elsewhere.
TEST(ActorFieldsTest, ALevelWithEveryActorFieldSetLoadsWithItsValues) {
  TestWorld world;
  engine::GameObject& level = world.Spawn(kLevel);
  Player* player = On<Player>(level, "Carrier");
  Stratcher* bed = On<Stratcher>(level, "Bed");
  Victim* victim = On<Victim>(level, "Victim");
  Car* car = On<Car>(level, "Car");
  // Stops here if an actor is missing, because the lines below dereference these pointers. The
  // Spectator has no field to compare, so its presence is all that is asked.
  ASSERT_TRUE(player && bed && victim && car && On<Spectator>(level, "Spectator"));

  // Where a list has several entries the chosen index also tests the order: handRigies[0] must be
  // the hand and not the hips, and handJoints[1] the second joint on the bed. Victim/Animated is
  // inactive, so its entry shows that references reach inactive objects too. at() throws on a list
  // that loaded too short.
  const std::vector<ReferenceCase> references = {
      {"Player.ragdollCharAnimator", player->ragdollCharAnimator.get(), On<engine::Animator>(level, "Carrier/Ragdoll")},
      {"Player.bedShakeAnimator", player->bedShakeAnimator.get(), On<engine::Animator>(level, "Carrier/BedShake")},
      {"Player.collidersToTriggers[1]", player->collidersToTriggers.at(1).get(),
       On<engine::BoxCollider>(level, "Carrier/Ragdoll/Hips")},
      {"Player.ragdollHips", player->ragdollHips.get(), &Find(level, "Carrier/Ragdoll/Hips").transform()},
      {"Player.stabilazerJoint", player->stabilazerJoint.get(),
       On<engine::ConfigurableJoint>(level, "Carrier/Stabiliser")},
      {"Stratcher.handJoints[1]", bed->handJoints.at(1).get(), On<engine::ConfigurableJoint>(level, "Bed", 1)},
      {"Stratcher.handRigies[0]", bed->handRigies.at(0).get(),
       On<engine::Rigidbody>(level, "Carrier/Ragdoll/Hips/LeftHand")},
      {"Stratcher.colliders[0]", bed->colliders.at(0).get(), On<engine::BoxCollider>(level, "Bed")},
      {"Victim.animCharAnimator", victim->animCharAnimator.get(), On<engine::Animator>(level, "Victim/Animated")},
      {"Victim.sleepParticles", victim->sleepParticles.get(), On<engine::ParticleSystem>(level, "Victim/Sleep")},
      {"Victim._victimRagdollHips", victim->_victimRagdollHips.get(), &Find(level, "Victim/Ragdoll/Hips").transform()},
      {"Car.wheels[1]", car->wheels.at(1).get(), &Find(level, "Car/BackWheel").transform()},
  };
  for (const ReferenceCase& c : references) {
    // Needed beside the equality check: On gives null for a missing component, and an unset
    // reference would then equal it.
    EXPECT_NE(c.actual, nullptr) << c.field;
    EXPECT_EQ(c.actual, c.expected) << c.field;
  }

  EXPECT_EQ(player->raycastBoxOffset, glm::vec3(0, -0.4f, 0.7f));
  EXPECT_EQ(player->raycastBoxSize, glm::vec3(0.3f, 0.6f, 0.2f));
  // Joints and hand bodies are authored as two parallel lists, one joint for each hand, so their
  // lengths must agree.
  EXPECT_EQ(bed->handJoints.size(), bed->handRigies.size());
  EXPECT_FLOAT_EQ(car->forwardSpeed, 7.5f);
  EXPECT_FLOAT_EQ(car->forwardMaxSpeed, 12.0f);
  EXPECT_FLOAT_EQ(car->distance, 60.0f);
  // The two numbers are the ends of a range, lower first; the [3, 1] case further down is refused
  // for breaking that order.
  EXPECT_EQ(car->startDelay, glm::vec2(0.5f, 2.5f));
  EXPECT_FLOAT_EQ(car->wheelsRotationCoeff, 4.0f);
}

// One mistake and the error it must cause. The field may include a list index, as in
// "handJoints/0", because it is appended to the pointer as it stands.
struct BadActor {
  const char* component;  // one component object, as written in a level
  const char* field;      // the member the error must point at
  const char* foundPart;  // what the error must say it found
};

class BadActorTest : public ::testing::TestWithParam<BadActor> {};

// Mistakes may surface while the template is read or only when it is instantiated. The test
// accepts either stage, as long as the error names the file, the exact place and what was found
// there.
TEST_P(BadActorTest, IsAContentErrorAtItsPointer) {
  TestWorld world;
  const BadActor c = GetParam();
  // The bad component follows a Rigidbody and a ConfigurableJoint, which gives it index 2 in the
  // pointer built below. Those two also serve as targets for the cases whose references are wrong.
  // Adding a component before it would shift every expected pointer.
  const std::string text = std::string(R"({ "name": "Level", "children": [ { "name": "Actor", "components": [
      { "type": "Rigidbody" }, { "type": "ConfigurableJoint" }, )") + c.component + " ] } ] }";
  std::vector<engine::ContentError> errors;
  // The context reports into the errors vector, so that vector must outlive it and shows after
  // reading whether anything was wrong.
  engine::ReadContext ctx(errors, "levels/bad.json");
  auto level = engine::Template::FromJson(engine::json::parse(text), "levels/bad.json", ctx);
  // Instantiation is tried only after a reading without errors, which also keeps level from being
  // dereferenced after a failed one.
  if (errors.empty()) {
    try {
      engine::Instantiate(*level);
      // Reached only if nothing threw. errors is then still empty, so the search below fails as
      // well and prints the pointer it wanted.
      ADD_FAILURE() << "instantiated bad content";
    } catch (const engine::ContentException& e) {
      // Copied out because the exception is gone once the handler ends, while the checks below
      // still need its errors.
      errors = e.errors();
    }
  }
  const std::string pointer = std::string("/children/0/components/2/") + c.field;
  // Joins all the messages for the failure output, so that a wrong pointer or wording can be read
  // off directly.
  std::string all;
  for (const auto& e : errors) all += e.Message() + "\n";
  // One match is enough: a single mistake may raise further errors without failing the test.
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                          [&](const engine::ContentError& e) {
                            return e.file == "levels/bad.json" && e.pointer == pointer &&
                                   e.found.find(c.foundPart) != std::string::npos;
                          }))
      << "expected an error at " << pointer << "\n" << all;
  // Holds for both stages: reading alone must create no objects, and an instantiation that throws
  // must leave none of those it had begun.
  EXPECT_TRUE(world.scene().roots().empty()) << "a failed level leaves nothing behind";
}

// Three kinds of mistake are mixed here. Unknown names are reported in quotes, which is why those
// parts include them. Impossible values are reported as compact JSON, so [0.3, -0.5, 0.2] is
// expected without blanks. Bad references fail in three ways: index 1 where only joint 0 exists
// gives "none", [x] is no index and is quoted back, and a Rigidbody offered as a particle system
// gives "does not".
INSTANTIATE_TEST_SUITE_P(
    Cases, BadActorTest,
    ::testing::Values(
        // The authored names keep their odd spellings; the tidy spelling is the mistake.
        BadActor{R"({ "type": "Player", "stabilizer": null })", "stabilizer", "\"stabilizer\""},
        BadActor{R"({ "type": "Player", "raycastBoxSize": [0.3, -0.5, 0.2] })", "raycastBoxSize", "[0.3,-0.5,0.2]"},
        BadActor{R"({ "type": "Stratcher", "handRigidbodies": [] })", "handRigidbodies", "\"handRigidbodies\""},
        // Only one joint on the object: there is no second one to hold a hand.
        BadActor{R"({ "type": "Stratcher", "handJoints": ["#Actor:ConfigurableJoint[1]"] })", "handJoints/0", "none"},
        BadActor{R"({ "type": "Stratcher", "handJoints": ["#Actor:ConfigurableJoint[x]"] })", "handJoints/0",
                 "ConfigurableJoint[x]"},
        BadActor{R"({ "type": "Victim", "victimRagdollHips": null })", "victimRagdollHips", "\"victimRagdollHips\""},
        BadActor{R"({ "type": "Victim", "sleepParticles": "#Actor:Rigidbody" })", "sleepParticles", "does not"},
        BadActor{R"({ "type": "Spectator", "_animator": null })", "_animator", "\"_animator\""},
        BadActor{R"({ "type": "Car", "startDelays": [1, 2] })", "startDelays", "\"startDelays\""},
        BadActor{R"({ "type": "Car", "startDelay": [3, 1] })", "startDelay", "[3,1]"},
        BadActor{R"({ "type": "Car", "distance": -5 })", "distance", "-5"}));
