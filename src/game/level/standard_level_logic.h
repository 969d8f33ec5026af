#pragma once
// StandardLevelLogic: the rules of a standard level. The player holds the big button to make the
// carriers walk faster and releases it to let them slow down and brake; in the single-tap scheme
// a short tap makes every carrier take one step. Every fixed step it moves the camera, integrates
// the carriers' common speed and hands it to their animators, watches the bed for the finish line
// and reports the progress. The camera has no component of its own: the level drives it
// (standard_level_camera.cpp). The finish itself (gauge, throw, outcome) is
// standard_level_finish.cpp.
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tween.h"
#include "game/level/level_logic.h"

class UI_GameplayScreen;

class StandardLevelLogic : public LevelLogic {
 public:
  void Awake() override;
  void FixedUpdate() override;

  void PlayerSkippedMainMenu() override;
  void GameplayButtonDown() override;
  void GameplayButtonUp() override;
  void VictimCollidedWithGround() override;
  void VictimCollidedWithWater() override;

  // Read by tests, scripts and the debug panel.
  float playersSpeed() const { return playersSpeed_; }
  bool tapIsPressed() const { return tapIsPressed_; }
  bool victimWasThrown() const { return victimWasThrown_; }
  bool victimCollidedWithWater() const { return victimCollidedWithWater_; }
  bool victimCollidedWithGround() const { return victimCollidedWithGround_; }
  float startBedZPos() const { return startBedZPos_; }
  const glm::vec3& startCameraPosition() const { return startCameraPosition_; }
  engine::Transform* mainCameraParentTransform() const { return mainCameraParentTransform_.get(); }
  // The bed's way from its start to the finish line, 0..1.
  float Progress() const;

  template <class Table>
  static void Fields(Table& t) {
    LevelLogic::Fields(t);
  }

 private:
  // The screen the level reports to (progress, hints, gauge); none without the UI.
  static UI_GameplayScreen* GameplayScreen();

  // Run control.
  void StartPlayersRun();
  void NormalRun();
  void PlayersReachedFinish();
  void PlayStepSound() const;

  // Camera.
  void SetUpCamera();
  void CameraFollow();
  void MoveCamera(const glm::vec3& targetPosition);
  void TurnPivotTowardsVictim();
  // At the throw the pivot takes the camera's place and yaw; the camera becomes its child.
  void GiveCameraToPivot();

  // Finish.
  engine::Sequence _WaitUntilPlayersStop();
  bool AllPlayersStopped() const;
  engine::Sequence _FinishShkala();
  engine::Sequence _IncreaseFinishIndicator();
  // A press at the finish feeds the gauge once the carriers rest.
  void OnFinishGaugePress();
  // The carriers' throw request; only the first one acts.
  void ThrowVictim();

  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::Transform> mainCameraTransform;
  engine::Ref<engine::Transform> mainCameraParentTransform_;
  glm::vec3 startCameraPosition_{0.0f};
  float playersSpeed_ = 0.0f;
  bool tapIsPressed_ = false;
  bool victimCollidedWithWater_ = false;
  bool victimCollidedWithGround_ = false;
  bool victimWasThrown_ = false;
  double tapDownTime = 0.0;
  engine::Tween singleTapTween;
  float startBedZPos_ = 0.0f;
  // The victim's hips as the camera's pivot last turned towards them.
  static constexpr float kMaxPivotTargetJump = 2.0f;
  glm::vec3 pivotTarget_{0.0f};
  bool hasPivotTarget_ = false;
};
