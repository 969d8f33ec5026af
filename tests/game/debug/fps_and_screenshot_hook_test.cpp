// The frame-rate label's size and smoothing, and the one screenshot key hook across reloads.
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/immediate_gui.h"
#include "game/core/game_manager.h"
#include "game/debug/development_start.h"
#include "game/debug/fps_show.h"
#include "game/debug/screenshoter_input.h"
#include "support/test_game_context.h"
#include "support/test_world.h"

namespace {

// The tests drive the frame-rate label and the screenshot hook through real frames of a test world
// and read the results from engine-wide static state: screen size, gui labels, key queue and the
// developer flag. That state outlives a test, so this guard keeps the old screen size and puts it
// back when it leaves scope, and the flag is switched back by hand. The reload test replays a
// scene change step by step: the context goes first, then the non-persistent objects, then a new
// context adopts the survivors before a second hook is made.
class ScreenSize {
 public:
  ScreenSize(int w, int h) : w_(engine::Screen::width()), h_(engine::Screen::height()) { engine::Screen::SetSize(w, h); }
  ~ScreenSize() { engine::Screen::SetSize(w_, h_); }

 private:
  int w_, h_;
};

// The three cases fit a sixtieth of the height, rounded down: 1920 gives 32, 2400 gives 40, and
// 959 gives 15 although 959 / 60 is almost 16.
TEST(FPSShow, TheLabelSizeFollowsTheScreenHeightReadAtCreation) {
  const struct {
    int height, size;
  } cases[] = {{1920, 32}, {2400, 40}, {959, 15}};
  for (const auto& c : cases) {
    testing_support::TestWorld world;
    // The size has to be set before the component is added, because the label takes its measures
    // at creation.
    ScreenSize screen(1080, c.height);
    FPSShow& fps = world.scene().CreateObject("Game Manager").AddComponent<FPSShow>();
    EXPECT_EQ(fps.labelStyle().fontSize, c.size) << c.height;
    EXPECT_EQ(fps.labelRect().height, float(c.size)) << c.height;
    EXPECT_EQ(fps.labelRect().width, 1080.0f);
    EXPECT_EQ(fps.labelStyle().textColor, glm::vec4(0, 0, 0.5f, 1));
    // By the same ratio a height of 600 would give 10, so a label that measured itself again would
    // be noticed.
    engine::Screen::SetSize(1080, 600);
    world.Frames(1);
    EXPECT_EQ(fps.labelStyle().fontSize, c.size) << "a later size change does not resize the label";
  }
}

// The readings fit a smoothed frame time that starts at zero and moves a tenth of the way to the
// real one per frame: 0.02 s first gives 0.002 s, shown as 500. After 61 frames about 0.16 % of
// the gap is left, which rounds to 50.
TEST(FPSShow, AfterTheFirstFrameItReadsTenTimesTheRateThenApproachesIt) {
  DevelopmentStart::enabled = true;  // the label is a developer's
  testing_support::TestWorld world;
  world.scene().CreateObject("Game Manager").AddComponent<FPSShow>();
  world.Frames(1, 0.02f);
  ASSERT_EQ(engine::Gui::Labels().size(), 1u);
  EXPECT_EQ(engine::Gui::Labels()[0].text, "500 fps");
  world.Frames(60, 0.02f);
  EXPECT_EQ(engine::Gui::Labels()[0].text, "50 fps");
  // The flag is static, and the next test requires it to be off.
  DevelopmentStart::enabled = false;
}

TEST(FPSShow, APlayersGameShowsNoLabel) {
  ASSERT_FALSE(DevelopmentStart::enabled);
  testing_support::TestWorld world;
  // Labels are kept in static gui state, so a new gui frame is begun before counting, lest labels
  // of an earlier test be included.
  engine::Gui::BeginFrame();
  world.scene().CreateObject("Game Manager").AddComponent<FPSShow>();
  world.Frames(3, 0.02f);
  EXPECT_EQ(engine::Gui::LabelCount(), 0u);
}

TEST(ScreenshoterInput, ASecondHookAfterAReloadLeavesTheFirstInChargeAndTheFpsLabelOff) {
  testing_support::TestWorld world;
  // The first scene's context, which goes with its manager at the reload.
  auto game = std::make_unique<testing_support::TestGameContext>(world);
  engine::GameObject& manager = world.scene().CreateObject("Game Manager");
  FPSShow& fps = manager.AddComponent<FPSShow>();
  // A manager that never wakes: only its object matters here.
  world.scene().BeginCreation();
  // The context must know the manager before the hook is added: the hook is handed no reference to
  // the label, which sits on the manager's object.
  game->gameManager = &manager.AddComponent<GameManager>();
  world.scene().CancelCreation();
  engine::GameObject& first = world.scene().CreateObject("Screenshot Key");
  ScreenshoterInput& hook = first.AddComponent<ScreenshoterInput>();
  EXPECT_EQ(ScreenshoterInput::Instance().get(), &hook);
  EXPECT_FALSE(fps.enabled()) << "the hook switches the frame-rate label off";
  int presses = 0;
  hook.keyDownEvent.AddListener([&] { ++presses; });

  game.reset();
  world.scene().DestroyNonPersistent();
  EXPECT_FALSE(ScreenshoterInput::Instance()) << "the unloaded scene's context went with it";
  // The next scene's context, as its game manager makes it, takes the surviving hook over.
  testing_support::TestGameContext next(world);
  // Adoption comes before the second hook is created, so that the newcomer finds an instance
  // already in charge and gives way to it.
  next.AdoptSurvivors(world.scene());
  engine::GameObject& second = world.scene().CreateObject("Screenshot Key");
  // Held as a Ref because it turns false once the component is destroyed, where a plain reference
  // would dangle.
  engine::Ref<ScreenshoterInput> copy = &second.AddComponent<ScreenshoterInput>();
  world.Frames(1);
  EXPECT_FALSE(copy) << "the copy destroyed its object";
  ASSERT_TRUE(ScreenshoterInput::Instance());
  EXPECT_EQ(ScreenshoterInput::Instance().get(), &hook);
  EXPECT_TRUE(first.IsAlive()) << "the first survived the reload";

  engine::Input::QueueKey(engine::Key::C, true);
  world.Frames(1);
  engine::Input::QueueKey(engine::Key::C, false);
  // The release and a further idle frame must not raise the event again, so the count stays at
  // one.
  world.Frames(2);
  EXPECT_EQ(presses, 1) << "C raised the event once, and the listener was kept";
  world.scene().DestroyImmediate(first);
  EXPECT_FALSE(ScreenshoterInput::Instance());
}

}  // namespace
