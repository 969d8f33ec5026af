#pragma once
// Draws one mesh with the object's transform and a material: a procedural one by name, or one
// from a glTF file (see mesh.h).
//
//   { "type": "MeshRenderer", "mesh": "Capsule", "material": "materials/world.json" }
//   { "type": "MeshRenderer", "mesh": "models/car.gltf#WheelFL", "material": "materials/tyre.json" }
//
// `material` is the shared material (an asset: changing it changes every renderer that uses it);
// InstanceMaterial() gives this renderer a copy of its own first, for a change that stays local.
#include <memory>
#include <vector>

#include "engine/content/assets.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitive_mesh.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  PrimitiveMesh mesh = PrimitiveMesh::Box;
  // A mesh from a file; drawn instead of `mesh` when set.
  AssetRef<Mesh> meshFile;
  AssetRef<Material> material;

  // What is drawn, in the object's own coordinates.
  const MeshData& meshData() const { return meshFile ? meshFile->data() : GetPrimitiveMesh(mesh); }
  // The bounds of what is drawn in world space (the box around the transformed local bounds).
  void WorldBounds(glm::vec3& min, glm::vec3& max) const;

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
    t.Custom("mesh", [](MeshRenderer& r, const json& j, ReadContext& ctx) {
      if (j.is_string()) {
        const std::string name = j.get<std::string>();
        const bool file = name.find(".gltf") != std::string::npos || name.find(".glb") != std::string::npos;
        if (file) return ReadValue(j, r.meshFile, ctx);
      }
      r.meshFile = AssetRef<Mesh>();
      return ReadValue(j, r.mesh, ctx);
    }).Meaning("a built-in shape (\"Box\", \"Sphere\", ...) or a .gltf/.glb file to draw");
    t.Writes("mesh", [](const MeshRenderer& r, WriteContext& ctx) {
      return r.meshFile ? WriteValue(r.meshFile, ctx) : WriteValue(r.mesh, ctx);
    });
    t.Field("material", &MeshRenderer::material).Meaning("the material the mesh is drawn with; none: plain white");
  }

 private:
  bool instanced_ = false;
  std::size_t index_ = 0;
};

}  // namespace engine
