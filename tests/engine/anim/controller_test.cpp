// Controllers and the Animator: transitions with exit times and cross-fades, triggers, Play,
// blends, curves that drive parameters, speeds, layers, and the enable switch.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/animation_module.h"
#include "engine/core/hash.h"
#include "engine/core/log.h"

using namespace engine;
using anim_testing::AngleBetween;
using anim_testing::EulerX;
using anim_testing::TurnClip;

namespace {

// Checks how an Animator plays a controller, by stepping a small world and reading back state
// info, parameters and the angle of one bone. Most tests write a controller as JSON, spawn a rig
// that uses it, step the world and compare the outcome with numbers worked out by hand from clips
// of known angles. Those numbers rest on two rules of time: a fixed step is 0.02 s, and the first
// step after a spawn or a Play shows the start time without moving on. The last tests load broken
// controllers and templates and check which place in the JSON the errors name.
class ControllerTest : public anim_testing::AnimFixture {
 protected:
  // The clips all last one second, so at speed 1 normalised time and seconds are the same number,
  // and an angle can be read straight off the time: the sweep at 0.58 stands at 52.2 degrees.
  ControllerTest() {
    // Constant poses, 1 s long, looping: "Bone" at 0 and at 90 degrees.
    Write("anim/zero.json", TurnClip(1, true, "[[0, [0,0,0]]]"));
    Write("anim/ninety.json", TurnClip(1, true, "[[0, [90,0,0]]]"));
    // A 1 s sweep from 0 to 90 degrees that stops at its end.
    Write("anim/sweep.json", TurnClip(1, false, "[[0, [0,0,0]], [1, [90,0,0]]]"));
  }

  // Writes the controller to one fixed path and then spawns a rig that refers to it, so the write
  // has to come first. animatorExtra is pasted into the Animator's JSON and therefore begins with
  // a comma. The returned Animator and the bone pointer belong to the rig and must not be used
  // once the rig is destroyed.
  Animator& SpawnWith(const std::string& controllerJson, const std::string& animatorExtra = "") {
    Write("anim/controller.json", controllerJson);
    GameObject& rig = world.Spawn(anim_testing::RigTemplate("anim/controller.json", animatorExtra));
    bone = &rig.transform().Find("Bone")->gameObject().transform();
    return *rig.GetComponent<Animator>();
  }
  // The angle away from the unrotated pose, which does not tell the direction of the turn. Tests
  // where the bone may turn to the negative side compare with EulerX instead.
  float BoneDegrees() const { return AngleBetween(bone->localRotation(), glm::quat(1, 0, 0, 0)); }

  // Null until SpawnWith has run; BoneDegrees follows it without a check.
  Transform* bone = nullptr;
};

// Both states hold constant poses, so during the fade the bone's angle depends on the fade weight
// alone and not on the clips' times.
TEST_F(ControllerTest, ATransitionWaitsForItsExitTimeThenCrossFades) {
  Animator& animator = SpawnWith(R"({ "asset": "AnimatorController", "layers": [ { "states": [
      { "name": "A", "clip": "anim/zero.json",
        "transitions": [ { "to": "B", "exitTime": 0.5, "duration": 0.2 } ] },
      { "name": "B", "clip": "anim/ninety.json" } ] } ] })");
  // Stays negative while no transition has been seen. If the loop runs out after 100 steps (2 s),
  // the -1 fails the assertion below.
  float timeAtStart = -1;
  for (int step = 0; step < 100 && timeAtStart < 0; ++step) {
    // Read ahead of the step, because the step that starts the transition may already have passed
    // the exit time.
    const float before = animator.GetCurrentAnimatorStateInfo(0).normalizedTime;
    world.FixedSteps(1);
    if (animator.IsInTransition(0)) timeAtStart = animator.GetCurrentAnimatorStateInfo(0).normalizedTime;
    else EXPECT_LT(before, 0.5f) << "no transition before the exit time";
  }
  ASSERT_GE(timeAtStart, 0.5f - 1e-4f);
  EXPECT_LT(timeAtStart, 0.52f + 1e-3f) << "the step that reaches the exit time starts the fade";
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("A"));
  EXPECT_TRUE(animator.GetNextAnimatorStateInfo(0).IsName("B"));
  // Weight 0.1 / 0.2 = 0.5 between 0 and 90 degrees gives 45.
  world.FixedSteps(5);  // 0.1 s of the 0.2 s fade
  EXPECT_NEAR(BoneDegrees(), 45.0f, 1.0f);
  // With the five steps before, this makes 0.26 s, which is past the end of the 0.2 s fade, so B
  // is now the current state and no longer the next one.
  world.FixedSteps(8);
  EXPECT_FALSE(animator.IsInTransition(0));
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("B"));
  EXPECT_NEAR(BoneDegrees(), 90.0f, 0.1f);
}

