/*
 * Makes a physical ragdoll imitate an animated character. Awake pairs joints and jointless bones
 * with the animated bones of the same names; afterwards FixedUpdate passes the animated rotations
 * to the joints as targets, and LateUpdate copies them straight onto the jointless bones. Both
 * stop once DisableJointsMotions or CarCollision clears the shared flag, which no method below
 * sets again.
 */
#include "game/characters/active_ragdoll_behaviour.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/characters/configurable_joint_extensions.h"

using engine::ConfigurableJointMotion;

namespace {
template <class T>
std::vector<engine::Ref<T>> InHierarchy(const engine::GameObject& root) {
  std::vector<T*> found;
  root.GetComponentsInChildren(found);
  return {found.begin(), found.end()};
}
}  // namespace

// The three joint lists run in parallel: index i means the same joint in each, so they must be
// resized and ordered together.
void ActiveRagdollBehaviour::Awake() {
  joints_ = InHierarchy<engine::ConfigurableJoint>(gameObject());
  initialJointsLocalRotation_.resize(joints_.size());
  animatedBones_.resize(joints_.size());
  for (std::size_t i = 0; i < joints_.size(); ++i) {
    // The target rotation is worked out relative to this starting pose, so it is captured once,
    // before any target is set.
    initialJointsLocalRotation_[i] = joints_[i]->transform().localRotation();
    animatedBones_[i] = GetBoneFromAnimatedCharacter(joints_[i]->gameObject().name());
  }
  rigidbodies_ = InHierarchy<engine::Rigidbody>(gameObject());
  for (auto& body : rigidbodies_) {
    body->SetSolverIterations(_solverIterations);
    body->SetSolverVelocityIterations(_velSolverIterations);
    body->SetMaxAngularVelocity(_maxAngularVelocity);
  }
  // A missing bone still adds a null entry, so index k matches in both lists. UpdateExtraBones
  // relies on this, so extraBonesWithoutJoints must not grow or be reordered after Awake.
  extraBonesWithoutJointsReference_.clear();
  for (auto& bone : extraBonesWithoutJoints)
    extraBonesWithoutJointsReference_.emplace_back(bone ? GetBoneFromAnimatedCharacter(bone->gameObject().name()) : nullptr);
}

// Gathers the whole hierarchy on each call, which suits setup rather than per-frame use. A null
// result is allowed: the update methods skip such pairs.
engine::Transform* ActiveRagdollBehaviour::GetBoneFromAnimatedCharacter(const std::string& boneName) const {
  // Hierarchy order, the root first: a name that occurs twice pairs with its first occurrence.
  if (_animatedCharacter) {
    std::vector<engine::Transform*> bones;
    _animatedCharacter->gameObject().GetComponentsInChildren(bones);
    for (engine::Transform* bone : bones)
      if (bone->gameObject().name() == boneName) return bone;
  }
  engine::Log::Warning("BONE WAS NOT FOUND!!!");
  return nullptr;
}

void ActiveRagdollBehaviour::FixedUpdate() {
  if (jointsMotionsEnabled_) UpdateJointTargets();
}

// The ragdoll's jointless bones (toes, looks) have no drive to carry the pose; copying the bones'
// rotations once the frame's animation is done keeps them in step with the rest of the body.
void ActiveRagdollBehaviour::LateUpdate() {
  if (jointsMotionsEnabled_) UpdateExtraBones();
}

void ActiveRagdollBehaviour::UpdateJointTargets() {
  for (std::size_t i = 0; i < joints_.size(); ++i) {
    engine::ConfigurableJoint* joint = joints_[i].get();
    engine::Transform* bone = animatedBones_[i].get();
    // A skipped joint simply keeps the target it had.
    if (!joint || !bone) continue;
    ConfigurableJointExtensions::SetTargetRotationLocal(*joint, bone->localRotation(), initialJointsLocalRotation_[i]);
  }
}

void ActiveRagdollBehaviour::UpdateExtraBones() {
  for (std::size_t k = 0; k < extraBonesWithoutJoints.size(); ++k) {
    engine::Transform* bone = extraBonesWithoutJoints[k].get();
    engine::Transform* reference = extraBonesWithoutJointsReference_[k].get();
    if (bone && reference) bone->SetLocalRotation(reference->localRotation());
  }
}

void ActiveRagdollBehaviour::FreeAllJoints() {
  for (auto& joint : joints_) {
    if (!joint) continue;
    joint->SetAngularXMotion(ConfigurableJointMotion::Free);
    joint->SetAngularYMotion(ConfigurableJointMotion::Free);
    joint->SetAngularZMotion(ConfigurableJointMotion::Free);
  }
}

// Clearing the flag stops new targets, and freeing the angular axes lifts their rotation limits.
// Linear motion is left alone, so the limbs stay attached as before.
void ActiveRagdollBehaviour::DisableJointsMotions() {
  jointsMotionsEnabled_ = false;
  FreeAllJoints();
}

// Unlike DisableJointsMotions, this swaps out the drives but leaves the joints' motion settings,
// so any angular limits still hold.
void ActiveRagdollBehaviour::CarCollision() {
  jointsMotionsEnabled_ = false;
  for (auto& joint : joints_) {
    if (!joint) continue;
    joint->SetAngularXDrive(emptyJointDrive);
    joint->SetAngularYZDrive(emptyJointDrive);
    joint->SetSlerpDrive(emptyJointDrive);
  }
}

BEDLAM_REGISTER_COMPONENT(ActiveRagdollBehaviour);
