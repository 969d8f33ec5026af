// The level camera of a standard level: placed behind the bed when the level is created, it
// follows the bed at a fixed height during the run, moves to the finish view at the finish line
// and, after the throw, turns on the spot (through its pivot) to keep the flying victim in view.
#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/characters/stratcher.h"
#include "game/core/gameplay_settings.h"
#include "game/level/standard_level_logic.h"
#include "game/victim/victim.h"

void StandardLevelLogic::SetUpCamera() {
  mainCamera = engine::Camera::main();
  if (mainCamera) {
    mainCameraTransform = &mainCamera->transform();
    if (_stratcher())
      mainCameraTransform->SetPosition(_stratcher()->transform().position() + GameplaySettings::Instance->cameraOffset);
    startCameraPosition_ = mainCameraTransform->position();
  }
  mainCameraParentTransform_ = &gameObject().scene().CreateObject("Main Camera Parent").transform();
  mainCameraParentTransform_->ReserveChildren(1);  // the camera, at the finish (GiveCameraToPivot)
}

void StandardLevelLogic::CameraFollow() {
  if (!mainCameraTransform || !_stratcher()) return;
  const GameplaySettings& settings = *GameplaySettings::Instance;
  const glm::vec3 bed = _stratcher()->transform().position();
  switch (CurrentCameraState) {
    case CameraState::Walk:
      MoveCamera({bed.x + settings.cameraOffset.x, startCameraPosition_.y, bed.z + settings.cameraOffset.z});
      break;
    case CameraState::PlayersReachedFinish:
      // The finish view's x is a place on the track, not an offset from the bed.
      MoveCamera({settings.finishCameraOffset.x, startCameraPosition_.y, bed.z + settings.finishCameraOffset.z});
      break;
    case CameraState::VictimWasThrown:
      TurnPivotTowardsVictim();
      break;
    case CameraState::VictimEnteredWater:
    case CameraState::VictimGotUp:
      break;
  }
}

void StandardLevelLogic::MoveCamera(const glm::vec3& targetPosition) {
  const float t = std::clamp(GameplaySettings::Instance->cameraSpeed * engine::Time::fixedDeltaTime(), 0.0f, 1.0f);
  mainCameraTransform->SetPosition(glm::mix(mainCameraTransform->position(), targetPosition, t));
}

void StandardLevelLogic::TurnPivotTowardsVictim() {
  if (!mainCameraParentTransform_ || !_victim() || !_victim()->_victimRagdollHips) return;
  engine::Transform& pivot = *mainCameraParentTransform_;
  glm::vec3 hips = _victim()->_victimRagdollHips->position();
  // A flying body covers well under a metre in one step; a target that jumps farther (a bone
  // moved by the get-up's alignment, a body put to rest elsewhere) is not followed.
  if (hasPivotTarget_ && glm::distance(hips, pivotTarget_) > kMaxPivotTargetJump) hips = pivotTarget_;
  pivotTarget_ = hips;
  hasPivotTarget_ = true;
  const glm::vec3 d = glm::vec3(hips.x, pivot.position().y, hips.z) - pivot.position();
  if (glm::dot(d, d) < 1e-8f) return;
  const glm::quat wanted = engine::LookRotation(d);  // along d (horizontal), world up
  const float t = std::clamp(3.0f * engine::Time::fixedDeltaTime(), 0.0f, 1.0f);
  pivot.SetRotation(glm::slerp(pivot.rotation(), wanted, t));
}

void StandardLevelLogic::GiveCameraToPivot() {
  if (!mainCameraTransform || !mainCameraParentTransform_) return;
  engine::Transform& pivot = *mainCameraParentTransform_;
  pivot.SetPosition(mainCameraTransform->position());
  glm::vec3 euler = mainCameraTransform->eulerAngles();
  euler.x = 0.0f;
  euler.z = 0.0f;
  pivot.SetEulerAngles(euler);
  mainCameraTransform->SetParent(&pivot, true);
}
