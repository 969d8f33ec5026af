// Timed sequences: wait lengths in whole steps, owners that end them, handles that stop them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/sequence/sequence.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

Sequence WaitThenMark(double seconds, int& stepsSeen, bool& done) {
  while (true) {
    stepsSeen = Time::frameCount();
    co_await Wait(seconds);
    done = true;
    co_return;
  }
}

Sequence CountSteps(int& count) {
  while (true) {
    ++count;
    co_await NextStep();
  }
}

Sequence NoteEachStep(std::vector<std::string>& order, std::string what) {
  while (true) {
    co_await NextStep();
    order.push_back(what);
  }
}

// Notes each Update in a shared log.
class UpdateMark : public Component {
 public:
  std::vector<std::string>* order = nullptr;
  void Update() override { order->push_back("update"); }
};

}  // namespace

struct WaitCase {
  double seconds;
  int stepsUntilDone;  // fixed steps of 0.02 s after the start
};

class SequenceWaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(SequenceWaitTest, AWaitEndsAtTheFirstStepWhoseSummedLengthsReachIt) {
  TestWorld world;
  const WaitCase c = GetParam();
  int seen = 0;
  bool done = false;
  Sequences::Start(WaitThenMark(c.seconds, seen, done), SequenceStep::Fixed);
  for (int step = 1; step <= c.stepsUntilDone; ++step) {
    EXPECT_FALSE(done) << "finished early, before fixed step " << step;
    world.FixedSteps(1);
  }
  EXPECT_TRUE(done) << "not finished after " << c.stepsUntilDone << " steps";
}

INSTANTIATE_TEST_SUITE_P(WholeSteps, SequenceWaitTest,
                         ::testing::Values(WaitCase{0.0, 1}, WaitCase{0.02, 1}, WaitCase{0.03, 2}, WaitCase{0.06, 3},
                                           WaitCase{0.5, 25}, WaitCase{1.0, 50}));

TEST(SequenceTest, RunsToItsFirstWaitAtOnceThenOncePerStepOfItsKind) {
  TestWorld world;
  int fixedCount = 0, frameCount = 0;
  Sequences::Start(CountSteps(fixedCount), SequenceStep::Fixed);
  Sequences::Start(CountSteps(frameCount), SequenceStep::Frame);
  EXPECT_EQ(fixedCount, 1);
  EXPECT_EQ(frameCount, 1);
  // Both kinds move once per step, however the frames are cut: a frame shorter than a step moves
  // neither, frames of 0.04 s owe two steps each.
  world.Frames(1, 0.01f);
  EXPECT_EQ(fixedCount, 1);
  EXPECT_EQ(frameCount, 1);
  world.Frames(3, 0.04f);
  EXPECT_EQ(fixedCount, 1 + 6);
  EXPECT_EQ(frameCount, 1 + 6);
  // The fixed part of a step on its own moves only the fixed sequences.
  world.runtime().RunFixedStep();
  EXPECT_EQ(fixedCount, 1 + 7);
  EXPECT_EQ(frameCount, 1 + 6);
}

TEST(SequenceTest, EveryRuntimeRunsItsSequencesInTheOrderTheyStarted) {
  // A runtime after others in one process (a level the bot plays after another, a test after
  // others) must run as the first one does: a different order within a step plays the physics
  // out differently.
  for (int round = 0; round < 3; ++round) {
    TestWorld world;
    std::vector<std::string> order;
    Sequences::Start(NoteEachStep(order, "a"), SequenceStep::Fixed);
    Sequences::Start(NoteEachStep(order, "b"), SequenceStep::Fixed);
    Sequences::Start(NoteEachStep(order, "c"), SequenceStep::Fixed);
    world.Frames(1, 0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"})) << "runtime " << round;
  }
}

TEST(SequenceTest, InAStepFixedSequencesRunBeforeUpdateAndFrameSequencesAfterIt) {
  TestWorld world;
  std::vector<std::string> order;
  auto note = [&](const char* what) -> Sequence {
    while (true) {
      co_await NextStep();
      order.push_back(what);
    }
  };
  Sequences::Start(note("frame"), SequenceStep::Frame);
  Sequences::Start(note("fixed"), SequenceStep::Fixed);
  world.scene().CreateObject("Mark").AddComponent<UpdateMark>().order = &order;
  world.Frames(1, 0.04f);
  EXPECT_EQ(order, (std::vector<std::string>{"fixed", "update", "frame", "fixed", "update", "frame"}));
}

TEST(SequenceTest, OwnedSequencesEndForGoodWhenTheOwnerIsDeactivatedOrDestroyed) {
  TestWorld world;
  GameObject& a = world.scene().CreateObject("A");
  GameObject& b = world.scene().CreateObject("B");
  int countA = 0, countB = 0;
  SequenceHandle ha = Sequences::Start(CountSteps(countA), SequenceStep::Fixed, &a);
  SequenceHandle hb = Sequences::Start(CountSteps(countB), SequenceStep::Fixed, &b);
  world.FixedSteps(2);
  EXPECT_EQ(countA, 3);
  // Deactivated and reactivated before the next step: still ended for good.
  a.SetActive(false);
  a.SetActive(true);
  Destroy(&b);
  world.FixedSteps(3);
  EXPECT_EQ(countA, 3);
  EXPECT_FALSE(ha.running());
  EXPECT_FALSE(hb.running());
  EXPECT_LE(countB, 4) << "a destroyed owner's sequence may see the step it was destroyed in, no more";
}

TEST(SequenceTest, HandlesStopOnceAndStoppingAnEndedSequenceIsHarmless) {
  TestWorld world;
  int count = 0;
  SequenceHandle h = Sequences::Start(CountSteps(count), SequenceStep::Frame);
  EXPECT_TRUE(h.running());
  h.Stop();
  EXPECT_FALSE(h.running());
  h.Stop();
  SequenceHandle never;
  never.Stop();
  EXPECT_FALSE(never.running());
  world.Frames(2);
  EXPECT_EQ(count, 1);
}

TEST(SequenceTest, UntilChecksEveryFollowingStepAndASequenceMayStopItself) {
  TestWorld world;
  bool flag = false;
  int after = 0;
  SequenceHandle self;
  auto body = [&]() -> Sequence {
    co_await Until([&] { return flag; });
    ++after;
    self.Stop();
    co_await NextStep();
    ++after;  // never reached: stopped above
  };
  self = Sequences::Start(body(), SequenceStep::Frame);
  world.Frames(3);
  EXPECT_EQ(after, 0);
  flag = true;
  world.Frames(1);
  EXPECT_EQ(after, 1);
  world.Frames(2);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(self.running());
}
