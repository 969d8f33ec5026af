#pragma once
// Meshes from glTF 2.0 files (.gltf or .glb), named in templates like a primitive mesh:
//
//   { "type": "MeshRenderer", "mesh": "models/car.gltf#Body", "material": "..." }
//
// "file#Node" is the mesh of the node of that name, in the node's own coordinates (the template
// places it); "file" alone is every mesh of the file's scene, placed by its nodes' transforms.
// glTF is right-handed; the loader turns it into our left-handed world by mirroring z, so a
// model made facing +z in glTF faces -z here (the model script writes its z mirrored).
#include <string>

#include "engine/render/primitive_mesh.h"

namespace engine {

class Mesh {
 public:
  const MeshData& data() const { return data_; }
  // The content path it came from ("models/car.gltf#Body"), empty for a mesh made in code.
  const std::string& path() const { return path_; }
  // Bumped by every change of the vertices, so the renderer uploads them again.
  int revision() const { return revision_; }

  // Moves every vertex by `offset` and recalculates the bounds; normals and triangles stay.
  void OffsetVertices(const glm::vec3& offset);
  void RecalculateBounds();

  static std::shared_ptr<Mesh> FromData(MeshData data, std::string path = "");
  // Reads "file.gltf" or "file.gltf#Node" below the content folder; errors go to ctx.
  static std::shared_ptr<Mesh> Load(const std::string& contentPath, ReadContext& ctx);

 private:
  MeshData data_;
  std::string path_;
  int revision_ = 0;
};

}  // namespace engine
