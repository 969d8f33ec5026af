#pragma once
// The rules of one level, on the root of every level template. When the level is created it
// publishes itself as LevelLogic::Instance and finds the level's carriers, bystanders, bed,
// victim, cars and finish line, so the rest of the game reaches them through it. The five input
// operations do nothing here; the standard level gives them its rules.
//
// The level is the one owner of its phase and its outcome: carriers and the victim report what
// happens to them (a car hit, getting up), and every cause that ends the level goes through
// EndLevel, where the first cause wins.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "game/core/game_context.h"

class Player;
class Spectator;
class Stratcher;
class Victim;
class Car;

class LevelLogic : public engine::Component {
 public:
  // The level phase: what the button does and what the camera shows.
  enum class CameraState {
    Walk = 0,
    PlayersReachedFinish = 1,
    VictimWasThrown = 2,
    VictimEnteredWater = 3,
    VictimGotUp = 4,
  };

  // The level wants a random colour preset, or its own one.
  bool useRandomColorScheme = false;
  int colorSchemeIndex = 0;

  // The level of the current scene.
  static constexpr ContextSlot<&GameContext::level> Instance{};

  // The phases' names, as scripts and replays write them; null for a name that is none.
  static const char* PhaseName(CameraState phase);
  static const CameraState* PhaseNamed(std::string_view name);

  // What ended the level.
  enum class FinishCause { None, Throw, VictimFell, VictimInWater, CarHit, PartyOver };
  // How the outcome is decided when its call fires: a win only when the victim's hips have
  // touched water by then, or fixed.
  enum class Outcome { Lose, Win, WaterDecides };

  // The phase, written by the level alone.
  const CameraState& CurrentCameraState = phase_;
  // The pending delayed call that will record the outcome; the first cause to end the level sets it.
  const engine::Tween& finishLevelTween = finishLevelTween_;
  FinishCause finishCause() const { return finishCause_; }
  bool victimTouchedWater() const { return victimTouchedWater_; }
  // Whether the outcome has been given to the game manager.
  bool outcomeRecorded() const { return outcomeRecorded_; }

  const std::vector<engine::Ref<Player>>& players() const { return players_; }
  const std::vector<engine::Ref<Spectator>>& spectators() const { return spectators_; }
  const engine::Ref<Stratcher>& _stratcher() const { return stratcher_; }
  const engine::Ref<Victim>& _victim() const { return victim_; }
  // The finish gauge, 0..1.
  float finishShkalaPercent() const { return finishShkalaPercent_; }

  // Ends the level: the outcome is recorded `seconds` later by a delayed call on the fixed step,
  // linked to the level (a scene reloaded before it fires leaves the next level alone). Only the
  // first cause counts; false when another cause already ends the level.
  bool EndLevel(FinishCause cause, float seconds, Outcome outcome);
  // A restart asked for while an outcome is pending: a decided outcome (a car hit, a victim in
  // the water) is recorded at once and `restart` runs; an undecided one (a victim in flight) is
  // recorded when its call fires, and `restart` runs then. Without a pending outcome it runs now.
  void FinishBeforeRestart(std::function<void()> restart);

  // Reports to the level.
  // A car knocked a carrier down: the bed drops from its hands and the level is lost.
  void PlayerHitByCar(Player& player);
  // The victim stood up angry on the ground.
  void VictimGotUp();

  virtual void PlayerSkippedMainMenu() {}
  virtual void GameplayButtonDown() {}
  virtual void GameplayButtonUp() {}
  virtual void VictimCollidedWithGround() {}
  virtual void VictimCollidedWithWater() {}

  void Awake() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("useRandomColorScheme", &LevelLogic::useRandomColorScheme)
        .Meaning("true: the level takes a random colour preset instead of its own");
    t.Field("colorSchemeIndex", &LevelLogic::colorSchemeIndex)
        .Meaning("the colour preset of the level: an index into the settings' sceneColors");
  }

 protected:
  void SetPhase(CameraState phase) { phase_ = phase; }
  void SetVictimTouchedWater() { victimTouchedWater_ = true; }
  bool OutcomeNow() const;

  std::vector<engine::Ref<Car>> cars;
  engine::Ref<engine::Transform> finishTransform;
  float finishShkalaPercent_ = 0.0f;

 private:
  void RecordOutcome(bool showFinishUI);

  CameraState phase_ = CameraState::Walk;
  engine::Tween finishLevelTween_;
  FinishCause finishCause_ = FinishCause::None;
  Outcome outcome_ = Outcome::Lose;
  bool victimTouchedWater_ = false;
  bool outcomeRecorded_ = false;
  std::function<void()> restartAfterOutcome_;
  std::vector<engine::Ref<Player>> players_;
  std::vector<engine::Ref<Spectator>> spectators_;
  engine::Ref<Stratcher> stratcher_;
  engine::Ref<Victim> victim_;
};
