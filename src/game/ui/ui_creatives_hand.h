#pragma once
// The hand pointer overlay (being built).
#include "game/ui/ui_screen.h"

class UI_CreativesHand : public UIScreen {
 public:

  template <class Table>
  static void Fields(Table&) {}
};
