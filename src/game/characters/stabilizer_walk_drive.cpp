/*
 * Turns the pace of the walk animation into movement of the stabiliser. WalkGroundSpeed gives the
 * wanted speed, and FixedUpdate lets speed_, which carries over between steps, chase it before
 * moving the body.
 */
#include "game/characters/stabilizer_walk_drive.h"

#include <algorithm>

#include "engine/core/hash.h"
#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

void StabilizerWalkDrive::Awake() {
  body_ = gameObject().GetComponent<engine::Rigidbody>();
  // Hashed once here; changing either name later has no effect.
  walkStateHash_ = engine::AnimatorHash(walkState);
  speedParameterHash_ = engine::AnimatorHash(speedParameter);
}

float StabilizerWalkDrive::WalkGroundSpeed() const {
  if (!walkAnimator || !walkAnimator->isActiveAndEnabled()) return 0.0f;
  const engine::Animator& animator = *walkAnimator;
  // Walking while the walk state plays or is being faded into, not while it fades out.
  const bool walking = animator.IsInTransition(0)
                           ? animator.GetNextAnimatorStateInfo(0).shortNameHash == walkStateHash_
                           : animator.GetCurrentAnimatorStateInfo(0).shortNameHash == walkStateHash_;
  if (!walking) return 0.0f;
  return groundSpeed * std::max(0.0f, animator.GetFloat(speedParameterHash_)) * animator.speed;
}

void StabilizerWalkDrive::FixedUpdate() {
  if (!body_ || !body_->simulated()) return;
  const float dt = engine::Time::fixedDeltaTime();
  const float wanted = WalkGroundSpeed();
  // The min and max stop the speed at the wanted value instead of overshooting it.
  if (wanted > speed_)
    speed_ = std::min(wanted, speed_ + acceleration * dt);
  else
    speed_ = std::max(wanted, speed_ - friction * dt);
  // Dividing keeps the speed from turning negative however high the drag. At drag 20 and a step of
  // 0.02 s it is divided by 1.4 each step.
  speed_ /= 1.0f + body_->drag() * dt;
  if (speed_ < 1e-4f) {
    speed_ = 0.0f;
    return;
  }
  // Flattened and normalised, so a tilted stabiliser neither climbs nor slows down.
  glm::vec3 forward = body_->transform().forward();
  forward.y = 0.0f;
  if (glm::dot(forward, forward) < 1e-6f) return;
  body_->MovePosition(body_->position() + glm::normalize(forward) * speed_ * dt);
}

BEDLAM_REGISTER_COMPONENT(StabilizerWalkDrive);
