/*
 * Stores the water's values on entry and from then on applies lift at each buoyancy point every
 * fixed step.
 */
#include "game/water/prop.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"

void Prop::Awake() {
  _rigidbody = gameObject().GetComponent<engine::Rigidbody>();
  if (!_rigidbody) engine::Log::Warning("PROP " + gameObject().name() + " HAS NO RIGIDBODY!");
  physicsGravity = engine::Physics::gravity();
}

void Prop::OnWaterEnter(float _waterTopLevel, float _buoyancyStrength, float _bobbingDamp) {
  inWater = true;
  waterTopLevel = _waterTopLevel;
  buoyancyStrength = _buoyancyStrength;
  if (_rigidbody) _rigidbody->SetAngularDrag(_bobbingDamp);
}

void Prop::FixedUpdate() {
  if (!inWater || !_rigidbody || buoyancyPoints.empty()) return;
  const float share = 1.0f / float(buoyancyPoints.size());
  // Read once, so all points are damped by the same speed.
  const float verticalVelocity = _rigidbody->velocity().y;
  for (const auto& point : buoyancyPoints) {
    if (!point) continue;
    const glm::vec3 at = point->position();
    // At strength 1 a point 0.5 below the surface gives 1.5, one 0.5 above gives 0.5, and one 1
    // above gives 0 and is skipped.
    const float depthFactor = 1.0f - (at.y - waterTopLevel) * buoyancyStrength;
    if (depthFactor <= 0.0f) continue;
    // Sinking at 0.5 raises a factor of 1 to 1.5; rising at 0.5 lowers it to 0.5.
    const glm::vec3 lift = -physicsGravity * (depthFactor - verticalVelocity) * share;
    _rigidbody->AddForceAtPosition(lift, at, engine::ForceMode::Force);
  }
}

BEDLAM_REGISTER_COMPONENT(Prop);
