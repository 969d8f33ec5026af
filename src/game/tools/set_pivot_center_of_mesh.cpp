/*
 * Shifts a mesh's vertices by the negated centre of its bounds and remembers the shift.
 */
#include "game/tools/set_pivot_center_of_mesh.h"

#include "engine/content/registry.h"

void SetPivotCenterOfMesh::SetCenterPivot() {
  if (!_mesh) return;
  const engine::MeshData& data = _mesh->data();
  const glm::vec3 c = (data.boundsMin + data.boundsMax) * 0.5f;
  const glm::vec3 e = (data.boundsMax - data.boundsMin) * 0.5f;
  // Nothing reads these working values; on a flat axis last_p stays 0.
  for (int axis = 0; axis < 3; ++axis) last_p[axis] = e[axis] != 0.0f ? -c[axis] / e[axis] : 0.0f;
  p = glm::vec3(0.0f);
  // Bounds from (0, 0, 0) to (2, 4, 2) have their centre at (1, 2, 1), so every vertex moves by
  // (-1, -2, -1).
  appliedOffset_ = -c;
  _mesh->OffsetVertices(appliedOffset_);
}

BEDLAM_REGISTER_COMPONENT(SetPivotCenterOfMesh);
