#pragma once
// The HUD of a level being played: the big button held to run, the restart button, the level
// progress bar between the current and the next level numbers, the currency total, the two
// tutorial hints (hold to run, tap to step) and the finish power gauge ("shkala"). The level
// rules and the tutorial trigger change it only through the UI manager's pass-throughs.
#include <string>

#include <glm/glm.hpp>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/ui/ui_screen.h"

class UI_GameplayScreen : public UIScreen {
 public:
  engine::Ref<engine::Text> currentLevelNumber;
  engine::Ref<engine::Text> nextLevelNumber;
  engine::Ref<engine::Text> currencyAmountTMPro;
  // Its click calls UIManager::RestartButton.
  engine::Ref<engine::Button> restartButton;
  // Pops in and shrinks out as a whole, with whatever the template places in it.
  engine::Ref<engine::RectTransform> levelProgressRectTransform;
  // Its colour marks a level as reached; the next level's icon takes it when the bar is full.
  engine::Ref<engine::Image> currentLevelImage;
  engine::Ref<engine::Image> nextLevelImage;
  // Filled; the fill amount is the progress 0..1.
  engine::Ref<engine::Image> levelProgressBarImage;
  // The big button: its press and release call UIManager::GameplayButtonDown and GameplayButtonUp.
  engine::Ref<engine::GameObject> gameplayButton;
  engine::Ref<engine::GameObject> holdToRun;
  engine::Ref<engine::GameObject> tapToStep;
  engine::Ref<engine::GameObject> finishShkala;
  // Turned to a local Z angle of 90 degrees on reset; nothing else moves it.
  engine::Ref<engine::RectTransform> finishIndicator;
  // Filled; the fill amount is the gauge value 0..1.
  engine::Ref<engine::Image> newShkalaFill;
  // The gauge's fill colours from empty to full, and the mark of how full is enough (may be unset).
  glm::vec4 shkalaEmptyColor{1.0f, 0.42f, 0.21f, 1.0f};
  glm::vec4 shkalaFullColor{0.3f, 0.85f, 0.3f, 1.0f};
  engine::Ref<engine::RectTransform> shkalaEnoughMark;
  engine::Tween shkalaPopTween;
  // The last progress shown. Once it reaches 1 the bar stays frozen until the next InitializeScreen.
  float currentProgressAmount = 0.0f;
  engine::Tween levelProgressAnimationTween;
  engine::Tween currencyAmountAnimationTween;
  // The next level icon's template colour, kept from creation (once per run: the UI survives reloads).
  glm::vec4 defaultNextImageColor{1.0f};

  void Awake() override;
  void InitializeScreen() override;
  void ShowScreen() override;
  void HideScreen() override;
  void ResetScreen() override;
  void UpdateCurrencyAmountText(const std::string& text) override;

  void ProgressBarUI(float percent);
  void DisableGameplayButton();
  void TurnOnFinishShkala();
  void TurnOffFinishShkala();
  void SetFinishindicatorPercent(float amount);
  // A tap on the gauge: the bar pops (grows and settles back).
  void PopFinishShkala();
  // Places the gauge's mark at how full is enough (0..1); below 0 hides it.
  void SetFinishShkalaEnoughMark(float amount);
  void ShowHoldToRun();
  void HideHoldToRun();
  void ShowTapToStep();
  void HideTapToStep();
  // The button stays visible but ignores taps until the next show.
  void DisableRestartButton();

  template <class Table>
  static void Fields(Table& t) {
    t.Field("currentLevelNumber", &UI_GameplayScreen::currentLevelNumber)
        .Meaning("the text of the current level's number");
    t.Field("nextLevelNumber", &UI_GameplayScreen::nextLevelNumber).Meaning("the text of the next level's number");
    t.Field("currencyAmountTMPro", &UI_GameplayScreen::currencyAmountTMPro)
        .Meaning("the text of the player's total currency");
    t.Field("restartButton", &UI_GameplayScreen::restartButton).Meaning("the restart button");
    t.Field("levelProgressRectTransform", &UI_GameplayScreen::levelProgressRectTransform)
        .Meaning("the level progress bar with its icons, popped in and out as a whole");
    t.Field("currentLevelImage", &UI_GameplayScreen::currentLevelImage)
        .Meaning("the current level's icon; its colour marks a level as reached");
    t.Field("nextLevelImage", &UI_GameplayScreen::nextLevelImage)
        .Meaning("the next level's icon; coloured when the bar is full");
    t.Field("levelProgressBarImage", &UI_GameplayScreen::levelProgressBarImage)
        .Meaning("the progress bar: its fill shows how far along the track the bed is");
    t.Field("gameplayButton", &UI_GameplayScreen::gameplayButton).Meaning("the big button");
    t.Field("holdToRun", &UI_GameplayScreen::holdToRun).Meaning("the \"hold to run\" hint");
    t.Field("tapToStep", &UI_GameplayScreen::tapToStep).Meaning("the \"tap to step\" hint");
    t.Field("finishShkala", &UI_GameplayScreen::finishShkala).Meaning("the finish gauge");
    t.Field("finishIndicator", &UI_GameplayScreen::finishIndicator).Meaning("the gauge's needle");
    t.Field("newShkalaFill", &UI_GameplayScreen::newShkalaFill)
        .Meaning("the gauge's fill: its fill amount is the gauge's value");
    t.Field("shkalaEmptyColor", &UI_GameplayScreen::shkalaEmptyColor).Meaning("the gauge's fill colour when empty");
    t.Field("shkalaFullColor", &UI_GameplayScreen::shkalaFullColor).Meaning("the gauge's fill colour when full");
    t.Field("shkalaEnoughMark", &UI_GameplayScreen::shkalaEnoughMark)
        .Meaning("the mark of how full the gauge must be to reach the water (may be unset)");
  }

 private:
  engine::Sequence _ShowScreen();
  void CompleteNextLevelIcon();
};
