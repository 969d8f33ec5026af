#pragma once
// WaterTrigger: a water volume, on an object whose collider is a trigger (layer 4). It publishes
// the height of the surface, makes a splash on the surface where a collider enters, and tells the
// entering object (or its parent) that it is in water when that object is IWaterable.
#include "engine/core/component.h"
#include "game/core/game_context.h"

namespace engine {
class Collider;
}
class IWaterable;

class WaterTrigger : public engine::Component {
 public:
  // The surface height of the water created last in the current scene (its game context keeps
  // it); read by the victim's swim-up. 0 when no context is current.
  static float waterTopLevel();
  static constexpr float buoyancyStrength = 1.0f;
  static constexpr float bobbingDamp = 0.5f;

  // The IWaterable on the collider's own object, else on its parent's object (one level only).
  static IWaterable* FindWaterable(engine::Collider& collider);

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

  template <class Table>
  static void Fields(Table&) {}
};
