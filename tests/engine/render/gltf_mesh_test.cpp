// Meshes from glTF files: read into our world (z mirrored), drawn like primitives, and their
// vertices moved and written back.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/content/assets.h"
#include "engine/content/content_error.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/gltf_file.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "offscreen.h"

using namespace engine;

namespace {

// Loads meshes through Assets, by a path with an optional node name after the #, and checks their
// geometry, their errors and finally their pixels. LoadMesh turns each content error into a test
// failure but still returns what Assets gave, so callers assert the pointer before using it. The
// tests that load through Assets set up a test world first. The offset test calls the gltf
// functions directly on a temporary copy, so the source model stays as it was.
std::shared_ptr<Mesh> LoadMesh(const std::string& path) {
  std::vector<ContentError> errors;
  ReadContext ctx(errors, path);
  auto mesh = Assets::Load<Mesh>(path, ctx);
  for (const auto& e : errors) ADD_FAILURE() << e.Message();
  return mesh;
}

// Compares axis by axis with an absolute tolerance, so a failure shows which coordinate is off.
void ExpectVec(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(GltfMesh, ANodeIsReadInItsOwnCoordinatesAndTheWholeFileByItsNodes) {
  testing_support::TestWorld world;
  auto wheel = LoadMesh("models/car.gltf#WheelFL");
  ASSERT_TRUE(wheel);
  // Bounds centred on zero show that the node's own translation was left out; it is applied when
  // the whole file is loaded, as checked further down.
  ExpectVec((wheel->data().boundsMin + wheel->data().boundsMax) * 0.5f, glm::vec3(0.0f));
  EXPECT_NEAR(wheel->data().boundsMax.y, 0.32f, 1e-4f);
  auto body = LoadMesh("models/car.gltf#Body");
  auto lights = LoadMesh("models/car.gltf#Headlights");
  ASSERT_TRUE(body && lights);
  EXPECT_GT(lights->data().boundsMin.z, 1.7f) << "the car's front is +z in our world, as the model script made it";
  auto whole = LoadMesh("models/car.gltf");
  ASSERT_TRUE(whole);
  EXPECT_NEAR(whole->data().boundsMin.x, -0.89f, 1e-3f) << "the hubs stand out of the body, placed by their wheels' nodes";
  EXPECT_NEAR(whole->data().boundsMin.y, 0.0f, 1e-4f) << "wheels on the ground";
  // Every triangle faces out: its normal points away from the wheel's axis.
  const MeshData& d = wheel->data();
  // The wheel is centred on the origin, so a triangle's midpoint serves as its outward direction.
  // For (1,0,0), (0,1,0), (0,0,1) the cross product is (1,1,1) and the dot product 1; with two
  // corners swapped it is -1. Mirroring z reverses the winding, so a reader that did not also
  // reorder the indices would fail here.
  for (std::size_t i = 0; i + 2 < d.indices.size(); i += 3) {
    const glm::vec3 a = d.vertices[d.indices[i]].position, b = d.vertices[d.indices[i + 1]].position,
                    c = d.vertices[d.indices[i + 2]].position;
    const glm::vec3 n = glm::cross(b - a, c - a);
    const glm::vec3 mid = (a + b + c) / 3.0f;
    EXPECT_GT(glm::dot(n, mid), 0.0f) << "triangle " << i / 3;
  }
}

TEST(GltfMesh, AMissingNodeOrFileIsAContentError) {
  testing_support::TestWorld world;
  for (const char* path : {"models/car.gltf#NoSuchNode", "models/none.gltf"}) {
    // A new list for each path, so the second cannot pass on the first one's error.
    std::vector<ContentError> errors;
    ReadContext ctx(errors, "test");
    EXPECT_FALSE(Assets::Load<Mesh>(path, ctx)) << path;
    EXPECT_FALSE(errors.empty()) << path;
  }
}

TEST(GltfMesh, OffsettingAMeshWritesTheFileBackWithOnlyItsVerticesMoved) {
  testing_support::TempDir dir;
  const std::string copy = dir.File("car.gltf");
  std::filesystem::copy_file(Content::FullPath("models/car.gltf"), copy);
  MeshData before, after, otherBefore, otherAfter;
  std::string error;
  ASSERT_TRUE(gltf::ReadMesh(copy, "Body", before, error)) << error;
  ASSERT_TRUE(gltf::ReadMesh(copy, "Glass", otherBefore, error)) << error;
  // Source and target are the same file, so the input must be fully read before it is overwritten.
  // The offset is in our world's axes: reading mirrors z, so getting +2 back means the file itself
  // was moved by -2.
  ASSERT_TRUE(gltf::OffsetMeshVertices(copy, "Body", {0.5f, -1, 2}, copy, error)) << error;
  ASSERT_TRUE(gltf::ReadMesh(copy, "Body", after, error)) << error;
  ASSERT_TRUE(gltf::ReadMesh(copy, "Glass", otherAfter, error)) << error;
  ASSERT_EQ(after.vertices.size(), before.vertices.size());
  for (std::size_t i = 0; i < before.vertices.size(); ++i) {
    ExpectVec(after.vertices[i].position, before.vertices[i].position + glm::vec3(0.5f, -1, 2));
    ExpectVec(after.vertices[i].normal, before.vertices[i].normal);
  }
  EXPECT_EQ(after.indices, before.indices);
  ExpectVec(otherAfter.boundsMin, otherBefore.boundsMin);
  // The file has several meshes: without a node name it refuses to guess.
  EXPECT_FALSE(gltf::OffsetMeshVertices(copy, "", {1, 0, 0}, copy, error));
  // Written as binary glTF (by the name), it reads back the same.
  const std::string glb = dir.File("car.glb");
  // A zero offset makes this a plain conversion, so the result can be compared with the mesh as it
  // was last read.
  ASSERT_TRUE(gltf::OffsetMeshVertices(copy, "Body", {0, 0, 0}, glb, error)) << error;
  MeshData fromGlb;
  ASSERT_TRUE(gltf::ReadMesh(glb, "Body", fromGlb, error)) << error;
  ASSERT_EQ(fromGlb.vertices.size(), after.vertices.size());
  ExpectVec(fromGlb.boundsMin, after.boundsMin);
  ExpectVec(fromGlb.boundsMax, after.boundsMax);
}

class GltfPixels : public testing_support::OffscreenTest {};

TEST_F(GltfPixels, AFileMeshIsDrawnWhereItsObjectIs) {
  world().Spawn(R"({ "name": "Cam", "tag": "MainCamera", "transform": { "position": [0, 0.3, -4] },
      "components": [ { "type": "Camera", "fieldOfView": 60, "backgroundColor": [0, 0, 0, 1] } ] })");
  // Wheel and camera share x = 0 and y = 0.3, so the wheel covers the middle pixel, while the
  // corner keeps the black background.
  GameObject& o = world().Spawn(R"({ "name": "Wheel", "transform": { "position": [0, 0.3, 0], "rotation": [0, 90, 0] },
      "components": [ { "type": "MeshRenderer", "mesh": "models/car.gltf#WheelFL" } ] })");
  // Unlit, so the pixel is the material's yellow without a light in the scene.
  o.GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create({1, 1, 0, 1}, MaterialShader::Unlit));
  RenderFrame();
  EXPECT_TRUE(testing_support::PixelNear(Pixel(kWidth / 2, kHeight / 2), 1, 1, 0));
  EXPECT_TRUE(testing_support::PixelNear(Pixel(3, 3), 0, 0, 0));
  glm::vec3 lo, hi;
  o.GetComponent<MeshRenderer>()->WorldBounds(lo, hi);
  // The wheel's radius of 0.32 around a centre at 0.3 gives 0.62 at the top and -0.02 at the
  // bottom.
  EXPECT_NEAR(hi.y, 0.62f, 1e-3f);
  EXPECT_NEAR(lo.y, -0.02f, 1e-3f);
}

}  // namespace
