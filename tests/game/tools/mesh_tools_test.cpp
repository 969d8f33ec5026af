// The mesh pivot tools: centring a mesh on its origin, and putting an object on an edge of its
// parent's bounds; and both as commands over files.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/content/content_error.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/gltf_file.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/tools/set_mesh_edge_position.h"
#include "game/tools/set_pivot_center_of_mesh.h"
#include "game/tools/tool_command.h"
#include "support/test_world.h"

namespace {

// Exercises the two mesh tools first as components on scene objects, then through RunToolCommand
// on files in a temporary folder. The component tests compare mesh bounds, vertices and object
// positions before and after the call. The command tests read the written file back and compare it
// with the shipped model, with known positions or byte for byte with an earlier result. Exit codes
// matter throughout: 0 is success, 1 a run that failed, 2 arguments that make no sense.
std::shared_ptr<engine::Mesh> Quad(const glm::vec3& lo, const glm::vec3& hi) {
  engine::MeshData d;
  // The corners run round the rectangle starting at lo, so the two triangles share the diagonal
  // from lo to hi.
  for (const glm::vec3& p : {lo, glm::vec3(hi.x, lo.y, lo.z), hi, glm::vec3(lo.x, hi.y, hi.z)})
    d.vertices.push_back({p, glm::vec3(0, 0, -1), glm::vec2(0)});
  d.indices = {0, 1, 2, 0, 2, 3};
  return engine::Mesh::FromData(d);
}

// The middle of the stored bounds, not the mean of the vertices, so it is right only if the bounds
// were brought up to date with the vertices. For a quad from (1, 5, 2) to (3, 6, 2) it is (2, 5.5,
// 2).
glm::vec3 Centre(const engine::Mesh& m) { return (m.data().boundsMin + m.data().boundsMax) * 0.5f; }
glm::vec3 Size(const engine::Mesh& m) { return m.data().boundsMax - m.data().boundsMin; }

TEST(SetPivotCenterOfMesh, AFlatQuadIsCentredOnEveryAxisOnceAndForAll) {
  testing_support::TestWorld world;
  auto& tool = world.scene().CreateObject("Tool").AddComponent<SetPivotCenterOfMesh>();
  tool.SetCenterPivot();  // no mesh: nothing happens
  auto quad = Quad({1, 5, 2}, {3, 6, 2});
  // The tool gets the same shared mesh that the test keeps, so changes made in place show through
  // quad.
  tool._mesh = engine::AssetRef<engine::Mesh>("", quad);
  const int revision = quad->revision();
  tool.SetCenterPivot();
  // The old centre (2, 5.5, 2) must come off every vertex, z included, although the quad has no
  // depth along z.
  EXPECT_EQ(Centre(*quad), glm::vec3(0.0f));
  EXPECT_EQ(Size(*quad), glm::vec3(2, 1, 0)) << "the size is unchanged";
  EXPECT_EQ(quad->data().vertices[0].normal, glm::vec3(0, 0, -1)) << "normals untouched";
  EXPECT_EQ(quad->data().indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_NE(quad->revision(), revision) << "the renderer uploads it again";
  // A copy of the vertices, since a reference would follow the second call and compare the data
  // with itself.
  const auto once = quad->data().vertices;
  tool.SetCenterPivot();
  for (std::size_t i = 0; i < once.size(); ++i) EXPECT_EQ(quad->data().vertices[i].position, once[i].position);
  EXPECT_EQ(tool.appliedOffset(), glm::vec3(0.0f)) << "a centred mesh is unchanged";
}

TEST(SetMeshEdgePosition, PutsTheObjectOnTheChosenEdgeOfItsParentsBoundsAtItsOldDepth) {
  using V = SetMeshEdgePosition::Vertical;
  using H = SetMeshEdgePosition::Horizontal;
  // The parent's box spans x 8 to 12 and y 1 to 5, so Down with Center is (10, 1) and Up with Left
  // is (8, 5). The depth of 7 is the child's own and stays.
  const struct {
    V v;
    H h;
    glm::vec3 expected;
  } cases[] = {{V::Down, H::Center, {10, 1, 7}}, {V::Up, H::Left, {8, 5, 7}}, {V::Up, H::Right, {12, 5, 7}}};
  for (const auto& c : cases) {
    testing_support::TestWorld world;
    // A box 4 wide and 4 high centred at (10, 3, 0).
    engine::GameObject& parent = world.Spawn(R"({ "name": "Parent", "transform": { "position": [10, 3, 0], "scale": [4, 4, 4] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box" } ] })");
    engine::GameObject& child = world.scene().CreateObject("Child", &parent.transform());
    // A world position: the parent is scaled by 4, so the expected depth of 7 would not hold if
    // this were local.
    child.transform().SetPosition({0, 0, 7});
    auto& tool = child.AddComponent<SetMeshEdgePosition>();
    tool.verticalAligment = c.v;
    tool.horizontalAligment = c.h;
    tool.SetEdgePosition();
    const glm::vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
  }
  // Without a parent there are no bounds to use, so the tool must warn and leave the object where
  // it was.
  testing_support::TestWorld world;
  engine::GameObject& alone = world.scene().CreateObject("Alone");
  alone.transform().SetPosition({1, 2, 3});
  engine::Log::Capture log;
  alone.AddComponent<SetMeshEdgePosition>().SetEdgePosition();
  EXPECT_TRUE(log.HasWarning("EDGE POSITION  :  Alone  :  NO RENDERER ON THE PARENT!"));
  EXPECT_EQ(alone.transform().position(), glm::vec3(1, 2, 3));
}

