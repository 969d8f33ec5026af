/*
 * Plays the game's effects, loops and game-over sound through the engine's mixer. The effect
 * operations go through Play, which tests the sound switch and the clip in one place, while the
 * game-over sound loads its file by path. The loops depend on both switches, so each setter ends
 * in ApplyLoops; code that writes the switch fields directly has to call it too.
 */
#include "game/core/audio_manager.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/audio_mixer.h"
#include "engine/content/json_asset.h"
#include "engine/core/log.h"
#include "game/core/game_context.h"

// The pointer is borrowed: the context's shared ownership keeps the asset alive, so do not hold it
// past the scene.
AudioManager* AudioManager::Active() {
  GameContext* context = GameContext::Current();
  return context ? context->audio.get() : nullptr;
}

void AudioManager::Play(const engine::AssetRef<engine::AudioClip>& clip, float volume, float pitch) const {
  if (!SoundsON || !clip) return;
  engine::AudioMixer::Play(clip.shared(), volume, pitch);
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
// Eight feet land many times a second: each step is quiet.
void AudioManager::PlayStep(const glm::vec3&, float pitch) const { Play(step, 0.25f, pitch); }
void AudioManager::PlayCarPassing(const glm::vec3&) const { Play(carPass, 0.5f); }
void AudioManager::PlayCarHit(const glm::vec3&) const { Play(carHit); }
void AudioManager::PlaySplash(const glm::vec3&) const { Play(splash); }
void AudioManager::PlayCoinsCounting() const { Play(coins, 0.7f); }
void AudioManager::PlayLaugh(const glm::vec3&) const { Play(laugh, 0.8f); }
void AudioManager::PlayFright(const glm::vec3&) const { Play(fright, 0.8f); }
void AudioManager::PlayLevelEnd(bool win) const { Play(win ? levelWon : levelLost, 0.8f); }

void AudioManager::PlayWhoosh(const glm::vec3&) const { Play(whoosh, 0.8f); }
// A gauge of 0.5 gives 1.5; the clamp holds a gauge of 1.3 at pitch 2.
float AudioManager::GaugeTickPitch(float gauge) { return 1.0f + std::clamp(gauge, 0.0f, 1.0f); }
void AudioManager::PlayGaugeTick(float gauge) const { Play(gaugeTick, 0.6f, GaugeTickPitch(gauge)); }
void AudioManager::PlaySnore(const glm::vec3&) const { Play(snore, 0.45f); }

void AudioManager::ApplyLoops() const {
  const bool on = SoundsON && MusicON;
  engine::AudioMixer::SetLoop(engine::AudioMixer::kMusic, on ? music.shared() : nullptr, 0.22f);
  engine::AudioMixer::SetLoop(engine::AudioMixer::kAmbience, on ? ambience.shared() : nullptr, 0.3f);
}

void AudioManager::SetSoundsOn(bool on) {
  SoundsON = on;
  // This cuts effects already playing, which ApplyLoops does not reach. Turning sounds on again
  // restarts the loops if MusicON is set.
  if (!on) engine::AudioMixer::StopAll();
  ApplyLoops();
}

void AudioManager::SetMusicOn(bool on) {
  MusicON = on;
  ApplyLoops();
}

// On an error gameOver keeps its former value; only null clears it.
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
  // With the error code, a failing file lookup counts as a missing file instead of throwing.
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(engine::Content::FullPath(path), ec)) {
    ctx.ErrorText("the path of an existing sound file, or null", "\"" + path + "\"");
    return false;
  }
  self.gameOver = path;
  return true;
}

BEDLAM_REGISTER_JSON_ASSET(AudioManager);
