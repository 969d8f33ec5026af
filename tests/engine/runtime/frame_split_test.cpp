// What happens never depends on how the frames cut the time: the same game time split into short,
// long, uneven or slowed-down frames runs the same steps, and every step sees the same counts and
// the same tween, sequence and clock values as a run of one step per frame.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tweens.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// What one step left behind, noted at its end (LateUpdate).
struct StepRecord {
  long long step;
  int fixedUpdates, updates, lateUpdates;
  float frameTween, fixedTween;
  int frameSequenceWakes, fixedSequenceWakes, delayedCalls;
  double time;
  float deltaTime;
  bool operator==(const StepRecord&) const = default;
};

std::ostream& operator<<(std::ostream& os, const StepRecord& r) {
  return os << "step " << r.step << ": fixed " << r.fixedUpdates << ", update " << r.updates << ", late "
            << r.lateUpdates << ", tweens " << r.frameTween << " / " << r.fixedTween << ", sequences "
            << r.frameSequenceWakes << " / " << r.fixedSequenceWakes << ", calls " << r.delayedCalls << ", time "
            << r.time << ", dt " << r.deltaTime;
}

class StepProbe : public Component {
 public:
  int fixedUpdates = 0, updates = 0, lateUpdates = 0;
  float frameTween = 0.0f, fixedTween = 0.0f;
  int frameSequenceWakes = 0, fixedSequenceWakes = 0, delayedCalls = 0;
  std::vector<StepRecord> records;

  void FixedUpdate() override { ++fixedUpdates; }
  void Update() override { ++updates; }
  void LateUpdate() override {
    ++lateUpdates;
    records.push_back({Time::stepCount() + 1, fixedUpdates, updates, lateUpdates, frameTween, fixedTween,
                       frameSequenceWakes, fixedSequenceWakes, delayedCalls, Time::time(), Time::deltaTime()});
  }
};

// Wakes every `seconds` and counts the wakes.
Sequence Every(double seconds, int& wakes) {
  while (true) {
    co_await Wait(seconds);
    ++wakes;
  }
}

constexpr double kGameSeconds = 1.21;  // 60 whole steps of 0.02 s and half a step more

struct SplitCase {
  const char* name;
  std::vector<float> frames;  // frame lengths, repeated until the run's real time is used up
  float timeScale;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// Runs kGameSeconds of game time in frames of the case's lengths and returns what each step saw.
std::vector<StepRecord> RunSplit(const SplitCase& c, int* framesRun = nullptr) {
  TestWorld world;
  Time::SetTimeScale(c.timeScale);
  StepProbe& probe = world.scene().CreateObject("Probe").AddComponent<StepProbe>();
  // Eased and looping, so that a step moved by anything but its own length shows in the values.
  Tweens::To([&] { return probe.frameTween; }, [&](float v) { probe.frameTween = v; }, 1.0f, 0.9f)
      .SetEase(Ease::InOutQuad);
  Tweens::To([&] { return probe.fixedTween; }, [&](float v) { probe.fixedTween = v; }, 1.0f, 0.25f)
      .SetEase(Ease::OutBack)
      .SetLoops(-1, LoopType::Yoyo)
      .SetUpdate(TweenStep::Fixed);
  Tweens::DelayedCall(0.5f, [&] { ++probe.delayedCalls; });
  Tweens::DelayedCall(0.73f, [&] { ++probe.delayedCalls; }, TweenStep::Fixed);
  Sequences::Start(Every(0.07, probe.frameSequenceWakes), SequenceStep::Frame);
  Sequences::Start(Every(0.11, probe.fixedSequenceWakes), SequenceStep::Fixed);

  const double realSeconds = kGameSeconds / c.timeScale;
  double elapsed = 0.0;
  int frames = 0;
  for (std::size_t i = 0; elapsed < realSeconds - 1e-9; ++i) {
    const float frame = float(std::min<double>(c.frames[i % c.frames.size()], realSeconds - elapsed));
    world.runtime().RunFrame(frame);
    elapsed += frame;
    ++frames;
  }
  EXPECT_EQ(Time::frameCount(), frames);
  if (framesRun) *framesRun = frames;
  return probe.records;
}

class FrameSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(FrameSplitTest, RunsTheSameStepsWithTheSameValuesAsOneStepPerFrame) {
  const std::vector<StepRecord> reference = RunSplit({"steps", {0.02f}, 1.0f});
  ASSERT_EQ(reference.size(), 60u);
  // The reference itself moves: counts, both tweens, both sequences and both calls.
  EXPECT_EQ(reference.back().fixedUpdates, 60);
  EXPECT_EQ(reference.back().updates, 60);
  EXPECT_EQ(reference.back().frameTween, 1.0f);
  EXPECT_EQ(reference.back().delayedCalls, 2);
  EXPECT_GT(reference.back().frameSequenceWakes, 10);
  EXPECT_GT(reference.back().fixedSequenceWakes, 5);

  int frames = 0;
  const std::vector<StepRecord> run = RunSplit(GetParam(), &frames);
  ASSERT_EQ(run.size(), reference.size()) << frames << " frames";
  for (std::size_t i = 0; i < run.size(); ++i) ASSERT_EQ(run[i], reference[i]) << "step " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Splits, FrameSplitTest,
    ::testing::Values(SplitCase{"Steady60Hz", {1.0f / 60.0f}, 1.0f}, SplitCase{"Steady144Hz", {1.0f / 144.0f}, 1.0f},
                      SplitCase{"Steady10Hz", {0.1f}, 1.0f},
                      SplitCase{"Uneven", {0.008f, 0.05f, 0.016f, 0.033f}, 1.0f},
                      SplitCase{"HitchesAndShortFrames", {0.15f, 0.001f, 0.004f, 0.019f, 0.021f}, 1.0f},
                      SplitCase{"HalfSpeedAt60Hz", {1.0f / 60.0f}, 0.5f},
                      SplitCase{"DoubleSpeedUneven", {0.008f, 0.05f, 0.016f, 0.033f}, 2.0f}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

}  // namespace
