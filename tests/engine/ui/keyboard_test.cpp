// Key queries and the keyboard map's events, step by step: queued keys take effect in the input
// pass of the next step, however the frames that carry the steps are cut.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/game_keys.h"
#include "engine/input/input.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// What Update saw of one key in each step.
class KeyWatcher : public Component {
 public:
  Key key = Key::Space;
  std::vector<std::string> seen;
  void Update() override {
    seen.push_back(std::string(Input::GetKeyDown(key) ? "down" : "-") + (Input::GetKey(key) ? " held" : ""));
  }
};

// Notes each Update in a shared log.
class UpdateMark : public Component {
 public:
  std::vector<std::string>* seen = nullptr;
  void Update() override { seen->push_back("update"); }
};

class KeyboardTest : public ::testing::Test {
 protected:
  void TearDown() override { Input::Reset(); }
  // A frame that owes exactly one step.
  void Step() { world.FixedSteps(1); }
  testing_support::TestWorld world;
};

TEST_F(KeyboardTest, KeyDownLastsOneStepWhileHeldLastsUntilRelease) {
  Input::QueueKey(Key::C, true);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::C));
  EXPECT_TRUE(Input::GetKey(Key::C));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(Key::C));
  EXPECT_TRUE(Input::GetKey(Key::C));
  Input::QueueKey(Key::C, false);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(Key::C));
  EXPECT_FALSE(Input::GetKey(Key::C));
}

TEST_F(KeyboardTest, APressAndReleaseWithinOneStepStillCountsAsDown) {
  Input::QueueKey(Key::Space, true);
  Input::QueueKey(Key::Space, false);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));
  EXPECT_FALSE(Input::GetKey(Key::Space));
}

TEST_F(KeyboardTest, AKeyQueuedInAFrameTooShortForAStepWaitsForTheNextStep) {
  auto& watcher = world.scene().CreateObject("Watcher").AddComponent<KeyWatcher>();
  Input::QueueKey(Key::Space, true);
  world.Frames(1, 0.01f);  // half a step: no step, no input pass
  EXPECT_FALSE(Input::GetKey(Key::Space));
  EXPECT_TRUE(watcher.seen.empty());
  world.Frames(1, 0.01f);  // the step is now owed
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"down held"}));
}

TEST_F(KeyboardTest, InAFrameOfSeveralStepsKeyDownLastsOnlyTheFirstStep) {
  auto& watcher = world.scene().CreateObject("Watcher").AddComponent<KeyWatcher>();
  Input::QueueKey(Key::Space, true);
  world.Frames(1, 0.06f);  // three steps
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"down held", "- held", "- held"}));
  EXPECT_FALSE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKey(Key::Space));
}

TEST_F(KeyboardTest, TheKeyboardMapRaisesItsEventsBeforeUpdate) {
  std::vector<std::string> seen;
  world.scene().CreateObject("Mark").AddComponent<UpdateMark>().seen = &seen;
  GameKeys::bigButtonDown().AddListener([&] { seen.push_back("big down"); });
  GameKeys::bigButtonUp().AddListener([&] { seen.push_back("big up"); });
  GameKeys::mainButtonTap().AddListener([&] { seen.push_back("main"); });
  GameKeys::restart().AddListener([&] { seen.push_back("restart"); });
  GameKeys::debugPanel().AddListener([&] { seen.push_back("debug"); });
  GameKeys::screenshot().AddListener([&] { seen.push_back("screenshot"); });
  GameKeys::quit().AddListener([&] { seen.push_back("quit"); });
  for (Key k : {Key::Space, Key::Return, Key::R, Key::F1, Key::C, Key::Escape}) Input::QueueKey(k, true);
  Step();
  EXPECT_TRUE(GameKeys::BigButtonHeld());
  Step();  // held keys raise nothing more
  Input::QueueKey(Key::Space, false);
  Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"quit", "big down", "main", "restart", "debug", "screenshot", "update",
                                            "update", "big up", "update"}));
}

TEST_F(KeyboardTest, ANewRuntimeForgetsHeldKeysAndListeners) {
  int n = 0;
  GameKeys::restart().AddListener([&] { ++n; });
  Input::QueueKey(Key::R, true);
  Step();
  testing_support::TestWorld fresh;
  EXPECT_FALSE(Input::GetKey(Key::R));
  Input::QueueKey(Key::R, true);
  fresh.FixedSteps(1);
  EXPECT_EQ(n, 1);
}

}  // namespace
