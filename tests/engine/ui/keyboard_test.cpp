// Key queries and the keyboard map's events, frame by frame.
#include <gtest/gtest.h>

#include "engine/input/game_keys.h"
#include "engine/input/input.h"
#include "support/test_world.h"

using namespace engine;

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void TearDown() override { Input::Reset(); }
  void Frame() { world.Frames(1, 1.0f / 60.0f); }
  testing_support::TestWorld world;
};

TEST_F(KeyboardTest, KeyDownLastsOneFrameWhileHeldLastsUntilRelease) {
  Input::QueueKey(Key::C, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::C));
  EXPECT_TRUE(Input::GetKey(Key::C));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(Key::C));
  EXPECT_TRUE(Input::GetKey(Key::C));
  Input::QueueKey(Key::C, false);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(Key::C));
  EXPECT_FALSE(Input::GetKey(Key::C));
}

TEST_F(KeyboardTest, APressAndReleaseWithinOneFrameStillCountsAsDown) {
  Input::QueueKey(Key::Space, true);
  Input::QueueKey(Key::Space, false);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));
  EXPECT_FALSE(Input::GetKey(Key::Space));
}

TEST_F(KeyboardTest, TheKeyboardMapRaisesItsEventsBeforeUpdate) {
  std::vector<std::string> seen;
  GameKeys::bigButtonDown().AddListener([&] { seen.push_back("big down"); });
  GameKeys::bigButtonUp().AddListener([&] { seen.push_back("big up"); });
  GameKeys::mainButtonTap().AddListener([&] { seen.push_back("main"); });
  GameKeys::restart().AddListener([&] { seen.push_back("restart"); });
  GameKeys::debugPanel().AddListener([&] { seen.push_back("debug"); });
  GameKeys::screenshot().AddListener([&] { seen.push_back("screenshot"); });
  GameKeys::quit().AddListener([&] { seen.push_back("quit"); });
  for (Key k : {Key::Space, Key::Return, Key::R, Key::F1, Key::C, Key::Escape}) Input::QueueKey(k, true);
  Frame();
  EXPECT_TRUE(GameKeys::BigButtonHeld());
  Frame();  // held keys raise nothing more
  Input::QueueKey(Key::Space, false);
  Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"quit", "big down", "main", "restart", "debug", "screenshot", "big up"}));
}

TEST_F(KeyboardTest, ANewRuntimeForgetsHeldKeysAndListeners) {
  int n = 0;
  GameKeys::restart().AddListener([&] { ++n; });
  Input::QueueKey(Key::R, true);
  Frame();
  testing_support::TestWorld fresh;
  EXPECT_FALSE(Input::GetKey(Key::R));
  Input::QueueKey(Key::R, true);
  fresh.Frames(1);
  EXPECT_EQ(n, 1);
}

}  // namespace
