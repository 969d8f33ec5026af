// The shipped rigs, clips and controllers: the names the game uses exist, the rigs share their
// bones, the walk keeps its feet on the ground and reports them, and each reaction plays through.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/animator_requirements.h"
#include "engine/core/hash.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Loads the shipped rigs, controllers and requirement lists as data and checks them against what
// the game's code expects of them. The fixture holds one test world: a rig is spawned into it, its
// animator is given parameters or told to play a state, and stepping the world moves the pose that
// the test then reads. Bones are reached either through the animator's humanoid map or by a search
// of the transform tree by name. Poses change only when frames run, so each test steps the world
// between a cue and its checks. Tests that go through several rigs destroy each one before
// spawning the next.
class ShippedContentTest : public ::testing::Test {
 protected:
  GameObject& Spawn(const std::string& path) {
    auto t = Assets::LoadOrThrow<Template>(path);
    return Instantiate(*t);
  }
  TestWorld world;
};

// Visits a parent before its children, depth first, so callers meet the nodes in a fixed order.
void Walk(Transform& t, const std::function<void(Transform&)>& visit) {
  visit(t);
  for (Transform* c : t.children()) Walk(*c, visit);
}

// Returns the first match in Walk's order, the root included, or null when no name fits. Walk
// cannot be stopped early, so the `!found` test is what keeps a later bone of the same name from
// replacing the first.
Transform* FindByName(Transform& root, const std::string& name) {
  Transform* found = nullptr;
  Walk(root, [&](Transform& t) {
    if (!found && t.gameObject().name() == name) found = &t;
  });
  return found;
}

// The lowest point of a foot's sole and toes, from the rig's foot shape.
float FootLow(const Animator& a, bool left) {
  const Transform& foot = *a.GetBoneTransform(left ? HumanBone::LeftFoot : HumanBone::RightFoot);
  const Transform& toes = *a.GetBoneTransform(left ? HumanBone::LeftToes : HumanBone::RightToes);
  // Starts above any corner, so the first point measured replaces it.
  float low = 1e9f;
  // Eight corners are tried, four under the foot bone and four under the toes. They are turned
  // into world space, so a tilted foot is measured at its lowest edge and not at the bone.
  for (float x : {-0.05f, 0.05f}) {
    for (float z : {-0.06f, 0.14f}) low = std::min(low, foot.TransformPoint({x, -0.08f, z}).y);
    for (float z : {0.0f, 0.06f}) low = std::min(low, toes.TransformPoint({x, -0.02f, z}).y);
  }
  return low;
}

TEST_F(ShippedContentTest, EveryNameTheGameUsesExistsInTheShippedControllers) {
  std::vector<ContentError> errors;
  ReadContext ctx(errors, "anim/game_requirements.json");
  auto requirements = Assets::Load<AnimatorRequirements>("anim/game_requirements.json", ctx);
  // Loading gathers its errors in the context instead of stopping at the first, so one run lists
  // each missing name as its own failure.
  for (const auto& e : errors) ADD_FAILURE() << e.Message();
  ASSERT_TRUE(requirements);
  // An emptied list would load without errors, so the number of controllers is checked too.
  EXPECT_EQ(requirements->controllers.size(), 6u);
}

TEST_F(ShippedContentTest, RequirementsReportWhatAControllerLacks) {
  testing_support::TempDir dir;
  // The root moves before anything is loaded, so the "anim/..." paths below resolve inside the
  // temporary folder. Each stream is a temporary closed at the end of its statement, so the files
  // are complete when they are read.
  Content::SetRoot(dir.path());
  std::filesystem::create_directories(dir.File("anim"));
  std::ofstream(dir.File("anim/clip.json")) << R"({ "asset": "AnimationClip", "length": 1, "curves": { "Step": [[0, 1]] } })";
  std::ofstream(dir.File("anim/c.json")) << R"({ "asset": "AnimatorController",
      "parameters": [ { "name": "Laugh", "type": "Bool" }, { "name": "Step", "type": "Float" } ],
      "layers": [ { "states": [ { "name": "Idle", "clip": "anim/clip.json" } ] } ] })";
  std::ofstream(dir.File("anim/r.json")) << R"({ "asset": "AnimatorRequirements", "controllers": [ {
      "controller": "anim/c.json",
      "parameters": [ { "name": "Laugh", "type": "Trigger" }, { "name": "Fear", "type": "Trigger" }, { "name": "Step", "type": "Float" } ],
      "states": [ "Idle", "Bed Shake Left Animation" ], "curves": [ "Step", "Hop" ] } ] })";
  std::vector<ContentError> errors;
  ReadContext ctx(errors, "anim/r.json");
  Assets::Load<AnimatorRequirements>("anim/r.json", ctx);
  std::vector<std::string> pointers;
  for (const auto& e : errors) pointers.push_back(e.pointer);
  // Laugh exists but as a Bool where a Trigger is asked for, Fear is not there, the second state
  // is not in the layer, and no clip has a Hop curve. The entries that match (Step as parameter
  // and as curve, Idle) must give no error.
  EXPECT_EQ(pointers, (std::vector<std::string>{"/controllers/0/parameters/0", "/controllers/0/parameters/1",
                                                "/controllers/0/states/1", "/controllers/0/curves/1"}));
}

