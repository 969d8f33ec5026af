#include "game/characters/player.h"

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/tween/tweens.h"
#include "game/characters/active_ragdoll_behaviour.h"
#include "game/characters/ik_manager.h"
#include "game/characters/stratcher.h"
#include "game/core/audio_manager.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"
#include "game/effects/game_feel.h"
#include "game/level/level_logic.h"

bool Player::ReadRaycastBoxSize(Player& player, const engine::json& j, engine::ReadContext& ctx) {
  glm::vec3 size{0.0f};
  if (!engine::ReadValue(j, size, ctx)) return false;
  if (size.x < 0.0f || size.y < 0.0f || size.z < 0.0f) {
    ctx.Error("half extents of at least 0", j);
    return false;
  }
  player.raycastBoxSize = size;
  return true;
}

void Player::Awake() {
  animCharAnimator = gameObject().GetComponentInChildren<engine::Animator>();
  _ikManager = gameObject().GetComponentInChildren<IKManager>();
  _activeRagdollBehaviour = gameObject().GetComponentInChildren<ActiveRagdollBehaviour>();
  stepCompleteAction = [this] { StepCompleteAction(); };
}

// Both schemes return the legs to normal walking when the walk starts: a run opens with a step,
// and legs left pinned to the step's end would glide instead of walking (and the obstacle probe,
// which only acts in normal walking, would never lift them).
void Player::StartWalk() {
  if (_ikManager) _ikManager->SetNormalWalking();
  if (animCharAnimator) animCharAnimator->SetBool(GameManager::HASH_ANIM_Walk, true);
  walkAnimationIsOn = true;
}

void Player::StopWalk() {
  if (!walkAnimationIsOn) return;
  if (animCharAnimator) animCharAnimator->SetBool(GameManager::HASH_ANIM_Walk, false);
  walkAnimationIsOn = false;
  SetNormalWalk();
}

void Player::SetNormalWalk() {
  if (GameplaySettings::Instance->singleTapScheme() && _ikManager) _ikManager->SetNormalWalking();
}

void Player::SetWalkAnimationSpeed(float amount) {
  if (animCharAnimator) animCharAnimator->SetFloat(GameManager::HASH_ANIM_WalkSpeed, amount);
  if (amount <= GameplaySettings::Instance->speedMinMax.x) StopWalk();
}

void Player::TweenStabilizerDrag(float target) {
  if (!stabilazer) return;
  engine::Rigidbody* body = stabilazer.get();
  stabilazerDragTween = engine::Tweens::To([body] { return body->drag(); }, [body](float v) { body->SetDrag(v); },
                                           target, 1.0f)
                            .SetEase(engine::Ease::Linear)
                            .SetUpdate(engine::TweenStep::Fixed)
                            .SetTarget(*body);
}

void Player::GameplayButtonDown() {
  stabilazerDragTween.Kill();
  TweenStabilizerDrag(0.0f);
}

void Player::GameplayButtonUp() {
  stabilazerDragTween.Kill();
  // Over ice the drag stays where the killed tween left it: the carrier slides on.
  if (!OverIce()) TweenStabilizerDrag(20.0f);
}

void Player::DragStab() {
  stabilazerDragTween.Kill();
  TweenStabilizerDrag(20.0f);
}

bool Player::OverIce() {
  if (!ragdollHips) return false;
  const int hits = engine::Physics::RaycastNonAlloc(ragdollHips->position(), glm::vec3(0.0f, -1.0f, 0.0f),
                                                    raycastResults, 5.0f, raycastIceMask);
  return hits > 0;
}

void Player::RelaxHands() {
  for (auto& collider : collidersToTriggers)
    if (collider) collider->SetTrigger(true);
}

void Player::FixedUpdate() { ObstacleProbe(); }

void Player::ObstacleProbe() {
  if (GameplaySettings::Instance->singleTapScheme() || !ragdollHips) return;
  const int count = engine::Physics::OverlapBoxNonAlloc(ragdollHips->position() + raycastBoxOffset, raycastBoxSize,
                                                        raycastColliders, glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                                        raycastPropsMask);
  float target = 0.0f;
  if (count > 0) target = GameplaySettings::Instance->walkAnimationCurve.Evaluate(GetHighestObstacle(count));
  const float maxChange = engine::Time::fixedDeltaTime();
  walkAnimationPercent_ += std::clamp(target - walkAnimationPercent_, -maxChange, maxChange);
  if (animCharAnimator) animCharAnimator->SetFloat(GameManager::HASH_ANIM_WalkAnimation, walkAnimationPercent_);
}

float Player::GetHighestObstacle(int hitsCount) const {
  float highest = -1000.0f;
  for (int i = 0; i < hitsCount && i < int(raycastColliders.size()); ++i)
    if (raycastColliders[std::size_t(i)]) highest = std::max(highest, raycastColliders[std::size_t(i)]->bounds().max().y);
  return highest;
}

void Player::SingleTap(std::function<void()> _completeAction) {
  completeStepAction = std::move(_completeAction);
  StopWalk();
  if (_ikManager) {
    if (currentUpLegType == UpLegType::Right) {
      _ikManager->TakeRightLegUp(stepCompleteAction);
      currentUpLegType = UpLegType::Left;
    } else {
      _ikManager->TakeLeftLegUp(stepCompleteAction);
      currentUpLegType = UpLegType::Right;
    }
  }
  if (!stabilazerExtraMoving.running())
    stabilazerExtraMoving = engine::Sequences::Start(_StabExtraMove(), engine::SequenceStep::Fixed, &gameObject());
}

void Player::StepCompleteAction() {
  if (!completeStepAction) return;
  // Cleared before the call: the callback may start a new step that sets a new one.
  std::function<void()> action = std::move(completeStepAction);
  completeStepAction = nullptr;
  action();
}

engine::Sequence Player::_StabExtraMove() {
  // Every move belongs to a fixed step: a tap between steps pushes from the next one on (a move
  // asked for outside a step would be replaced by the first move of that step).
  if (!engine::Time::inFixedStep()) co_await engine::NextStep();
  float time = 0.0f;
  const GameplaySettings& settings = *GameplaySettings::Instance;
  while (time < settings.ragdollStepTime) {
    const float dt = engine::Time::fixedDeltaTime();
    time += dt;
    if (stabilazer) {
      engine::Rigidbody& body = *stabilazer;
      body.MovePosition(body.position() + body.transform().forward() * settings.ragdollStepForce * dt);
    }
    co_await engine::NextStep();
  }
}

void Player::CarCollision() {
  if (!stabilazerJoint) return;  // only the first hit counts
  engine::DestroyJoint(*stabilazerJoint);  // the body falls free in the very next step
  if (_activeRagdollBehaviour) _activeRagdollBehaviour->CarCollision();
  if (auto* audio = AudioManager::Active()) audio->PlayCarHit(ragdollHips ? ragdollHips->position() : transform().position());
  if (GameFeel::Instance) GameFeel::Instance->OnCarHit(ragdollHips ? ragdollHips->position() : transform().position());
  if (LevelLogic::Instance) LevelLogic::Instance->PlayerHitByCar(*this);
}

BEDLAM_REGISTER_COMPONENT(Player);
