// libFuzzer target: any bytes as a model file (binary glTF when they start like one). Reading its
// meshes, naming its mesh node and moving its vertices take it or refuse it with an error; they
// never crash, hang or read outside what the file holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/render/gltf_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = [] {
    char name[] = "/tmp/bedlam-model-fuzz-XXXXXX";
    return std::string(mkdtemp(name));
  }();
  const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
  const std::string path = folder + (binary ? "/model.glb" : "/model.gltf");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  engine::MeshData mesh;
  std::string error, node;
  engine::gltf::ReadMesh(path, "", mesh, error);
  if (engine::gltf::OnlyMeshNode(path, node, error)) {
    engine::gltf::ReadMesh(path, node, mesh, error);
    engine::gltf::OffsetMeshVertices(path, node, {1, 2, 3}, folder + (binary ? "/moved.glb" : "/moved.gltf"), error);
  }
  std::remove(path.c_str());
  return 0;
}
