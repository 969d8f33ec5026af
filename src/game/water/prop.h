#pragma once
// Prop: a loose physics prop that floats once it is in water. Lift acts at its buoyancy points:
// the deeper a point lies below the surface the more it lifts, a point one unit above it lifts no
// more, and the prop's vertical speed is taken off so that it bobs to rest. At rest with every
// point on the surface the lifts add up to the stored gravity vector, whatever the mass, so a
// prop of about 1 kg floats with its points at the surface; heavier ones float deeper.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "game/water/iwaterable.h"

class Prop : public engine::Component, public IWaterable {
 public:
  // Set in the template.
  std::vector<engine::Ref<engine::Transform>> buoyancyPoints;

  // Run-time state.
  bool inWater = false;  // set by the first water entry, never cleared
  float waterTopLevel = 0.0f;
  float buoyancyStrength = 0.0f;
  engine::Ref<engine::Rigidbody> _rigidbody;
  glm::vec3 physicsGravity{0.0f};  // as it was when the prop was created

  void OnWaterEnter(float _waterTopLevel, float _buoyancyStrength, float _bobbingDamp) override;

  void Awake() override;
  void FixedUpdate() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("buoyancyPoints", &Prop::buoyancyPoints).Meaning("the points at which the water lifts the prop");
  }
};