// The transition needs both the trigger and exit time 0.9. The trigger is set long before that
// time, so it has to survive many steps in which the transition cannot be taken.
TEST_F(ControllerTest, ATriggerStaysSetUntilATransitionConsumesItAndFiresOnce) {
  Animator& animator = SpawnWith(R"({ "asset": "AnimatorController",
      "parameters": [ { "name": "Go", "type": "Trigger" } ],
      "layers": [ { "states": [
        { "name": "A", "clip": "anim/zero.json",
          "transitions": [ { "to": "B", "exitTime": 0.9, "duration": 0, "conditions": [ { "parameter": "Go", "mode": "If" } ] } ] },
        { "name": "B", "clip": "anim/sweep.json", "transitions": [ { "to": "A", "exitTime": 1, "duration": 0 } ] } ] } ] })");
  const std::int32_t go = AnimatorHash("Go");
  world.Frames(3, 0.1f);
  animator.SetTrigger(go);
  world.Frames(3, 0.1f);  // A's time is now 0.5: the exit time has not come
  EXPECT_TRUE(animator.IsTriggerSet(go));
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("A"));
  int entriesIntoB = 0;
  bool wasB = false;
  // Six seconds of play: A reaches its exit time, B runs its one second and returns, and A then
  // passes 0.9 again several times. A trigger that was not used up would send it into B a second
  // time.
  for (int frame = 0; frame < 60; ++frame) {
    world.Frames(1, 0.1f);
    const bool isB = animator.GetCurrentAnimatorStateInfo(0).IsName("B");
    // Counts entries and not frames spent in B. One look per 0.1 s is enough, since B lasts a full
    // second and cannot slip between two looks.
    if (isB && !wasB) ++entriesIntoB;
    wasB = isB;
  }
  EXPECT_EQ(entriesIntoB, 1);
  EXPECT_FALSE(animator.IsTriggerSet(go));
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("A")) << "back in A after B's end, and stays there";
}

// The transition from A to B has no exit time, so its conditions alone decide, and both must hold.
// The way back is declared on the layer and not on B.
TEST_F(ControllerTest, BoolAndFloatConditionsAndAnyStateTransitions) {
  Animator& animator = SpawnWith(R"({ "asset": "AnimatorController",
      "parameters": [ { "name": "On", "type": "Bool" }, { "name": "Level", "type": "Float", "default": 0.5 },
                      { "name": "Reset", "type": "Trigger" } ],
      "layers": [ { "defaultState": "A",
        "anyStateTransitions": [ { "to": "A", "duration": 0, "conditions": [ { "parameter": "Reset", "mode": "If" } ] } ],
        "states": [
          { "name": "A", "clip": "anim/zero.json", "transitions": [ { "to": "B", "duration": 0,
              "conditions": [ { "parameter": "On", "mode": "If" }, { "parameter": "Level", "mode": "Greater", "threshold": 0.7 } ] } ] },
          { "name": "B", "clip": "anim/ninety.json" } ] } ] })");
  // Only one of the two conditions is met now: Level still has its default.
  animator.SetBool(AnimatorHash("On"), true);
  world.Frames(2);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("A")) << "Level 0.5 is not above 0.7";
  animator.SetFloat(AnimatorHash("Level"), 0.8f);
  world.Frames(1);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("B"));
  EXPECT_NEAR(BoneDegrees(), 90.0f, 0.1f);
  // On must be cleared before the reset. Level is still 0.8, so with On left true the way from A
  // to B would be open again at once.
  animator.SetBool(AnimatorHash("On"), false);
  animator.SetTrigger(AnimatorHash("Reset"));
  world.Frames(1);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("A"));
  // In A already: the any-state transition does not restart A, so the trigger waits.
  animator.SetTrigger(AnimatorHash("Reset"));
  world.Frames(3);
  EXPECT_TRUE(animator.IsTriggerSet(AnimatorHash("Reset")));
}

