#include "game/level/splash_party_level_logic.h"

#include <algorithm>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "game/core/game_manager.h"
#include "game/effects/particles_pool_system.h"
#include "game/ui/ui_manager.h"

namespace {
bool LevelIsFinished() {
  return GameManager::Instance && GameManager::Instance->currentLevelProperties().levelIsFinished;
}

// From the last tap counted to the finish screen: the last splash lands, the gauge stays in view.
constexpr float kFinishDelaySeconds = 1.0f;
}  // namespace

void SplashPartyLevelLogic::Start() {
  // The launch screen shows no start button on a bonus level: the level takes the launch tap's
  // road itself, which hides the launch screen, shows the gameplay screen and starts the party.
  engine::Tweens::DelayedCall(
      startDelay, [] { if (UIManager::Instance) UIManager::Instance->StartGameplayButtonPressed(); },
      engine::TweenStep::Fixed)
      .SetLink(gameObject());
}

void SplashPartyLevelLogic::PlayerSkippedMainMenu() {
  BonusLevelLogic::PlayerSkippedMainMenu();
  if (partyIsRunning_ || partyIsOver_) return;
  partyIsRunning_ = true;
  if (UIManager::Instance) {
    UIManager::Instance->TurnOnFinishShkala();
    UIManager::Instance->SetFinishindicatorPercent(0.0f);
  }
}

void SplashPartyLevelLogic::GameplayButtonDown() {
  if (!partyIsRunning_) return;
  ++taps_;
  gauge_ = std::min(1.0f, gauge_ + tapIncrease);
  if (UIManager::Instance) UIManager::Instance->SetFinishindicatorPercent(gauge_);
  if (!splashPoints.empty()) {
    const engine::Ref<engine::Transform>& point = splashPoints[nextSplash_ % splashPoints.size()];
    ++nextSplash_;
    if (point && splashFX) ParticlesPoolSystem::CreateParticles(splashFX, point->position());
  }
}

void SplashPartyLevelLogic::FixedUpdate() {
  if (!partyIsRunning_) return;
  if (LevelIsFinished()) {  // ended some other way: the party stops and earns nothing more
    partyIsRunning_ = false;
    partyIsOver_ = true;
    return;
  }
  const float dt = engine::Time::fixedDeltaTime();
  const float step = std::min(dt, partySeconds - elapsed_);
  elapsed_ += dt;
  gaugeSeconds_ += gauge_ * std::max(step, 0.0f);
  gauge_ = std::max(0.0f, gauge_ - gaugeDecreaseSpeed * dt);
  if (UIManager::Instance) {
    UIManager::Instance->SetFinishindicatorPercent(gauge_);
    UIManager::Instance->ProgressBarUI(std::min(1.0f, elapsed_ / partySeconds));
  }
  if (elapsed_ + 1e-5f >= partySeconds) EndParty();
}

void SplashPartyLevelLogic::EndParty() {
  partyIsRunning_ = false;
  partyIsOver_ = true;
  reward_ = int(std::lround(float(maxReward) * std::clamp(averageGauge(), 0.0f, 1.0f)));
  if (UIManager::Instance) {
    UIManager::Instance->DisableGameplayButton();
    UIManager::Instance->AddEarnedCurrency(reward_);
  }
  engine::Log::Info("splash party: " + std::to_string(taps_) + " taps, average gauge " +
                    std::to_string(averageGauge()) + ", reward " + std::to_string(reward_));
  // A bonus level counts as done whatever the outcome says.
  EndLevel(FinishCause::PartyOver, kFinishDelaySeconds, Outcome::Win);
}

BEDLAM_REGISTER_COMPONENT(SplashPartyLevelLogic);
