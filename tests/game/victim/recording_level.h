#pragma once
// A level for the victim's tests: it records what the victim's hips report and reacts as the
// standard level does (getting up on the first ground contact, the water reactions on the first
// water contact). Registered as "RecordingLevel" by the victim tests.
#include "engine/core/time.h"
#include "game/core/game_manager.h"
#include "game/level/level_logic.h"
#include "game/victim/victim.h"

class RecordingLevel : public LevelLogic {
 public:
  int groundCalls = 0;
  int waterCalls = 0;
  double firstGround = -1.0;
  double firstWater = -1.0;
  bool fallInWaterAtEntry = false;
  bool reacts = true;

  void VictimCollidedWithGround() override {
    if (++groundCalls > 1 || !reacts) return;
    firstGround = engine::Time::time();
    _victim()->StandUpVictim();
  }
  void VictimCollidedWithWater() override {
    if (++waterCalls > 1 || !reacts) return;
    firstWater = engine::Time::time();
    _victim()->OnWaterEnter();
    fallInWaterAtEntry = _victim()->animCharAnimator->IsTriggerSet(GameManager::HASH_ANIM_FallInWater);
  }
  template <class Table>
  static void Fields(Table& t) {
    LevelLogic::Fields(t);
  }
};
