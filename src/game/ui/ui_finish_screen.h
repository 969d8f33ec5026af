#pragma once
// The result screen (being built).
#include "game/ui/ui_screen.h"

class UI_FinishScreen : public UIScreen {
 public:
  void ReloadSceneButtonPressed() {}
  template <class Table>
  static void Fields(Table&) {}
};
