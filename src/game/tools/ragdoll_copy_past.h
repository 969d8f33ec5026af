#pragma once
// Copies a ragdoll's physics set-up from a ragdolled character onto a bare character with the
// same bone names: colliders, rigid bodies (kinematic, for the rigger to finish), then the joints,
// connected to the copied bodies. Character joints are copied member by member; configurable
// joints (our ragdolls' kind) whole, through their field table. A part without a same-named
// target, or a joint without a connected body, is reported and the copy goes on.
#include <string_view>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class RagdollCopyPast : public engine::Component {
 public:
  engine::Ref<engine::GameObject> emptyMesh;
  engine::Ref<engine::GameObject> ragdoll;

  void CopyRagdollComponents();

  template <class Table>
  static void Fields(Table& t) {
    t.Field("emptyMesh", &RagdollCopyPast::emptyMesh)
        .Meaning("the bare character that takes the ragdoll's components");
    t.Field("ragdoll", &RagdollCopyPast::ragdoll).Meaning("the ragdolled character to copy from");
  }

 private:
  engine::GameObject* objectWithName(std::string_view objectName) const;
  void CopyPhysics(engine::GameObject& source, engine::GameObject& target);
  void CopyJoints(engine::GameObject& source, engine::GameObject& target);
  // The copied body of the target object named like `sourceBody`'s object, or null (reported).
  engine::Rigidbody* TargetBody(const engine::Rigidbody* sourceBody, const engine::GameObject& jointObject);
};
