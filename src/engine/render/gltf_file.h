#pragma once
// Reading and changing glTF 2.0 files (through tinygltf) in our world's coordinates.
#include <string>

#include <glm/glm.hpp>

#include "engine/render/primitive_mesh.h"

namespace engine {

namespace gltf {

// The triangles of the node named `node`'s mesh in the node's coordinates, or, for an empty
// name, of every mesh of the default scene placed by the node transforms. False with `error` set
// when the file cannot be read, the node is missing or has no triangles.
bool ReadMesh(const std::string& fullPath, const std::string& node, MeshData& out, std::string& error);

// Moves every vertex of the node's mesh (the file's only mesh for an empty name) by `offset`, in
// our coordinates, and writes the file to `outPath` (which may be the same file). Normals,
// triangles and everything else stay as they were; the accessor bounds follow the vertices.
bool OffsetMeshVertices(const std::string& fullPath, const std::string& node, const glm::vec3& offset,
                        const std::string& outPath, std::string& error);

// The name of the file's only node with a mesh; false (with `error`) when there are none or several.
bool OnlyMeshNode(const std::string& fullPath, std::string& name, std::string& error);

}  // namespace gltf
}  // namespace engine
