/*
 * Drives the victim's ragdoll, limp at first and steered by the animated copy once in water. Awake
 * collects joints, bodies and colliders, pairs each joint with the bone of the same name and saves
 * its drive before zeroing it. VictimEnteredWater restores those drives and sets inWater, which
 * lets FixedUpdate pass the copy's pose to the joints. The delayed tween started there then sets
 * swimUp, and only after that is the head pushed up.
 */
#include "game/victim/victim_ragdoll.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "game/characters/configurable_joint_extensions.h"
#include "game/core/gameplay_settings.h"
#include "game/core/morvask_extensions.h"
#include "game/water/water_trigger.h"

namespace {

const engine::JointDrive kZeroDrive{0.0f, 0.0f, 0.0f};

// Depth first, starting with the given transform itself; with duplicate names the first one met
// wins.
engine::Transform* FindByName(engine::Transform& t, const std::string& name) {
  if (t.gameObject().name() == name) return &t;
  for (engine::Transform* child : t.children())
    if (engine::Transform* found = FindByName(*child, name)) return found;
  return nullptr;
}

template <class T>
std::vector<engine::Ref<T>> ActiveInHierarchy(const engine::GameObject& root) {
  std::vector<T*> found;
  root.GetComponentsInChildren(found);
  return {found.begin(), found.end()};
}

}  // namespace

void VictimRagdoll::Awake() {
  joints = ActiveInHierarchy<engine::ConfigurableJoint>(gameObject());
  // These vectors run parallel to joints: index i means the same joint in each, so none may be
  // reordered or shortened alone.
  initialJointsLocalRotation.resize(joints.size());
  animatedBones.resize(joints.size());
  _defaultJointsDrives.resize(joints.size());
  for (std::size_t i = 0; i < joints.size(); ++i) {
    engine::ConfigurableJoint& joint = *joints[i];
    // The starting rotation is the reference against which SetTargetRotationLocal later sets its
    // targets, so it is read before the ragdoll moves.
    initialJointsLocalRotation[i] = joint.transform().localRotation();
    animatedBones[i] = GetBoneFromAnimatedCharacter(joint.gameObject().name());
    // Has to be read before the loop below zeroes the drives, or the water would bring back zeros.
    _defaultJointsDrives[i] = {joints[i], joint.angularXDrive()};
  }
  // Limp until it reaches water.
  for (auto& joint : joints) {
    joint->SetAngularXDrive(kZeroDrive);
    joint->SetAngularYZDrive(kZeroDrive);
  }
  ragdollRigidbodies = ActiveInHierarchy<engine::Rigidbody>(gameObject());
  for (auto& body : ragdollRigidbodies) {
    body->SetSolverIterations(_solverIterations);
    body->SetSolverVelocityIterations(_velSolverIterations);
    body->SetMaxAngularVelocity(_maxAngularVelocity);
  }
  _colliders = ActiveInHierarchy<engine::Collider>(gameObject());
}

engine::Transform* VictimRagdoll::GetBoneFromAnimatedCharacter(const std::string& boneName) const {
  engine::Transform* bone = _animatedCharacter ? FindByName(*_animatedCharacter, boneName) : nullptr;
  // A joint without a match keeps an empty entry, which UpdateJointTargets skips; the rest still
  // follow the copy.
  if (!bone) engine::Log::Warning("BONE WAS NOT FOUND!!!");
  return bone;
}

void VictimRagdoll::ThrowVictim() {
  // Without settings the scale is 1 and the throw keeps its speed. With 0.5, a body moving at x =
  // 4 goes on at 2, its y and z untouched.
  const float scale = GameplaySettings::Instance ? GameplaySettings::Instance->victimRagdollThrowVelocityScale : 1.0f;
  for (auto& body : ragdollRigidbodies)
    if (body) Morvask::Extensions::SetXVelocity(*body, body->velocity().x * scale);
}

void VictimRagdoll::TurnOffColliders() {
  for (auto& collider : _colliders)
    if (collider) collider->SetEnabled(false);
}

void VictimRagdoll::VictimEnteredWater() {
  for (const DefaultJointsDrive& entry : _defaultJointsDrives) {
    if (!entry._joint) continue;
    // The swing gets what the twist was authored with.
    entry._joint->SetAngularXDrive(entry._jointDrive);
    entry._joint->SetAngularYZDrive(entry._jointDrive);
  }
  for (auto& body : ragdollRigidbodies) {
    if (!body) continue;
    body->SetDrag(kWaterDrag);
    body->SetAngularDrag(kWaterAngularDrag);
  }
  for (auto& joint : joints) {
    if (!joint) continue;
    // With all three angular axes free, the joint limits no longer hold a bone back from the
    // copied pose.
    joint->SetAngularXMotion(engine::ConfigurableJointMotion::Free);
    joint->SetAngularYMotion(engine::ConfigurableJointMotion::Free);
    joint->SetAngularZMotion(engine::ConfigurableJointMotion::Free);
  }
  inWater = true;
  // The field doubles as the live coefficient, so the authored value is kept aside as the tween's
  // end. Authored as 0.4, it stays 1 for the 1.5 s delay, passes 0.7 at 2.25 s and settles at 0.4
  // after 3 s.
  const float settled = waterUpForceCoeff;
  waterUpForceCoeff = 1.0f;
  // Targeted at this component so that a level reload mid-way ends it instead of writing into
  // a ragdoll that is gone.
  engine::Tweens::Value(1.0f, settled, kSwimUpBlendTime, [this](float v) { waterUpForceCoeff = v; })
      .SetDelay(kSwimUpDelay)
      .SetEase(engine::Ease::Linear)
      .SetUpdate(engine::TweenStep::Fixed)
      .SetTarget(*this)
      .OnStart([this] { swimUp = true; });
}

void VictimRagdoll::UpdateJointTargets() {
  for (std::size_t i = 0; i < joints.size(); ++i) {
    if (!joints[i] || !animatedBones[i]) continue;
    ConfigurableJointExtensions::SetTargetRotationLocal(*joints[i], animatedBones[i]->localRotation(),
                                                        initialJointsLocalRotation[i]);
  }
}

void VictimRagdoll::FixedUpdate() {
  if (!inWater) return;
  // The pose is followed from the first step in water, while the push below waits for swimUp.
  UpdateJointTargets();
  if (!swimUp || !_ragdollHead) return;
  // With the surface at 0 the target is 0.2; a head at -0.3 is 0.5 short and, at coefficient 1,
  // gains 0.5 units/s upwards in this step, whatever its mass. At or above the target nothing is
  // added.
  const float targetHeight = WaterTrigger::waterTopLevel() + kHeadAboveSurface;
  const float headHeight = _ragdollHead->worldCenterOfMass().y;
  if (headHeight < targetHeight)
    _ragdollHead->AddForce(glm::vec3(0, 1, 0) * (targetHeight - headHeight) * waterUpForceCoeff,
                           engine::ForceMode::VelocityChange);
}

BEDLAM_REGISTER_COMPONENT(VictimRagdoll);
