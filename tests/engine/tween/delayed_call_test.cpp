// Delayed calls: the step they fire on, cancelling and forcing them, and the single pending
// call pattern the level rules use.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class DelayedCallTest : public ::testing::Test {
 protected:
  TestWorld world;
};

// Schedules a delayed call from its first FixedUpdate and notes on which of its steps it fired.
class Scheduler : public Component {
 public:
  int fixedSteps = 0;
  int firedAtStep = 0;
  void FixedUpdate() override {
    if (++fixedSteps == 1) Tweens::DelayedCall(0.04f, [this] { firedAtStep = fixedSteps; }, TweenStep::Fixed);
  }
};

}  // namespace

TEST_F(DelayedCallTest, FiresOnTheFixedStepAtWhichItsTimeHasPassed) {
  struct Case {
    float seconds;
    int step;
  };
  for (const Case c : {Case{0.02f, 1}, Case{0.1f, 5}, Case{0.7f, 35}, Case{1.5f, 75}, Case{2.0f, 100}}) {
    SCOPED_TRACE(c.seconds);
    int calls = 0;
    Tween call = Tweens::DelayedCall(c.seconds, [&] { ++calls; }, TweenStep::Fixed);
    world.FixedSteps(c.step - 1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(call.IsActive()) << "pending";
    world.FixedSteps(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(call.IsActive());
    EXPECT_TRUE(call.IsSet());
    world.FixedSteps(3);
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(DelayedCallTest, ScheduledDuringAFixedUpdateCountsThatStep) {
  auto& s = world.scene().CreateObject("S").AddComponent<Scheduler>();
  world.FixedSteps(5);
  EXPECT_EQ(s.firedAtStep, 2) << "0.04 s after the step that scheduled it began";
}

TEST_F(DelayedCallTest, FrameAndFixedCallsFireOnTheSameStepHoweverTheFramesAreCut) {
  // The step each call fired on, counted from 1.
  long long frameFiredAt = 0, fixedFiredAt = 0;
  Tweens::DelayedCall(0.05f, [&] { frameFiredAt = Time::stepCount() + 1; });
  Tweens::DelayedCall(0.05f, [&] { fixedFiredAt = Time::stepCount() + 1; }).SetUpdate(TweenStep::Fixed);
  world.Frames(1, 0.015f);  // no step
  EXPECT_EQ(Time::stepCount(), 0);
  world.Frames(1, 0.015f);  // step 1
  EXPECT_EQ(Time::stepCount(), 1);
  EXPECT_EQ(frameFiredAt, 0);
  EXPECT_EQ(fixedFiredAt, 0);
  world.Frames(1, 0.05f);  // steps 2 to 4: 0.05 s have passed at the end of step 3
  EXPECT_EQ(Time::stepCount(), 4);
  EXPECT_EQ(frameFiredAt, 3);
  EXPECT_EQ(fixedFiredAt, 3);
}

TEST_F(DelayedCallTest, KillCancelsAndKillTrueCallsAtOnce) {
  int calls = 0;
  Tween cancelled = Tweens::DelayedCall(0.1f, [&] { ++calls; }, TweenStep::Fixed);
  world.FixedSteps(2);
  cancelled.Kill();
  world.FixedSteps(10);
  EXPECT_EQ(calls, 0);
  Tween forced = Tweens::DelayedCall(0.1f, [&] { ++calls; }, TweenStep::Fixed);
  forced.Kill(true);
  EXPECT_EQ(calls, 1);
  world.FixedSteps(10);
  EXPECT_EQ(calls, 1);
}

TEST_F(DelayedCallTest, OnePendingFinishCallDecidesTheOutcome) {
  // The level's finish: whichever cause comes first schedules the call; later causes see it pending.
  Tween finish;
  int finishes = 0;
  auto endLevelIn = [&](float seconds) {
    if (finish.IsActive()) return false;
    finish = Tweens::DelayedCall(seconds, [&] { ++finishes; }, TweenStep::Fixed);
    return true;
  };
  EXPECT_TRUE(endLevelIn(1.0f));
  world.FixedSteps(10);
  EXPECT_FALSE(endLevelIn(1.5f));
  world.FixedSteps(40);
  EXPECT_EQ(finishes, 1);
  EXPECT_FALSE(finish.IsActive());
}

TEST_F(DelayedCallTest, LinkedCallsDieWithTheirObject) {
  GameObject& level = world.scene().CreateObject("Level");
  int calls = 0;
  Tween hint = Tweens::DelayedCall(0.5f, [&] { ++calls; }, TweenStep::Fixed).SetLink(level);
  world.FixedSteps(10);
  DestroyImmediate(&level);
  EXPECT_FALSE(hint.IsActive());
  world.FixedSteps(30);
  EXPECT_EQ(calls, 0);
}