// Sweep has speed 0, so its time stays exactly where Play puts it, however many steps a frame
// takes. That is what allows the tolerance of 1e-6 below.
TEST_F(ControllerTest, PlayJumpsIntoAStateAtANormalisedTime) {
  Animator& animator = SpawnWith(R"({ "asset": "AnimatorController", "layers": [ { "states": [
      { "name": "Idle", "clip": "anim/zero.json",
        "transitions": [ { "to": "Sweep", "exitTime": 0.1, "duration": 0.5 } ] },
      { "name": "Sweep", "clip": "anim/sweep.json", "speed": 0 } ] } ] })");
  // 0.2 s in all: the fade starts at 0.1 s and would last until 0.6 s, so Play arrives in the
  // middle of it.
  world.Frames(4, 0.05f);
  ASSERT_TRUE(animator.IsInTransition(0));
  animator.Play(AnimatorHash("Sweep"), 0, 0.5f);
  world.Frames(1, 0.05f);
  EXPECT_FALSE(animator.IsInTransition(0)) << "Play cuts a running cross-fade";
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-6f);
  EXPECT_NEAR(BoneDegrees(), 45.0f, 0.1f);
  // Sweep is already the current state here, so each Play has to move the time within the same
  // state. The last pair, 1.0 then 0.8, also goes backwards.
  const float times[] = {0.0f, 0.25f, 1.0f, 0.8f};
  for (float t : times) {
    // Uses the overload that takes the state's name; the call above passes the hash.
    animator.Play("Sweep", 0, t);
    world.Frames(1, 0.05f);
    EXPECT_NEAR(BoneDegrees(), 90.0f * t, 0.1f) << "played at " << t;
  }
}

// The counterpart to the frozen Sweep above: here the state has normal speed and must go on from
// the time it was given.
TEST_F(ControllerTest, PlayedStatesRunOnFromTheGivenTime) {
  Animator& animator = SpawnWith(R"({ "asset": "AnimatorController", "layers": [ { "states": [
      { "name": "Idle", "clip": "anim/zero.json" }, { "name": "Sweep", "clip": "anim/sweep.json" } ] } ] })");
  animator.Play("Sweep", 0, 0.2f);
  // Frames of 0.1 s, five steps each: the first step shows the given time, every later one
  // moves on by 0.02 s.
  world.Frames(1, 0.1f);
  // The first of five steps shows 0.2 and four more add 0.08.
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.28f, 1e-4f);
  // Fifteen steps, each of which now moves the time: 0.28 + 0.30 = 0.58.
  world.Frames(3, 0.1f);
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.58f, 1e-4f);
  EXPECT_NEAR(BoneDegrees(), 0.58f * 90.0f, 0.1f);
}

// One value of the blend parameter and the signed turn about X, in degrees, that it should give.
struct BlendCase {
  float parameter;
  float degrees;
};

// Thresholds -1, 0 and 1 stand for -30, 0 and 90 degrees. Only the two motions around the
// parameter mix: 0.25 gives a quarter of 90, or 22.5. Outside the range the end motion plays
// alone, so -2 still gives -30 and 3 gives 90.
TEST_F(ControllerTest, AOneDimensionalBlendMixesTheNeighbouringMotions) {
  // Three seconds long, unlike the other two clips, so that the length check at the end can tell
  // the motions apart.
  Write("anim/minus.json", TurnClip(3, true, "[[0, [-30,0,0]]]"));
  Animator& animator = SpawnWith(R"({ "asset": "AnimatorController",
      "parameters": [ { "name": "Mix", "type": "Float" } ],
      "layers": [ { "states": [ { "name": "Blend", "blend": { "parameter": "Mix", "motions": [
          { "clip": "anim/minus.json", "threshold": -1 }, { "clip": "anim/zero.json", "threshold": 0 },
          { "clip": "anim/ninety.json", "threshold": 1 } ] } } ] } ] })");
  const BlendCase cases[] = {{-2, -30}, {-1, -30}, {-0.5f, -15}, {0, 0}, {0.25f, 22.5f}, {0.5f, 45}, {1, 90}, {3, 90}};
  for (const auto& c : cases) {
    animator.SetFloat(AnimatorHash("Mix"), c.parameter);
    world.Frames(1);
    // Compares whole rotations, since -15 and 15 degrees are equally far from the unrotated pose.
    EXPECT_LT(AngleBetween(bone->localRotation(), EulerX(c.degrees)), 0.1f) << "Mix " << c.parameter;
  }
  // The blend's length is the weighted length of its motions (3 s and 1 s here).
  animator.SetFloat(AnimatorHash("Mix"), -0.5f);
  // No frame runs between setting Mix and this line, so the length follows the parameter's present
  // value: 0.5 x 3 + 0.5 x 1 = 2.
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).length, 2.0f, 1e-5f);
}

