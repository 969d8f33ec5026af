// Tweens as game code meets them: values at step boundaries, delays, loops, callbacks, kills,
// links and targets, on the fixed and the frame step.
#include <cmath>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

// A float that a tween drives, with counters for every callback.
struct Driven {
  // Starts at 0, so with an end of 1 the expected values in the tests are simply the eased
  // fraction of the duration.
  float value = 0.0f;
  int starts = 0, updates = 0, completions = 0;

  // The callbacks capture this, so a Driven must stay in place and outlive its running tween.
  // Linear easing keeps the numbers plain: a 0.02 s step of a 0.1 s tween adds 0.2. Setters called
  // on the returned handle replace what is set here, which tests use to swap the ease or the
  // completion callback.
  Tween To(float end, float duration, TweenStep step = TweenStep::Fixed) {
    return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear)
        .SetUpdate(step)
        .OnStart([this] { ++starts; })
        .OnUpdate([this] { ++updates; })
        .OnComplete([this] { ++completions; });
  }
};

// The value after each of `steps` fixed steps.
std::vector<float> Sample(TestWorld& world, const Driven& d, int steps) {
  std::vector<float> values;
  for (int i = 0; i < steps; ++i) {
    // One step per entry, so values[0] is the value after the first step, not the starting value.
    world.FixedSteps(1);
    values.push_back(d.value);
  }
  return values;
}

void ExpectValues(const std::vector<float>& actual, const std::vector<float>& expected) {
  // The sizes must match before the loop indexes both vectors. A failed ASSERT leaves only this
  // helper; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "after step " << i + 1;
}

// GoogleTest builds a new fixture for each test, so the world and the counters in d start fresh
// every time.
class TweenTest : public ::testing::Test {
 protected:
  TestWorld world;
  Driven d;
};

}  // namespace

