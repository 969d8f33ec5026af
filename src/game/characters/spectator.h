#pragma once
// Spectator: a bystander along the track who laughs once after the throw and takes fright when
// the victim gets up. Nothing on it is authored: it finds the animator on its own object.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/sequence/sequence.h"

class Spectator : public engine::Component {
 public:
  // Run-time state.
  engine::Ref<engine::Animator> _animator;  // the animator on the spectator's own object
  bool laughPlayed = false;                 // set by the first laugh request, never cleared

  // Laughs once per level, after a random wait of up to a second of its own, so that a crowd
  // laughs raggedly; later requests are ignored. The wait ends with the spectator's object.
  void PlayLaughAnim();
  // Takes fright at every call, whatever the spectator is doing.
  void PlayFearAnim();

  void Awake() override;

  // No authored fields.
  template <class Table>
  static void Fields(Table&) {}

 private:
  engine::Sequence _LaughAnim();
};
