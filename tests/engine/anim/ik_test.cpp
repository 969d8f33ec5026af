// The IK pass: OnAnimatorIK per layer, goals blended by their weights, the bend hint, clamping of
// goals out of reach, and the humanoid bone lookup that the IK relies on.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/two_bone_ik.h"

using namespace engine;
using anim_testing::AngleBetween;

namespace {

// Sets one goal in every IK pass and records what the pass offered it.
class IKProbe : public Component {
 public:
  // The fields down to hint are set by the tests and applied in every pass; those after it are
  // what the pass reported. With both weights at 0 the probe moves nothing.
  AvatarIKGoal goal = AvatarIKGoal::LeftFoot;
  bool setGoal = true;
  glm::vec3 target{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  float positionWeight = 0.0f;
  float rotationWeight = 0.0f;
  bool useHint = false;
  glm::vec3 hint{0.0f};

  // Grows by one entry per call, while the values below keep only the last call's state. Tests
  // clear it before they count again.
  std::vector<int> layersSeen;
  glm::vec3 animatedEnd{0.0f};
  glm::quat animatedRotation{1, 0, 0, 0};
  // Negative until the first pass, so a pass that never came cannot be taken for an offered weight
  // of 0.
  float weightOffered = -1.0f;

  // Reads before it writes. At this point the goal still holds the animated pose, which the tests
  // use as their starting point; after the Set calls the getters could no longer supply it.
  void OnAnimatorIK(int layer) override {
    Animator& a = *gameObject().GetComponent<Animator>();
    layersSeen.push_back(layer);
    weightOffered = a.GetIKPositionWeight(goal);
    animatedEnd = a.GetIKPosition(goal);
    animatedRotation = a.GetIKRotation(goal);
    if (!setGoal) return;
    a.SetIKPosition(goal, target);
    a.SetIKPositionWeight(goal, positionWeight);
    a.SetIKRotation(goal, rotation);
    a.SetIKRotationWeight(goal, rotationWeight);
    if (useHint) {
      // Knows only the left knee and the left elbow: a goal other than LeftFoot takes the elbow.
      const AvatarIKHint h = goal == AvatarIKGoal::LeftFoot ? AvatarIKHint::LeftKnee : AvatarIKHint::LeftElbow;
      a.SetIKHintPosition(h, hint);
      a.SetIKHintPositionWeight(h, 1.0f);
    }
  }
};

// A body with a left leg and a left arm only. The hip joint is at (-0.1, 1, 0) with two leg bones
// of 0.45, so the leg reaches 0.9; the shoulder is at (-0.2, 1.5, 0) with two arm bones of 0.3, so
// the arm reaches 0.6. The targets in the tests are chosen from these numbers. Head and right
// limbs are missing from the map on purpose of the lookup test.
constexpr const char* kBody = R"({ "name": "Body", "components": [ { "type": "Animator", "controller": "anim/pose.json",
    "humanoid": { "Hips": "#Hips", "LeftUpperLeg": "#Hips/LeftUpperLeg", "LeftLowerLeg": "#Hips/LeftUpperLeg/LeftLowerLeg",
                  "LeftFoot": "#Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot", "LeftUpperArm": "#Hips/LeftUpperArm",
                  "LeftLowerArm": "#Hips/LeftUpperArm/LeftLowerArm", "LeftHand": "#Hips/LeftUpperArm/LeftLowerArm/LeftHand" } } ],
  "children": [ { "name": "Hips", "transform": { "position": [0, 1, 0] }, "children": [
    { "name": "LeftUpperLeg", "transform": { "position": [-0.1, 0, 0] }, "children": [
      { "name": "LeftLowerLeg", "transform": { "position": [0, -0.45, 0] }, "children": [
        { "name": "LeftFoot", "transform": { "position": [0, -0.45, 0] } } ] } ] },
    { "name": "LeftUpperArm", "transform": { "position": [-0.2, 0.5, 0] }, "children": [
      { "name": "LeftLowerArm", "transform": { "position": [0, -0.3, 0] }, "children": [
        { "name": "LeftHand", "transform": { "position": [0, -0.3, 0] } } ] } ] } ] } ] })";

