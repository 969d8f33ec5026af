#pragma once
// Victim: the sleeping character on the bed. It ties together the victim's ragdoll, the ragdoll
// character's animator with its get-up blender, and a hidden animated copy that shapes the body
// once it is in water. The level rules hold it to the bed, throw it and report where it landed;
// from then on it reacts by itself: on the ground it waits until it lies still, gets up, cycles an
// angry look, sets the level phase and frightens the carriers; in water it falls in and treads.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/joint.h"
#include "engine/sequence/sequence.h"

class GetUpBlender;
class VictimRagdoll;

class Victim : public engine::Component {
 public:
  // How still the hips must lie (units per second) before the victim gets up, and the waits.
  static constexpr float kRestSpeed = 0.1f;
  static constexpr float kFirstWait = 1.0f;
  static constexpr float kGotUpPhaseDelay = 0.5f;
  static constexpr float kFrightDelay = 2.5f;
  static constexpr float kTreadingDelay = 4.0f;

  // Set in the template.
  // The hidden animated copy's animator; its object stays inactive until the victim reaches water.
  engine::Ref<engine::Animator> animCharAnimator;
  // The ragdoll character's animator (takes "AngryVariation"); may be left empty.
  engine::Ref<engine::Animator> ragdollCharAnimator;
  engine::Ref<VictimRagdoll> _victimRagdoll;
  // The sleep effect; it plays from the level's start by its own settings.
  engine::Ref<engine::ParticleSystem> sleepParticles;
  engine::Ref<engine::Transform> _victimRagdollRoot;
  engine::Ref<GetUpBlender> ragdollBlender;
  // The ragdoll's hips bone: the camera and the carriers' turn after the throw follow it.
  engine::Ref<engine::Transform> _victimRagdollHips;

  // Run-time state.
  bool ragdollEnteredWater = false;
  engine::SequenceHandle waitUntilStopsCoroutine;  // the wait-until-still sequence started last
  float angryAnimationVariant = 0.0f;
  // Made switched off at load; holds the ragdoll's hips to the bed from the finish to the throw.
  engine::Ref<engine::FixedJoint> jointToBed;

  void Awake() override;

  // Holds the ragdoll's hips to the level's bed (once all carriers have stopped at the finish).
  void CreateJointToBed();
  // The throw: lets go of the bed, scales the ragdoll's sideways speed, waits for it to lie still.
  void ThrowVictim();
  // Waits until the ragdoll lies still and then gets up, unless it reaches water first. Each call
  // starts a wait of its own; an earlier one runs on.
  void StandUpVictim();
  // The victim's hips reached water (once; later calls do nothing).
  void OnWaterEnter();

  template <class Table>
  static void Fields(Table& t) {
    t.Field("animCharAnimator", &Victim::animCharAnimator)
        .Meaning("the hidden animated copy's animator, used once the victim reaches water");
    t.Field("ragdollCharAnimator", &Victim::ragdollCharAnimator)
        .Meaning("the ragdoll character's animator (takes \"AngryVariation\"); may be empty");
    t.Field("_victimRagdoll", &Victim::_victimRagdoll).Meaning("the victim's ragdoll");
    t.Field("sleepParticles", &Victim::sleepParticles).Meaning("the sleep effect above the bed");
    t.Field("_victimRagdollRoot", &Victim::_victimRagdollRoot).Meaning("the root of the victim's ragdoll");
    t.Field("ragdollBlender", &Victim::ragdollBlender).Meaning("the blender that stands the victim up again");
    t.Field("_victimRagdollHips", &Victim::_victimRagdollHips)
        .Meaning("the ragdoll's hips: the camera and the carriers follow it after the throw");
  }

 private:
  void DestroyJointToBed();
  void AngryAnimationAmount();
  void StopSleepParticles();
  engine::Sequence _WaitUntilVictimStops();
  engine::Sequence _AngryAnimationChanger();
  engine::Sequence _WaterAnimations();

  bool getUpStarted_ = false;  // the victim gets up once per level
};
