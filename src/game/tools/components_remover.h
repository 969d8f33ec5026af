#pragma once
// Strips physics from a rig: its joints, then its rigid bodies, then its colliders, as asked.
#include "engine/content/fields.h"
#include "engine/core/component.h"

class ComponentsRemover : public engine::Component {
 public:
  bool destroyColliders = false;
  bool destroyRigidbodies = false;
  bool destroyJoints = false;

  void DestroyComponents();

  template <class Table>
  static void Fields(Table& t) {
    t.Field("destroyColliders", &ComponentsRemover::destroyColliders);
    t.Field("destroyRigidbodies", &ComponentsRemover::destroyRigidbodies);
    t.Field("destroyJoints", &ComponentsRemover::destroyJoints);
  }
};