// Holds the body spawned last. The controller file is written by the constructor, so a test that
// needs other layers calls WriteController again before SpawnBody.
class IKTest : public anim_testing::AnimFixture {
 protected:
  IKTest() {
    // The animation bends the knee and the elbow a little, so "animated" differs from the rest pose.
    Write("anim/bend.json", R"({ "asset": "AnimationClip", "length": 1, "loop": true, "bones": {
        "LeftLowerLeg": { "rotation": [[0, [12, 0, 0]]] }, "LeftLowerArm": { "rotation": [[0, [-15, 0, 0]]] },
        "LeftFoot": { "rotation": [[0, [-5, 10, 0]]] } } })");
    WriteController(R"([ { "states": [ { "name": "Pose", "clip": "anim/bend.json" } ] } ])");
  }
  // Takes the JSON array of layers and wraps it into a controller at the path that kBody names.
  void WriteController(const std::string& layers) {
    Write("anim/pose.json", R"({ "asset": "AnimatorController", "layers": )" + layers + " }");
  }
  // Points body and animator at the new object, so an earlier body can no longer be reached
  // through the fixture. Tests that spawn in a loop destroy each body before the next. The probe
  // is added to the object that holds the Animator, where OnAnimatorIK looks for it.
  IKProbe& SpawnBody() {
    body = &world.Spawn(kBody);
    animator = body->GetComponent<Animator>();
    return body->AddComponent<IKProbe>();
  }
  // Only for bones in the map: for others GetBoneTransform gives null, which is dereferenced here.
  Transform& Bone(HumanBone b) { return *animator->GetBoneTransform(b); }
  // Tells the left foot from everything else, so it suits the two left goals only.
  Transform& End(AvatarIKGoal g) { return Bone(g == AvatarIKGoal::LeftFoot ? HumanBone::LeftFoot : HumanBone::LeftHand); }

  GameObject* body = nullptr;
  Animator* animator = nullptr;
};

// A goal, its world position and its weight; weights 0, 0.5 and 1 on the same target show the mix.
struct WeightCase {
  AvatarIKGoal goal;
  glm::vec3 target;
  float weight;
};

TEST_F(IKTest, AGoalIsMetInProportionToItsWeight) {
  const WeightCase cases[] = {
      {AvatarIKGoal::LeftFoot, {-0.1f, 0.4f, 0.35f}, 0.0f},  {AvatarIKGoal::LeftFoot, {-0.1f, 0.4f, 0.35f}, 0.5f},
      {AvatarIKGoal::LeftFoot, {-0.1f, 0.4f, 0.35f}, 1.0f},  {AvatarIKGoal::LeftFoot, {0.15f, 0.3f, -0.2f}, 1.0f},
      {AvatarIKGoal::LeftHand, {-0.2f, 1.2f, 0.4f}, 0.0f},   {AvatarIKGoal::LeftHand, {-0.2f, 1.2f, 0.4f}, 0.5f},
      {AvatarIKGoal::LeftHand, {-0.2f, 1.2f, 0.4f}, 1.0f},   {AvatarIKGoal::LeftHand, {-0.45f, 1.1f, 0.2f}, 1.0f},
  };
  for (const auto& c : cases) {
    IKProbe& probe = SpawnBody();
    probe.goal = c.goal;
    probe.target = c.target;
    probe.positionWeight = c.weight;
    world.Frames(2);
    // The start is where the animation had put the end bone, not its rest position: weight 0.5
    // must land half way between that and the target.
    const glm::vec3 expected = glm::mix(probe.animatedEnd, c.target, c.weight);
    EXPECT_LT(glm::length(End(c.goal).position() - expected), 0.01f)
        << "goal " << int(c.goal) << " weight " << c.weight << " target " << c.target.x << "," << c.target.y << "," << c.target.z;
    // Without weight the bone must not move at all, so the tolerance is far tighter than the 0.01
    // allowed to a solve.
    if (c.weight == 0.0f) {
      EXPECT_LT(glm::length(probe.animatedEnd - End(c.goal).position()), 1e-5f);
    }
    DestroyImmediate(body);
  }
}

