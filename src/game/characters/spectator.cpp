/*
 * Turns requests for a laugh or a fright into triggers on the animator found in Awake; the fright
 * fires at once, the laugh from a delayed sequence.
 */
#include "game/characters/spectator.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "game/core/game_manager.h"

void Spectator::Awake() { _animator = gameObject().GetComponent<engine::Animator>(); }

void Spectator::PlayLaughAnim() {
  if (laughPlayed) return;
  // Set before the wait, so a request made during it is dropped too.
  laughPlayed = true;
  engine::StartSequence(*this, _LaughAnim(), engine::SequenceStep::Frame);
}

engine::Sequence Spectator::_LaughAnim() {
  co_await engine::Wait(engine::Random::Range(0.0f, 1.0f));
  if (_animator) _animator->SetTrigger(GameManager::HASH_ANIM_Laugh);
}

void Spectator::PlayFearAnim() {
  if (_animator) _animator->SetTrigger(GameManager::HASH_ANIM_Fear);
}

BEDLAM_REGISTER_COMPONENT(Spectator);