// The link between curve and parameter is the shared name, FootDown. The clip moves no bones, so
// the parameter is its only output.
TEST_F(ControllerTest, AClipCurveDrivesTheParameterOfItsNameWeightedByWhatPlays) {
  Write("anim/step.json", R"({ "asset": "AnimationClip", "length": 1, "loop": true, "bones": {},
      "curves": { "FootDown": [[0, 1], [0.5, 0], [1, 1]] } })");
  Animator& animator = SpawnWith(R"({ "asset": "AnimatorController",
      "parameters": [ { "name": "FootDown", "type": "Float", "default": 1 }, { "name": "Stop", "type": "Bool" } ],
      "layers": [ { "states": [
        { "name": "Step", "clip": "anim/step.json", "transitions": [ { "to": "Stand", "duration": 0.4,
            "conditions": [ { "parameter": "Stop", "mode": "If" } ] } ] },
        { "name": "Stand", "clip": "anim/zero.json", "speed": 0 } ] } ] })");
  const std::int32_t foot = AnimatorHash("FootDown");
  world.FixedSteps(1);  // time 0
  EXPECT_NEAR(animator.GetFloat(foot), 1.0f, 1e-5f);
  // The curve falls from 1 to 0 over the first half second, so at 0.3 it stands at 1 - 0.3 / 0.5 =
  // 0.4.
  world.FixedSteps(15);  // time 0.3
  EXPECT_NEAR(animator.GetFloat(foot), 0.4f, 1e-3f);
  animator.SetFloat(foot, 7.0f);  // the curve wins at the next pass
  world.FixedSteps(10);           // time 0.5
  EXPECT_NEAR(animator.GetFloat(foot), 0.0f, 1e-3f);
  // Half way through a fade into a state without the curve: half of the default (1) comes in.
  animator.SetBool(AnimatorHash("Stop"), true);
  world.FixedSteps(1);   // the fade starts; Step is at 0.52 (curve 0.04)
  world.FixedSteps(10);  // 0.2 s into the 0.4 s fade; Step at 0.72 (curve 0.44)
  // 0.22 from the curve and 0.5 from the default make 0.72.
  EXPECT_NEAR(animator.GetFloat(foot), 0.5f * 0.44f + 0.5f * 1.0f, 1e-2f);
  // The fade is over after 0.6 s. Stand has no such curve, so the parameter is back at its default
  // of 1.
  world.FixedSteps(20);
  EXPECT_NEAR(animator.GetFloat(foot), 1.0f, 1e-5f);
}

// Three factors multiply: the state's speed, the parameter it names, and the speed of the Animator
// itself, which comes in through the extra JSON.
TEST_F(ControllerTest, SpeedAndSpeedParameterScaleTime) {
  Animator& animator = SpawnWith(R"({ "asset": "AnimatorController",
      "parameters": [ { "name": "Pace", "type": "Float", "default": 1 } ],
      "layers": [ { "states": [ { "name": "Sweep", "clip": "anim/sweep.json", "speed": 2, "speedParameter": "Pace" } ] } ] })",
                                 R"(, "speed": 0.5)");
  animator.SetFloat(AnimatorHash("Pace"), 0.25f);
  // Kept apart from the 40 steps because it moves no time; counted with them it would make the 0.8
  // s below wrong.
  world.FixedSteps(1);   // shows time 0
  world.FixedSteps(40);
  // 0.8 s x 2 x 0.25 x 0.5 = 0.2 of the clip.
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
  // The sweep turns 90 degrees over its length, so 0.2 of it is 18.
  EXPECT_NEAR(BoneDegrees(), 18.0f, 0.1f);
}

