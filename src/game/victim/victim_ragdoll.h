#pragma once
// VictimRagdoll: on the root of the victim's physics ragdoll. On the bed and in flight the ragdoll
// is limp (every joint drive zero, so it slumps and tumbles by physics alone); at the throw the x
// velocity of every body is scaled; in water the authored drives come back, the angular limits
// open, the bodies get heavy drag, every joint follows the hidden animated copy each fixed step,
// and from 1.5 s on the head is pushed up towards a point 0.2 above the surface.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"

class VictimRagdoll : public engine::Component {
 public:
  // A joint and the angular X drive it was authored with.
  struct DefaultJointsDrive {
    engine::Ref<engine::ConfigurableJoint> _joint;
    engine::JointDrive _jointDrive;
  };

  // In water.
  static constexpr float kWaterDrag = 8.0f;
  static constexpr float kWaterAngularDrag = 10.0f;
  // The head aims this far above the surface; the push starts this long after entry and its
  // coefficient falls from 1 to the authored value over as long again.
  static constexpr float kHeadAboveSurface = 0.2f;
  static constexpr float kSwimUpDelay = 1.5f;
  static constexpr float kSwimUpBlendTime = 1.5f;

  // Set in the template.
  engine::Ref<engine::Rigidbody> _ragdollHead;
  engine::Ref<engine::Transform> _animatedCharacter;
  float waterUpForceCoeff = 1.0f;  // the swim-up coefficient it settles to; the live one in water
  engine::Ref<engine::Rigidbody> ragdollHips;
  int _solverIterations = 12;
  int _velSolverIterations = 4;
  float _maxAngularVelocity = 50.0f;

  // Run-time state.
  std::vector<engine::Ref<engine::Rigidbody>> ragdollRigidbodies;
  bool inWater = false;
  std::vector<engine::Ref<engine::ConfigurableJoint>> joints;
  std::vector<glm::quat> initialJointsLocalRotation;
  std::vector<engine::Ref<engine::Transform>> animatedBones;  // per joint; empty when none matched
  bool swimUp = false;  // set when the head's push begins

  // Scales the x velocity of every body by the settings' throw scale.
  void ThrowVictim();
  // The water behaviour, from now on.
  void VictimEnteredWater();
  // Disables every collider of the ragdoll (getting up on the ground).
  void TurnOffColliders();

  const std::vector<DefaultJointsDrive>& defaultJointsDrives() const { return _defaultJointsDrives; }

  void Awake() override;
  void FixedUpdate() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("_ragdollHead", &VictimRagdoll::_ragdollHead).Meaning("the ragdoll's head body, held above the water");
    t.Field("_animatedCharacter", &VictimRagdoll::_animatedCharacter)
        .Meaning("the root of the animated copy the ragdoll follows");
    t.Field("waterUpForceCoeff", &VictimRagdoll::waterUpForceCoeff).Range(-10000, 10000)
        .Unit("×").Meaning("how strongly the water lifts the victim's head to the surface");
    t.Field("ragdollHips", &VictimRagdoll::ragdollHips).Meaning("the ragdoll's hips body");
    t.Field("_solverIterations", &VictimRagdoll::_solverIterations)
        .Meaning("how many solver passes each ragdoll body gets a step");
    t.Field("_velSolverIterations", &VictimRagdoll::_velSolverIterations)
        .Meaning("the velocity solver passes of each ragdoll body a step");
    t.Field("_maxAngularVelocity", &VictimRagdoll::_maxAngularVelocity)
        .Unit("radians/s").Meaning("the fastest any ragdoll body may spin");
  }

 private:
  engine::Transform* GetBoneFromAnimatedCharacter(const std::string& boneName) const;
  void UpdateJointTargets();

  std::vector<engine::Ref<engine::Collider>> _colliders;
  std::vector<DefaultJointsDrive> _defaultJointsDrives;
};
