#pragma once
// AutoplayBot: a thumb on the big button that plays whatever level is on the screen, for the level
// designers' check that a level can be won. It sees what a player sees: where the team and every
// car are and how fast they move, and the finish gauge. It acts only through the pointer: it taps
// the start button, holds the big button to walk and lets go to hold the team back before a lane
// a car is about to cross, taps the gauge as fast as a thumb can at the finish, taps the big button
// through a bonus level, and taps the finish screen to go on to the next level.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "game/core/loaded_level_properties.h"

class Car;
class StandardLevelLogic;

// What the bot saw of one level it played to its end.
struct AutoplayResult {
  LoadedLevelProperties level;  // name, number and type as the game manager set them
  int colorPreset = 0;
  bool won = false;               // for a bonus level: it was completed
  double timeToFinish = -1.0;     // seconds from the start tap to the finish line; -1: never reached
  float gaugeAtRelease = -1.0f;   // the finish gauge when the carriers threw; -1: no throw
  float throwDistance = -1.0f;    // metres (ground plane) from the victim's hips at the throw to where it landed
  int bonusReward = -1;           // currency a bonus level paid; -1: not a bonus level
  bool carrierKnockedDown = false;
};

class AutoplayBot {
 public:
  // Looks at the screen and queues the thumb's input for the coming frame.
  void BeforeFrame();
  // Every level that ended while the bot played, in order.
  const std::vector<AutoplayResult>& results() const { return results_; }
  // Whether to tap the finish screen to go on once a level has ended (on by default).
  bool goOn = true;

 private:
  // A car and the lane it drives along, as seen at the level's start.
  struct WatchedCar {
    engine::Ref<Car> car;
    float dir = 1.0f;     // +1 drives towards +x, -1 towards -x
    float startS = 0.0f;  // starting place along its way (x times dir)
    bool wasMoving = false;
    double waitStart = 0.0;  // when its current wait before a drive began
  };
  // Lanes close together are crossed as one: there is no room to stop between them.
  struct LaneGroup {
    float nearZ = 0.0f, farZ = 0.0f;  // the edges a car's body sweeps, with a margin
    std::vector<int> cars;
  };
  struct Window {
    double from, to;  // seconds from now
  };

  void BeginLevel();
  void PlayStandard(StandardLevelLogic& level);
  void PlayBonus();
  void Finish();
  bool ShouldHold(StandardLevelLogic& level);
  bool LaneIsFree(const LaneGroup& lane, double enter, double clear, double now) const;
  int CarWindows(const WatchedCar& watched, double now, Window (&out)[2]) const;
  // Seconds until the team's front reaches z and until its rear passes z, holding from now.
  void TeamTimes(float frontZ, float rearZ, float nearZ, float farZ, double& enter, double& clear) const;
  float BrakeDistance(float playersSpeed) const;
  void Press();
  void Release();
  void Tap(engine::Button& button);
  // One frame of a thumb tapping the big button: down at the start of every `period` frames.
  void TapGauge(int period);

  int sceneLoads_ = -1;
  engine::Ref<engine::Button> bigButton_, startButton_, reloadButton_;
  std::vector<WatchedCar> cars_;
  std::vector<LaneGroup> lanes_;
  std::vector<glm::vec2> ice_;  // z from, z to
  float teamHalfWidth_ = 1.3f;
  float metresPerSpeed_ = 1.2f;  // the team's walk in metres a second per unit of walk speed
  bool launched_ = false;
  double launchTime_ = 0.0;
  bool pressed_ = false;
  double lastChange_ = -1.0;
  int gaugeFrame_ = 0;
  bool thrown_ = false, landed_ = false, recorded_ = false, continued_ = false;
  glm::vec3 throwFrom_{0.0f};
  AutoplayResult current_;
  std::vector<AutoplayResult> results_;
};