// Upper's clip has a track for Bone2 only. Bone therefore keeps the full 90 degrees of the base
// layer, while Bone2 goes half of the way to 90.
TEST_F(ControllerTest, AHigherLayerOverridesOnlyItsBonesByItsWeight) {
  Write("anim/bone2.json", R"({ "asset": "AnimationClip", "length": 1, "loop": true, "bones": {
      "Bone2": { "rotation": [[0, [90, 0, 0]]] } } })");
  Animator& animator = SpawnWith(R"({ "asset": "AnimatorController", "layers": [
      { "name": "Base", "states": [ { "name": "Ninety", "clip": "anim/ninety.json" } ] },
      { "name": "Upper", "weight": 0.5, "states": [ { "name": "Bend", "clip": "anim/bone2.json" } ] } ] })");
  world.Frames(1);
  EXPECT_EQ(animator.layerCount(), 2);
  EXPECT_NEAR(BoneDegrees(), 90.0f, 0.1f);
  // Bone2 hangs below Bone, so its local rotation is compared; the world rotation would include
  // the parent's 90 degrees.
  const Transform& bone2 = *bone->Find("Bone2");
  EXPECT_LT(AngleBetween(bone2.localRotation(), EulerX(45)), 0.1f);
}

TEST_F(ControllerTest, ADisabledAnimatorLeavesTheBonesAloneAndResumesWhenEnabled) {
  Animator& animator = SpawnWith(R"({ "asset": "AnimatorController", "layers": [ { "states": [
      { "name": "Sweep", "clip": "anim/sweep.json" } ] } ] })",
                                 R"(, "enabled": false)");
  EXPECT_FALSE(animator.enabled());
  // A pose the sweep never produces, as it runs from 0 to 90. If the disabled Animator wrote to
  // the bone even once, it would show.
  bone->SetLocalRotation(EulerX(-20));
  world.FixedSteps(25);
  EXPECT_LT(AngleBetween(bone->localRotation(), EulerX(-20)), 0.01f);
  animator.SetEnabled(true);
  world.FixedSteps(1);
  EXPECT_NEAR(BoneDegrees(), 0.0f, 0.1f) << "starts from the beginning: it never ran";
  world.FixedSteps(10);
  animator.SetEnabled(false);
  bone->SetLocalRotation(EulerX(-20));
  world.FixedSteps(25);
  EXPECT_LT(AngleBetween(bone->localRotation(), EulerX(-20)), 0.01f);
  animator.SetEnabled(true);
  // Ten steps had brought the sweep to 0.2. The 25 steps while disabled do not count, and resuming
  // does not repeat a step at the old time: 0.22 x 90 = 19.8.
  world.FixedSteps(1);
  EXPECT_NEAR(BoneDegrees(), 19.8f, 0.1f) << "resumes at 0.2, moved on by one step";
}

TEST_F(ControllerTest, UnknownParametersWarnOnceAndReadAsDefaults) {
  Animator& animator = SpawnWith(R"({ "asset": "AnimatorController",
      "parameters": [ { "name": "Flag", "type": "Bool", "default": true } ],
      "layers": [ { "states": [ { "name": "A", "clip": "anim/zero.json" } ] } ] })");
  // Starts after the spawn, so only warnings from the calls below are counted.
  Log::Capture capture;
  EXPECT_TRUE(animator.GetBool(AnimatorHash("Flag")));
  EXPECT_TRUE(animator.HasParameter(AnimatorHash("Flag")));
  EXPECT_FALSE(animator.HasParameter(AnimatorHash("Nope")));
  animator.SetFloat(AnimatorHash("Nope"), 1);
  animator.SetFloat(AnimatorHash("Nope"), 2);
  EXPECT_EQ(animator.GetFloat(AnimatorHash("Nope")), 0.0f);
  animator.SetFloat(AnimatorHash("Flag"), 1);  // wrong type
  EXPECT_TRUE(animator.GetBool(AnimatorHash("Flag")));
  // The three calls that use Nope share one warning, and writing a float to the Bool Flag adds the
  // other.
  EXPECT_EQ(capture.Warnings().size(), 2u);
}

// The count is read straight after each change, with no frame in between, so joining and leaving
// must take effect at once.
TEST_F(ControllerTest, AnimatorsTakePartInTheFrameOnlyWhileEnabledAndActive) {
  Animator& animator = SpawnWith(R"({ "asset": "AnimatorController", "layers": [ { "states": [
      { "name": "A", "clip": "anim/zero.json" } ] } ] })");
  auto* module = world.runtime().FindModule<AnimationModule>();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->animatorCount(), 1u);
  animator.gameObject().SetActive(false);
  EXPECT_EQ(module->animatorCount(), 0u);
  animator.gameObject().SetActive(true);
  EXPECT_EQ(module->animatorCount(), 1u);
  // From here on animator refers to a destroyed object and must not be used.
  DestroyImmediate(&animator.gameObject());
  EXPECT_EQ(module->animatorCount(), 0u);
  // Runs the animation pass once more with the rig gone; an entry left behind in the module would
  // be touched here.
  world.Frames(2);
}