// The position weight stays 0, so only the end bone's rotation is at work.
TEST_F(IKTest, RotationGoalsTurnTheEndBoneByTheirWeight) {
  const glm::quat goal = QuatFromEuler({20, 30, -10});
  for (float weight : {0.0f, 0.5f, 1.0f}) {
    IKProbe& probe = SpawnBody();
    probe.rotation = goal;
    probe.rotationWeight = weight;
    world.Frames(2);
    const float animatedToGoal = AngleBetween(probe.animatedRotation, goal);
    // The check below needs an angle worth dividing. If the animation were already close to the
    // goal, every weight would pass.
    ASSERT_GT(animatedToGoal, 10.0f);
    const glm::quat solved = End(AvatarIKGoal::LeftFoot).rotation();
    // The angle left over shrinks with the weight: all of it at 0, half at 0.5, none at 1.
    EXPECT_NEAR(AngleBetween(solved, goal), (1.0f - weight) * animatedToGoal, 0.5f) << "weight " << weight;
    DestroyImmediate(body);
  }
}

// Hip and target fix the leg's ends but leave the knee free to swing around the line between them.
// First the default has to choose the side, then the hint.
TEST_F(IKTest, KneesBendForwardsByDefaultAndTowardsAHint) {
  IKProbe& probe = SpawnBody();
  probe.target = {-0.1f, 0.4f, 0.0f};  // straight below the hip, closer than the leg is long
  probe.positionWeight = 1.0f;
  world.Frames(2);
  EXPECT_LT(glm::length(End(AvatarIKGoal::LeftFoot).position() - probe.target), 0.01f);
  // The target is 0.6 from the hip, so with two bones of 0.45 the knee stands about 0.34 off the
  // line. The limit of 0.05 therefore tests the side and not the amount.
  EXPECT_GT(Bone(HumanBone::LeftLowerLeg).position().z, 0.05f);
  probe.useHint = true;
  // Behind the body, on the opposite side from the default bend. The foot must still meet its
  // target while the knee changes sides.
  probe.hint = {-0.1f, 0.7f, -1.0f};
  world.Frames(1);
  EXPECT_LT(glm::length(End(AvatarIKGoal::LeftFoot).position() - probe.target), 0.01f);
  EXPECT_LT(Bone(HumanBone::LeftLowerLeg).position().z, -0.05f);
}

// One component that is infinite or not a number is enough to fail.
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const glm::quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

TEST_F(IKTest, GoalsOutOfReachAreClampedWithoutNaN) {
  // The rest position of the upper leg in kBody.
  const glm::vec3 hip(-0.1f, 1.0f, 0.0f);
  const glm::vec3 far(-0.1f, -5.0f, 3.0f);
  IKProbe& probe = SpawnBody();
  probe.target = far;
  probe.positionWeight = 1.0f;
  probe.rotationWeight = 1.0f;
  world.Frames(2);
  const glm::vec3 foot = End(AvatarIKGoal::LeftFoot).position();
  ASSERT_TRUE(Finite(foot));
  // Both leg bones in one line: 0.45 + 0.45.
  EXPECT_NEAR(glm::length(foot - hip), 0.9f, 0.01f) << "fully stretched";
  // Clamping may shorten the way to the goal but must keep its direction, to within one degree.
  EXPECT_LT(glm::degrees(std::acos(glm::dot(glm::normalize(foot - hip), glm::normalize(far - hip)))), 1.0f);
  // Degenerate goals: on the hip joint itself, and not a number at all.
  const glm::vec3 odd[] = {hip, glm::vec3(std::nanf(""), 0.0f, 0.0f), glm::vec3(INFINITY, 1.0f, 0.0f)};
  // The same body takes all three goals in turn, and the whole limb is checked, since a bad number
  // in an upper joint would pass to the bones below it.
  for (const glm::vec3& target : odd) {
    probe.target = target;
    world.Frames(1);
    for (HumanBone b : {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot}) {
      EXPECT_TRUE(Finite(Bone(b).position()));
      EXPECT_TRUE(Finite(Bone(b).rotation()));
    }
  }
}

// Calls the solver directly on three bare transforms. With bones of 0.5 and 0.2 the end cannot
// come closer to the upper joint than 0.5 - 0.2 = 0.3, and the target is only 0.05 away.
TEST_F(IKTest, TheSolverClampsATargetInsideTheInnerReach) {
  Scene& scene = world.scene();
  Transform& upper = scene.CreateObject("Upper").transform();
  Transform& lower = scene.CreateObject("Lower", &upper).transform();
  Transform& end = scene.CreateObject("End", &lower).transform();
  lower.SetLocalPosition({0, -0.5f, 0});
  end.SetLocalPosition({0, -0.2f, 0});
  ASSERT_TRUE(SolveTwoBoneIK(upper, lower, end, {0.0f, -0.05f, 0.0f}, {0, 0, 1}));
  // The upper joint sits at the origin, so the length of the end's position is its distance from
  // that joint.
  EXPECT_NEAR(glm::length(end.position()), 0.3f, 0.01f) << "folded as far as it goes";
  EXPECT_TRUE(Finite(end.position()));
  end.SetLocalPosition({0, 0, 0});
  EXPECT_FALSE(SolveTwoBoneIK(upper, lower, end, {0.0f, -0.3f, 0.0f}, {0, 0, 1})) << "a bone without length";
}

