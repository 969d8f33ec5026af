/*
 * Turns the sounds, the music and the vibration on or off. The three public functions pass small
 * lambdas to one shared template, which changes the record, applies the new state to the audio
 * manager or the haptics, saves and logs, in that order.
 */
#include "game/core/sound_switch.h"

#include "engine/core/log.h"
#include "engine/platform/haptics.h"
#include "game/core/audio_manager.h"
#include "game/core/game_manager.h"

namespace {
// Flips one switch of the saves, applies it at once and writes the save file; `on` reads the
// switch's new state from the saves.
template <class Flip, class On, class Apply>
bool Switch(Flip flip, On on, Apply apply, const char* onText, const char* offText) {
  // Without a record nothing is flipped, applied or saved, and the caller gets false, just as for
  // a switch turned off.
  if (!GameManager::playerSavesData) return false;
  PlayerSavesData& saves = *GameManager::playerSavesData;
  flip(saves);
  // Read through `on` because two switches are stored inverted: MusicOff going from false to true
  // gives nowOn = false.
  const bool nowOn = on(saves);
  apply(nowOn);
  GameManager::SavePlayer();
  engine::Log::Info(nowOn ? onText : offText);
  return nowOn;
}
}  // namespace

bool SwitchSounds() {
  return Switch([](PlayerSavesData& s) { s.AudioOn = !s.AudioOn; }, [](const PlayerSavesData& s) { return s.AudioOn; },
                [](bool on) {
                  if (AudioManager* audio = AudioManager::Active()) audio->SetSoundsOn(on);
                },
                "sound on", "sound off");
}

bool SwitchMusic() {
  return Switch([](PlayerSavesData& s) { s.MusicOff = !s.MusicOff; },
                [](const PlayerSavesData& s) { return !s.MusicOff; },
                [](bool on) {
                  if (AudioManager* audio = AudioManager::Active()) audio->SetMusicOn(on);
                },
                "music on", "music off");
}

bool SwitchHaptics() {
  return Switch([](PlayerSavesData& s) { s.HapticsOff = !s.HapticsOff; },
                [](const PlayerSavesData& s) { return !s.HapticsOff; }, [](bool on) { engine::Haptics::SetActive(on); },
                "vibration on", "vibration off");
}
