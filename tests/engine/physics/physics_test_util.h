/*
 * Builds JSON for a floor and reads rotations, bodies and children of spawned objects, so that a
 * test can assert on them in one expression.
 */
#pragma once
// Small helpers shared by the physics tests.
#include <string>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "support/test_world.h"

namespace physics_test {

// A large static floor whose top is at y = 0.
inline std::string GroundJson(float friction = 0.6f, int layer = 8) {
  // With no Rigidbody the floor stays put.
  return fmt::format(R"({{ "name": "Ground", "layer": {}, "transform": {{ "position": [0, -0.5, 0] }},
      "components": [ {{ "type": "BoxCollider", "size": [200, 1, 200], "friction": {} }} ] }})",
                     layer, friction);
}

// The absolute value treats q and -q as one rotation; the clamp keeps rounding above 1 from giving
// acos a NaN.
inline float AngleDegrees(const glm::quat& a, const glm::quat& b) {
  const float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return glm::degrees(2.0f * std::acos(std::min(1.0f, d)));
}

// The object must have a Rigidbody.
inline engine::Rigidbody& BodyOf(engine::GameObject& object) { return *object.GetComponent<engine::Rigidbody>(); }

// The path must exist below root.
inline engine::GameObject& Child(engine::GameObject& root, const char* path) {
  return root.transform().Find(path)->gameObject();
}

}  // namespace physics_test
