/*
 * Swaps the joints of a ragdoll one at a time: each new joint is added to the same object, filled
 * from the old one, and the old one is then destroyed. Without a character it returns silently.
 */
#include "game/tools/convert_joints.h"

#include <vector>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/configurable_joint.h"

void ConvertJoints::ConvertToConfigurableJoints() {
  if (!ragdollCharacter) return;
  engine::Scene& scene = *engine::Scene::Active();
  scene.BeginCreation();
  std::vector<engine::CharacterJoint*> joints;
  ragdollCharacter->GetComponentsInChildren(joints);
  for (engine::CharacterJoint* source : joints) {
    using Motion = engine::ConfigurableJointMotion;
    auto& joint = source->gameObject().AddComponent<engine::ConfigurableJoint>();
    joint.SetConnectedBody(source->connectedBody());
    joint.SetAxis(source->axis());
    // The swing axis becomes the secondary axis, so the swing 1 limit below belongs to angular Y
    // and the twist limits to angular X.
    joint.SetSecondaryAxis(source->swingAxis());
    joint.SetXMotion(Motion::Locked);
    joint.SetYMotion(Motion::Locked);
    joint.SetZMotion(Motion::Locked);
    joint.SetAngularXMotion(Motion::Limited);
    joint.SetAngularYMotion(Motion::Limited);
    // Angular Z is limited as well, but no limit is copied for it, so the new component's own
    // default applies.
    joint.SetAngularZMotion(Motion::Limited);
    joint.SetLowAngularXLimit(source->lowTwistLimit());
    joint.SetHighAngularXLimit(source->highTwistLimit());
    joint.SetAngularYLimit(source->swing1Limit());
    joint.SetEnablePreprocessing(false);
    joint.SetProjectionMode(engine::JointProjectionMode::PositionAndRotation);
    // Must come last, since the settings above are read from the source.
    scene.DestroyImmediate(*source);
  }
  scene.CancelCreation();
  engine::Log::Warning("Converting joints : OPERATION SUCCESSED!");
}

BEDLAM_REGISTER_COMPONENT(ConvertJoints);
