/*
 * Generates the built-in shapes from two kinds of surface, flat quads and rings turned about y,
 * plus discs for the cylinder's ends. Build picks the parts for a shape; each helper appends its
 * vertices and sends its triangles through AddTriangle, which settles the winding from the
 * normals. Finish then measures the bounds, and GetPrimitiveMesh keeps the results for the life of
 * the program.
 */
#include "engine/render/primitive_mesh.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

void AddTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // Put the triangle in our winding: its face normal must agree with its vertices' normals.
  const glm::vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
  const glm::vec3 face = glm::cross(pb - pa, pc - pa);
  // Only the sign of the dot product matters, so the summed normals need no scaling. The vertices
  // must be in place before this is called, and helpers may pass corners in either order.
  const glm::vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
  if (glm::dot(face, n) < 0.0f) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// u and v reach from the centre to the edges, so they are half the face's size. The box's +x face,
// with centre (0.5, 0, 0), u (0, 0, 0.5) and v (0, 0.5, 0), runs from (0.5, -0.5, -0.5) to (0.5,
// 0.5, 0.5). Each face has four vertices of its own, which keeps the edges between faces sharp.
void AddQuadFace(MeshData& m, glm::vec3 center, glm::vec3 u, glm::vec3 v, glm::vec3 normal) {
  const std::uint32_t base = std::uint32_t(m.vertices.size());
  m.vertices.push_back({center - u - v, normal, {0, 0}});
  m.vertices.push_back({center + u - v, normal, {1, 0}});
  m.vertices.push_back({center + u + v, normal, {1, 1}});
  m.vertices.push_back({center - u + v, normal, {0, 1}});
  AddTriangle(m, base, base + 1, base + 2);
  AddTriangle(m, base, base + 2, base + 3);
}

// A surface of revolution about y: rings from bottom to top, each (radius, y, normal's y part).
struct Ring {
  float radius, y, ny, nr;  // normal = (nr * cos, ny, nr * sin)
  float v;
};

void AddRevolution(MeshData& m, const std::vector<Ring>& rings, int segments) {
  const std::uint32_t base = std::uint32_t(m.vertices.size());
  for (const Ring& r : rings) {
    // One vertex more than there are segments: the last repeats the first's place with u = 1
    // instead of 0, so the texture does not run backwards across the final segment.
    for (int s = 0; s <= segments; ++s) {
      const float a = glm::two_pi<float>() * float(s) / float(segments);
      const float c = std::cos(a), sn = std::sin(a);
      m.vertices.push_back({{r.radius * c, r.y, r.radius * sn}, glm::normalize(glm::vec3(r.nr * c, r.ny, r.nr * sn)),
                            {float(s) / float(segments), r.v}});
    }
  }
  const std::uint32_t stride = std::uint32_t(segments + 1);
  for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
    for (int s = 0; s < segments; ++s) {
      // a and b are neighbours on ring i, c and d lie above them on ring i + 1. With 24 segments
      // the stride is 25, so ring 1 starts at base + 25.
      const std::uint32_t a = base + std::uint32_t(i) * stride + std::uint32_t(s);
      const std::uint32_t b = a + 1, c = a + stride, d = a + stride + 1;
      // Degenerate triangles at the poles are skipped.
      if (rings[i].radius > 1e-6f) AddTriangle(m, a, b, d);
      // This triangle has its short edge on the upper ring, the other one on the lower, so each
      // tests its own ring. The radius is compared with a small number because the cosine of a
      // float half pi is not exactly 0.
      if (rings[i + 1].radius > 1e-6f) AddTriangle(m, a, d, c);
    }
  }
}

// The rim gets vertices of its own with a straight up or down normal, so the edge to the
// cylinder's side is shaded hard. The uvs trace a circle of radius 0.5 about the texture's middle.
void AddDisc(MeshData& m, float y, float radius, float ny, int segments) {
  const std::uint32_t center = std::uint32_t(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    const float a = glm::two_pi<float>() * float(s) / float(segments);
    m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)},
                          {0, ny, 0},
                          {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
  }
  for (int s = 0; s < segments; ++s) AddTriangle(m, center, center + 1 + std::uint32_t(s), center + 2 + std::uint32_t(s));
}

