#pragma once
// The rules of one level, on the root of every level template. When the level is created it
// publishes itself as LevelLogic::Instance and finds the level's carriers, bystanders, bed,
// victim, cars and finish line, so the rest of the game reaches them through it. The five input
// operations do nothing here; the standard level gives them its rules.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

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
  static inline engine::Ref<LevelLogic> Instance;

  CameraState CurrentCameraState = CameraState::Walk;
  // The pending delayed call that will record the outcome; the first cause to end the level sets it.
  engine::Tween finishLevelTween;

  const std::vector<engine::Ref<Player>>& players() const { return players_; }
  const std::vector<engine::Ref<Spectator>>& spectators() const { return spectators_; }
  const engine::Ref<Stratcher>& _stratcher() const { return stratcher_; }
  const engine::Ref<Victim>& _victim() const { return victim_; }
  // The finish gauge, 0..1.
  float finishShkalaPercent() const { return finishShkalaPercent_; }

  // A delayed call on the fixed step that records the outcome, `win()` read when it fires. It is
  // linked to the level: a scene reloaded before it fires leaves the next level alone.
  engine::Tween ScheduleFinish(float seconds, std::function<bool()> win);

  virtual void PlayerSkippedMainMenu() {}
  virtual void GameplayButtonDown() {}
  virtual void GameplayButtonUp() {}
  virtual void VictimCollidedWithGround() {}
  virtual void VictimCollidedWithWater() {}

  void Awake() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("useRandomColorScheme", &LevelLogic::useRandomColorScheme);
    t.Field("colorSchemeIndex", &LevelLogic::colorSchemeIndex);
  }

 protected:
  std::vector<engine::Ref<Car>> cars;
  engine::Ref<engine::Transform> finishTransform;
  float finishShkalaPercent_ = 0.0f;

 private:
  std::vector<engine::Ref<Player>> players_;
  std::vector<engine::Ref<Spectator>> spectators_;
  engine::Ref<Stratcher> stratcher_;
  engine::Ref<Victim> victim_;
};
