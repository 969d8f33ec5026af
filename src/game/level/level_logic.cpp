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
template <class T>
std::vector<engine::Ref<T>> FindAll(engine::Scene& scene) {
  std::vector<T*> found;
  scene.FindObjectsOfType(found);
  return {found.begin(), found.end()};
}
}  // namespace

void LevelLogic::Awake() {
  Instance = this;
  engine::Scene& scene = gameObject().scene();
  players_ = FindAll<Player>(scene);
  spectators_ = FindAll<Spectator>(scene);
  stratcher_ = scene.FindObjectOfType<Stratcher>();
  victim_ = scene.FindObjectOfType<Victim>();
  if (engine::GameObject* finish = scene.FindWithTag("Finish")) finishTransform = &finish->transform();
  cars = FindAll<Car>(scene);
  // A level cannot be played without these; say so loudly rather than fail later.
  if (!stratcher_) engine::Log::Warning("LEVEL HAS NO BED!");
  if (!victim_) engine::Log::Warning("LEVEL HAS NO VICTIM!");
  if (!finishTransform) engine::Log::Warning("LEVEL HAS NO FINISH!");
  GameFeel::AddTo(gameObject());
}

engine::Tween LevelLogic::ScheduleFinish(float seconds, std::function<bool()> win) {
  return engine::Tweens::DelayedCall(
             seconds,
             [win = std::move(win)] {
               if (GameManager::Instance) GameManager::Instance->PlayerFinishedLevel(win(), true);
             },
             engine::TweenStep::Fixed)
      .SetLink(gameObject());
}

BEDLAM_REGISTER_COMPONENT(LevelLogic);
