/*
 * Plays the fright on the carrier's ragdoll, with its sound, then passes it on to the level's
 * spectators; without a level only the carrier reacts.
 */
#include "game/characters/player.h"
#include "game/characters/spectator.h"
#include "game/core/audio_manager.h"
#include "game/core/game_manager.h"
#include "game/level/level_logic.h"

void Player::EnableFearAnimation() {
  if (ragdollCharAnimator) ragdollCharAnimator->SetTrigger(GameManager::HASH_ANIM_Fear);
  if (auto* audio = AudioManager::Active()) audio->PlayFright(transform().position());
  if (!LevelLogic::Instance) return;
  for (const auto& spectator : LevelLogic::Instance->spectators())
    if (spectator) spectator->PlayFearAnim();
}