TEST_F(ShippedContentTest, EveryRigSharesTheHumanoidBonesAndMapsThemAll) {
  const char* rigs[] = {"characters/humanoid_rig.json", "characters/humanoid.json", "characters/humanoid_ragdoll.json",
                        "characters/carrier_animated.json", "characters/carrier_ragdoll.json",
                        "characters/victim_ragdoll.json", "characters/victim_animated.json",
                        "characters/spectator_a.json"};
  std::vector<std::pair<std::string, glm::vec3>> reference;
  for (const char* path : rigs) {
    GameObject& root = Spawn(path);
    const Animator* animator = root.GetComponent<Animator>();
    ASSERT_NE(animator, nullptr) << path;
    std::vector<std::pair<std::string, glm::vec3>> bones;
    for (int b = 0; b < kHumanBoneCount; ++b) {
      const Transform* bone = animator->GetBoneTransform(HumanBone(b));
      ASSERT_NE(bone, nullptr) << path << " lacks " << kHumanBoneNames[std::size_t(b)];
      EXPECT_EQ(bone->gameObject().name(), kHumanBoneNames[std::size_t(b)]) << path;
      bones.emplace_back(bone->gameObject().name(), bone->localPosition());
    }
    // The first rig becomes the reference and is compared with itself; the others are held to it.
    // The assertions above give each list kHumanBoneCount entries, so the index below stays in
    // range for both.
    if (reference.empty()) reference = bones;
    for (std::size_t i = 0; i < bones.size(); ++i) {
      EXPECT_EQ(bones[i].first, reference[i].first) << path;
      // Local positions are compared, before any frame has run, so this is the skeleton's own
      // proportions and not an animated pose.
      EXPECT_LT(glm::length(bones[i].second - reference[i].second), 1e-5f) << path << " " << bones[i].first;
    }
    DestroyImmediate(&root);
  }
}

TEST_F(ShippedContentTest, TheRagdollPairsEveryJointWithABoneOfTheAnimatedCopy) {
  GameObject& animated = Spawn("characters/carrier_animated.json");
  GameObject& ragdoll = Spawn("characters/carrier_ragdoll.json");
  std::vector<ConfigurableJoint*> joints;
  std::vector<Rigidbody*> bodies;
  ragdoll.GetComponentsInChildren(joints);
  ragdoll.GetComponentsInChildren(bodies);
  EXPECT_EQ(bodies.size(), 15u);
  // One joint fewer than bodies: each joint ties its body to another, which leaves a single body
  // at the root without one.
  EXPECT_EQ(joints.size(), 14u);
  for (ConfigurableJoint* j : joints) {
    // Driving the ragdoll looks up each joint's target bone by this name, so renaming a bone in
    // one rig alone breaks the pair.
    EXPECT_NE(FindByName(animated.transform(), j->gameObject().name()), nullptr) << j->gameObject().name();
    EXPECT_NE(j->connectedBody(), nullptr) << j->gameObject().name();
    EXPECT_GT(j->angularXDrive().positionSpring, 0.0f);
  }
  for (Rigidbody* b : bodies) {
    EXPECT_EQ(b->gameObject().layer(), 10) << b->gameObject().name();
    EXPECT_FALSE(b->isKinematic());
  }
  EXPECT_FALSE(ragdoll.GetComponent<Animator>()->enabled()) << "a ragdoll starts in physics";
}

// Blend values 0 and 1 each play one of the two walks alone; 0.5 mixes them.
struct WalkCase {
  float walkAnimation;
  float lift;  // how high the lifted foot must rise at least
};

