#pragma once
// Moves a mesh's vertices so that the centre of its bounds becomes its origin. The change is to
// the mesh itself: every object that shows it moves its look. `bedlam tool center-pivot` runs it
// on a model file and writes the file back.
#include <glm/glm.hpp>

#include "engine/content/assets.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/render/mesh.h"

class SetPivotCenterOfMesh : public engine::Component {
 public:
  engine::AssetRef<engine::Mesh> _mesh;

  void SetCenterPivot();
  // What the last SetCenterPivot added to every vertex (to write the same change into the file).
  const glm::vec3& appliedOffset() const { return appliedOffset_; }

  template <class Table>
  static void Fields(Table& t) {
    t.Field("_mesh", &SetPivotCenterOfMesh::_mesh)
        .Meaning("the mesh whose pivot moves to its centre (every object showing it changes)");
  }

 private:
  glm::vec3 p{0.0f};
  glm::vec3 last_p{0.0f};
  glm::vec3 appliedOffset_{0.0f};
};
