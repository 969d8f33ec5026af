#pragma once
// TutorialTrigger: a trigger volume placed in a level before an obstacle. The first carrier body
// part (layer 10) that enters it shows the gameplay screen's tap-to-step hint for 2.5 s; then the
// trigger is spent for the rest of the level. Nothing else in the game changes.
//
// Its object should be on a layer the carriers touch and no probe looks at: layer 2 ("Ignore
// Raycast") in the shipped part, since cars and the carriers' obstacle probe see layer 11.
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"

class TutorialTrigger : public engine::Component {
 public:
  engine::Ref<engine::Collider> _trigger;  // the object's own collider
  bool triggered = false;

  static constexpr float kHintSeconds = 2.5f;

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

  template <class Table>
  static void Fields(Table&) {}
};
