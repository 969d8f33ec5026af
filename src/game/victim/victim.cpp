/*
 * Takes the victim from the bed to one of two endings, getting up on the ground or treading water.
 * ThrowVictim frees the hips, has the ragdoll scale its speed and starts the wait for rest; once
 * the hips are still, that sequence starts the get-up and schedules the reactions of the level and
 * the players. OnWaterEnter raises ragdollEnteredWater and stops the wait, so a victim still
 * waiting on the ground path never gets up. The wait and the water animations run in fixed steps,
 * the angry look in frame steps.
 */
#include "game/victim/victim.h"

#include <glm/glm.hpp>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/tween/tweens.h"
#include "game/characters/get_up_blender.h"
#include "game/characters/player.h"
#include "game/characters/stratcher.h"
#include "game/core/game_manager.h"
#include "game/level/level_logic.h"
#include "game/victim/victim_ragdoll.h"

void Victim::Awake() {
  // The water character sleeps until the splash: bound now, its animator wakes there without
  // taking heap memory in the step of the splash.
  if (animCharAnimator) animCharAnimator->Rebind();
  // The joint to the bed likewise: made now, switched off, and switched on at the finish.
  if (_victimRagdoll && _victimRagdoll->ragdollHips)
    jointToBed = &_victimRagdoll->ragdollHips->gameObject().AddDisabledComponent<engine::FixedJoint>();
}

void Victim::CreateJointToBed() {
  engine::Rigidbody* bed = (LevelLogic::Instance && LevelLogic::Instance->_stratcher())
                               ? LevelLogic::Instance->_stratcher()->_rigidbody.get()
                               : nullptr;
  // The message names the bed first: if both bed and hips are missing, only the bed is reported.
  if (!bed || !_victimRagdoll || !_victimRagdoll->ragdollHips) {
    engine::Log::Warning("VICTIM " + gameObject().name() + " CANNOT BE JOINED TO THE BED (" +
                         (!bed ? "the level has no bed" : "the victim has no ragdoll hips") + ")!");
    return;
  }
  // A victim joined once already (its joint destroyed) gets a new joint.
  if (!jointToBed) jointToBed = &_victimRagdoll->ragdollHips->gameObject().AddDisabledComponent<engine::FixedJoint>();
  engine::FixedJoint& joint = *jointToBed;
  // The body is connected before the joint is switched on, so the joint never acts without its
  // bed.
  joint.SetConnectedBody(bed);
  joint.SetEnabled(true);
}

void Victim::DestroyJointToBed() {
  if (!jointToBed) return;
  engine::DestroyJoint(*jointToBed);
}

void Victim::ThrowVictim() {
  // The joint goes first, so the hips are already free when the ragdoll's velocities are scaled.
  DestroyJointToBed();
  if (_victimRagdoll) _victimRagdoll->ThrowVictim();
  StandUpVictim();
  StopSleepParticles();
}

void Victim::StandUpVictim() {
  // Stands before the guard, so a repeated request still silences the sleep effect.
  StopSleepParticles();
  // The throw and the first ground contact both ask; one wait and one get-up serve them both.
  if (getUpStarted_ || waitUntilStopsCoroutine.running()) return;
  waitUntilStopsCoroutine = engine::StartSequence(*this, _WaitUntilVictimStops(), engine::SequenceStep::Fixed);
}

void Victim::StopSleepParticles() {
  if (sleepParticles) sleepParticles->Stop();
}

engine::Sequence Victim::_WaitUntilVictimStops() {
  // Hips that have barely started to move could pass for resting, so the speed is first tested
  // after this wait.
  co_await engine::Wait(kFirstWait);
  auto hipsSpeed = [this] {
    // A missing ragdoll reads as speed 0, which ends the wait instead of keeping it going forever.
    return (_victimRagdoll && _victimRagdoll->ragdollHips) ? glm::length(_victimRagdoll->ragdollHips->velocity())
                                                           : 0.0f;
  };
  while (hipsSpeed() > kRestSpeed) co_await engine::NextStep();
  if (ragdollEnteredWater) co_return;
  // Once this sequence ends its handle no longer reports running, so from here the flag is what
  // turns later requests away.
  getUpStarted_ = true;

  if (ragdollBlender) ragdollBlender->SetRagdolled(false);
  if (_victimRagdoll) _victimRagdoll->TurnOffColliders();
  engine::StartSequence(*this, _AngryAnimationChanger(), engine::SequenceStep::Frame);
  // The delays count from the same moment: the level phase below comes at 0.5 s, this fright at
  // 2.5 s, although it is written first. Both look up LevelLogic when they fire and are linked to
  // the victim's object.
  engine::Tweens::DelayedCall(
      kFrightDelay,
      [] {
        if (!LevelLogic::Instance) return;
        for (const auto& player : LevelLogic::Instance->players())
          if (player) player->EnableFearAnimation();
      },
      engine::TweenStep::Fixed)
      .SetLink(gameObject());
  engine::Tweens::DelayedCall(
      kGotUpPhaseDelay,
      [] {
        if (LevelLogic::Instance) LevelLogic::Instance->VictimGotUp();
      },
      engine::TweenStep::Fixed)
      .SetLink(gameObject());
}

engine::Sequence Victim::_AngryAnimationChanger() {
  for (;;) {
    // The pause of at least 2 s outlasts the 1 s blend below, so one blend is finished before the
    // next starts from the value it reached.
    co_await engine::Wait(engine::Random::Range(2.0f, 5.0f));
    const float next = float(engine::Random::Range(0, 2));
    // Targeted at this component: it ends with the victim rather than write into it once gone.
    engine::Tweens::Value(angryAnimationVariant, next, 1.0f,
                          [this](float v) {
                            angryAnimationVariant = v;
                            AngryAnimationAmount();
                          })
        .SetTarget(*this);
  }
}

void Victim::AngryAnimationAmount() {
  if (ragdollCharAnimator) ragdollCharAnimator->SetFloat(GameManager::HASH_ANIM_AngryVariation, angryAnimationVariant);
}

void Victim::OnWaterEnter() {
  if (ragdollEnteredWater) return;
  ragdollEnteredWater = true;
  waitUntilStopsCoroutine.Stop();
  // The copy's object is inactive until now; it is woken before the sequence below sets triggers
  // on its animator.
  if (animCharAnimator) {
    animCharAnimator->gameObject().SetActive(true);
    animCharAnimator->SetEnabled(true);
  }
  engine::StartSequence(*this, _WaterAnimations(), engine::SequenceStep::Fixed);
  if (_victimRagdoll) _victimRagdoll->VictimEnteredWater();
  StopSleepParticles();
}

// The fall is triggered on entry and treading 4 s later; the animator is tested again after the
// wait because it may be gone by then.
engine::Sequence Victim::_WaterAnimations() {
  if (animCharAnimator) animCharAnimator->SetTrigger(GameManager::HASH_ANIM_FallInWater);
  co_await engine::Wait(kTreadingDelay);
  if (animCharAnimator) animCharAnimator->SetTrigger(GameManager::HASH_ANIM_Treading);
}

BEDLAM_REGISTER_COMPONENT(Victim);
