#pragma once
// The logic of a bonus level: the base rules, which react to none of the inputs.
#include "game/level/level_logic.h"

class BonusLevelLogic : public LevelLogic {
 public:
  void PlayerSkippedMainMenu() override { LevelLogic::PlayerSkippedMainMenu(); }

  template <class Table>
  static void Fields(Table& t) {
    LevelLogic::Fields(t);
  }
};
