// The finish of a standard level: once the carriers rest behind the finish line, the gauge runs
// and taps raise it.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/characters/player.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"
#include "game/level/standard_level_logic.h"
#include "game/ui/ui_gameplay_screen.h"
#include "game/ui/ui_manager.h"

namespace {
UI_GameplayScreen* GameplayScreen() {
  return UIManager::Instance ? UIManager::Instance->ui_GameplayScreen.get() : nullptr;
}
}  // namespace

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
  for (auto& player : players())
    if (player) player->RelaxHands();
  if (auto* screen = GameplayScreen()) screen->TurnOnFinishShkala();
  engine::Sequences::Start(_FinishShkala(), engine::SequenceStep::Frame, &gameObject());
  if (GameManager::Instance) GameManager::Instance->currentControlState = GameManager::ControlState::TapOn;
}

engine::Sequence StandardLevelLogic::_FinishShkala() {
  const GameplaySettings& settings = *GameplaySettings::Instance;
  float t = 0.0f;
  while (t < settings.finishShkalaTime && finishShkalaPercent_ < 1.0f) {
    if (auto* screen = GameplayScreen()) screen->SetFinishindicatorPercent(finishShkalaPercent_);
    const float dt = engine::Time::deltaTime();
    t += dt;
    finishShkalaPercent_ = std::clamp(finishShkalaPercent_ - settings.finishShkalaDecreaseSpeed * dt, 0.0f, 1.0f);
    co_await engine::NextStep();
  }
  if (auto* screen = GameplayScreen()) screen->TurnOffFinishShkala();
}

engine::Sequence StandardLevelLogic::_IncreaseFinishIndicator() {
  const GameplaySettings& settings = *GameplaySettings::Instance;
  float t = 0.0f;
  while (t < settings.finishShkalaIncreaseTime) {
    const float dt = engine::Time::deltaTime();
    t += dt;
    finishShkalaPercent_ = std::clamp(finishShkalaPercent_ + settings.finishShkalaIncreaseSpeed * dt, 0.0f, 1.0f);
    co_await engine::NextStep();
  }
}

void StandardLevelLogic::OnFinishGaugePress() {
  if (GameManager::Instance && GameManager::Instance->currentControlState == GameManager::ControlState::TapOn)
    engine::Sequences::Start(_IncreaseFinishIndicator(), engine::SequenceStep::Frame, &gameObject());
}
