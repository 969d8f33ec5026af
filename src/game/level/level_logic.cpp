/*
 * Gathers the level's players, bed, victim, finish and cars when it wakes, then carries the level
 * from its first ending to one recorded result. EndLevel fixes the cause and outcome and starts a
 * delay, and RecordOutcome reports to the game manager when the delay runs out. A restart asked
 * for in between goes through FinishBeforeRestart, so that the result is reported before the
 * restart runs.
 */
#include "game/level/level_logic.h"

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/tween/tweens.h"
#include "game/characters/car.h"
#include "game/characters/player.h"
#include "game/characters/spectator.h"
#include "game/characters/stratcher.h"
#include "game/core/game_manager.h"
#include "game/effects/game_feel.h"
#include "game/victim/victim.h"

namespace {
constexpr std::pair<const char*, LevelLogic::CameraState> kPhases[] = {
    {"Walk", LevelLogic::CameraState::Walk},
    {"PlayersReachedFinish", LevelLogic::CameraState::PlayersReachedFinish},
    {"VictimWasThrown", LevelLogic::CameraState::VictimWasThrown},
    {"VictimEnteredWater", LevelLogic::CameraState::VictimEnteredWater},
    {"VictimGotUp", LevelLogic::CameraState::VictimGotUp},
};

template <class T>
std::vector<engine::Ref<T>> FindAll(engine::Scene& scene) {
  std::vector<T*> found;
  scene.FindObjectsOfType(found);
  return {found.begin(), found.end()};
}
}  // namespace

void LevelLogic::Awake() {
  if (GameContext* context = GameContext::Current()) context->level = this;
  engine::Scene& scene = gameObject().scene();
  players_ = FindAll<Player>(scene);
  spectators_ = FindAll<Spectator>(scene);
  stratcher_ = scene.FindObjectOfType<Stratcher>();
  victim_ = scene.FindObjectOfType<Victim>();
  if (engine::GameObject* finish = scene.FindWithTag("Finish")) finishTransform = &finish->transform();
  cars = FindAll<Car>(scene);
  // A level cannot be played without these; say so loudly rather than fail later.
  const std::string& level = gameObject().name();
  if (!stratcher_) engine::Log::Warning("LEVEL " + level + " HAS NO BED!");
  if (!victim_) engine::Log::Warning("LEVEL " + level + " HAS NO VICTIM!");
  if (!finishTransform) engine::Log::Warning("LEVEL " + level + " HAS NO FINISH (no object tagged Finish)!");
  GameFeel::AddTo(gameObject());
}

const char* LevelLogic::PhaseName(CameraState phase) {
  for (const auto& [name, value] : kPhases)
    if (value == phase) return name;
  return nullptr;
}

const LevelLogic::CameraState* LevelLogic::PhaseNamed(std::string_view name) {
  // The loop must bind by reference: the returned pointer then points into kPhases, which lives as
  // long as the program, and not at a loop copy.
  for (const auto& [phaseName, phase] : kPhases)
    if (name == phaseName) return &phase;
  return nullptr;
}

bool LevelLogic::EndLevel(FinishCause cause, float seconds, Outcome outcome) {
  // The first ending wins: a car hit during the delay of an earlier ending changes neither its
  // outcome nor its timer.
  if (finishCause_ != FinishCause::None) return false;
  finishCause_ = cause;
  outcome_ = outcome;
  finishLevelTween_ = engine::Tweens::DelayedCall(seconds, [this] { RecordOutcome(true); }, engine::TweenStep::Fixed)
                          .SetLink(gameObject());
  return true;
}

bool LevelLogic::OutcomeNow() const {
  // RecordOutcome asks this after the delay, so under WaterDecides a touch of water in the
  // meantime still makes a win.
  return outcome_ == Outcome::Win || (outcome_ == Outcome::WaterDecides && victimTouchedWater_);
}

void LevelLogic::RecordOutcome(bool showFinishUI) {
  if (outcomeRecorded_) return;
  outcomeRecorded_ = true;
  finishLevelTween_.Kill();
  // A restart that waited for the outcome goes straight on: no finish screen before it.
  auto restart = std::move(restartAfterOutcome_);
  // A moved-from std::function holds an unspecified value, so it is emptied explicitly.
  restartAfterOutcome_ = nullptr;
  if (GameManager::Instance) GameManager::Instance->PlayerFinishedLevel(OutcomeNow(), showFinishUI && !restart);
  if (restart) restart();
}

void LevelLogic::FinishBeforeRestart(std::function<void()> restart) {
  if (finishCause_ == FinishCause::None || outcomeRecorded_) {
    restart();
    return;
  }
  // Water can still turn an untouched WaterDecides into a win, so that case waits for the timer;
  // the other results are already final.
  const bool decided = outcome_ != Outcome::WaterDecides || victimTouchedWater_;
  if (decided) {
    RecordOutcome(false);
    restart();
    return;
  }
  // RecordOutcome runs it when the timer fires; a second request before then replaces the first.
  restartAfterOutcome_ = std::move(restart);
}

void LevelLogic::PlayerHitByCar(Player& player) {
  if (stratcher_) stratcher_->CarCollision(player);
  EndLevel(FinishCause::CarHit, 1.5f, Outcome::Lose);
}

void LevelLogic::VictimGotUp() { phase_ = CameraState::VictimGotUp; }

BEDLAM_REGISTER_COMPONENT(LevelLogic);
