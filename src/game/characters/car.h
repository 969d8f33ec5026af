#pragma once
// Car: a traffic car that drives straight ahead along its own forward axis for a set distance,
// then freezes where it is, waits a random time and reappears at its starting place to drive
// again, for as long as the level lasts. A car starts and freezes out of the camera's view: its
// drive runs `runIn` metres before it crosses the track and `runOut` after; its waits are timed
// from the end of the crossing and its run in comes out of them, so it crosses the team's lane
// on the beat of its `startDelay`, on the very steps of a car starting and stopping at the
// crossing's ends (its runs whole fixed steps at cruising speed, 0.1848 m for the shipped car).
// It holds back while another car (or an obstacle, layer 11) stands within its in-front ray. A car that touches a carrier's body part (layer 10) knocks
// that carrier down, which loses the level, and brakes to a standstill, once in its life.
//
// The car's body is the rigid body on its own object; its colliders must be on layer 11 for the
// cars behind it to see it. The level rules start every car when the player leaves the launch
// screen.
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tween.h"
#include "game/core/collision_layers.h"

class Car : public engine::Component {
 public:
  // Set in the template.
  std::vector<engine::Ref<engine::Transform>> wheels;  // spun about their local x axes
  float forwardSpeed = 5.0f;                           // acceleration factor of the drive
  float forwardMaxSpeed = 10.0f;                       // units per second
  float distance = 40.0f;                              // from the starting place to where it freezes
  glm::vec2 startDelay{1.0f, 3.0f};                    // seconds, x to y, of the wait before each drive
  float wheelsRotationCoeff = 3.0f;                    // degrees per fixed step per unit of speed
  float runIn = 0.0f;   // metres driven out of view before the crossing, taken off every wait
  float runOut = 0.0f;  // metres driven out of view after the crossing, before the freeze

  // Run-time state.
  engine::Ref<engine::Rigidbody> _rigidbody;  // the rigid body on the car's own object
  std::array<engine::RaycastHit, 1> results{};  // hit buffer of the in-front test, made once
  glm::vec3 startPosition{0.0f};
  glm::vec3 startRotation{0.0f};  // world Euler angles in degrees
  bool moveCar = false;
  bool crossed = false;  // this drive's crossing has ended and the next wait begun
  // Crossing the track: from when a car without its run in would have started (`crossingFrom`,
  // game time) to the end of the crossing, as `moveCar` is for a car without runs.
  bool crossing = false;
  double crossingFrom = 0.0;
  float stopSpeed = 1.0f;  // brake factor of the drive
  engine::Tween stopTween;

  // The in-front ray: from the car raised this much, along its forward axis, this long, on obstacles.
  static constexpr float kRayHeight = 0.9f;
  static constexpr float kRayLength = 9.0f;
  static constexpr int kRayMask = CollisionLayers::ObstaclesMask;
  // Below its starting height by more than this, the car is put upright again.
  static constexpr float kFallenHeight = 0.2f;

  void Awake() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  // Starts the first wait before a drive; called once, when the player leaves the launch screen.
  void PlayerSkippedMainMenu();
  // Seconds to drive this far at cruising speed.
  double CruiseSeconds(float metres) const;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("wheels", &Car::wheels).Meaning("the wheel objects that spin as the car drives");
    t.Field("forwardSpeed", &Car::forwardSpeed).Range(-1000, 1000).Unit("m/s²").Meaning("the push that speeds the car up");
    t.Field("forwardMaxSpeed", &Car::forwardMaxSpeed).AtLeast(0).Unit("m/s").Meaning("the car's top speed");
    t.Field("distance", &Car::distance).AtLeast(0).Unit("m").Meaning("how far the car drives from its starting place before it freezes");
    t.Custom("startDelay", &Car::ReadStartDelay).Unit("s").Meaning("[shortest, longest] wait before each drive, 0 <= shortest <= longest; keep the shortest above 4");
    t.Writes("startDelay", &Car::startDelay);
    t.Field("wheelsRotationCoeff", &Car::wheelsRotationCoeff).Unit("degrees per step per m/s").Meaning("how fast the wheels spin");
    t.Field("runIn", &Car::runIn).AtLeast(0).Unit("m").Meaning("how far the car drives out of view before it crosses the track; the time it takes at cruising speed is taken off every wait, so the car crosses on the beat of startDelay");
    t.Field("runOut", &Car::runOut).AtLeast(0).Unit("m").Meaning("how far the car drives on out of view after it crossed the track, before it freezes; its next wait runs from the end of the crossing, so runIn and runOut together must take less than the shortest wait");
  }

 private:
  bool ThereIsCarInFront();
  engine::Sequence _StartDelay();
  void StartDelay();
  void Brake();

  // A wait range in seconds: 0 <= x <= y.
  static bool ReadStartDelay(Car& car, const engine::json& j, engine::ReadContext& ctx);
};
