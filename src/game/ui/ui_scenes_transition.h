#pragma once
// The fade that covers the screen and reloads the scene (being built).
#include "game/ui/ui_screen.h"

class UI_ScenesTransition : public UIScreen {
 public:

  template <class Table>
  static void Fields(Table&) {}
};
