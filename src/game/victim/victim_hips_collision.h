#pragma once
// VictimHipsCollision: on the victim ragdoll's hips, it tells the level rules about every contact
// with the ground, props or ice (layers 8, 11, 13) and every overlap with water (layer 4), in every
// phase of the level; the level rules decide what a report means.
#include "engine/core/component.h"

class VictimHipsCollision : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  template <class Table>
  static void Fields(Table&) {}
};
