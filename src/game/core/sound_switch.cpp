#include "game/core/sound_switch.h"

#include "engine/core/log.h"
#include "game/core/audio_manager.h"
#include "game/core/game_manager.h"

bool SwitchSounds() {
  if (!GameManager::playerSavesData) return false;
  PlayerSavesData& saves = *GameManager::playerSavesData;
  saves.AudioOn = !saves.AudioOn;
  if (AudioManager* audio = AudioManager::Active()) audio->SetSoundsOn(saves.AudioOn);
  GameManager::SavePlayer();
  engine::Log::Info(saves.AudioOn ? "sound on" : "sound off");
  return saves.AudioOn;
}
