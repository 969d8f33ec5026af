#pragma once
// SplashPartyLevelLogic: the rules of the "Splash Party" bonus level, a tapping party. The level
// starts by itself a moment after it loads (a bonus level offers no start button): the gameplay
// screen appears with the big button and the power gauge. For `partySeconds` every tap of the
// big button raises the gauge and throws up a splash; the gauge drains all the time. The reward
// is `maxReward` times the gauge's average over the party, so a player who keeps it full earns
// it all and one who never taps earns nothing. Then the button goes away and the level ends as
// a bonus level does, through GameManager::PlayerFinishedLevel ("Bonus Level Completed!").
//
// As a bonus level it keeps the base rules for the victim's contacts (none) and starts no cars.
#include <vector>

#include "engine/content/assets.h"
#include "engine/content/fields.h"
#include "engine/content/template.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_types.h"
#include "game/level/bonus_level_logic.h"

class SplashPartyLevelLogic : public BonusLevelLogic {
 public:
  // Set in the template.
  float partySeconds = 8.0f;         // how long the taps count
  float tapIncrease = 0.08f;         // gauge gained by one tap
  float gaugeDecreaseSpeed = 0.45f;  // gauge lost per second
  int maxReward = 200;               // currency for a gauge kept full all the party long
  float startDelay = 1.0f;           // seconds from the level start to the party
  engine::AssetRef<engine::Template> splashFX;     // shown at a splash point at every tap; may be empty
  std::vector<engine::Ref<engine::Transform>> splashPoints;  // taken in turn

  // The party so far.
  bool partyIsRunning() const { return partyIsRunning_; }
  bool partyIsOver() const { return partyIsOver_; }
  float gauge() const { return gauge_; }
  // The gauge's average over the party so far (seconds of gauge / party length), 0..1.
  float averageGauge() const { return gaugeSeconds_ / partySeconds; }
  int taps() const { return taps_; }
  // Known once the party is over.
  int reward() const { return reward_; }

  void Start() override;
  void FixedUpdate() override;
  // The party begins (the level's own start, on the launch screen's road).
  void PlayerSkippedMainMenu() override;
  void GameplayButtonDown() override;

  template <class Table>
  static void Fields(Table& t) {
    BonusLevelLogic::Fields(t);
    t.Field("partySeconds", &SplashPartyLevelLogic::partySeconds).Above(0)
        .Unit("s").Meaning("how long the taps count");
    t.Field("tapIncrease", &SplashPartyLevelLogic::tapIncrease)
        .Meaning("the gauge one tap adds (the gauge runs from 0 to 1)");
    t.Field("gaugeDecreaseSpeed", &SplashPartyLevelLogic::gaugeDecreaseSpeed)
        .Unit("1/s").Meaning("the gauge lost each second");
    t.Field("maxReward", &SplashPartyLevelLogic::maxReward).AtLeast(0)
        .Unit("coins").Meaning("the reward for a gauge kept full the whole party long");
    t.Field("startDelay", &SplashPartyLevelLogic::startDelay)
        .Unit("s").Meaning("the wait from the level's start to the party");
    t.Field("splashFX", &SplashPartyLevelLogic::splashFX)
        .Meaning("the effect shown at a splash point at every tap; may be empty");
    t.Field("splashPoints", &SplashPartyLevelLogic::splashPoints)
        .Meaning("the points where the splashes show, taken in turn");
  }

 private:
  void EndParty();

  bool partyIsRunning_ = false;
  bool partyIsOver_ = false;
  float gauge_ = 0.0f;
  float elapsed_ = 0.0f;
  float gaugeSeconds_ = 0.0f;
  int taps_ = 0;
  int reward_ = 0;
  std::size_t nextSplash_ = 0;
};
