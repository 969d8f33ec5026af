// Broken and hostile model files: each is refused with an error naming the place in the file,
// before anything outside what the file holds is read.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/render/gltf_file.h"
#include "support/test_world.h"

using namespace engine;
using nlohmann::json;

namespace {

// One triangle: three float positions (36 bytes) and three 16-bit indices in "tri.bin", a root node
// with the mesh and one child.
json Triangle() {
  // The buffer's 44 bytes are 36 of positions and 8 of indices, while view 1 covers just the first
  // 6 of those 8. Moving that view to byte 40 makes it end at 46, past the buffer, which is what
  // one of the faults below does.
  return json::parse(R"({
    "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "Tri", "mesh": 0, "children": [1]}, {"name": "Child", "translation": [1, 0, 0]}],
    "meshes": [{"name": "Tri", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
    "buffers": [{"byteLength": 44, "uri": "tri.bin"}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
                  {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]})");
}

// Passing 7 as lastIndex keeps the file's size right and spoils only its contents, so the fault
// can be found only by comparing indices with the vertex count.
void WriteBuffer(const std::string& path, std::uint16_t lastIndex = 2) {
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // The fourth index belongs to no triangle; it fills the file up to the 44 bytes that the model
  // declares.
  const std::uint16_t indices[4] = {0, 1, lastIndex, 0};
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(positions), sizeof positions);
  out.write(reinterpret_cast<const char*>(indices), sizeof indices);
}

// One row of the table: an edit applied to a valid model and the text its refusal must contain. A
// null error marks a model that must be read successfully.
struct Fault {
  const char* name;
  std::function<void(json&)> edit;
  const char* error;  // a part of the message, naming the place
  // Where the fault lies: in the mesh itself (read by its node's name too) and in its positions
  // (which the tool moves).
  bool inMesh = false;
  // Rows that spoil only the indices leave this false, so the test makes no demand on moving the
  // vertices of such a file.
  bool inPositions = false;
};

TEST(GltfFaults, EveryIndexCountOffsetAndStrideIsCheckedBeforeItIsRead) {
  testing_support::TempDir dir;
  WriteBuffer(dir.File("tri.bin"));
  WriteBuffer(dir.File("bad_index.bin"), 7);
  ASSERT_EQ(mkfifo(dir.File("pipe.bin").c_str(), 0600), 0);
  // The numbers are worked out from Triangle(): a position takes 12 bytes, so three starting at
  // byte 32 would end at 68 in a view of 36, and a stride of 4 would make neighbouring positions
  // overlap.
  const Fault faults[] = {
      {"the file as written", [](json&) {}, nullptr},
      {"a position accessor that does not exist", [](json& m) { m["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 9; },
       "accessor 9 does not exist", true, true},
      {"no buffer views", [](json& m) { m["bufferViews"] = json::array(); }, "invalid bufferView", true, true},
      {"a view of a missing buffer", [](json& m) { m["bufferViews"][0]["buffer"] = 3; }, "buffer 3 does not exist", true, true},
      {"a view past its buffer", [](json& m) { m["bufferViews"][1]["byteOffset"] = 40; }, "buffer view 1: reaches past", true},
      {"a count past its view", [](json& m) { m["accessors"][0]["count"] = 1000000; }, "accessor 0: 1000000 elements reach past", true, true},
      {"an offset past its view", [](json& m) { m["accessors"][0]["byteOffset"] = 32; }, "accessor 0: 3 elements reach past", true, true},
      {"a stride smaller than an element", [](json& m) { m["bufferViews"][0]["byteStride"] = 4; }, "a stride of 4 bytes", true, true},
      {"float indices", [](json& m) { m["accessors"][1]["componentType"] = 5126; }, "accessor 1: the wrong kind", true},
      {"an index past the vertices", [](json& m) { m["buffers"][0]["uri"] = "bad_index.bin"; }, "names vertex 7 of 3", true},
      {"indices that are not whole triangles", [](json& m) { m["accessors"][1]["count"] = 2; }, "not whole triangles", true},
      {"a node's mesh that does not exist", [](json& m) { m["nodes"][1]["mesh"] = 4; }, "mesh 4 does not exist"},
      {"a child that does not exist", [](json& m) { m["nodes"][1]["children"] = {5}; }, "node 5 does not exist"},
      {"a scene's node that does not exist", [](json& m) { m["scenes"][0]["nodes"] = {-2}; }, "node -2 does not exist"},
      {"a node cycle", [](json& m) { m["nodes"][1]["children"] = {0}; }, "node 0 is its own ancestor"},
      {"nodes 200 deep",
       [](json& m) {
         // Writing one past the end of a JSON array makes it grow, so going upwards leaves no null
         // nodes. The result is a single chain from node 0 to node 200, with no cycle to stop it
         // sooner.
         for (int i = 1; i < 200; ++i) m["nodes"][std::size_t(i)] = {{"name", "N"}, {"children", {i + 1}}};
         m["nodes"][200] = {{"name", "Leaf"}};
       },
       "deeper than 64"},
      {"a tree that names each child twice, 30 deep",
       [](json& m) {
         // Each level doubles the visits: node 2 is reached twice, node 3 four times and node 30
         // 2^29 times, over 500 million, from a file of 31 nodes. The tree is shallower than 64
         // and has no cycle, so only a limit on the total placed can refuse it.
         for (int i = 1; i < 30; ++i) m["nodes"][std::size_t(i)] = {{"name", "N"}, {"mesh", 0}, {"children", {i + 1, i + 1}}};
         m["nodes"][30] = {{"name", "Leaf"}};
       },
       "or places more than"},
      {"a buffer file that is a pipe", [](json& m) { m["buffers"][0]["uri"] = "pipe.bin"; }, "not a regular file", true, true},
  };
  for (const Fault& fault : faults) {
    // A fresh model for each row keeps one fault from carrying over into the next.
    json model = Triangle();
    fault.edit(model);
    // The model is rewritten under the same name each time, in the folder that holds the buffer
    // files, because its uri entries are relative.
    const std::string path = dir.File("model.gltf");
    std::ofstream(path) << model.dump();
    MeshData mesh;
    std::string error;
    const bool read = gltf::ReadMesh(path, "", mesh, error);
    // The unedited row is the control: it shows that the other rows are refused for their edits
    // and not for something wrong in Triangle().
    if (!fault.error) {
      EXPECT_TRUE(read) << fault.name << ": " << error;
      EXPECT_EQ(mesh.indices.size(), 3u) << fault.name;
      continue;
    }
    EXPECT_FALSE(read) << fault.name;
    EXPECT_NE(error.find(fault.error), std::string::npos) << fault.name << ": " << error;
    // The tool's ways in read the same file and refuse it the same way.
    if (fault.inMesh) {
      // Faults in the node tree are left out here, since this call asks for one named node and not
      // for the whole scene.
      EXPECT_FALSE(gltf::ReadMesh(path, "Tri", mesh, error)) << fault.name;
    }
    if (fault.inPositions) {
      EXPECT_FALSE(gltf::OffsetMeshVertices(path, "Tri", {1, 0, 0}, dir.File("out.gltf"), error)) << fault.name;
    }
  }
}

TEST(GltfFaults, OnlyARegularFileOfBoundedSizeIsRead) {
  testing_support::TempDir dir;
  const std::string pipe = dir.File("pipe.gltf");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // A pipe with no writer could block the reader, /dev/zero has no end and a folder has no bytes
  // to parse; all three must give the same message after their own path.
  for (const std::string& path : {pipe, std::string("/dev/zero"), dir.path()}) {
    MeshData mesh;
    std::string error;
    EXPECT_FALSE(gltf::ReadMesh(path, "", mesh, error)) << path;
    EXPECT_NE(error.find(path + ": "), std::string::npos) << error;
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  }
}

}  // namespace