TEST_F(ShippedContentTest, TheWalkKeepsAFootOnTheGroundAndReportsWhichOne) {
  for (const WalkCase c : {WalkCase{0.0f, 0.08f}, WalkCase{1.0f, 0.2f}, WalkCase{0.5f, 0.12f}}) {
    GameObject& carrier = Spawn("characters/carrier_animated.json");
    Animator& a = *carrier.GetComponent<Animator>();
    a.SetBool(AnimatorHash("Walk"), true);
    a.SetFloat(AnimatorHash("WalkAnimation"), c.walkAnimation);
    // Half a second lets the change from idle to walk finish, so the checks below measure the walk
    // itself.
    world.Frames(30, 1.0f / 60.0f);
    ASSERT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    float highest[2] = {-1, -1};
    int framesDown[2] = {0, 0};
    for (int frame = 0; frame < 120; ++frame) {
      world.Frames(1, 1.0f / 60.0f);
      const float low[2] = {FootLow(a, true), FootLow(a, false)};
      // The lower foot must be at floor height in each frame: above the margin the carrier floats,
      // below it the foot sinks in.
      EXPECT_NEAR(std::min(low[0], low[1]), 0.0f, 0.015f) << "frame " << frame << " blend " << c.walkAnimation;
      const float onFloor[2] = {a.GetFloat(AnimatorHash("LeftLegOnFloor")), a.GetFloat(AnimatorHash("RightLegOnFloor"))};
      for (int s = 0; s < 2; ++s) {
        highest[s] = std::max(highest[s], low[s]);
        if (low[s] < 0.006f) ++framesDown[s];
        // Between the two walks the curves blend as the poses do; alone, each reports its feet.
        if (c.walkAnimation != 0.5f) {
          // Heights from 0.006 to 0.06 are left unchecked, which gives the curve room to change
          // while a foot lands or lifts.
          if (low[s] < 0.006f) {
            EXPECT_GT(onFloor[s], 0.85f) << "foot " << s << " down at frame " << frame;
          }
          if (low[s] > 0.06f) {
            EXPECT_LT(onFloor[s], 0.05f) << "foot " << s << " up at frame " << frame;
          }
        }
      }
    }
    for (int s = 0; s < 2; ++s) {
      EXPECT_GT(highest[s], c.lift) << "foot " << s << " blend " << c.walkAnimation;
      // More than 30 of the 120 frames, so over a quarter of the two seconds.
      EXPECT_GT(framesDown[s], 30) << "foot " << s << " stands on the ground for a good part of the step";
    }
    DestroyImmediate(&carrier);
  }
}

TEST_F(ShippedContentTest, WalkSpeedIsThePlaybackSpeedAndStoppingReturnsToIdle) {
  GameObject& carrier = Spawn("characters/carrier_animated.json");
  Animator& a = *carrier.GetComponent<Animator>();
  a.SetBool(AnimatorHash("Walk"), true);
  a.SetFloat(AnimatorHash("WalkSpeed"), 1.5f);
  world.Frames(20, 0.05f);
  const float before = a.GetCurrentAnimatorStateInfo(0).normalizedTime;
  world.Frames(10, 0.05f);
  // Ten frames of 0.05 s are 0.5 s, and at speed 1.5 that is 0.75 of a one-second cycle. The
  // subtraction relies on normalizedTime counting on past 1 instead of wrapping at each cycle.
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime - before, 0.75f, 1e-3f);
  a.SetBool(AnimatorHash("Walk"), false);
  world.Frames(10, 0.05f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_NEAR(a.GetFloat(AnimatorHash("LeftLegOnFloor")), 1.0f, 1e-5f);
}

// The states must be listed in rising time, as the test's clock only runs forward.
struct Reaction {
  const char* rig;
  const char* parameter;  // a trigger, or a bool when `isBool`
  bool isBool;
  std::vector<std::pair<float, const char*>> states;  // seconds after the cue -> the state by then
};

