#pragma once
// IKManager: on each carrier's animated copy, beside its animator. In the animator's IK pass it
// puts both hands on the points that hold the bed and places the feet in one of two leg modes:
// normal walking (the feet follow the walk, a lifted foot carried at least the step height above
// its starting height) or step walking (each foot pinned to a target that an authored path tween
// carries along a stepping arc; a tap lifts one leg along its path). The ragdoll copies the
// animated pose, so these placements reach the physical carrier too.
#include <functional>

#include "engine/anim/animator.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/path_tween.h"

class Player;

class IKManager : public engine::Component {
 public:
  enum class LegsIKType { NormalWalking = 0, StepsWalking = 1 };

  // Set in the template.
  engine::Ref<engine::Transform> leftHandTargetTransform;
  engine::Ref<engine::Transform> rightHandTargetTransform;
  // The feet's targets in normal walking; the IK pass moves them itself.
  engine::Ref<engine::Transform> leftLegTargetTransform;
  engine::Ref<engine::Transform> rightLegTargetTransform;
  // Each moves its own transform along a foot's stepping path.
  engine::Ref<engine::PathTween> leftLegPath;
  engine::Ref<engine::PathTween> rightLegPath;

  bool isActive() const { return isActive_; }
  LegsIKType currentLegsIKType() const { return currentLegsIKType_; }
  float ikWeight() const { return ikWeight_; }

  // Lifts a leg along its path; onCompleteAction becomes the path's only run-time listener.
  void TakeLeftLegUp(std::function<void()> onCompleteAction);
  void TakeRightLegUp(std::function<void()> onCompleteAction);
  // Both path targets back at their starting places; a path still playing is not stopped.
  void SetNormalWalking();
  void DisableIK() { isActive_ = false; }
  void EnableIK() { isActive_ = true; }

  void Awake() override;
  void OnAnimatorIK(int layer) override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("leftHandTargetTransform", &IKManager::leftHandTargetTransform)
        .Meaning("where the left hand reaches (the bed's handle)");
    t.Field("rightHandTargetTransform", &IKManager::rightHandTargetTransform)
        .Meaning("where the right hand reaches (the bed's handle)");
    t.Field("leftLegTargetTransform", &IKManager::leftLegTargetTransform)
        .Meaning("the left foot's target in normal walking");
    t.Field("rightLegTargetTransform", &IKManager::rightLegTargetTransform)
        .Meaning("the right foot's target in normal walking");
    t.Field("leftLegPath", &IKManager::leftLegPath)
        .Meaning("the path the left foot follows in a step over an obstacle");
    t.Field("rightLegPath", &IKManager::rightLegPath)
        .Meaning("the path the right foot follows in a step over an obstacle");
  }

 private:
  static void TakeLegUp(engine::PathTween* path, std::function<void()>& onCompleteAction);
  void NormalWalking();
  void StepsWalking();
  // One foot of normal walking: weights from its on-floor curve, lifted to the step height.
  void PlaceFootTarget(engine::Transform& foot, engine::Transform& target, std::int32_t onFloorCurve,
                       float startY, engine::AvatarIKGoal goal);

  bool isActive_ = true;
  engine::Ref<engine::Animator> _animator;
  float ikWeight_ = 1.0f;
  engine::Ref<engine::Transform> leftFootTr;
  engine::Ref<engine::Transform> rightFootTr;
  float startLeftFootYPos = 0.0f;
  float startRightFootYPos = 0.0f;
  engine::Ref<Player> _player;
  LegsIKType currentLegsIKType_ = LegsIKType::NormalWalking;
  glm::vec3 leftLegPathStartLocalPos{0.0f};
  glm::vec3 rightLegPathStartLocalPos{0.0f};
  // How far each foot (left, right) was lifted at the last placement, to see it land.
  float footLifted_[2] = {0.0f, 0.0f};
};
