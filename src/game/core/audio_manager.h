#pragma once
// The sound settings asset: whether sounds play, the game-over sound, and the game's effects.
//
// The effects play through the engine's mixer (heard in window mode; headless runs open no audio
// device). Every operation does nothing while SoundsON is off or its clip is unset. Sounds are
// not placed in space: the positions the operations take are kept for a later stereo or 3D mix.
// The game's moments call the operations; AudioManager::Active() is the asset of the running
// scene's game manager, or null.
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/content/assets.h"
#include "engine/content/fields.h"

class AudioManager {
 public:
  // Copied from the player's saves (AudioOn) at every level start.
  bool SoundsON = true;
  // Content path of the game-over sound; empty when there is none. Content naming a file that
  // does not exist is an error at load.
  std::string gameOver;
  // The effects (Ogg Vorbis files made by scripts/make_sounds.py); each may be unset.
  engine::AssetRef<engine::AudioClip> buttonPress;
  engine::AssetRef<engine::AudioClip> step;
  engine::AssetRef<engine::AudioClip> carPass;
  engine::AssetRef<engine::AudioClip> carHit;
  engine::AssetRef<engine::AudioClip> splash;
  engine::AssetRef<engine::AudioClip> coins;
  engine::AssetRef<engine::AudioClip> laugh;
  engine::AssetRef<engine::AudioClip> fright;
  engine::AssetRef<engine::AudioClip> levelWon;
  engine::AssetRef<engine::AudioClip> levelLost;

  static AudioManager* Active();

  // Plays gameOver once at a world point when SoundsON is set and gameOver is set. No code of
  // the game calls it.
  void GameOverSound(const glm::vec3& position) const;

  void PlayButtonPress() const;
  void PlayStep(const glm::vec3& position) const;
  void PlayCarPassing(const glm::vec3& position) const;
  void PlayCarHit(const glm::vec3& position) const;
  void PlaySplash(const glm::vec3& position) const;
  void PlayCoinsCounting() const;
  void PlayLaugh(const glm::vec3& position) const;
  void PlayFright(const glm::vec3& position) const;
  void PlayLevelEnd(bool win) const;

  // The sound switch (the M key): silences what plays at once when turned off.
  void SetSoundsOn(bool on);

  template <class Table>
  static void Fields(Table& t) {
    t.Field("SoundsON", &AudioManager::SoundsON);
    t.Custom("gameOver", &AudioManager::ReadGameOver);
    t.Field("buttonPress", &AudioManager::buttonPress);
    t.Field("step", &AudioManager::step);
    t.Field("carPass", &AudioManager::carPass);
    t.Field("carHit", &AudioManager::carHit);
    t.Field("splash", &AudioManager::splash);
    t.Field("coins", &AudioManager::coins);
    t.Field("laugh", &AudioManager::laugh);
    t.Field("fright", &AudioManager::fright);
    t.Field("levelWon", &AudioManager::levelWon);
    t.Field("levelLost", &AudioManager::levelLost);
  }

 private:
  static bool ReadGameOver(AudioManager& self, const engine::json& j, engine::ReadContext& ctx);
  void Play(const engine::AssetRef<engine::AudioClip>& clip, float volume = 1.0f) const;
};
