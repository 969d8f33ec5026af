/*
 * Copies physics components from each active object of one hierarchy to the same-named object of
 * another. CopyRagdollComponents goes over the listed source twice: the first pass finds each
 * target and gives it colliders and a body, the second adds the joints, which need those bodies to
 * connect to. Names are the only link between the two characters, and the scene's creation batch
 * stays open through both passes.
 */
#include "game/tools/ragdoll_copy_past.h"

#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/tools/rig_hierarchy.h"

// Searches active objects only, the root included; of several with the same name, the first in
// listing order wins. Null when emptyMesh is unset or nothing matches.
engine::GameObject* RagdollCopyPast::objectWithName(std::string_view objectName) const {
  engine::Transform* t = emptyMesh ? FindByName(emptyMesh->transform(), objectName, false) : nullptr;
  return t ? &t->gameObject() : nullptr;
}

// Takes one component of each kind from the source. Only the shape is carried over: the copied
// collider is solid even where the source's was a trigger.
void RagdollCopyPast::CopyPhysics(engine::GameObject& source, engine::GameObject& target) {
  if (auto* box = source.GetComponent<engine::BoxCollider>()) {
    auto& copy = target.AddComponent<engine::BoxCollider>();
    copy.SetTrigger(false);
    copy.SetCenter(box->center());
    copy.SetSize(box->size());
  }
  if (auto* sphere = source.GetComponent<engine::SphereCollider>()) {
    auto& copy = target.AddComponent<engine::SphereCollider>();
    copy.SetTrigger(false);
    copy.SetCenter(sphere->center());
    copy.SetRadius(sphere->radius());
  }
  if (auto* capsule = source.GetComponent<engine::CapsuleCollider>()) {
    auto& copy = target.AddComponent<engine::CapsuleCollider>();
    copy.SetTrigger(false);
    copy.SetCenter(capsule->center());
    copy.SetRadius(capsule->radius());
    copy.SetHeight(capsule->height());
    copy.SetDirection(capsule->direction());
  }
  if (auto* body = source.GetComponent<engine::Rigidbody>()) {
    auto& copy = target.AddComponent<engine::Rigidbody>();
    // Gravity and the kinematic state are fixed here whatever the source has; only its mass is
    // copied.
    copy.SetUseGravity(true);
    copy.SetKinematic(true);
    copy.SetMass(body->mass());
  }
}

engine::Rigidbody* RagdollCopyPast::TargetBody(const engine::Rigidbody* sourceBody, const engine::GameObject& jointObject) {
  if (!sourceBody) {
    engine::Log::Warning("JOINT  :  " + jointObject.name() + "  :  HAS NO CONNECTED BODY!");
    return nullptr;
  }
  engine::GameObject* target = objectWithName(sourceBody->gameObject().name());
  engine::Rigidbody* body = target ? target->GetComponent<engine::Rigidbody>() : nullptr;
  // Covers both a missing target object and one that was found but carries no body.
  if (!body)
    engine::Log::Warning("JOINT  :  " + jointObject.name() + "  :  CONNECTED BODY " + sourceBody->gameObject().name() +
                         " NOT FOUND!");
  return body;
}

void RagdollCopyPast::CopyJoints(engine::GameObject& source, engine::GameObject& target) {
  if (auto* joint = source.GetComponent<engine::CharacterJoint>()) {
    auto& copy = target.AddComponent<engine::CharacterJoint>();
    // The source joint points at a body inside the ragdoll, so it is translated by name; otherwise
    // the rig would hang on the character it was copied from. With no match the joint is still
    // made, connected to null.
    copy.SetConnectedBody(TargetBody(joint->connectedBody(), source));
    copy.SetAnchor(joint->anchor());
    copy.SetAxis(joint->axis());
    copy.SetConnectedAnchor(joint->connectedAnchor());
    copy.SetSwingAxis(joint->swingAxis());
    copy.SetTwistLimitSpring(joint->twistLimitSpring());
    copy.SetLowTwistLimit(joint->lowTwistLimit());
    copy.SetHighTwistLimit(joint->highTwistLimit());
    copy.SetSwingLimitSpring(joint->swingLimitSpring());
    copy.SetSwing1Limit(joint->swing1Limit());
    copy.SetSwing2Limit(joint->swing2Limit());
    copy.SetEnableProjection(joint->enableProjection());
    copy.SetProjectionDistance(joint->projectionDistance());
    copy.SetProjectionAngle(joint->projectionAngle());
  }
  if (auto* joint = source.GetComponent<engine::ConfigurableJoint>()) {
    // Every member through the table; the connected body is then pointed at the copied body.
    const engine::ComponentType* type = engine::TypeOf(*joint);
    engine::WriteContext writing{ragdoll.get(), {}};
    engine::json fields = engine::json::parse(type->writeFields(*joint, writing).dump());
    // Taken out before reading, so that the copy never picks up a reference to the source
    // ragdoll's body.
    fields.erase("connectedBody");
    auto& copy = target.AddComponent<engine::ConfigurableJoint>();
    std::vector<engine::ContentError> errors;
    engine::ReadContext reading(errors, "copy of " + source.name());
    type->readFields(copy, fields, reading);
    copy.SetConnectedBody(TargetBody(joint->connectedBody(), source));
  }
}

void RagdollCopyPast::CopyRagdollComponents() {
  if (!emptyMesh || !ragdoll) return;
  engine::Scene& scene = *engine::Scene::Active();
  scene.BeginCreation();
  std::vector<engine::Transform*> parts;
  ListActiveHierarchy(ragdoll->transform(), parts);
  std::vector<engine::GameObject*> targets;
  for (engine::Transform* part : parts) {
    engine::GameObject& source = part->gameObject();
    engine::GameObject* target = objectWithName(source.name());
    // A missing target is worth a warning only when there was something to copy; a plain transform
    // is passed over silently.
    const bool hasPhysics = source.GetComponent<engine::Collider>() || source.GetComponent<engine::Rigidbody>() ||
                            source.GetComponent<engine::Joint>();
    if (!target && hasPhysics) engine::Log::Warning("RAGDOLL PART  :  " + source.name() + "  :  NOT FOUND!");
    // Nulls are stored too, which keeps targets[i] in step with parts[i] for the second pass.
    targets.push_back(target);
    if (target) CopyPhysics(source, *target);
  }
  // Runs after every body is in place: a joint on a parent may connect to a child's body, and the
  // child comes later in the listing.
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (targets[i]) CopyJoints(parts[i]->gameObject(), *targets[i]);
  scene.CancelCreation();
  engine::Log::Info("RAGDOLL COPY PAST DONE!!!");
}

BEDLAM_REGISTER_COMPONENT(RagdollCopyPast);