// Binary mode keeps line endings as they are on disk, so two results can be compared byte for
// byte. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ToolCommand, CenterPivotWritesTheModelBackAndTwiceIsOnce) {
  testing_support::TestWorld world;
  testing_support::TempDir dir;
  const std::string model = dir.File("tree.gltf");
  // The command rewrites its input, so it works on a copy and the shipped model stays as the
  // reference for the size check below.
  std::filesystem::copy_file(engine::Content::FullPath("models/tree.gltf"), model);
  ASSERT_EQ(RunToolCommand({"center-pivot", model + "#Trunk", "--in-place"}), 0);
  engine::MeshData trunk, crown, original;
  std::string error;
  ASSERT_TRUE(engine::gltf::ReadMesh(model, "Trunk", trunk, error)) << error;
  ASSERT_TRUE(engine::gltf::ReadMesh(engine::Content::FullPath("models/tree.gltf"), "Trunk", original, error));
  const glm::vec3 centre = (trunk.boundsMin + trunk.boundsMax) * 0.5f;
  EXPECT_NEAR(glm::length(centre), 0.0f, 1e-5f);
  EXPECT_NEAR(trunk.boundsMax.y - trunk.boundsMin.y, original.boundsMax.y - original.boundsMin.y, 1e-5f);
  ASSERT_TRUE(engine::gltf::ReadMesh(model, "Crown", crown, error));
  EXPECT_GT(crown.boundsMin.y, 1.0f) << "the other mesh stays where it was";
  const std::string once = ReadFile(model);
  // The second run writes to another file, so the output of the first is still there to compare
  // with. Equal bytes mean that centring a centred mesh adds no rounding drift.
  ASSERT_EQ(RunToolCommand({"center-pivot", model + "#Trunk", "-o", dir.File("twice.gltf")}), 0);
  EXPECT_EQ(ReadFile(dir.File("twice.gltf")), once);
  EXPECT_EQ(RunToolCommand({"center-pivot", model, "--in-place"}), 1) << "two meshes: the node must be named";
}

