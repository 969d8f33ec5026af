/*
 * Turns presses of the big button into the carriers' steps and run, and takes the level from its
 * start to the finish line. A press starts the run at once or, in the single-tap scheme, after a
 * delayed call that a quick release cancels. It also sets the flag from which FixedUpdate
 * integrates the common speed. CurrentCameraState chooses what a press does; when the bed passes
 * the finish line, PlayersReachedFinish moves it out of Walk and starts the finish sequence.
 */
#include "game/level/standard_level_logic.h"

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "game/characters/car.h"
#include "game/characters/player.h"
#include "game/characters/stratcher.h"
#include "game/core/audio_manager.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"
#include "game/ui/ui_gameplay_screen.h"
#include "game/ui/ui_manager.h"

namespace {

// A release this long after its press still counts as a tap; the timestamps of a press and a
// release "exactly" singleTapDelay apart differ from it by rounding only.
constexpr double kTapTimeTolerance = 1e-4;
}  // namespace

UI_GameplayScreen* StandardLevelLogic::GameplayScreen() {
  return UIManager::Instance ? UIManager::Instance->ui_GameplayScreen.get() : nullptr;
}

void StandardLevelLogic::Awake() {
  // The base Awake finds the bed, so it runs before the start z is taken and the camera is placed
  // by the bed.
  LevelLogic::Awake();
  if (_stratcher()) startBedZPos_ = _stratcher()->transform().position().z;
  SetUpCamera();
}

void StandardLevelLogic::PlayerSkippedMainMenu() {
  for (auto& car : cars)
    if (car) car->PlayerSkippedMainMenu();
  // The hint shows from 0.5 s to 3.5 s after the start, while no standard level has been completed
  // yet. The screen is looked up when each call fires.
  if (GameManager::playerSavesData && GameManager::playerSavesData->Completed_Standard_Levels_Count == 0) {
    engine::Tweens::DelayedCall(0.5f, [] { if (auto* s = GameplayScreen()) s->ShowHoldToRun(); }, engine::TweenStep::Fixed)
        .SetLink(gameObject());
    engine::Tweens::DelayedCall(3.5f, [] { if (auto* s = GameplayScreen()) s->HideHoldToRun(); }, engine::TweenStep::Fixed)
        .SetLink(gameObject());
  }
}

void StandardLevelLogic::GameplayButtonDown() {
  tapIsPressed_ = true;
  tapDownTime = engine::Time::time();
  if (CurrentCameraState == CameraState::Walk) {
    if (!GameplaySettings::Instance->singleTapScheme()) {
      StartPlayersRun();
    } else {
      // A press does not yet tell a tap from a hold, so the run waits singleTapDelay.
      // GameplayButtonUp kills the call on a short tap, and a new press replaces one still
      // pending.
      singleTapTween.Kill();
      singleTapTween = engine::Tweens::DelayedCall(GameplaySettings::Instance->singleTapDelay,
                                                   [this] { StartPlayersRun(); }, engine::TweenStep::Fixed)
                           .SetLink(gameObject());
    }
  } else if (CurrentCameraState == CameraState::PlayersReachedFinish) {
    OnFinishGaugePress();
  }
}

void StandardLevelLogic::GameplayButtonUp() {
  // Cleared before the phase check, so that a release in the later phases lowers the speed too.
  tapIsPressed_ = false;
  if (CurrentCameraState != CameraState::Walk) return;
  const bool shortTap =
      GameplaySettings::Instance->singleTapScheme() && engine::Time::time() - tapDownTime <= GameplaySettings::Instance->singleTapDelay + kTapTimeTolerance;
  if (shortTap) {
    singleTapTween.Kill();
    for (auto& player : players())
      if (player) player->SingleTap(nullptr);
    PlayStepSound();
    return;
  }
  for (auto& player : players())
    if (player) player->GameplayButtonUp();
}

void StandardLevelLogic::StartPlayersRun() {
  singleTapTween.Kill();
  // The run opens with one step and goes on in the callback. Each carrier gets the same callback,
  // and NormalRun addresses the whole team whichever carrier calls it.
  for (auto& player : players())
    if (player) player->SingleTap([this] { NormalRun(); });
  PlayStepSound();
}

void StandardLevelLogic::NormalRun() {
  for (auto& player : players())
    if (player) player->StartWalk();
  for (auto& player : players())
    if (player) player->GameplayButtonDown();
}

void StandardLevelLogic::FixedUpdate() {
  CameraFollow();
  const GameplaySettings& settings = *GameplaySettings::Instance;
  // Units per second: with a speedIncrease of 2 and a step of 0.02 s, a held button adds 0.04 in
  // one step. The clamp keeps the speed between speedMinMax.x and speedMinMax.y.
  const float rate = tapIsPressed_ ? settings.speedIncrease : -settings.speedDecrease;
  playersSpeed_ = std::clamp(playersSpeed_ + rate * engine::Time::fixedDeltaTime(), settings.speedMinMax.x,
                             settings.speedMinMax.y);
  for (auto& player : players())
    if (player) player->SetWalkAnimationSpeed(playersSpeed_);
  if (CurrentCameraState == CameraState::Walk && _stratcher() && finishTransform &&
      _stratcher()->transform().position().z >= finishTransform->position().z)
    PlayersReachedFinish();
  if (auto* screen = GameplayScreen()) screen->ProgressBarUI(Progress());
}

// The team steps as one: one step sound for all of them, where the bed is.
void StandardLevelLogic::PlayStepSound() const {
  if (auto* audio = AudioManager::Active()) audio->PlayStep(_stratcher() ? _stratcher()->transform().position() : glm::vec3(0.0f));
}

float StandardLevelLogic::Progress() const {
  if (!_stratcher() || !finishTransform) return 0.0f;
  const float span = finishTransform->position().z - startBedZPos_;
  // A bed that starts on the finish line would divide by zero. Otherwise, starting at z 2 with the
  // finish at 12, a bed at 7 gives 5 / 10 = 0.5.
  if (span == 0.0f) return 0.0f;
  return std::clamp((_stratcher()->transform().position().z - startBedZPos_) / span, 0.0f, 1.0f);
}

void StandardLevelLogic::PlayersReachedFinish() {
  SetPhase(CameraState::PlayersReachedFinish);
  // Presses now go to OnFinishGaugePress, which ignores them until _WaitUntilPlayersStop sets
  // TapOn.
  if (GameManager::Instance) GameManager::Instance->currentControlState = GameManager::ControlState::TapOff;
  if (mainCameraTransform)
    engine::Tweens::Rotate(*mainCameraTransform, GameplaySettings::Instance->finishCameraRotation, 0.7f)
        .SetUpdate(engine::TweenStep::Fixed);
  for (auto& player : players())
    if (player) player->StopWalk();
  for (auto& player : players())
    if (player) player->DragStab();
  for (auto& player : players())
    if (player) player->SetNormalWalk();
  _stratcher()->FreeAngularJoints();
  engine::Sequences::Start(_WaitUntilPlayersStop(), engine::SequenceStep::Fixed, &gameObject());
}

BEDLAM_REGISTER_COMPONENT(StandardLevelLogic);
