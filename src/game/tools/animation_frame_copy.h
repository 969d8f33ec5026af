#pragma once
// Copies a pose from one rig to another by bone names: the local position, rotation and scale of
// every bone of the posed rig onto the same-named bone of the target. A bone without a
// counterpart is reported ("TRANSFORM PART  :  Name  :  NOT FOUND!") and skipped.
#include <string_view>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class AnimationFrameCopy : public engine::Component {
 public:
  engine::Ref<engine::Transform> previewTransform;
  engine::Ref<engine::Transform> targetTransform;

  void CopyTransformProperties() { CopyProperties(); }

  template <class Table>
  static void Fields(Table& t) {
    t.Field("previewTransform", &AnimationFrameCopy::previewTransform)
        .Meaning("the root of the posed rig to copy from");
    t.Field("targetTransform", &AnimationFrameCopy::targetTransform)
        .Meaning("the root of the rig that takes the pose");
  }

 private:
  void CopyProperties();
  engine::Transform* FindTransformWithName(std::string_view objectName) const;
};
