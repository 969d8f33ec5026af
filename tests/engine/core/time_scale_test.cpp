// The time scale slows the whole game clock: tweens and sequences on either step take their
// game-time durations, stretched in real time by the scale, and the unscaled clock runs on.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tweens.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

struct Case {
  float scale;
  bool fixedStep;  // the tween or sequence runs on the fixed step, else on the frame step
};

constexpr float kFrame = 1.0f / 60.0f;

Sequence WaitThenMark(double seconds, double* resumedAtReal) {
  co_await Wait(seconds);
  *resumedAtReal = Time::unscaledTime();
}

// Real seconds of 60 Hz frames until `done` holds (at most `limit`).
template <class Done>
double RealSecondsUntil(TestWorld& world, Done done, double limit) {
  const double start = Time::unscaledTime();
  while (!done() && Time::unscaledTime() - start < limit) world.Frames(1, kFrame);
  return Time::unscaledTime() - start;
}

}  // namespace

TEST(TimeScale, TweensAndSequencesTakeTheirGameTimeStretchedByTheScale) {
  const Case cases[] = {{1.0f, true}, {1.0f, false}, {0.5f, true}, {0.5f, false},
                        {0.3f, true}, {0.3f, false}, {0.1f, true}, {0.1f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.fixedStep ? " fixed step" : " frame step"));
    TestWorld world;
    Time::SetTimeScale(c.scale);
    const TweenStep tweenStep = c.fixedStep ? TweenStep::Fixed : TweenStep::Frame;
    const SequenceStep sequenceStep = c.fixedStep ? SequenceStep::Fixed : SequenceStep::Frame;

    float value = 0.0f;
    bool completed = false;
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.6f)
        .SetEase(Ease::Linear)
        .SetUpdate(tweenStep)
        .OnComplete([&] { completed = true; });
    double resumedAt = -1.0;
    const double startReal = Time::unscaledTime();
    Sequences::Start(WaitThenMark(0.6, &resumedAt), sequenceStep);

    const double gameStart = Time::time();
    const double real = RealSecondsUntil(world, [&] { return completed; }, 30.0);
    ASSERT_TRUE(completed);
    // 0.6 s of game time, in real time 0.6 / scale, to within a fixed step and a frame.
    const double slack = (0.02 + kFrame) / c.scale;
    EXPECT_NEAR(real, 0.6 / c.scale, slack);
    EXPECT_NEAR(Time::time() - gameStart, 0.6, 0.02 + kFrame);
    EXPECT_FLOAT_EQ(value, 1.0f);
    world.Frames(3, kFrame);
    ASSERT_GE(resumedAt, 0.0);
    EXPECT_NEAR(resumedAt - startReal, 0.6 / c.scale, slack);
  }
}

TEST(TimeScale, SlowedFramesRunTheSameFixedStepsLater) {
  // Two seconds of game time at scale 1 and at 0.3: the same number of fixed steps, whatever
  // the real time they were spread over.
  int counts[2] = {0, 0};
  const float scales[2] = {1.0f, 0.3f};
  for (int i = 0; i < 2; ++i) {
    TestWorld world;
    Time::SetTimeScale(scales[i]);
    double fixedAtStart = Time::state().fixedTime;
    while (Time::state().fixedTime - fixedAtStart < 2.0 - 1e-6) {
      const double before = Time::state().fixedTime;
      world.Frames(1, kFrame);
      counts[i] += int(std::lround((Time::state().fixedTime - before) / Time::fixedDeltaTime()));
    }
  }
  EXPECT_EQ(counts[0], 100);
  EXPECT_EQ(counts[1], 100);
}

TEST(TimeScale, ZeroStopsGameTimeWhileRealTimeRunsAndANewRuntimeStartsAtOne) {
  {
    TestWorld world;
    Time::SetTimeScale(0.0f);
    const double game = Time::time();
    const double real = Time::unscaledTime();
    world.Frames(30, kFrame);
    EXPECT_DOUBLE_EQ(Time::time(), game);
    EXPECT_NEAR(Time::unscaledTime() - real, 0.5, 1e-4);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    Time::SetTimeScale(-2.0f);  // no running backwards
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  }
  TestWorld next;
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}
