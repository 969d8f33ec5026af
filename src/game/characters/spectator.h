#pragma once
// Spectator: a bystander along the track who laughs once after the throw and takes fright when
// the victim gets up. Nothing on it is authored: it finds the animator on its own object. The
// laugh and the fright come with the spectators' own work, so no operation is offered yet.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class Spectator : public engine::Component {
 public:
  // Run-time state.
  engine::Ref<engine::Animator> _animator;  // the animator on the spectator's own object
  bool laughPlayed = false;                 // set by the first laugh request, never cleared

  // No authored fields.
  template <class Table>
  static void Fields(Table&) {}
};
