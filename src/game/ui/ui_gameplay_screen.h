#pragma once
// The in-level HUD (being built).
#include "game/ui/ui_screen.h"

class UI_GameplayScreen : public UIScreen {
 public:
  void DisableRestartButton() {}
  void ProgressBarUI(float) {}
  void DisableGameplayButton() {}
  void TurnOnFinishShkala() {}
  void TurnOffFinishShkala() {}
  void SetFinishindicatorPercent(float) {}
  void ShowHoldToRun() {}
  void HideHoldToRun() {}
  void ShowTapToStep() {}
  void HideTapToStep() {}
  template <class Table>
  static void Fields(Table&) {}
};
