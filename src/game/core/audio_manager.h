#pragma once
// The sound settings asset: whether sounds play, and the game-over sound.
//
// The game has no sound output yet, so nothing is ever heard: GameOverSound is the one place
// where the game-over sound would be played, and it does nothing.
#include <string>

#include <glm/glm.hpp>

#include "engine/content/fields.h"

class AudioManager {
 public:
  // Copied from the player's saves (AudioOn) at every level start.
  bool SoundsON = true;
  // Content path of the game-over sound; empty when there is none. Content naming a file that
  // does not exist is an error at load.
  std::string gameOver;

  // Would play gameOver once at a world point when SoundsON is set and gameOver is set. No
  // sound system exists, so it plays nothing; no code of the game calls it.
  void GameOverSound(const glm::vec3& position) const;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("SoundsON", &AudioManager::SoundsON);
    t.Custom("gameOver", &AudioManager::ReadGameOver);
  }

 private:
  static bool ReadGameOver(AudioManager& self, const engine::json& j, engine::ReadContext& ctx);
};
