// The UI template as a player meets it: its buttons, found by name and tapped through the
// pointer path, reach the UI manager's operations and through them the level.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "game/level/level_logic.h"
#include "ui_rig.h"

using ui_test::UiRig;

namespace {

// The overrides record the call without passing it on to LevelLogic, so the tests see which
// operations the buttons reach, and in what order, without the base class's own handling.
class SpyLevel : public LevelLogic {
 public:
  std::vector<std::string> calls;
  void PlayerSkippedMainMenu() override { calls.push_back("start"); }
  void GameplayButtonDown() override { calls.push_back("down"); }
  void GameplayButtonUp() override { calls.push_back("up"); }
};

class UiTemplateTest : public ::testing::Test {
 protected:
  UiTemplateTest() {
    // Captures the log only until the constructor ends, so messages logged during the tests
    // themselves are not swallowed.
    engine::Log::Capture quiet;  // a level without actors complains, rightly, but that is not tested here
    // The scene owns the component; the pointer is valid as long as the rig's scene is.
    level = &rig.world.scene().CreateObject("Level").AddComponent<SpyLevel>();
  }
  // The centre depends on the layout, so frames must have run since the button's screen appeared.
  glm::vec2 CentreOf(const std::string& path) { return rig.Button(path).ScreenCenter(); }
  void Tap(const std::string& path) {
    // Queued input is handled when a frame runs, so the effect of the tap can be checked as soon
    // as this returns.
    engine::Input::QueueTap(CentreOf(path));
    rig.world.Frames(1, ui_test::kFrame);
  }
  // Sends a press or a release alone, which a tap cannot do; the big button reports the two
  // separately.
  void Pointer(engine::PointerEvent::Type type, const glm::vec2& at) {
    engine::Input::QueuePointer({type, 0, at});
    rig.world.Frames(1, ui_test::kFrame);
  }

