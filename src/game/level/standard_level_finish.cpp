// The finish of a standard level: once the carriers rest behind the finish line, the victim is
// jointed to the bed, the carriers shake it with the gauge that taps raise, swing it and throw
// the victim; where the victim's hips land decides the outcome.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "game/characters/player.h"
#include "game/characters/stratcher.h"
#include "game/victim/victim.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"
#include "game/effects/game_feel.h"
#include "game/level/standard_level_logic.h"
#include "game/ui/ui_gameplay_screen.h"

bool StandardLevelLogic::AllPlayersStopped() const {
  for (const auto& player : players()) {
    if (!player || !player->stabilazer) continue;
    if (glm::length(player->stabilazer->velocity()) >= 0.1f) return false;
  }
  return true;
}

engine::Sequence StandardLevelLogic::_WaitUntilPlayersStop() {
  co_await engine::Wait(1.0);
  while (!AllPlayersStopped()) co_await engine::NextStep();
  if (_victim()) _victim()->CreateJointToBed();
  for (auto& player : players())
    if (player) player->RelaxHands();
  for (auto& player : players())
    if (player) player->PlayBedShakeAnimation();
  if (auto* screen = GameplayScreen()) screen->TurnOnFinishShkala();
  engine::Sequences::Start(_FinishShkala(), engine::SequenceStep::Frame, &gameObject());
  if (GameManager::Instance) GameManager::Instance->currentControlState = GameManager::ControlState::TapOn;
}

engine::Sequence StandardLevelLogic::_FinishShkala() {
  const GameplaySettings& settings = *GameplaySettings::Instance;
  float t = 0.0f;
  while (t < settings.finishShkalaTime && finishShkalaPercent_ < 1.0f) {
    if (auto* screen = GameplayScreen()) screen->SetFinishindicatorPercent(finishShkalaPercent_);
    for (auto& player : players())
      if (player) player->SetFinishGauge(finishShkalaPercent_);
    const float dt = engine::Time::deltaTime();
    t += dt;
    finishShkalaPercent_ = std::clamp(finishShkalaPercent_ - settings.finishShkalaDecreaseSpeed * dt, 0.0f, 1.0f);
    co_await engine::NextStep();
  }
  if (auto* screen = GameplayScreen()) screen->TurnOffFinishShkala();
  for (auto& player : players())
    if (player) {
      player->SetFinishGauge(finishShkalaPercent_);
      player->PlayerCanThrowVictim([this] { ThrowVictim(); });
    }
}

engine::Sequence StandardLevelLogic::_IncreaseFinishIndicator() {
  const GameplaySettings& settings = *GameplaySettings::Instance;
  float t = 0.0f;
  while (t < settings.finishShkalaIncreaseTime) {
    // The last step counts only the part of it that is left: every tap adds exactly
    // finishShkalaIncreaseSpeed x finishShkalaIncreaseTime, whatever the step's length.
    const float dt = std::min(engine::Time::deltaTime(), settings.finishShkalaIncreaseTime - t);
    t += dt;
    finishShkalaPercent_ = std::clamp(finishShkalaPercent_ + settings.finishShkalaIncreaseSpeed * dt, 0.0f, 1.0f);
    co_await engine::NextStep();
  }
}

void StandardLevelLogic::OnFinishGaugePress() {
  if (GameManager::Instance && GameManager::Instance->currentControlState == GameManager::ControlState::TapOn) {
    engine::Sequences::Start(_IncreaseFinishIndicator(), engine::SequenceStep::Frame, &gameObject());
    if (GameFeel::Instance) GameFeel::Instance->OnGaugeTap(finishShkalaPercent_);
    if (auto* screen = GameplayScreen()) screen->PopFinishShkala();
  }
}

void StandardLevelLogic::ThrowVictim() {
  if (victimWasThrown_) return;
  victimWasThrown_ = true;
  SetPhase(CameraState::VictimWasThrown);
  if (_stratcher()) _stratcher()->DestroyHandsJoints();
  if (_victim()) _victim()->ThrowVictim();
  if (GameFeel::Instance) GameFeel::Instance->OnThrow();
  engine::Tweens::DelayedCall(0.7f, [this] {
    for (auto& player : players())
      if (player) player->BedWasThrown();
  }, engine::TweenStep::Fixed).SetLink(gameObject());
  EndLevel(FinishCause::Throw, 2.0f, Outcome::WaterDecides);
  GiveCameraToPivot();
}

void StandardLevelLogic::VictimCollidedWithGround() {
  if (victimCollidedWithGround_) return;
  victimCollidedWithGround_ = true;
  if (_victim()) _victim()->StandUpVictim();
  if (auto* screen = GameplayScreen()) screen->DisableGameplayButton();
  if (!victimWasThrown_) GameplayButtonDown();
  GameplayButtonUp();
  EndLevel(FinishCause::VictimFell, 1.0f, Outcome::WaterDecides);
}

void StandardLevelLogic::VictimCollidedWithWater() {
  if (victimCollidedWithWater_) return;
  victimCollidedWithWater_ = true;
  SetVictimTouchedWater();
  engine::Tweens::DelayedCall(1.0f, [this] { SetPhase(CameraState::VictimEnteredWater); }, engine::TweenStep::Fixed)
      .SetLink(gameObject());
  if (_victim()) _victim()->OnWaterEnter();
  if (!victimWasThrown_) {
    // Fallen from the bed into water before the throw: the run is over, as after a fall onto the
    // ground (after a throw, the throw's own call decides).
    if (auto* screen = GameplayScreen()) screen->DisableGameplayButton();
    GameplayButtonDown();
  }
  GameplayButtonUp();
  EndLevel(FinishCause::VictimInWater, 1.0f, Outcome::WaterDecides);
}
