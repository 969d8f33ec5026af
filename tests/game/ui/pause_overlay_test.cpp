// A paused game stands still under the pause overlay, ignores the game's keys and buttons, and a
// tap anywhere resumes it.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/game_keys.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "support/shipped_game.h"

namespace {

// Plays the shipped game to its gameplay screen, pauses the runtime, and checks that time, keys
// and buttons stop until a tap resumes it. The overlay counts as shown when its canvas is enabled,
// so an object that merely exists is not enough.
bool OverlayShown() {
  engine::GameObject* overlay = engine::Scene::Active()->Find("PauseOverlay");
  return overlay && overlay->GetComponent<engine::Canvas>()->enabled();
}

TEST(PauseOverlayTest, APausedGameStandsStillUntilATapResumesIt) {
  testing_support::ShippedGame game;
  game.Load();
  ASSERT_TRUE(game.Play("wait-for StartButton\ntap StartButton\nwait 1 seconds\nwait-for BigButton\n"));
  engine::Runtime& runtime = game.world.runtime();
  EXPECT_FALSE(OverlayShown());

  runtime.SetPaused(true);
  EXPECT_TRUE(OverlayShown());
  engine::GameObject* quitHint = engine::Scene::Active()->Find("EscToQuit");
  ASSERT_NE(quitHint, nullptr);
  EXPECT_TRUE(quitHint->activeInHierarchy()) << "a desktop game can quit, so the overlay says how";
  int bigButtonEvents = 0;
  engine::GameKeys::bigButtonDown().AddListener([&] { ++bigButtonEvents; });
  const double time = engine::Time::time();
  const int frames = engine::Time::frameCount();
  engine::Input::QueueKey(engine::Key::Space, true);
  // Half a second of frames, long enough for a running clock to show.
  game.world.Frames(30, 1.0f / 60.0f);
  EXPECT_EQ(engine::Time::time(), time) << "game time stands still";
  EXPECT_EQ(engine::Time::frameCount(), frames);
  EXPECT_EQ(bigButtonEvents, 0) << "the game's keys are off while paused";
  int releases = 0;
  // Added only now, so it counts releases from this point on.
  engine::GameKeys::bigButtonUp().AddListener([&] { ++releases; });
  engine::Input::QueueKey(engine::Key::Space, false);
  game.world.Frames(1, 1.0f / 60.0f);
  EXPECT_EQ(releases, 1) << "letting go still counts, so nothing stays held after the pause";

  // A tap on the big button's place reaches the overlay, not the button under it.
  engine::Button* big = engine::Scene::Active()->Find("BigButton")->GetComponent<engine::Button>();
  // Aimed at the button's centre, so a tap that went through the overlay would press it.
  engine::Input::QueueTap(big->ScreenCenter());
  game.world.Frames(1, 1.0f / 60.0f);
  EXPECT_FALSE(runtime.paused());
  EXPECT_FALSE(OverlayShown());
  EXPECT_FALSE(big->isPressed());
  // Time is compared only after further frames, since the frame with the tap began paused.
  game.world.Frames(3, 1.0f / 60.0f);
  EXPECT_GT(engine::Time::time(), time) << "the game runs again";
}

TEST(PauseOverlayTest, PausingTwiceOrResumingARunningGameChangesNothing) {
  testing_support::ShippedGame game;
  game.Load();
  int changes = 0;
  game.world.runtime().pauseChanged().AddListener([&](bool) { ++changes; });
  // The game is already running, so this call must not raise the event. Of the three calls only
  // the second changes the state, which makes one change in all.
  game.world.runtime().SetPaused(false);
  game.world.runtime().SetPaused(true);
  game.world.runtime().SetPaused(true);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(OverlayShown());
}

}  // namespace