TEST_F(ShippedContentTest, EveryReactionPlaysThroughItsStates) {
  const Reaction reactions[] = {
      {"characters/carrier_ragdoll.json", "TurnLeft", false, {{0.5f, "Turn Left"}, {1.6f, "Stand"}}},
      {"characters/carrier_ragdoll.json", "Laugh", false, {{0.5f, "Laugh"}, {5.0f, "Laugh"}}},
      {"characters/carrier_ragdoll.json", "Fear", false, {{0.3f, "Fear"}, {1.2f, "Scared"}}},
      {"characters/victim_ragdoll.json", "GetUpFromBack", true, {{0.05f, "Get Up From Back"}, {3.2f, "Angry"}}},
      {"characters/victim_ragdoll.json", "GetUpFromBelly", true, {{0.05f, "Get Up From Belly"}, {3.2f, "Angry"}}},
      {"characters/victim_animated.json", "FallInWater", false, {{0.5f, "Fall In Water"}, {2.0f, "Struggle"}}},
      {"characters/victim_animated.json", "Treading", false, {{1.0f, "Treading"}, {4.0f, "Treading"}}},
      {"characters/spectator_b.json", "Laugh", false, {{0.5f, "Laugh"}, {4.0f, "Idle"}}},
      {"characters/spectator_c.json", "Fear", false, {{0.3f, "Fear"}, {1.2f, "Scared"}}},
  };
  for (const auto& r : reactions) {
    GameObject& root = Spawn(r.rig);
    root.SetActive(true);
    // Ragdolls are kinematic while animated: keep the bodies out of the way of the test.
    std::vector<Rigidbody*> bodies;
    root.GetComponentsInChildren(bodies);
    for (Rigidbody* b : bodies) b->SetKinematic(true);
    Animator& a = *root.GetComponent<Animator>();
    // The carrier's ragdoll is shipped with its Animator off, so no cue would play without this.
    a.SetEnabled(true);
    // The animator settles in its starting state before the cue is given.
    world.Frames(3);
    if (r.isBool) a.SetBool(AnimatorHash(r.parameter), true);
    else a.SetTrigger(AnimatorHash(r.parameter));
    world.Frames(1, 1.0f / 60.0f);
    // The bool has been seen for one frame, which must be enough to start the transition; left on,
    // it could start the reaction again later.
    if (r.isBool) a.SetBool(AnimatorHash(r.parameter), false);  // as the ragdoll blender does
    // The frame that took the cue already counts.
    float elapsed = 1.0f / 60.0f;
    for (const auto& [seconds, name] : r.states) {
      // Time carries over from one entry to the next: after the check at 0.5 s, the one at 1.6 s
      // runs only the 1.1 s between. An entry that names the same state twice shows that the state
      // lasts.
      while (elapsed < seconds) {
        world.Frames(1, 1.0f / 60.0f);
        elapsed += 1.0f / 60.0f;
      }
      EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName(name)) << r.rig << " " << r.parameter << " at " << seconds;
      // A failed assertion here leaves only the lambda, so the remaining bones are still visited.
      Walk(root.transform(), [&](Transform& t) {
        const glm::vec3 p = t.position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << t.gameObject().name();
      });
    }
    DestroyImmediate(&root);
  }
}

TEST_F(ShippedContentTest, TheBedShakeLeansTheHandTargetsByNormalisedTime) {
  GameObject& shake = Spawn("characters/carrier_bed_shake.json");
  Animator& a = *shake.GetComponent<Animator>();
  const Transform& left = *FindByName(shake.transform(), "LeftHandTarget");
  const Transform& right = *FindByName(shake.transform(), "RightHandTarget");
  const Transform& pivot = *FindByName(shake.transform(), "Pivot");
  world.Frames(1);
  // Rest heights are read before the first Play. The three transforms are references, so later
  // reads see the current pose.
  const float restLeft = left.position().y, restRight = right.position().y;
  // Play only sets the state and its time; the frame after it poses the pivot. Angles above 180
  // are folded to negative, so 350 comes back as -10 and leans to either side can be compared by
  // sign.
  auto leanAt = [&](const char* state, float t) {
    a.Play(AnimatorHash(state), 0, t);
    world.Frames(1);
    return pivot.localEulerAngles().z > 180 ? pivot.localEulerAngles().z - 360 : pivot.localEulerAngles().z;
  };
  EXPECT_NEAR(leanAt("Bed Shake Right Animation", 0.0f), 0.0f, 0.1f);
  const float right25 = leanAt("Bed Shake Right Animation", 0.25f);
  const float right50 = leanAt("Bed Shake Right Animation", 0.5f);
  EXPECT_LT(right50, right25);
  EXPECT_LT(right25, -2.0f) << "leaning right turns the pivot clockwise about the bed's axis";
  // The pivot lies on the bed's centre line, right of this carrier: a right lean lifts its side.
  EXPECT_GT(left.position().y, restLeft + 0.1f);
  EXPECT_GT(right.position().y, restRight + 0.1f);
  world.Frames(5);
  // The pose is still the right lean, whose raw angle lies just under 360, so taking 360 away
  // gives the same signed value as leanAt.
  const float held = pivot.localEulerAngles().z - 360.0f;
  EXPECT_NEAR(held, right50, 0.01f) << "the state holds its time until played again";
  const float left50 = leanAt("Bed Shake Left Animation", 0.5f);
  // The left lean mirrors the right one: same size, opposite sign.
  EXPECT_NEAR(left50, -right50, 0.1f);
  EXPECT_LT(left.position().y, restLeft - 0.1f);
}

}  // namespace
