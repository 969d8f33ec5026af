#pragma once
// Draws one procedural mesh with the object's transform and a material.
//
//   { "type": "MeshRenderer", "mesh": "Capsule", "material": "materials/world.json" }
//
// `material` is the shared material (an asset: changing it changes every renderer that uses it);
// InstanceMaterial() gives this renderer a copy of its own first, for a change that stays local.
#include <memory>
#include <vector>

#include "engine/content/assets.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/primitive_mesh.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  PrimitiveMesh mesh = PrimitiveMesh::Box;
  AssetRef<Material> material;

  Material* sharedMaterial() const { return material.get(); }
  void SetSharedMaterial(std::shared_ptr<Material> m) { material = AssetRef<Material>("", std::move(m)); }
  // Makes (once) and returns this renderer's own copy of its material.
  Material& InstanceMaterial();

  // Enabled renderers on active objects, in the order they were enabled.
  static const std::vector<MeshRenderer*>& All();

  void OnEnable() override;
  void OnDisable() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("material", &MeshRenderer::material);
  }

 private:
  bool instanced_ = false;
  std::size_t index_ = 0;
};

}  // namespace engine
