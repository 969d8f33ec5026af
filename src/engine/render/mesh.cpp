/*
 * Turns glTF files or ready-made data into meshes whose bounds fit their vertices. Load splits the
 * content path, has gltf::ReadMesh fill a MeshData and passes it to FromData, which computes the
 * bounds. A static initialiser registers Load with Assets, so "Mesh" assets are read through it.
 */
#include "engine/render/mesh.h"

#include "engine/content/assets.h"
#include "engine/content/content_error.h"
#include "engine/render/gltf_file.h"

namespace engine {

void Mesh::OffsetVertices(const glm::vec3& offset) {
  for (MeshVertex& v : data_.vertices) v.position += offset;
  RecalculateBounds();
  ++revision_;
}

void Mesh::RecalculateBounds() {
  // Without a vertex there is nothing to start from, so an empty mesh keeps the bounds it already
  // had.
  if (data_.vertices.empty()) return;
  data_.boundsMin = data_.boundsMax = data_.vertices[0].position;
  for (const MeshVertex& v : data_.vertices) {
    data_.boundsMin = glm::min(data_.boundsMin, v.position);
    data_.boundsMax = glm::max(data_.boundsMax, v.position);
  }
}

std::shared_ptr<Mesh> Mesh::FromData(MeshData data, std::string path) {
  auto mesh = std::make_shared<Mesh>();
  mesh->data_ = std::move(data);
  mesh->path_ = std::move(path);
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Load(const std::string& contentPath, ReadContext& ctx) {
  // "models/car.gltf#Body" gives file "models/car.gltf" and node "Body"; without a '#', substr(0,
  // npos) takes the whole path and node stays empty.
  const auto hash = contentPath.find('#');
  const std::string file = contentPath.substr(0, hash);
  const std::string node = hash == std::string::npos ? std::string() : contentPath.substr(hash + 1);
  MeshData data;
  std::string error;
  if (!gltf::ReadMesh(Content::FullPath(file), node, data, error)) {
    ctx.ErrorText("a glTF mesh (\"file.gltf\" or \"file.gltf#Node\")", "\"" + contentPath + "\": " + error);
    return nullptr;
  }
  return FromData(std::move(data), contentPath);
}

namespace {
[[maybe_unused]] const bool registered = [] {
  Assets::RegisterType<Mesh>("Mesh", [](const std::string& path, ReadContext& ctx) { return Mesh::Load(path, ctx); });
  return true;
}();
}  // namespace

}  // namespace engine
