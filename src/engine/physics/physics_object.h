#pragma once
// What every Bullet collision object we create points back to (its user pointer). Internal to the
// physics layer.
#include <cstdint>

namespace engine {
class Rigidbody;
class Collider;
}  // namespace engine

namespace engine::physics_detail {

struct PhysicsObject {
  enum class Kind : std::uint8_t { Body, Collider };
  Kind kind = Kind::Collider;
  Rigidbody* body = nullptr;      // Body: the body; Collider: the body it moves with, or null (static)
  Collider* collider = nullptr;   // Collider: the collider (static or trigger)
  int layer = 0;
  bool trigger = false;
  bool dynamic = false;           // Body: simulated (not kinematic)
};

}  // namespace engine::physics_detail
