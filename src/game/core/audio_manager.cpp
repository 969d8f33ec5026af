#include "game/core/audio_manager.h"

#include <filesystem>

#include "engine/audio/audio_mixer.h"
#include "engine/content/json_asset.h"
#include "engine/core/log.h"
#include "game/core/game_manager.h"

AudioManager* AudioManager::Active() {
  return GameManager::Instance ? GameManager::Instance->audioManager() : nullptr;
}

void AudioManager::Play(const engine::AssetRef<engine::AudioClip>& clip, float volume) const {
  if (!SoundsON || !clip) return;
  engine::AudioMixer::Play(clip.shared(), volume);
}

void AudioManager::GameOverSound(const glm::vec3& /*position*/) const {
  if (!SoundsON || gameOver.empty()) return;
  // The path was checked at load; the file itself is read the first time it plays.
  std::vector<engine::ContentError> errors;
  engine::ReadContext ctx(errors, gameOver);
  auto clip = engine::Assets::Load<engine::AudioClip>(gameOver, ctx);
  if (!clip) {
    for (const auto& e : errors) engine::Log::Warning("the game-over sound cannot play: " + e.Message());
    return;
  }
  engine::AudioMixer::Play(clip);
}

void AudioManager::PlayButtonPress() const { Play(buttonPress, 0.6f); }
void AudioManager::PlayStep(const glm::vec3&) const { Play(step, 0.5f); }
void AudioManager::PlayCarPassing(const glm::vec3&) const { Play(carPass, 0.5f); }
void AudioManager::PlayCarHit(const glm::vec3&) const { Play(carHit); }
void AudioManager::PlaySplash(const glm::vec3&) const { Play(splash); }
void AudioManager::PlayCoinsCounting() const { Play(coins, 0.7f); }
void AudioManager::PlayLaugh(const glm::vec3&) const { Play(laugh, 0.8f); }
void AudioManager::PlayFright(const glm::vec3&) const { Play(fright, 0.8f); }
void AudioManager::PlayLevelEnd(bool win) const { Play(win ? levelWon : levelLost, 0.8f); }

void AudioManager::SetSoundsOn(bool on) {
  SoundsON = on;
  if (!on) engine::AudioMixer::StopAll();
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