// The first layer leaves ikPass out and gets the pass, the second turns it off, and the third gets
// it in spite of its weight of 0. Hence 0 and 2.
TEST_F(IKTest, EveryIKLayerGetsThePassAndGoalsStartEachPassAtTheAnimatedPose) {
  WriteController(R"([ { "states": [ { "name": "Pose", "clip": "anim/bend.json" } ] },
                       { "ikPass": false, "states": [ { "name": "Pose", "clip": "anim/bend.json" } ] },
                       { "weight": 0, "states": [ { "name": "Pose", "clip": "anim/bend.json" } ] } ])");
  IKProbe& probe = SpawnBody();
  probe.target = {-0.1f, 0.4f, 0.35f};
  probe.positionWeight = 1.0f;
  world.Frames(1);
  EXPECT_EQ(probe.layersSeen, (std::vector<int>{0, 2}));
  probe.setGoal = false;
  probe.layersSeen.clear();
  world.Frames(1);
  // The frame before had set the weight to 1, so a 0 here shows that goals are not carried from
  // one pass to the next.
  EXPECT_EQ(probe.weightOffered, 0.0f);
  // The animated pose again: nothing was set in this pass.
  EXPECT_LT(glm::length(End(AvatarIKGoal::LeftFoot).position() - probe.animatedEnd), 1e-5f);
  probe.SetEnabled(false);
  probe.layersSeen.clear();
  world.Frames(1);
  EXPECT_TRUE(probe.layersSeen.empty()) << "disabled components get no IK pass";
}

TEST_F(IKTest, HumanoidBonesComeFromTheTemplatesBoneMap) {
  SpawnBody();
  const std::pair<HumanBone, const char*> mapped[] = {
      {HumanBone::Hips, "Hips"},         {HumanBone::LeftUpperLeg, "LeftUpperLeg"}, {HumanBone::LeftLowerLeg, "LeftLowerLeg"},
      {HumanBone::LeftFoot, "LeftFoot"}, {HumanBone::LeftUpperArm, "LeftUpperArm"}, {HumanBone::LeftHand, "LeftHand"}};
  for (const auto& [bone, name] : mapped) {
    ASSERT_NE(animator->GetBoneTransform(bone), nullptr) << name;
    EXPECT_EQ(animator->GetBoneTransform(bone)->gameObject().name(), name);
  }
  // The map has no entry for these two bones, and the answer is null rather than an error.
  EXPECT_EQ(animator->GetBoneTransform(HumanBone::Head), nullptr);
  EXPECT_EQ(animator->GetBoneTransform(HumanBone::RightToes), nullptr);
  // A goal on a limb the map leaves out does nothing.
  IKProbe& probe = *body->GetComponent<IKProbe>();
  // The right leg is not mapped, so the probe reads and sets a goal that has no bones behind it.
  // The frames only have to run through.
  probe.goal = AvatarIKGoal::RightFoot;
  probe.positionWeight = 1.0f;
  world.Frames(2);
}

// The template has no children, so neither path can be found.
TEST_F(IKTest, ABoneMapEntryThatNamesNoObjectIsAContentError) {
  std::vector<ContentError> errors;
  ReadContext ctx(errors, "body.json");
  auto t = Template::FromJson(json::parse(R"({ "name": "Body", "components": [ { "type": "Animator",
      "humanoid": { "Head": "#Neck/Head", "Tail": "#Tail" } } ] })"),
                              "body.json", ctx);
  ValidateTemplate(*t, ctx);
  ASSERT_EQ(errors.size(), 2u);
  // The order is part of the check: Tail is reported ahead of Head, although Head is written
  // first.
  EXPECT_EQ(errors[0].pointer, "/components/0/humanoid/Tail") << errors[0].Message();
  EXPECT_EQ(errors[1].pointer, "/components/0/humanoid/Head") << errors[1].Message();
}

}  // namespace
