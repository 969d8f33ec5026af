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
  // The music and the ambience, a switch of their own beside the effects' one (the saves'
  // MusicOff, copied at every level start). They play only while SoundsON is set too.
  bool MusicON = true;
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
  engine::AssetRef<engine::AudioClip> whoosh;
  engine::AssetRef<engine::AudioClip> gaugeTick;
  engine::AssetRef<engine::AudioClip> snore;
  // Loops.
  engine::AssetRef<engine::AudioClip> music;
  engine::AssetRef<engine::AudioClip> ambience;

  static AudioManager* Active();

  // Plays gameOver once at a world point when SoundsON is set and gameOver is set. No code of
  // the game calls it.
  void GameOverSound(const glm::vec3& position) const;

  void PlayButtonPress() const;
  // `pitch` varies each foot's step a little.
  void PlayStep(const glm::vec3& position, float pitch = 1.0f) const;
  void PlayCarPassing(const glm::vec3& position) const;
  void PlayCarHit(const glm::vec3& position) const;
  void PlaySplash(const glm::vec3& position) const;
  void PlayCoinsCounting() const;
  void PlayLaugh(const glm::vec3& position) const;
  void PlayFright(const glm::vec3& position) const;
  void PlayLevelEnd(bool win) const;
  void PlayWhoosh(const glm::vec3& position) const;
  // A tap on the finish gauge: the tick's pitch rises with the gauge (0..1) from 1 to 2.
  void PlayGaugeTick(float gauge) const;
  void PlaySnore(const glm::vec3& position) const;
  static float GaugeTickPitch(float gauge);

  // Starts the music and the ambience loops, or stops them, as the two switches say.
  void ApplyLoops() const;
  // The music switch: the loops stop or start at once.
  void SetMusicOn(bool on);

  // The sound switch (the M key): silences what plays at once when turned off.
  void SetSoundsOn(bool on);

  template <class Table>
  static void Fields(Table& t) {
    t.Field("SoundsON", &AudioManager::SoundsON).Meaning("whether sounds play; the player's save sets it at start");
    t.Custom("gameOver", &AudioManager::ReadGameOver).Meaning("the game-over sound; may be empty");
    t.Field("buttonPress", &AudioManager::buttonPress).Meaning("the sound of a button press; may be empty");
    t.Field("step", &AudioManager::step).Meaning("the sound of a carrier's step; may be empty");
    t.Field("carPass", &AudioManager::carPass).Meaning("the sound of a car passing; may be empty");
    t.Field("carHit", &AudioManager::carHit).Meaning("the sound of a car hitting a carrier; may be empty");
    t.Field("splash", &AudioManager::splash).Meaning("the sound of the victim landing in water; may be empty");
    t.Field("coins", &AudioManager::coins).Meaning("the sound of the reward counting up; may be empty");
    t.Field("laugh", &AudioManager::laugh).Meaning("the spectators' laugh; may be empty");
    t.Field("fright", &AudioManager::fright).Meaning("the spectators' fright at the angry victim; may be empty");
    t.Field("levelWon", &AudioManager::levelWon).Meaning("the sound of a won level; may be empty");
    t.Field("levelLost", &AudioManager::levelLost).Meaning("the sound of a lost level; may be empty");
    t.Field("whoosh", &AudioManager::whoosh).Meaning("the sound of the throw; may be empty");
    t.Field("gaugeTick", &AudioManager::gaugeTick).Meaning("the sound of a gauge tap; may be empty");
    t.Field("snore", &AudioManager::snore).Meaning("the sleeping victim's snore; may be empty");
    t.Field("music", &AudioManager::music).Meaning("the music, looped");
    t.Field("ambience", &AudioManager::ambience).Meaning("the background ambience, looped");
  }

 private:
  static bool ReadGameOver(AudioManager& self, const engine::json& j, engine::ReadContext& ctx);
  void Play(const engine::AssetRef<engine::AudioClip>& clip, float volume = 1.0f, float pitch = 1.0f) const;
};
