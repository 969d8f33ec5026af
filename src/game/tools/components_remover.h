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
    t.Field("destroyColliders", &ComponentsRemover::destroyColliders)
        .Meaning("remove every collider below this object");
    t.Field("destroyRigidbodies", &ComponentsRemover::destroyRigidbodies)
        .Meaning("remove every rigid body below this object");
    t.Field("destroyJoints", &ComponentsRemover::destroyJoints).Meaning("remove every joint below this object");
  }
};
