#pragma once
// The procedural meshes every renderer draws, built once on the CPU. Sizes follow the usual
// engine conventions: box 1 x 1 x 1, sphere of diameter 1, capsule and cylinder 2 high and
// 1 across along y, plane 10 x 10 in x-z facing +y, quad 1 x 1 in x-y facing -z.
// Every triangle (a, b, c) has its outward normal along cross(b - a, c - a); in our left-handed
// world (x right, y up, z forward) that makes front faces clockwise on screen.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/fields.h"

namespace engine {

enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane, Quad };

template <>
struct EnumNames<PrimitiveMesh> {
  static constexpr std::array<std::pair<const char*, PrimitiveMesh>, 6> values{{{"Box", PrimitiveMesh::Box},
                                                                                 {"Sphere", PrimitiveMesh::Sphere},
                                                                                 {"Capsule", PrimitiveMesh::Capsule},
                                                                                 {"Cylinder", PrimitiveMesh::Cylinder},
                                                                                 {"Plane", PrimitiveMesh::Plane},
                                                                                 {"Quad", PrimitiveMesh::Quad}}};
};

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
};

const MeshData& GetPrimitiveMesh(PrimitiveMesh kind);

}  // namespace engine
