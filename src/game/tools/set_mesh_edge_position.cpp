/*
 * Moves an object to a chosen edge of its parent's mesh, once per call, working in world space
 * from the renderer's bounds.
 */
#include "game/tools/set_mesh_edge_position.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"

void SetMeshEdgePosition::SetEdgePosition() {
  engine::Transform* parent = transform().parent();
  engine::MeshRenderer* renderer = parent ? parent->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
  if (!renderer) {
    engine::Log::Warning("EDGE POSITION  :  " + gameObject().name() + "  :  NO RENDERER ON THE PARENT!");
    return;
  }
  glm::vec3 min, max;
  renderer->WorldBounds(min, max);
  glm::vec3 position = transform().position();
  // With bounds from x = 1 to x = 5, Left gives 1, Center 3 and Right 5. The object's own size
  // plays no part: it is the pivot that lands there.
  switch (horizontalAligment) {
    case Horizontal::Left: position.x = min.x; break;
    case Horizontal::Center: position.x = (min.x + max.x) * 0.5f; break;
    case Horizontal::Right: position.x = max.x; break;
  }
  position.y = verticalAligment == Vertical::Up ? max.y : min.y;
  transform().SetPosition(position);
}

BEDLAM_REGISTER_COMPONENT(SetMeshEdgePosition);
