#include "game/core/audio_manager.h"

#include <filesystem>

#include "engine/content/json_asset.h"

void AudioManager::GameOverSound(const glm::vec3& /*position*/) const {
  if (!SoundsON || gameOver.empty()) return;
  // The engine has no audio output: this is where the clip would be played at the position.
}

bool AudioManager::ReadGameOver(AudioManager& self, const engine::json& j, engine::ReadContext& ctx) {
  if (j.is_null()) {
    self.gameOver.clear();
    return true;
  }
  if (!j.is_string()) {
    ctx.Error("the content path of a sound, or null", j);
    return false;
  }
  const std::string path = j.get<std::string>();
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(engine::Content::FullPath(path), ec)) {
    ctx.ErrorText("the path of an existing sound file, or null", "\"" + path + "\"");
    return false;
  }
  self.gameOver = path;
  return true;
}

BEDLAM_REGISTER_JSON_ASSET(AudioManager);
