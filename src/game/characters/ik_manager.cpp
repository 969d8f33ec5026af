/*
 * Steers a character's hands and feet through the animator's IK pass. OnAnimatorIK sends the hands
 * to their targets, then places the feet by the current leg mode. Taking a leg up plays that leg's
 * path and switches to StepsWalking, where the feet follow the path objects; SetNormalWalking
 * switches back, and the animation's own floor curves then say how far each foot is lifted. Awake
 * records the starting heights and positions that both modes rely on.
 */
#include "game/characters/ik_manager.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "game/characters/player.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"
#include "game/effects/game_feel.h"

using engine::AvatarIKGoal;

void IKManager::Awake() {
  _animator = gameObject().GetComponent<engine::Animator>();
  _player = gameObject().GetComponentInParent<Player>();
  if (_animator) {
    leftFootTr = _animator->GetBoneTransform(engine::HumanBone::LeftFoot);
    rightFootTr = _animator->GetBoneTransform(engine::HumanBone::RightFoot);
  }
  // World height of the foot in the pose at creation; PlaceFootTarget measures the step height
  // from it.
  if (leftFootTr) startLeftFootYPos = leftFootTr->position().y;
  if (rightFootTr) startRightFootYPos = rightFootTr->position().y;
  if (leftLegPath) leftLegPathStartLocalPos = leftLegPath->transform().localPosition();
  if (rightLegPath) rightLegPathStartLocalPos = rightLegPath->transform().localPosition();
  // Each step sets one completion listener on the path it plays.
  if (leftLegPath) leftLegPath->onComplete.ReserveListeners(1);
  if (rightLegPath) rightLegPath->onComplete.ReserveListeners(1);
}

// Clearing the listeners first keeps an earlier step's action from running again when this one
// completes. Without a path the action is never called, though the callers still change the leg
// mode.
void IKManager::TakeLegUp(engine::PathTween* path, std::function<void()>& onCompleteAction) {
  if (!path) return;
  path->onComplete.RemoveAllListeners();
  if (onCompleteAction) path->onComplete.AddListener(std::move(onCompleteAction));
  path->DORestart();
}

void IKManager::TakeLeftLegUp(std::function<void()> onCompleteAction) {
  TakeLegUp(leftLegPath.get(), onCompleteAction);
  currentLegsIKType_ = LegsIKType::StepsWalking;
}

void IKManager::TakeRightLegUp(std::function<void()> onCompleteAction) {
  TakeLegUp(rightLegPath.get(), onCompleteAction);
  currentLegsIKType_ = LegsIKType::StepsWalking;
}

void IKManager::SetNormalWalking() {
  // Puts the path objects back where they stood at creation, undoing the offset a step left on
  // them.
  if (leftLegPath) leftLegPath->transform().SetLocalPosition(leftLegPathStartLocalPos);
  if (rightLegPath) rightLegPath->transform().SetLocalPosition(rightLegPathStartLocalPos);
  currentLegsIKType_ = LegsIKType::NormalWalking;
}

void IKManager::OnAnimatorIK(int) {
  if (!_animator || !isActive_) return;
  engine::Animator& animator = *_animator;
  if (leftHandTargetTransform) {
    animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, ikWeight_);
    animator.SetIKPosition(AvatarIKGoal::LeftHand, leftHandTargetTransform->position());
    animator.SetIKRotationWeight(AvatarIKGoal::LeftHand, ikWeight_);
    animator.SetIKRotation(AvatarIKGoal::LeftHand, leftHandTargetTransform->rotation());
  }
  if (rightHandTargetTransform) {
    animator.SetIKPositionWeight(AvatarIKGoal::RightHand, ikWeight_);
    animator.SetIKPosition(AvatarIKGoal::RightHand, rightHandTargetTransform->position());
    animator.SetIKRotationWeight(AvatarIKGoal::RightHand, ikWeight_);
    animator.SetIKRotation(AvatarIKGoal::RightHand, rightHandTargetTransform->rotation());
  }
  if (currentLegsIKType_ == LegsIKType::StepsWalking)
    StepsWalking();
  else
    NormalWalking();
}

void IKManager::PlaceFootTarget(engine::Transform& foot, engine::Transform& target, std::int32_t onFloorCurve,
                                float startY, AvatarIKGoal goal) {
  target.SetPosition(foot.position());
  // The curve is 1 for a foot on the floor, so it is inverted into the IK weight: a curve of 0.2
  // gives 0.8, and a planted foot gets 0 and stays with the animation.
  const float lifted = 1.0f - _animator->GetFloat(onFloorCurve);
  // A foot that comes down from the air is planted: a step is heard (and dust thrown) there.
  float& wasLifted = footLifted_[goal == AvatarIKGoal::LeftFoot ? 0 : 1];
  // Fires only on the pass that crosses 0.5 downwards: 0.8 then 0.4 counts as a plant, a following
  // 0.2 does not. The last value is kept per foot, so the two feet do not disturb each other.
  if (wasLifted > 0.5f && lifted <= 0.5f && GameFeel::Instance) GameFeel::Instance->OnFootPlant(foot.position());
  wasLifted = lifted;
  _animator->SetIKPositionWeight(goal, lifted);
  _animator->SetIKRotationWeight(goal, lifted);
  const float stepTop = startY + GameplaySettings::Instance->legsStepHeight;
  // Only a fully lifted foot is raised: with a start height of 0.1 and a step height of 0.3, a
  // foot at 0.25 gets its target at 0.4, while one at 0.5 keeps its own height.
  if (lifted >= 1.0f && target.position().y < stepTop) {
    glm::vec3 p = target.position();
    p.y = stepTop;
    target.SetPosition(p);
  }
}

void IKManager::NormalWalking() {
  if (!leftFootTr || !rightFootTr || !leftLegTargetTransform || !rightLegTargetTransform) return;
  PlaceFootTarget(*leftFootTr, *leftLegTargetTransform, GameManager::HASH_ANIM_LeftLegOnFloor, startLeftFootYPos,
                  AvatarIKGoal::LeftFoot);
  PlaceFootTarget(*rightFootTr, *rightLegTargetTransform, GameManager::HASH_ANIM_RightLegOnFloor, startRightFootYPos,
                  AvatarIKGoal::RightFoot);
  // In the scheme without single steps the feet are placed by IK until an obstacle has turned the
  // walk into the high step, which places them by itself.
  const bool footIK = !GameplaySettings::Instance->singleTapScheme() && _player &&
                      _player->walkAnimationPercent() < 0.5f;
  // The calls above run in either scheme, so foot plants are still noticed when the targets are
  // not handed to the animator.
  if (footIK) {
    _animator->SetIKPosition(AvatarIKGoal::LeftFoot, leftLegTargetTransform->position());
    _animator->SetIKPosition(AvatarIKGoal::RightFoot, rightLegTargetTransform->position());
  }
}

// Both feet are held at full weight, not just the stepping one: the other stays at its own path
// object, wherever that rests.
void IKManager::StepsWalking() {
  for (AvatarIKGoal goal : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
    _animator->SetIKPositionWeight(goal, 1.0f);
    _animator->SetIKRotationWeight(goal, 1.0f);
  }
  if (leftLegPath) _animator->SetIKPosition(AvatarIKGoal::LeftFoot, leftLegPath->transform().position());
  if (rightLegPath) _animator->SetIKPosition(AvatarIKGoal::RightFoot, rightLegPath->transform().position());
}

BEDLAM_REGISTER_COMPONENT(IKManager);
