#pragma once
// ActiveRagdollBehaviour: makes a physical ragdoll follow an animated copy of the same character.
// It sits on the ragdoll's top object. When created it pairs every configurable joint below it
// with the animated copy's bone of the same object name and records the joint's starting local
// rotation; every fixed step it turns each joint's target towards its bone's current local
// rotation, so the drives play the animation out physically.
//
// The ragdoll reads the pose that the animated copy's animator produced last. Give that animator
// "updateMode": "Fixed" so that it is evaluated at the end of every fixed step: each step's
// targets are then the pose of the moment the next physics step simulates, whatever the frame
// rate, instead of the pose of the last rendered frame shared by every step of a frame.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"

class ActiveRagdollBehaviour : public engine::Component {
 public:
  // Set in the template.
  engine::Ref<engine::Transform> _animatedCharacter;  // root of the animated copy
  int _solverIterations = 12;
  int _velSolverIterations = 4;
  float _maxAngularVelocity = 50.0f;  // radians per second
  // Ragdoll bones without a joint that copy their paired bone's local rotation after animation.
  std::vector<engine::Ref<engine::Transform>> extraBonesWithoutJoints;

  // Every rigid body of the ragdoll, in hierarchy order.
  const std::vector<engine::Ref<engine::Rigidbody>>& rigidbodies() const { return rigidbodies_; }
  const std::vector<engine::Ref<engine::ConfigurableJoint>>& joints() const { return joints_; }
  // Per joint: the paired bone of the animated copy, or empty.
  const std::vector<engine::Ref<engine::Transform>>& animatedBones() const { return animatedBones_; }
  bool jointsMotionsEnabled() const { return jointsMotionsEnabled_; }

  // Stops following and frees every joint's angular motions; drives and targets stay.
  void DisableJointsMotions();
  void FreeAllJoints();
  // Stops following and empties every drive: the ragdoll goes limp within its limits.
  void CarCollision();

  void Awake() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("_animatedCharacter", &ActiveRagdollBehaviour::_animatedCharacter)
        .Meaning("the root of the hidden animated copy whose pose the ragdoll's joints follow");
    t.Field("_solverIterations", &ActiveRagdollBehaviour::_solverIterations).AtLeast(1)
        .Meaning("how many solver passes each ragdoll body gets a step; more is stiffer and costs more");
    t.Field("_velSolverIterations", &ActiveRagdollBehaviour::_velSolverIterations).AtLeast(0)
        .Meaning("the velocity solver passes of each ragdoll body a step");
    t.Field("_maxAngularVelocity", &ActiveRagdollBehaviour::_maxAngularVelocity).AtLeast(0)
        .Unit("radians/s").Meaning("the fastest any ragdoll body may spin");
    t.Field("extraBonesWithoutJoints", &ActiveRagdollBehaviour::extraBonesWithoutJoints)
        .Meaning("ragdoll bones without a joint that copy their animated twin's local rotation");
  }

 private:
  engine::Transform* GetBoneFromAnimatedCharacter(const std::string& boneName) const;
  void UpdateJointTargets();
  void UpdateExtraBones();

  std::vector<engine::Ref<engine::ConfigurableJoint>> joints_;
  std::vector<glm::quat> initialJointsLocalRotation_;
  std::vector<engine::Ref<engine::Rigidbody>> rigidbodies_;
  std::vector<engine::Ref<engine::Transform>> animatedBones_;
  std::vector<engine::Ref<engine::Transform>> extraBonesWithoutJointsReference_;
  static constexpr engine::JointDrive emptyJointDrive{0.0f, 0.0f, 0.0f};
  bool jointsMotionsEnabled_ = true;
};
