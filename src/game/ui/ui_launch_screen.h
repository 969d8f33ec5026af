#pragma once
// The title screen shown at every level start (being built).
#include "game/ui/ui_screen.h"

class UI_LaunchScreen : public UIScreen {
 public:

  template <class Table>
  static void Fields(Table&) {}
};
