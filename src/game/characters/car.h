#pragma once
// Car: a traffic car that drives straight ahead along its own forward axis for a set distance,
// then waits and drives again from its starting place. This holds what level designers author on
// a car and the state its behaviour keeps; the drive, the start delay and the hit on a carrier
// come with the traffic work, so no operation is offered yet.
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"

class Car : public engine::Component {
 public:
  // Set in the template.
  std::vector<engine::Ref<engine::Transform>> wheels;  // spun about their local x axes
  float forwardSpeed = 5.0f;                           // acceleration factor of the drive
  float forwardMaxSpeed = 10.0f;                       // units per second
  float distance = 40.0f;                              // from the starting place to where it freezes
  glm::vec2 startDelay{1.0f, 3.0f};                    // seconds, x to y, of the wait before each drive
  float wheelsRotationCoeff = 3.0f;                    // degrees per fixed step per unit of speed

  // Run-time state.
  engine::Ref<engine::Rigidbody> _rigidbody;  // the rigid body on the car's own object
  std::array<engine::RaycastHit, 1> results{};  // hit buffer of the in-front test, made once
  glm::vec3 startPosition{0.0f};
  glm::vec3 startRotation{0.0f};  // world Euler angles in degrees
  bool moveCar = false;
  float stopSpeed = 1.0f;  // brake factor of the drive
  engine::Tween stopTween;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("wheels", &Car::wheels);
    t.Field("forwardSpeed", &Car::forwardSpeed);
    t.Custom("forwardMaxSpeed", [](Car& car, const engine::json& j, engine::ReadContext& ctx) {
      return engine::ReadAtLeast(j, car.forwardMaxSpeed, 0.0f, true, "a speed of at least 0", ctx);
    });
    t.Custom("distance", [](Car& car, const engine::json& j, engine::ReadContext& ctx) {
      return engine::ReadAtLeast(j, car.distance, 0.0f, true, "a distance of at least 0", ctx);
    });
    t.Custom("startDelay", &Car::ReadStartDelay);
    t.Writes("forwardMaxSpeed", &Car::forwardMaxSpeed);
    t.Writes("distance", &Car::distance);
    t.Writes("startDelay", &Car::startDelay);
    t.Field("wheelsRotationCoeff", &Car::wheelsRotationCoeff);
  }

 private:
  // A wait range in seconds: 0 <= x <= y.
  static bool ReadStartDelay(Car& car, const engine::json& j, engine::ReadContext& ctx);
};