  UiRig rig;
  SpyLevel* level = nullptr;
};

TEST_F(UiTemplateTest, ScreensAreFoundBelowTheManagerInHierarchyOrder) {
  rig.ui->Initialize();
  std::vector<std::string> names;
  // The list is compared in order, so moving a screen in the template's hierarchy breaks this test
  // even if nothing else changes.
  for (const auto& screen : rig.ui->allScreens) names.push_back(screen->gameObject().name());
  EXPECT_EQ(names, (std::vector<std::string>{"LaunchScreen", "GameplayScreen", "FinishScreen", "CreativesHand",
                                             "ScenesTransition"}));
  EXPECT_TRUE(rig.ui->ui_CreativesHand);
}

TEST_F(UiTemplateTest, TheStartTapTheBigButtonAndRestartReachTheLevel) {
  rig.StartScene();
  rig.world.Frames(2, ui_test::kFrame);  // laid out
  Tap("LaunchScreen/StartButton");
  EXPECT_EQ(level->calls, std::vector<std::string>{"start"});
  EXPECT_FALSE(rig.Active("LaunchScreen/StartButton"));

  // Gives the gameplay screen, shown by the start tap, a frame of layout before the big button's
  // centre is read.
  rig.world.Frames(1, ui_test::kFrame);
  const glm::vec2 middle = CentreOf("GameplayScreen/BigButton");
  Pointer(engine::PointerEvent::Type::Down, middle);
  EXPECT_EQ(level->calls, (std::vector<std::string>{"start", "down"}));
  Pointer(engine::PointerEvent::Type::Up, middle);
  EXPECT_EQ(level->calls, (std::vector<std::string>{"start", "down", "up"}));

  // 30 frames of 20 ms are 0.6 s, just past that delay.
  rig.world.Frames(30, ui_test::kFrame);  // the restart button appears after half a second
  ASSERT_TRUE(rig.Active("GameplayScreen/RestartButton"));
  Tap("GameplayScreen/RestartButton");
  // The restart button overlaps the big one. Had the tap gone through, another down and up would
  // have been recorded.
  EXPECT_EQ(level->calls, (std::vector<std::string>{"start", "down", "up"})) << "over the big button, not through it";
  EXPECT_TRUE(rig.transition->fadeInOutActivated);
  EXPECT_FALSE(rig.Button("GameplayScreen/RestartButton").interactable);
}

TEST_F(UiTemplateTest, TheReloadTapStartsTheCover) {
  rig.StartScene();
  rig.ui->ShowFinishScreen();
  // 60 frames are 1.2 s, by which time the reload button must be showing.
  rig.world.Frames(60, ui_test::kFrame);
  ASSERT_TRUE(rig.Active("FinishScreen/ReloadButton"));
  Tap("FinishScreen/ReloadButton");
  EXPECT_FALSE(rig.Active("FinishScreen/ReloadButton"));
  EXPECT_TRUE(rig.transition->fadeInOutActivated);
}

TEST_F(UiTemplateTest, EveryElementStartsHidden) {
  const char* const elements[] = {
      "LaunchScreen/StartButton",      "LaunchScreen/Title",          "LaunchScreen/TapToPlay",
      "LaunchScreen/CurrencyAmount",   "GameplayScreen/BigButton",    "GameplayScreen/LevelProgress",
      "GameplayScreen/CurrencyAmount", "GameplayScreen/RestartButton", "GameplayScreen/HoldToRun",
      "GameplayScreen/TapToStep",      "GameplayScreen/FinishShkala", "FinishScreen/Background",
      "FinishScreen/ResultText",       "FinishScreen/TryAgain",       "FinishScreen/EarnedCurrency",
      "FinishScreen/CurrencyAmount",   "FinishScreen/TapToContinue",  "FinishScreen/CurrencyParticles",
      "FinishScreen/ReloadButton",     "CreativesHand/Hand",          "ScenesTransition/FadeCover"};
  // StartScene is not called, so this checks the template as loaded. Active looks at the whole
  // parent chain, so an element also counts as hidden when a parent is inactive.
  for (const char* element : elements) EXPECT_FALSE(rig.Active(element)) << element;
  EXPECT_EQ(rig.transition->fadeInOutImage->color.a, 0.0f);
  EXPECT_NEAR(rig.gameplay->finishIndicator->transform().localEulerAngles().z, 90.0f, 1e-3f);
}

}  // namespace

TEST_F(UiTemplateTest, TheKeyboardDrivesTheSameButtonsOnlyWhenTheyCanBeTapped) {
  // Sends one key change, so a press and its release can be checked separately, as the big button
  // needs.
  auto key = [&](engine::Key k, bool down) {
    engine::Input::QueueKey(k, down);
    rig.world.Frames(2, ui_test::kFrame);  // the key's tap reaches the button in the next input pass
  };
  rig.StartScene();
  rig.world.Frames(2, ui_test::kFrame);
  // Space is tried first on the launch screen, where it must do nothing. Return then presses
  // start, and the same Space key works once the gameplay screen is up.
  key(engine::Key::Space, true);
  key(engine::Key::Space, false);
  EXPECT_TRUE(level->calls.empty()) << "the big button is not on the launch screen";
  key(engine::Key::Return, true);
  key(engine::Key::Return, false);
  EXPECT_EQ(level->calls, std::vector<std::string>{"start"});
  // Lets the gameplay screen settle before Space is expected to reach its button.
  rig.world.Frames(2, ui_test::kFrame);
  key(engine::Key::Space, true);
  EXPECT_EQ(level->calls, (std::vector<std::string>{"start", "down"}));
  key(engine::Key::Space, false);
  EXPECT_EQ(level->calls, (std::vector<std::string>{"start", "down", "up"}));
  // Waits 0.6 s, since R can act only once the restart button has appeared.
  rig.world.Frames(30, ui_test::kFrame);
  key(engine::Key::R, true);
  key(engine::Key::R, false);
  EXPECT_TRUE(rig.transition->fadeInOutActivated) << "R restarts";
}