// Gives stacks + 1 rings, both latitudes included. For the sphere's 16 stacks, ring 8 is at
// latitude 0 with radius 0.5 and v 0.5. The normal is taken from the latitude alone, so yOffset
// does not tilt it.
std::vector<Ring> SphereRings(float radius, float yOffset, int stacks, float fromLat, float toLat, float vFrom, float vTo) {
  std::vector<Ring> rings;
  for (int i = 0; i <= stacks; ++i) {
    const float t = float(i) / float(stacks);
    const float lat = fromLat + (toLat - fromLat) * t;
    const float c = std::cos(lat), s = std::sin(lat);
    rings.push_back({radius * c, yOffset + radius * s, s, c, vFrom + (vTo - vFrom) * t});
  }
  return rings;
}

void Finish(MeshData& m) {
  // The box starts inside out, so the first vertex sets both corners.
  m.boundsMin = glm::vec3(1e9f);
  m.boundsMax = glm::vec3(-1e9f);
  for (const auto& v : m.vertices) {
    m.boundsMin = glm::min(m.boundsMin, v.position);
    m.boundsMax = glm::max(m.boundsMax, v.position);
  }
}

MeshData Build(PrimitiveMesh kind) {
  MeshData m;
  constexpr int kSegments = 24;
  switch (kind) {
    case PrimitiveMesh::Box: {
      const float h = 0.5f;
      AddQuadFace(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
      AddQuadFace(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
      AddQuadFace(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
      AddQuadFace(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
      AddQuadFace(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
      AddQuadFace(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
      break;
    }
    case PrimitiveMesh::Sphere:
      AddRevolution(m, SphereRings(0.5f, 0.0f, 16, -glm::half_pi<float>(), glm::half_pi<float>(), 0, 1), kSegments);
      break;
    case PrimitiveMesh::Capsule: {
      // Half spheres centred at y -0.5 and 0.5 make the ends at -1 and 1. Both have a ring at
      // latitude 0, and AddRevolution joins those two into the straight side, which takes v from
      // 0.25 to 0.75.
      auto rings = SphereRings(0.5f, -0.5f, 8, -glm::half_pi<float>(), 0.0f, 0.0f, 0.25f);
      auto top = SphereRings(0.5f, 0.5f, 8, 0.0f, glm::half_pi<float>(), 0.75f, 1.0f);
      rings.insert(rings.end(), top.begin(), top.end());
      AddRevolution(m, rings, kSegments);
      break;
    }
    case PrimitiveMesh::Cylinder:
      AddRevolution(m, {{0.5f, -1.0f, 0, 1, 0}, {0.5f, 1.0f, 0, 1, 1}}, kSegments);
      AddDisc(m, 1.0f, 0.5f, 1.0f, kSegments);
      AddDisc(m, -1.0f, 0.5f, -1.0f, kSegments);
      break;
    case PrimitiveMesh::Plane:
      AddQuadFace(m, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
      break;
    case PrimitiveMesh::Quad:
      AddQuadFace(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
      break;
  }
  Finish(m);
  return m;
}

}  // namespace

const MeshData& GetPrimitiveMesh(PrimitiveMesh kind) {
  // All six are built at the first call. Their order must be that of the PrimitiveMesh enum, whose
  // value is the index below.
  static const std::array<MeshData, 6> meshes = {Build(PrimitiveMesh::Box),      Build(PrimitiveMesh::Sphere),
                                                 Build(PrimitiveMesh::Capsule),  Build(PrimitiveMesh::Cylinder),
                                                 Build(PrimitiveMesh::Plane),    Build(PrimitiveMesh::Quad)};
  return meshes[std::size_t(kind)];
}

}  // namespace engine
