/*
 * Walks the preview rig's transforms, looks each one up by name under the target and writes its
 * local pose there, doing nothing unless both roots are set.
 */
#include "game/tools/animation_frame_copy.h"

#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/tools/rig_hierarchy.h"

engine::Transform* AnimationFrameCopy::FindTransformWithName(std::string_view objectName) const {
  return targetTransform ? FindByName(*targetTransform, objectName, true) : nullptr;
}

void AnimationFrameCopy::CopyProperties() {
  if (!previewTransform || !targetTransform) return;
  std::vector<engine::Transform*> bones;
  ListActiveHierarchy(*previewTransform, bones);
  for (engine::Transform* bone : bones) {
    // The root is left out, so the target rig keeps its own placement and only the bones below
    // take the pose.
    if (bone == previewTransform.get()) continue;
    engine::Transform* target = FindTransformWithName(bone->gameObject().name());
    if (!target) {
      engine::Log::Warning("TRANSFORM PART  :  " + bone->gameObject().name() + "  :  NOT FOUND!");
      continue;
    }
    // Local values are relative to the parent, so the rigs may stand in different places.
    target->SetLocalPosition(bone->localPosition());
    target->SetLocalEulerAngles(bone->localEulerAngles());
    target->SetLocalScale(bone->localScale());
  }
}

BEDLAM_REGISTER_COMPONENT(AnimationFrameCopy);
