#pragma once
// Victim: the sleeping character on the bed. It ties together the victim's ragdoll, the ragdoll
// character's animator and a hidden animated copy that shapes the body once it is in water. This
// holds what level designers author on the victim and the state its behaviour keeps; the joint to
// the bed, the throw, getting up angry and the water reactions come with the victim's own work,
// so no operation is offered yet.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/joint.h"
#include "engine/sequence/sequence.h"

class Victim : public engine::Component {
 public:
  // Set in the template.
  // The hidden animated copy's animator; its object stays inactive until the victim reaches water.
  engine::Ref<engine::Animator> animCharAnimator;
  // The ragdoll character's animator (takes "AngryVariation"); may be left empty.
  engine::Ref<engine::Animator> ragdollCharAnimator;
  // The sleep effect; it plays from the level's start by its own settings.
  engine::Ref<engine::ParticleSystem> sleepParticles;
  engine::Ref<engine::Transform> _victimRagdollRoot;
  // The ragdoll's hips bone: the camera and the carriers' turn after the throw follow it.
  engine::Ref<engine::Transform> _victimRagdollHips;

  // Run-time state.
  bool ragdollEnteredWater = false;
  engine::SequenceHandle waitUntilStopsCoroutine;  // the wait-until-still sequence started last
  float angryAnimationVariant = 0.0f;
  engine::Ref<engine::FixedJoint> jointToBed;  // holds the ragdoll's hips to the bed while it exists

  template <class Table>
  static void Fields(Table& t) {
    t.Field("animCharAnimator", &Victim::animCharAnimator);
    t.Field("ragdollCharAnimator", &Victim::ragdollCharAnimator);
    t.Field("sleepParticles", &Victim::sleepParticles);
    t.Field("_victimRagdollRoot", &Victim::_victimRagdollRoot);
    t.Field("_victimRagdollHips", &Victim::_victimRagdollHips);
  }
};
