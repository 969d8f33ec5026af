// The carrier at the finish: the bed shake that leans the bed with the gauge and swings it to
// throw the victim, and letting go after the throw.
#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "game/characters/active_ragdoll_behaviour.h"
#include "game/characters/get_up_blender.h"
#include "game/characters/ik_manager.h"
#include "game/characters/player.h"
#include "game/characters/spectator.h"
#include "game/core/audio_manager.h"
#include "game/core/game_manager.h"
#include "game/level/level_logic.h"
#include "game/victim/victim.h"

// Runs in fixed steps because the loop in _BedShake adds one fixedDeltaTime per pass. The handle
// is kept so that BedWasThrown can stop the shake.
void Player::PlayBedShakeAnimation() {
  bedShakeCoroutine = engine::Sequences::Start(_BedShake(), engine::SequenceStep::Fixed, &gameObject());
}

void Player::SetFinishGauge(float percent) { finishGauge_ = percent; }

// Starts no sequence of its own: the running shake sees the flag on its next pass and swings on
// from the lean it has then. An empty callback is allowed; the swing then ends without asking for
// a throw.
void Player::PlayerCanThrowVictim(std::function<void()> _throwVictimCallBack) {
  throwVictimCallBack = std::move(_throwVictimCallBack);
  playerCanThrowVictim = true;
}

// While the gauge runs the bed leans right by half the gauge; once armed, it swings back through
// its rest pose and out to the left until the left lean reaches half the gauge, where the throw
// is asked for.
engine::Sequence Player::_BedShake() {
  bool rightDirection = true;
  bool forward = false;
  float animPercent = 0.0f;
  while (true) {
    const float p = finishGauge_;
    if (!playerCanThrowVictim) {
      animPercent = p * 0.5f;
      if (bedShakeAnimator) bedShakeAnimator->Play(GameManager::HASH_ANIM_BedShakeRightAnimation, 0, animPercent);
    } else {
      // Swing speed in animation lengths per second, never below 1, so a low gauge still swings.
      // At a gauge of 0.8 the speed is 1.6: the lean of 0.4 takes 0.25 s to return to rest and
      // another 0.25 s to reach 0.4 on the left.
      const float speed = std::clamp(p * 2.0f, 1.0f, 2.0f);
      animPercent += (forward ? 1.0f : -1.0f) * engine::Time::fixedDeltaTime() * speed;
      if (forward && animPercent * 2.0f >= p) forward = false;
      // The side must be tested too: the swing starts on the right at about half the gauge, so the
      // lean alone could ask for the throw at once.
      if (!rightDirection && animPercent * 2.0f >= p) {
        if (throwVictimCallBack) throwVictimCallBack();
        co_return;
      }
      // Passing the rest pose mirrors the overshoot onto the other side, so no motion is lost:
      // 0.01 less a step of 0.03 gives -0.02, which becomes 0.02 to the left.
      if (animPercent < 0.0f) {
        animPercent = std::abs(animPercent);
        forward = true;
        rightDirection = !rightDirection;
      }
      if (bedShakeAnimator)
        bedShakeAnimator->Play(rightDirection ? GameManager::HASH_ANIM_BedShakeRightAnimation
                                              : GameManager::HASH_ANIM_BedShakeLeftAnimation,
                               0, animPercent);
    }
    co_await engine::NextStep();
  }
}

// Stops what drives the carrier's pose and position before the blender takes the ragdoll over. The
// closing sequence runs on the carrier's own object, not on the stabiliser's, which is switched
// off here.
void Player::BedWasThrown() {
  bedShakeCoroutine.Stop();
  if (_ikManager) _ikManager->DisableIK();
  if (_activeRagdollBehaviour) _activeRagdollBehaviour->DisableJointsMotions();
  if (stabilazer) stabilazer->gameObject().SetActive(false);
  if (ragdollBlender) ragdollBlender->SetRagdolled(false);
  engine::Sequences::Start(_TurnAndLaugh(), engine::SequenceStep::Fixed, &gameObject());
}

engine::Sequence Player::_TurnAndLaugh() {
  co_await engine::Wait(0.1);
  if (ragdollCharAnimator) ragdollCharAnimator->SetTrigger(GameManager::HASH_ANIM_TurnLeft);
  // This plain pointer is used only up to the next wait; the laugh below reads Instance again,
  // since the level may be gone by then.
  LevelLogic* level = LevelLogic::Instance.get();
  if (ragdollRoot && level && level->_victim() && level->_victim()->_victimRagdollHips) {
    glm::vec3 target = level->_victim()->_victimRagdollHips->position();
    // Levelled to the root's height so that the carrier turns about the vertical only and does not
    // tilt towards a victim lying lower.
    target.y = ragdollRoot->position().y;
    const glm::vec3 direction = target - ragdollRoot->position();
    // With the victim straight above or below the root there is no direction to look in, so the
    // turn is skipped.
    if (glm::dot(direction, direction) > 1e-8f)
      engine::Tweens::Rotate(*ragdollRoot, engine::EulerFromQuat(engine::LookRotation(direction)), 1.0f)
          .SetUpdate(engine::TweenStep::Fixed);
  }
  // The turn takes 1 s, so the laugh begins up to 0.2 s before or after it ends.
  co_await engine::Wait(engine::Random::Range(0.8f, 1.2f));
  if (ragdollCharAnimator) ragdollCharAnimator->SetTrigger(GameManager::HASH_ANIM_Laugh);
  if (auto* audio = AudioManager::Active()) audio->PlayLaugh(ragdollRoot ? ragdollRoot->position() : transform().position());
  if (LevelLogic::Instance)
    for (const auto& spectator : LevelLogic::Instance->spectators())
      if (spectator) spectator->PlayLaughAnim();
}
