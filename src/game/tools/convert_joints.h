#pragma once
// Replaces every character joint of a rig by the equivalent configurable joint, the kind the
// ragdolls drive: linear motion locked, angular motion limited by the twist and swing 1 limits
// (swing 2 has no counterpart and is dropped).
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class ConvertJoints : public engine::Component {
 public:
  engine::Ref<engine::GameObject> ragdollCharacter;

  void ConvertToConfigurableJoints();

  template <class Table>
  static void Fields(Table& t) {
    t.Field("ragdollCharacter", &ConvertJoints::ragdollCharacter)
        .Meaning("the character whose joints the tool converts");
  }
};
