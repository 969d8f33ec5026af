// The procedural meshes: their sizes, and every face wound so that its front is its outside.
#include <gtest/gtest.h>

#include "engine/render/primitive_mesh.h"

using namespace engine;

namespace {

// Checks the meshes from GetPrimitiveMesh against a table of expected bounds, and checks that each
// triangle is wound so its face normal points out of the shape. The two parameterised tests run
// once per row of the table below them, so a new kind needs only a new row. A last test pins the
// stored normals of the two flat meshes, which the winding test takes as its reference for them.
struct MeshCase {
  PrimitiveMesh kind;
  glm::vec3 min, max;
};

class PrimitiveMeshes : public ::testing::TestWithParam<MeshCase> {};

TEST_P(PrimitiveMeshes, HaveTheConventionalSize) {
  const MeshData& m = GetPrimitiveMesh(GetParam().kind);
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(m.boundsMin[a], GetParam().min[a], 1e-4f);
    EXPECT_NEAR(m.boundsMax[a], GetParam().max[a], 1e-4f);
  }
}

TEST_P(PrimitiveMeshes, EveryTriangleFacesOutwards) {
  const MeshData& m = GetPrimitiveMesh(GetParam().kind);
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  const glm::vec3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                    c = m.vertices[m.indices[i + 2]].position;
    // The cross product turns the index order into a direction: b - a and c - a swap sides when
    // two indices are swapped, and the sign flips. Its length is twice the triangle's area, so
    // zero means a collapsed triangle with no facing at all.
    const glm::vec3 face = glm::cross(b - a, c - a);
    ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << i / 3;
    // This works because the solids are convex: their centre lies behind every face. In a flat
    // mesh the centre lies in the face's own plane, so the dot product would be about 0 and say
    // nothing.
    const glm::vec3 outward = (a + b + c) / 3.0f - centre;
    // Flat meshes (plane, quad) face along their normal; solids away from their centre.
    const glm::vec3 reference = glm::length(outward) < 1e-4f || GetParam().kind == PrimitiveMesh::Plane ||
                                        GetParam().kind == PrimitiveMesh::Quad
                                    ? m.vertices[m.indices[i]].normal
                                    : outward;
    EXPECT_GT(glm::dot(face, reference), 0.0f) << "triangle " << i / 3 << " faces inwards";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrimitiveMeshes,
                         ::testing::Values(MeshCase{PrimitiveMesh::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           MeshCase{PrimitiveMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           MeshCase{PrimitiveMesh::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           MeshCase{PrimitiveMesh::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           MeshCase{PrimitiveMesh::Plane, {-5, 0, -5}, {5, 0, 5}},
                                           MeshCase{PrimitiveMesh::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}));

TEST(PrimitiveMeshFacing, AQuadFacesMinusZAndAPlaneFacesUp) {
  EXPECT_EQ(GetPrimitiveMesh(PrimitiveMesh::Quad).vertices[0].normal, glm::vec3(0, 0, -1));
  EXPECT_EQ(GetPrimitiveMesh(PrimitiveMesh::Plane).vertices[0].normal, glm::vec3(0, 1, 0));
}

}  // namespace