TEST(ToolCommand, EdgePositionMovesTheNamedObjectInTheTemplateFile) {
  testing_support::TempDir dir;
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // command reads it.
  std::ofstream(dir.File("sign.json")) << R"({ "name": "Sign", "children": [
      { "name": "Board", "transform": { "position": [0, 2, 0], "scale": [2, 1, 0.1] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box" } ],
        "children": [ { "name": "Lamp", "transform": { "position": [0.1, 0.1, 3] } } ] } ] })";
  // The object path starts below the root, so Sign is not part of it.
  ASSERT_EQ(RunToolCommand({"edge-position", dir.File("sign.json"), "Board/Lamp", "Down", "Center", "-o", dir.File("out.json")}), 0);
  const engine::json out = engine::json::parse(ReadFile(dir.File("out.json")));
  const engine::json& lamp = out["children"][0]["children"][0];
  ASSERT_EQ(lamp["name"], "Lamp");
  // World (0, 1.5, 0.3) under a parent at (0, 2, 0) scaled (2, 1, 0.1): local (0, -0.5, 3).
  EXPECT_NEAR(lamp["transform"]["position"][0].get<double>(), 0.0, 1e-5);
  // The board is 1 high around y = 2, which puts its lower edge at 2 - 0.5 = 1.5. Back in the
  // board's space that is (1.5 - 2) / 1 = -0.5, replacing the lamp's old 0.1.
  EXPECT_NEAR(lamp["transform"]["position"][1].get<double>(), -0.5, 1e-5);
  EXPECT_NEAR(lamp["transform"]["position"][2].get<double>(), 3.0, 1e-5);
  // An unknown edge word is an argument error, 2, while a path that finds no object, as in the
  // next call, is a failed run, 1.
  EXPECT_EQ(RunToolCommand({"edge-position", dir.File("sign.json"), "Board/Lamp", "Middle", "Center", "--in-place"}), 2);
  EXPECT_EQ(RunToolCommand({"edge-position", dir.File("sign.json"), "Nowhere", "Up", "Left", "--in-place"}), 1);
}

// A read-only file stays read-only when a tool writes it in place; a folder or a broken model is
// an error that names it, never a crash.
TEST(ToolCommand, KeepsAFilesPermissionsAndNamesWhatItCannotRead) {
  testing_support::TestWorld world;
  testing_support::TempDir dir;
  const std::string model = dir.File("tree.gltf"), sign = dir.File("sign.json");
  std::filesystem::copy_file(engine::Content::FullPath("models/tree.gltf"), model);
  std::ofstream(sign) << R"({ "name": "Sign", "children": [ { "name": "Lamp" } ] })";
  const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                        std::filesystem::perms::others_read;
  // Write permission is taken away only once both files have their contents.
  for (const std::string& file : {model, sign}) std::filesystem::permissions(file, readOnly);
  ASSERT_EQ(RunToolCommand({"center-pivot", model + "#Trunk", "--in-place"}), 0);
  ASSERT_EQ(RunToolCommand({"edge-position", sign, "Lamp", "Up", "Left", "--in-place"}), 0);
  // The whole permission set is compared, so a file replaced by a new one with default permissions
  // would fail.
  for (const std::string& file : {model, sign})
    EXPECT_EQ(std::filesystem::status(file).permissions(), readOnly) << file;

  // Googletest allows one stderr capture at a time, so each has to be fetched before the next
  // begins.
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunToolCommand({"edge-position", dir.path(), "Lamp", "Up", "Left", "-o", dir.File("out.json")}), 1);
  const std::string folder = testing::internal::GetCapturedStderr();
  EXPECT_NE(folder.find(dir.path() + ": a folder, not a regular file"), std::string::npos) << folder;

  engine::json broken = engine::json::parse(ReadFile(model));
  // The result is still valid JSON, but whatever refers to a buffer view now points past the end
  // of the list, so the failure comes from reading the mesh and not from parsing.
  broken["bufferViews"] = engine::json::array();
  const std::string bad = dir.File("bad.gltf");
  std::ofstream(bad) << broken.dump();
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunToolCommand({"center-pivot", bad + "#Trunk", "-o", dir.File("out.gltf")}), 1);
  const std::string refused = testing::internal::GetCapturedStderr();
  // The message has to name the file as well as the part of it that could not be used.
  EXPECT_NE(refused.find("bad.gltf"), std::string::npos) << refused;
  EXPECT_NE(refused.find("bufferView"), std::string::npos) << refused;
}

}  // namespace
