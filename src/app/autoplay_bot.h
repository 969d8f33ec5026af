#pragma once
// AutoplayBot: a thumb on the big button that plays whatever level is on the screen, for the level
// designers' check that a level can be won. It sees what a player sees: where the team and every
// car are and how fast they move, and the finish gauge. It acts only through the pointer: it taps
// the start button, holds the big button to walk and lets go to hold the team back before a lane
// a car is about to cross, taps the gauge as fast as a thumb can at the finish, taps the big button
// through a bonus level, and taps the finish screen to go on to the next level.
//
// It plays as one of four players, to measure how hard a level is:
//   watcher   stops before a road a car is about to cross and goes 0.3 s after it is free; taps
//             the gauge 5 times a second (the level designers' check that a level can be won);
//   holder    holds from the launch tap to the finish and taps the gauge 5 times a second;
//   cautious  stops about 2 s before every road without looking, then holds on through it;
//   human     a watcher with a reaction time drawn from 0.2-0.6 s and a tap rate drawn from 4-8 a
//             second, whose thumb now and then slips off the button for a moment.
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/bot_player.h"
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
  // Why a standard level was lost: which car hit which carrier where, how far short of the water
  // the victim landed, or that the time ran out; empty when it was won.
  std::string failure;
  float shortOfWater = -1.0f;      // metres from where the victim landed to the pond; -1: not thrown
  double longestHoldBack = 0.0;    // the longest the team stood waiting for a car, seconds
  float holdBackZ = 0.0f;          // where the team's front stood then
  double timeToResult = -1.0;      // seconds from the start tap to the level's outcome
  int iceSlides = 0;               // roads the team slid onto, released over ice
  bool slideMeant = false;         // the level's ice is laid to slide a released team onto a road
  float shortestCarWait = -1.0f;   // the shortest wait of any car of the level; -1: no cars
  float shortestGroupWait = -1.0f; // the same for cars of roads side by side (one crossing)
};

class AutoplayBot {
 public:
  // `seed` draws the human's reaction, tap rate and slips (its own generator: the game's random
  // stream is the same whichever player plays).
  explicit AutoplayBot(BotPlayer player = BotPlayer::Watcher, unsigned seed = 1);
  // Looks at the screen and queues the thumb's input for the coming frame.
  void BeforeFrame();
  // Every level that ended while the bot played, in order.
  const std::vector<AutoplayResult>& results() const { return results_; }
  // Whether to tap the finish screen to go on once a level has ended (on by default).
  bool goOn = true;
  // At or above 0: at the finish, tap only while the gauge is below this (a probe of the gauge a
  // level needs), else tap at the player's rate.
  float gaugeTarget = -1.0f;
  // Whether the gauge has begun to take taps in the current level.
  bool atGauge() const { return gaugeStarted_; }
  BotPlayer player() const { return player_; }
  // What the bot has seen of the level it plays now (for a level that did not end in time).
  AutoplayResult inProgress() const;

 private:
  // A car and the lane it drives along, as seen at the level's start. The bot watches the part
  // of its drive that crosses the track: out of view, before and after it, the car keeps the
  // beat of its waits (`Car::runIn`, `Car::runOut`), so to the team it is waiting there.
  struct WatchedCar {
    engine::Ref<Car> car;
    float dir = 1.0f;       // +1 drives towards +x, -1 towards -x
    float startS = 0.0f;    // where the crossing begins along its way (x times dir)
    float freezeS = 0.0f;   // where the crossing ends
    bool wasMoving = false;
    double waitStart = 0.0;  // when its current wait before a crossing began
  };
  // Crossing the track (not waiting, nor driving out of view), as a car without runs drives.
  static bool Crossing(const WatchedCar& watched);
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
  bool CautiousHold(StandardLevelLogic& level);
  void Walk(StandardLevelLogic& level, double now);
  void WatchCarriers(StandardLevelLogic& level);
  void NoteLanes(StandardLevelLogic& level);
  bool OverIce(float frontZ) const;
  // Neither over ice nor on a road, nor so close that a release would slide the team onto one.
  bool OnOpenGround(StandardLevelLogic& level) const;
  void RecordLanding(StandardLevelLogic& level, const glm::vec3& at);
  bool LaneIsFree(const LaneGroup& lane, double enter, double clear, double now) const;
  int CarWindows(const WatchedCar& watched, double now, Window (&out)[2]) const;
  // Seconds until the team's front reaches z and until its rear passes z, holding from now.
  void TeamTimes(float frontZ, float rearZ, float nearZ, float farZ, double& enter, double& clear) const;
  float BrakeDistance(float playersSpeed) const;
  void Press();
  void Release();
  void Tap(engine::Button& button);
  // A thumb tapping the big button `rate` times a second, on the game clock (pressing again
  // only if `mayPress`).
  void TapAtRate(double rate, bool mayPress = true);

  BotPlayer player_;
  std::mt19937 random_;
  double reaction_ = 0.3;   // seconds the lane must stay free before the thumb presses again
  double tapRate_ = 5.0;    // gauge taps a second
  double nextTap_ = 0.0;
  double nextSlip_ = 0.0;   // when the human's thumb next slips off the button
  double slipUntil_ = -1.0;
  double goAt_ = -1.0;      // when the standing watcher, having seen its way free, presses
  double standingSince_ = -1.0;
  std::vector<bool> laneEntered_;
  std::size_t cautiousLane_ = 0;  // the next road the cautious player stops before
  double cautiousStopAt_ = -1.0;
  bool releasedOnIce_ = false;
  bool gaugeStarted_ = false;
  int sceneLoads_ = -1;
  engine::Ref<engine::Button> bigButton_, startButton_, reloadButton_;
  std::vector<WatchedCar> cars_;
  std::vector<LaneGroup> lanes_;
  std::vector<glm::vec2> ice_;  // z from, z to
  std::vector<glm::vec4> water_;  // the ponds: x from, z from, x to, z to
  float teamHalfWidth_ = 1.3f;
  float metresPerSpeed_ = 1.2f;  // the team's walk in metres a second per unit of walk speed
  bool launched_ = false;
  double launchTime_ = 0.0;
  bool pressed_ = false;
  double lastChange_ = -1.0;
  bool thrown_ = false, landed_ = false, recorded_ = false, continued_ = false;
  glm::vec3 throwFrom_{0.0f};
  AutoplayResult current_;
  std::vector<AutoplayResult> results_;
};
