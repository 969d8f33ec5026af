/*
 * Removes the chosen kinds of physics component from an object's hierarchy, one kind per pass,
 * through a shared helper.
 */
#include "game/tools/components_remover.h"

#include <vector>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace {
template <class T>
void DestroyAll(engine::GameObject& root) {
  // Collected in full before the first removal, so the hierarchy is not changed while it is being
  // searched.
  std::vector<T*> found;
  root.GetComponentsInChildren(found);
  for (T* c : found) engine::Scene::Active()->DestroyImmediate(*c);
}
}  // namespace

void ComponentsRemover::DestroyComponents() {
  if (destroyJoints) DestroyAll<engine::Joint>(gameObject());
  if (destroyRigidbodies) DestroyAll<engine::Rigidbody>(gameObject());
  if (destroyColliders) DestroyAll<engine::Collider>(gameObject());
}

BEDLAM_REGISTER_COMPONENT(ComponentsRemover);