// A faulty controller and the JSON pointer that its first error must carry.
struct BadController {
  const char* json;
  const char* pointer;
};

TEST_F(ControllerTest, BadControllersFailWithThePlaceOfTheFault) {
  // Each case holds one fault. Some rules are easy to miss: a transition needs an exit time or a
  // condition, blend thresholds must rise, the mode must suit the parameter's type, and of two
  // states with the same name the second is blamed.
  const BadController cases[] = {
      {R"({ "asset": "AnimatorController", "layers": [] })", "/layers"},
      {R"({ "asset": "AnimatorController", "layers": [ { "states": [ { "name": "A", "clip": "anim/zero.json",
          "transitions": [ { "to": "Nowhere", "exitTime": 1 } ] } ] } ] })",
       "/layers/0/states/0/transitions/0/to"},
      {R"({ "asset": "AnimatorController", "layers": [ { "states": [ { "name": "A", "clip": "anim/zero.json",
          "transitions": [ { "to": "A", "conditions": [ { "parameter": "Ghost" } ] } ] } ] } ] })",
       "/layers/0/states/0/transitions/0/conditions/0/parameter"},
      {R"({ "asset": "AnimatorController", "parameters": [ { "name": "Speed", "type": "Float" } ],
          "layers": [ { "states": [ { "name": "A", "clip": "anim/zero.json",
          "transitions": [ { "to": "A", "conditions": [ { "parameter": "Speed", "mode": "If" } ] } ] } ] } ] })",
       "/layers/0/states/0/transitions/0/conditions/0/mode"},
      {R"({ "asset": "AnimatorController", "layers": [ { "states": [ { "name": "A", "clip": "anim/zero.json",
          "transitions": [ { "to": "A" } ] } ] } ] })",
       "/layers/0/states/0/transitions/0"},
      {R"({ "asset": "AnimatorController", "layers": [ { "states": [ { "name": "A" } ] } ] })", "/layers/0/states/0"},
      {R"({ "asset": "AnimatorController", "layers": [ { "states": [ { "name": "A", "clip": "anim/missing.json" } ] } ] })",
       "/layers/0/states/0/clip"},
      {R"({ "asset": "AnimatorController", "parameters": [ { "name": "M", "type": "Float" } ],
          "layers": [ { "states": [ { "name": "A", "blend": { "parameter": "M", "motions": [
          { "clip": "anim/zero.json", "threshold": 1 }, { "clip": "anim/ninety.json", "threshold": 0 } ] } } ] } ] })",
       "/layers/0/states/0/blend/motions/1/threshold"},
      {R"({ "asset": "AnimatorController", "layers": [ { "defaultState": "B", "states": [ { "name": "A", "clip": "anim/zero.json" } ] } ] })",
       "/layers/0/defaultState"},
      {R"({ "asset": "AnimatorController", "parameters": [ { "name": "X", "type": "Bool", "default": 2 } ],
          "layers": [ { "states": [ { "name": "A", "clip": "anim/zero.json" } ] } ] })",
       "/parameters/0/default"},
      {R"({ "asset": "AnimatorController", "layers": [ { "states": [ { "name": "A", "clip": "anim/zero.json" },
          { "name": "A", "clip": "anim/zero.json" } ] } ] })",
       "/layers/0/states/1/name"},
  };
  for (const auto& c : cases) {
    Write("bad.json", c.json);
    // Every case reuses the path bad.json, so what was loaded for the case before has to be
    // dropped first.
    Assets::Clear();
    const auto errors = LoadErrors<AnimatorController>("bad.json");
    ASSERT_FALSE(errors.empty()) << c.json;
    EXPECT_EQ(errors[0].pointer, c.pointer) << errors[0].Message();
  }
}

// Nothing is spawned: reading and validating the template must be enough to find the missing
// controller.
TEST_F(ControllerTest, ATemplateNamingAMissingControllerIsAContentError) {
  std::vector<ContentError> errors;
  ReadContext ctx(errors, "rig.json");
  auto t = Template::FromJson(json::parse(anim_testing::RigTemplate("anim/none.json")), "rig.json", ctx);
  ValidateTemplate(*t, ctx);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].pointer, "/components/0/controller");
}

}  // namespace