TEST_F(TweenTest, ReachesTheEndExactlyOnTheStepThatCompletesItsDuration) {
  Tween t = d.To(1.0f, 0.1f);  // five fixed steps
  ExpectValues(Sample(world, d, 4), {0.2f, 0.4f, 0.6f, 0.8f});
  EXPECT_EQ(d.completions, 0);
  EXPECT_TRUE(t.IsActive());
  world.FixedSteps(1);
  EXPECT_EQ(d.value, 1.0f) << "exactly the end value, not a float near it";
  EXPECT_EQ(d.completions, 1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(t.IsSet());
  // Steps after the end must change nothing. The five updates are the five steps of the duration,
  // so the completing step reports an update as well as the completion.
  world.FixedSteps(5);
  EXPECT_EQ(d.value, 1.0f);
  EXPECT_EQ(d.completions, 1);
  EXPECT_EQ(d.updates, 5);
  EXPECT_EQ(d.starts, 1);
}

TEST_F(TweenTest, LongTweensStillEndOnTheirLastStep) {
  // Summing 100 float steps drifts from 2 s; the tween must neither end early nor a step late.
  Tween t = d.To(1.0f, 2.0f);
  // 99 of 100 steps is 1.98 s, a value near 0.99: close enough to the end that a loose comparison
  // would finish the tween here.
  world.FixedSteps(99);
  EXPECT_TRUE(t.IsActive());
  EXPECT_LT(d.value, 1.0f);
  world.FixedSteps(1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(d.value, 1.0f);
}

TEST_F(TweenTest, FrameTweensAdvanceByTheStepLengthOncePerStep) {
  d.To(1.0f, 0.1f, TweenStep::Frame);
  world.runtime().RunFixedStep();
  EXPECT_EQ(d.updates, 0) << "the fixed part of a step does not move frame tweens";
  // This 0.01 s is not lost. It is carried over and makes up the 0.06 s that the next frame works
  // through.
  world.Frames(1, 0.01f);
  EXPECT_EQ(d.updates, 0) << "a frame shorter than a step moves nothing";
  EXPECT_EQ(d.value, 0.0f);
  world.Frames(1, 0.05f);  // 0.06 s owed: three steps of 0.02 s
  EXPECT_EQ(d.updates, 3);
  EXPECT_NEAR(d.value, 0.6f, 1e-5f);
  world.Frames(1, 0.03f);  // one step, 0.01 s left over
  EXPECT_NEAR(d.value, 0.8f, 1e-5f);
  EXPECT_EQ(d.completions, 0);
  // 0.01 s carried plus 0.01 s new is one 0.02 s step, the fifth, so the tween ends on a frame
  // that is itself shorter than a step.
  world.Frames(1, 0.01f);  // the left-over time makes up the last step
  EXPECT_EQ(d.value, 1.0f);
  EXPECT_EQ(d.updates, 5);
  EXPECT_EQ(d.completions, 1);
}

TEST_F(TweenTest, DelayWaitsThenReadsTheStartValueAndCallsOnStartOnce) {
  d.value = 5.0f;
  // The delay takes three steps and the tween two. The start value must be read when the delay
  // ends, not here, or the tween would run from 5 instead of 2.
  d.To(10.0f, 0.04f).SetDelay(0.06f);
  world.FixedSteps(1);
  d.value = 2.0f;  // changed during the delay: the tween starts from here
  world.FixedSteps(1);
  EXPECT_EQ(d.starts, 0);
  EXPECT_EQ(d.updates, 0);
  EXPECT_EQ(d.value, 2.0f);
  // The third step uses up the delay, calls OnStart and writes the start value at zero progress.
  // The next two cover the way from 2 to 10 in halves: 2 + 8 * 0.5 = 6, then 10. That makes three
  // updates for a two-step tween.
  ExpectValues(Sample(world, d, 3), {2.0f, 6.0f, 10.0f});
  EXPECT_EQ(d.starts, 1);
  EXPECT_EQ(d.updates, 3);
  EXPECT_EQ(d.completions, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  // Built without Driven::To, which would set a linear ease and hide the default.
  Tweens::To([this] { return d.value; }, [this](float v) { d.value = v; }, 1.0f, 0.1f).SetUpdate(TweenStep::Fixed);
  world.FixedSteps(1);
  EXPECT_NEAR(d.value, ApplyEase(Ease::OutQuad, 0.2f), 1e-6f);
  // One step is a fifth of the duration, and OutQuad gives 1 - (1 - 0.2)^2 = 0.36. The literal
  // also checks ApplyEase itself, which the line above relies on.
  EXPECT_NEAR(d.value, 0.36f, 1e-5f);
}

TEST_F(TweenTest, LoopShapesOverTwoLoops) {
  struct Case {
    LoopType type;
    std::vector<float> values;
  };
  // Each loop is five steps, so the fifth value lies on the boundary between loops. Restart
  // already shows the new loop's start there, 0, while Yoyo shows the turning point, 1. Only the
  // last loop of Restart shows its end value. The eleventh value checks that the finished tween
  // holds still.
  const Case cases[] = {
      {LoopType::Restart, {0.2f, 0.4f, 0.6f, 0.8f, 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f}},
      {LoopType::Yoyo, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.type));
    // A new Driven for each case starts from 0 with clear counters. Its tween is over after ten of
    // the eleven sampled steps, so no callback reaches it once the case ends.
    Driven local;
    Tween t = local.To(1.0f, 0.1f).SetLoops(2, c.type);
    const std::vector<float> values = Sample(world, local, 11);
    ExpectValues(values, c.values);
    EXPECT_EQ(local.completions, 1) << "one completion, after the last loop";
    EXPECT_EQ(local.starts, 1);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTest, YoyoRunsTheEaseBackwardsOnTheWayBack) {
  // The later SetEase replaces the linear ease from To. A curved ease is needed here, because a
  // linear one would look the same forwards and backwards.
  d.To(1.0f, 0.1f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::OutQuad);
  // v[4] is the turn, so k = 1 compares v[3] with v[5] and k = 4 compares v[0] with v[8]. The last
  // value, v[9], has no partner and is checked on its own.
  const std::vector<float> v = Sample(world, d, 10);
  // Out and back are mirror images: the value k steps before the turn equals the one k steps after.
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(v[std::size_t(4 - k)], v[std::size_t(4 + k)], 1e-5f) << k;
  EXPECT_EQ(v[9], 0.0f);
}

TEST_F(TweenTest, ForeverLoopsNeverComplete) {
  // A loop count of -1 means the tween repeats without end, so only a kill or an explicit
  // completion could stop it.
  Tween t = d.To(1.0f, 0.1f).SetLoops(-1, LoopType::Yoyo);
  // Both start at the opposite extreme, so the samples themselves must reach 0 and 1 for the
  // checks below to pass.
  float lowest = 1.0f, highest = 0.0f;
  for (int i = 0; i < 500; ++i) {  // 100 loops
    world.FixedSteps(1);
    lowest = std::min(lowest, d.value);
    highest = std::max(highest, d.value);
  }
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(d.completions, 0);
  EXPECT_NEAR(lowest, 0.0f, 1e-5f);
  EXPECT_NEAR(highest, 1.0f, 1e-5f);
  EXPECT_NEAR(d.value, 0.0f, 1e-4f) << "an even number of yoyo loops ends at the start";
}

TEST_F(TweenTest, KillStopsWithoutCompletionAndKillTrueCompletes) {
  Tween a = d.To(1.0f, 0.1f);
  world.FixedSteps(2);
  // Kill() without an argument leaves the value at two steps of 0.2 and runs no completion
  // callback.
  a.Kill();
  EXPECT_FALSE(a.IsActive());
  world.FixedSteps(5);
  EXPECT_NEAR(d.value, 0.4f, 1e-5f) << "stays where it was killed";
  EXPECT_EQ(d.completions, 0);

  Driven e;
  // The runs go 0 to 3, 3 to 0 and 0 to 3. Completing in the first run must therefore jump to
  // where the third would end; an even loop count would end at 0 instead.
  Tween b = e.To(3.0f, 0.1f).SetLoops(3, LoopType::Yoyo);
  world.FixedSteps(2);
  b.Kill(true);
  EXPECT_EQ(e.value, 3.0f) << "three yoyo runs end at the end value";
  EXPECT_EQ(e.completions, 1);
  // The handle is already finished, so neither of these two calls may raise the completion count
  // again.
  b.Kill(true);
  b.Complete();
  world.FixedSteps(5);
  EXPECT_EQ(e.completions, 1) << "completing a finished tween does nothing";
}

TEST_F(TweenTest, CompletingBeforeTheDelayEndsStartsAndFinishesAtOnce) {
  d.value = 4.0f;
  Tween t = d.To(8.0f, 0.1f).SetDelay(1.0f);
  // No step has run and the whole delay is still ahead. Completing must first do the start that
  // was never reached, so OnStart is counted, and then write the end value and report completion.
  t.Complete();
  EXPECT_EQ(d.starts, 1);
  EXPECT_EQ(d.value, 8.0f);
  EXPECT_EQ(d.completions, 1);
}

TEST_F(TweenTest, KillingAbsentOrFinishedHandlesIsHarmless) {
  // A default-made handle was never tied to a tween. It reports IsSet() as false, whereas a
  // finished tween's handle still reports true.
  Tween never;
  never.Kill();
  never.Kill(true);
  never.Pause();
  EXPECT_FALSE(never.IsActive());
  EXPECT_FALSE(never.IsSet());
  // Kill by target returns how many tweens it ended, which is 0 for an object that has none.
  EXPECT_EQ(Tweens::Kill(world.scene().CreateObject("Nothing")), 0);

  Tween done = d.To(1.0f, 0.02f);
  world.FixedSteps(1);
  ASSERT_FALSE(done.IsActive());
  // The finished tween's slot is reused; its old handle must not reach the new tween.
  Driven other;
  Tween next = other.To(1.0f, 0.1f);
  done.Kill(true);
  // The setters on the old handle must do nothing too. If they reached the new tween, it would
  // loop forever, ease differently and run into FAIL() when completed.
  done.SetEase(Ease::InBack).SetLoops(-1).OnComplete([] { FAIL(); });
  EXPECT_TRUE(next.IsActive());
  world.FixedSteps(5);
  EXPECT_EQ(other.value, 1.0f);
  EXPECT_EQ(other.completions, 1);
  EXPECT_EQ(d.completions, 1);
}

TEST_F(TweenTest, CallbacksMayKillTheirTweenAndStartNewOnes) {
  Driven second;
  Tween follow;
  // Kills itself half-way through: no completion.
  Tween self;
  // The callbacks capture self by reference, so it is declared before the tween exists. They first
  // run during a later step, when the handle has been assigned.
  Driven killer;
  self = Tweens::To([&] { return killer.value; }, [&](float v) { killer.value = v; }, 1.0f, 0.1f)
             .SetUpdate(TweenStep::Fixed)
             .SetEase(Ease::Linear)
             .OnUpdate([&] {
               if (killer.value >= 0.5f) self.Kill();
             })
             .OnComplete([&] { ++killer.completions; });
  // Starts another tween when it completes, as a chain of animations does.
  d.To(1.0f, 0.04f).OnComplete([&] {
    ++d.completions;
    follow = second.To(1.0f, 0.04f);
  });
  // Two steps complete d and create follow within the same pass. Were follow moved in that pass,
  // second.value would already be 0.5.
  world.FixedSteps(2);
  EXPECT_EQ(d.completions, 1);
  EXPECT_TRUE(follow.IsActive());
  EXPECT_EQ(second.value, 0.0f) << "a tween started during a pass first moves in the next one";
  world.FixedSteps(1);
  EXPECT_NEAR(second.value, 0.5f, 1e-5f);
  world.FixedSteps(5);
  EXPECT_EQ(second.completions, 1);
  // The values run 0.2, 0.4, 0.6. The third is the first to reach 0.5, so the kill leaves it at
  // 0.6, and the later steps must not move it.
  EXPECT_NEAR(killer.value, 0.6f, 1e-5f);
  EXPECT_EQ(killer.completions, 0);
  EXPECT_FALSE(self.IsActive());
}

TEST_F(TweenTest, PausedTweensHoldTheirTime) {
  Tween t = d.To(1.0f, 0.1f);
  world.FixedSteps(1);
  t.Pause();
  // A paused tween is still alive: IsActive() stays true and only IsPlaying() turns false.
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  // Ten steps are twice the tween's whole duration, so time counted during the pause would finish
  // it as soon as it plays on.
  world.FixedSteps(10);
  EXPECT_NEAR(d.value, 0.2f, 1e-5f);
  t.Play();
  world.FixedSteps(1);
  EXPECT_NEAR(d.value, 0.4f, 1e-5f);
}

TEST_F(TweenTest, LinkedTweensDieWithTheirObjectButNotWithItsDeactivation) {
  GameObject& holder = world.scene().CreateObject("Holder");
  Tween t = d.To(1.0f, 1.0f).SetLink(holder);
  holder.SetActive(false);
  world.FixedSteps(2);
  EXPECT_TRUE(t.IsActive()) << "deactivation does not kill a linked tween";
  EXPECT_NEAR(d.value, 0.04f, 1e-5f);
  Destroy(&holder);
  world.FixedSteps(1);  // destroyed at the end of this step; the tween had already moved
  EXPECT_FALSE(t.IsActive());
  // The value is recorded rather than written out, as the tween still moved in the step that
  // destroyed its object. From here on it must stay the same.
  const float atDeath = d.value;
  world.FixedSteps(5);
  EXPECT_EQ(d.value, atDeath);
  EXPECT_EQ(d.completions, 0);
  EXPECT_EQ(Tweens::activeCount(), 0u);
}

TEST_F(TweenTest, TweensOutliveASceneLoadUnlessLinkedToItsObjects) {
  TempDir dir;
  {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // scene load reads it.
    std::ofstream(dir.File("level.json")) << R"({ "name": "Level" })";
  }
  Content::SetRoot(dir.path());
  GameObject& levelObject = world.scene().CreateObject("Level");
  Driven linked, loose;
  // Both tweens last ten steps, two before the load and eight after it. The only difference
  // between them is the link.
  Tween linkedTween = linked.To(1.0f, 0.2f).SetLink(levelObject);
  Tween looseTween = loose.To(1.0f, 0.2f);
  int calls = 0;
  // A delayed call has no object either. It is due on the fifth step, three steps after the load,
  // and must still come exactly once.
  Tweens::DelayedCall(0.1f, [&] { ++calls; }, TweenStep::Fixed);
  world.FixedSteps(2);
  world.runtime().LoadSceneNow("level.json");
  EXPECT_FALSE(linkedTween.IsActive());
  EXPECT_TRUE(looseTween.IsActive());
  world.FixedSteps(8);
  EXPECT_EQ(loose.completions, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(linked.completions, 0);
}

TEST_F(TweenTest, DestroyedTargetsEndTheirTweensQuietly) {
  Log::Capture log;
  GameObject& a = world.scene().CreateObject("A");
  GameObject& b = world.scene().CreateObject("B");
  // The value tween's lambdas hold this raw pointer, which the tween cannot see into. Naming the
  // transform as target is what ends the tween before the pointer dangles.
  auto* box = &b.transform();
  Tween move = Tweens::Move(a.transform(), glm::vec3(5, 0, 0), 0.1f).SetUpdate(TweenStep::Fixed).OnComplete([] {
    FAIL() << "a destroyed target completes nothing";
  });
  // A value tween reaching into an object that it names as its target.
  Tween value = Tweens::To([box] { return box->localPosition().y; },
                           [box](float y) { box->SetLocalPosition(glm::vec3(0, y, 0)); }, 3.0f, 0.1f)
                    .SetUpdate(TweenStep::Fixed)
                    .SetTarget(*box);
  world.FixedSteps(1);
  // Destroyed at the call, not at the end of a step, so both handles must already be inactive
  // before another step runs.
  DestroyImmediate(&a);
  DestroyImmediate(&b);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(value.IsActive());
  world.FixedSteps(5);  // AddressSanitizer sees any use of the destroyed transforms
  // Completing must not write to a destroyed target or run its completion callback, and the log
  // must stay empty.
  move.Kill(true);
  value.Complete();
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(TweenTest, KillByTargetEndsOnlyThatTargetsTweens) {
  GameObject& a = world.scene().CreateObject("A");
  GameObject& b = world.scene().CreateObject("B");
  Tween moveA = Tweens::Move(a.transform(), glm::vec3(1, 0, 0), 1.0f);
  Tween scaleA = Tweens::Scale(a.transform(), 2.0f, 1.0f);
  Tween moveB = Tweens::Move(b.transform(), glm::vec3(1, 0, 0), 1.0f);
  d.To(1.0f, 1.0f).SetTarget(a);
  // The transform and its object are separate targets. This ends the move and the scale but not
  // d's tween, which names the object and is ended by the next call.
  EXPECT_EQ(Tweens::Kill(a.transform()), 2);
  // With true the tween completes, so d jumps to 1 without a single step.
  EXPECT_EQ(Tweens::Kill(a, true), 1);
  EXPECT_FALSE(moveA.IsActive());
  EXPECT_FALSE(scaleA.IsActive());
  EXPECT_TRUE(moveB.IsActive());
  EXPECT_EQ(d.completions, 1);
  EXPECT_EQ(d.value, 1.0f);
}

TEST_F(TweenTest, TransformTweensMoveScaleAndTurnTheShortestWay) {
  GameObject& parent = world.scene().CreateObject("Parent");
  parent.transform().SetPosition(glm::vec3(10, 0, 0));
  GameObject& child = world.scene().CreateObject("Child", &parent.transform());
  Transform& t = child.transform();
  t.SetLocalEulerAngles(glm::vec3(0, 350, 0));
  // The target is a world position: the child starts at x = 10 through its parent, so half-way to
  // 12 is 11. Each tween here takes four steps.
  Tweens::Move(t, glm::vec3(12, 2, 0), 0.08f).SetEase(Ease::Linear).SetUpdate(TweenStep::Fixed);
  Tweens::Scale(t, 3.0f, 0.08f).SetEase(Ease::Linear).SetUpdate(TweenStep::Fixed);
  Tweens::Rotate(t, glm::vec3(0, 10, 0), 0.08f).SetEase(Ease::Linear).SetUpdate(TweenStep::Fixed);
  world.FixedSteps(2);  // half-way
  const glm::vec3 half = t.position();
  EXPECT_NEAR(half.x, 11.0f, 1e-4f);
  EXPECT_NEAR(half.y, 1.0f, 1e-4f);
  EXPECT_NEAR(t.localScale().x, 2.0f, 1e-5f);
  // From 350 to 10 degrees through 0, not back through 180.
  const glm::vec3 forward = t.forward();
  EXPECT_NEAR(forward.x, 0.0f, 1e-4f);
  EXPECT_NEAR(forward.z, 1.0f, 1e-4f);
  world.FixedSteps(2);
  EXPECT_NEAR(glm::distance(t.position(), glm::vec3(12, 2, 0)), 0.0f, 1e-4f);
  EXPECT_EQ(t.localScale(), glm::vec3(3.0f));
  EXPECT_NEAR(t.eulerAngles().y, 10.0f, 1e-3f);
}

TEST_F(TweenTest, LocalTweensWorkInTheParentsSpace) {
  GameObject& parent = world.scene().CreateObject("Parent");
  parent.transform().SetPosition(glm::vec3(0, 5, 0));
  parent.transform().SetEulerAngles(glm::vec3(0, 90, 0));
  GameObject& child = world.scene().CreateObject("Child", &parent.transform());
  Transform& t = child.transform();
  // The parent's quarter turn about y maps local +z to world +x, so local (0, 0, 2) becomes (2, 0,
  // 0) plus the parent's height of 5.
  Tweens::MoveLocal(t, glm::vec3(0, 0, 2), 0.04f).SetUpdate(TweenStep::Fixed);
  const glm::quat target = QuatFromEuler(glm::vec3(90, 0, 0));
  Tweens::RotateLocal(t, target, 0.04f).SetUpdate(TweenStep::Fixed).SetEase(Ease::OutBack);
  world.FixedSteps(2);
  EXPECT_EQ(t.localPosition(), glm::vec3(0, 0, 2));
  EXPECT_NEAR(glm::distance(t.position(), glm::vec3(2, 5, 0)), 0.0f, 1e-4f) << "the parent faces +x";
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // ignored.
  EXPECT_NEAR(std::abs(glm::dot(t.localRotation(), target)), 1.0f, 1e-5f);
}

TEST_F(TweenTest, AlphaTweensChangeOnlyTheAlphaOfAnyColourHolder) {
  struct Swatch {
    glm::vec4 colour{1, 0, 0, 1};
  } swatch;
  // The tween knows the colour only through this getter and setter pair, so a plain struct will
  // do.
  auto get = [&] { return swatch.colour; };
  auto set = [&](glm::vec4 c) { swatch.colour = c; };
  Tweens::Alpha(get, set, 0.0f, 0.1f).SetEase(Ease::Linear).SetUpdate(TweenStep::Fixed);
  world.FixedSteps(2);
  EXPECT_NEAR(swatch.colour.a, 0.6f, 1e-5f);
  // The setter writes the whole colour, so the alpha tween must read the current one on each
  // update. Writing back a colour remembered from its start would undo this green.
  swatch.colour = glm::vec4(0, 1, 0, swatch.colour.a);  // recoloured while fading
  world.FixedSteps(3);
  EXPECT_EQ(swatch.colour, glm::vec4(0, 1, 0, 0));

  // Starts from the transparent green left above, so half-way the green has fallen to 0.5 while
  // blue and alpha have risen to 0.5.
  Tweens::Colour(get, set, glm::vec4(0, 0, 1, 1), 0.04f).SetEase(Ease::Linear).SetUpdate(TweenStep::Fixed);
  world.FixedSteps(1);
  EXPECT_NEAR(swatch.colour.g, 0.5f, 1e-5f);
  EXPECT_NEAR(swatch.colour.b, 0.5f, 1e-5f);
  EXPECT_NEAR(swatch.colour.a, 0.5f, 1e-5f);
  world.FixedSteps(1);
  EXPECT_EQ(swatch.colour, glm::vec4(0, 0, 1, 1));
}

TEST_F(TweenTest, ValueTweensStartFromTheGivenValue) {
  // Starts at 9 to show that the variable's old content plays no part: half-way from 0 to (2, 4,
  // 6) is (1, 2, 3).
  glm::vec3 v(9.0f);
  Tweens::Value(glm::vec3(0), glm::vec3(2, 4, 6), 0.04f, [&](glm::vec3 x) { v = x; })
      .SetEase(Ease::Linear)
      .SetUpdate(TweenStep::Fixed);
  world.FixedSteps(1);
  EXPECT_NEAR(glm::distance(v, glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
  float f = 0.0f;
  // This one lasts a single step, so it lands on its end value whatever its ease. The same step
  // also finishes the vector tween above.
  Tweens::Value(10.0f, 20.0f, 0.02f, [&](float x) { f = x; }).SetUpdate(TweenStep::Fixed);
  world.FixedSteps(1);
  EXPECT_EQ(f, 20.0f);
  EXPECT_EQ(v, glm::vec3(2, 4, 6));
}

TEST_F(TweenTest, VectorTweensThroughAGetterAndASetter) {
  glm::vec3 velocity(4, 0, -2);
  // The setter takes its argument by const reference, while others in these tests take it by
  // value; both forms are accepted.
  Tween brake = Tweens::To([&] { return velocity; }, [&](const glm::vec3& v) { velocity = v; }, glm::vec3(0), 0.04f)
                    .SetEase(Ease::Linear)
                    .SetUpdate(TweenStep::Fixed);
  world.FixedSteps(1);
  EXPECT_NEAR(glm::distance(velocity, glm::vec3(2, 0, -1)), 0.0f, 1e-5f);
  world.FixedSteps(1);
  EXPECT_EQ(velocity, glm::vec3(0));
  EXPECT_FALSE(brake.IsActive());
}
