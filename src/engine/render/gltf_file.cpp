/*
 * Reads triangle meshes out of glTF files and can shift a mesh's positions and write the file
 * back. The public functions start with LoadModel, which bounds the file size and checks the node
 * links, so later code can follow them. ReadMesh then goes through AppendMesh, directly for one
 * named node or through AppendScene for a whole scene, adding to one MeshData whose bounds are
 * computed last. Accessor data is reached through CheckedElements, which proves the byte range
 * before an Elements view is used. Failures return false with a message that callers may prefix
 * with the node or primitive.
 */
#include "engine/render/gltf_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <sys/stat.h>
#include <tiny_gltf.h>

#include "engine/core/bounded_file.h"

namespace engine::gltf {
namespace {

// Limits far above any of our models, so that a broken or hostile file is refused before it can
// take the memory or the stack: the file and each buffer it names, elements per accessor, bytes
// between elements, the vertices and indices a model places, and the node trees.
constexpr std::size_t kMaxModelBytes = std::size_t(64) << 20;
// 4194304 elements. With the stride limit below, count times stride stays near 1.06e9, so the
// range check in CheckedElements cannot overflow even a 32-bit size_t.
constexpr std::size_t kMaxElements = std::size_t(1) << 22;
// The largest byteStride that glTF allows for a buffer view.
constexpr std::size_t kMaxStride = 252;
constexpr std::size_t kMaxVertices = std::size_t(1) << 21;
// 6291456 indices, which is 2097152 whole triangles. The count covers the whole output, not one
// primitive.
constexpr std::size_t kMaxIndices = std::size_t(3) << 21;
// Both node walks recurse once per level, so this also bounds their use of the stack.
constexpr int kMaxNodeDepth = 64;
constexpr std::size_t kMaxPlacedNodes = 1u << 16;

// The comparison is case-sensitive: a name ending in ".GLB" does not match ".glb" and is treated
// as the text form.
bool EndsWith(const std::string& s, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Our models carry no pictures: any image is refused rather than decoded.
bool NoImages(tinygltf::Image*, const int, std::string* err, std::string*, int, int, const unsigned char*, int, void*) {
  if (err) *err = "images in models are not supported";
  return false;
}

// Buffers named by a model are read like the model: regular files of bounded size only.
bool ReadBufferFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
  // The file is read into a string first and copied to `out` only on success, so a failed read
  // leaves `out` as it was.
  std::string text, error;
  if (!ReadRegularFile(path, kMaxModelBytes, text, error)) {
    if (err) *err = error;
    return false;
  }
  out->assign(text.begin(), text.end());
  return true;
}

// Anything in the file system "exists", so that ReadBufferFile says what is wrong with it.
bool AnyFileExists(const std::string& path, void*) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool CheckNodes(const tinygltf::Model& model, std::string& error);

// Reads the file into memory, parses it as binary or text by its ending, and accepts it only if
// CheckNodes does too. On failure `model` may be partly filled and should not be used.
bool LoadModel(const std::string& path, tinygltf::Model& model, std::string& error) {
  std::string bytes;
  if (!ReadRegularFile(path, kMaxModelBytes, bytes, error)) return false;
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(NoImages, nullptr);
  tinygltf::FsCallbacks fs{&AnyFileExists, &tinygltf::ExpandFilePath, &ReadBufferFile, &tinygltf::WriteWholeFile,
                           nullptr};
  loader.SetFsCallbacks(fs);
  std::string warn;
  // Buffer names in the model are relative to its folder: "models/a.gltf" gives "models", and a
  // bare "a.gltf" gives ".".
  const std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
  bool ok = false;
  try {
    ok = EndsWith(path, ".glb")
             ? loader.LoadBinaryFromMemory(&model, &error, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                           unsigned(bytes.size()), folder)
             : loader.LoadASCIIFromString(&model, &error, &warn, bytes.data(), unsigned(bytes.size()), folder);
  } catch (const std::exception& e) {
    // The loader indexes some of what it reads with checked access, which throws on a broken file.
    error = std::string("not a glTF file that can be read: ") + e.what();
    return false;
  }
  // The parser can fail without a message, but callers show `error`, so it must not stay empty.
  // Trailing newlines and spaces are then trimmed so that the text can be put inside a longer
  // message.
  if (!ok && error.empty()) error = "cannot read " + path;
  while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
  return ok && CheckNodes(model, error);
}

// Every node's mesh and children exist, and no node is its own ancestor or deeper than
// kMaxNodeDepth, whether or not a scene places it: the tools read nodes by name.
bool CheckNodes(const tinygltf::Model& model, std::string& error) {
  // kOnPath marks the ancestors of the node being visited, and kDone a node whose whole subtree
  // has passed. Meeting kOnPath again is a cycle, while meeting kDone is only a shared child.
  enum : char { kUnseen, kOnPath, kDone };
  std::vector<char> state(model.nodes.size(), kUnseen);
  std::function<bool(std::size_t, int)> visit = [&](std::size_t index, int depth) {
    const std::string place = "node " + std::to_string(index);
    // A finished subtree is not walked again, so a child named by many parents costs one full
    // visit rather than one per path.
    if (state[index] == kDone) return true;
    if (state[index] == kOnPath) {
      error = place + " is its own ancestor";
      return false;
    }
    if (depth > kMaxNodeDepth) {
      error = place + ": the node tree is deeper than " + std::to_string(kMaxNodeDepth);
      return false;
    }
    const tinygltf::Node& n = model.nodes[index];
    // A mesh of -1 means the node has none and is allowed; other negative values are refused.
    if (n.mesh < -1 || n.mesh >= int(model.meshes.size())) {
      error = place + " (\"" + n.name + "\"): mesh " + std::to_string(n.mesh) + " does not exist";
      return false;
    }
    state[index] = kOnPath;
    for (int child : n.children) {
      if (child < 0 || std::size_t(child) >= model.nodes.size()) {
        error = place + ": child node " + std::to_string(child) + " does not exist";
        return false;
      }
      if (!visit(std::size_t(child), depth + 1)) return false;
    }
    // The mark changes only after the children have passed. Set earlier, it would hide a cycle
    // leading back to this node.
    state[index] = kDone;
    return true;
  };
  // Starting from each index in turn also reaches nodes that no scene or parent names, including
  // cycles without a root.
  for (std::size_t i = 0; i < model.nodes.size(); ++i)
    if (!visit(i, 0)) return false;
  return true;
}

// Our world is glTF's with z mirrored.
glm::vec3 Mirror(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

// Gives the node's transform relative to its parent, still in glTF's axes. A full matrix takes
// precedence; otherwise translation, rotation and scale are combined, and an absent one counts as
// identity.
glm::mat4 NodeMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    glm::mat4 m;
    // glTF and glm both store matrices column by column, so the numbers copy across in order
    // without a transpose.
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[std::size_t(i)]);
    return m;
  }
  glm::mat4 m(1.0f);
  // Multiplying in this order applies scale first, then rotation, then translation. With
  // translation (1, 0, 0) and scale 2, the point (1, 0, 0) goes to (3, 0, 0).
  if (n.translation.size() == 3) m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
  // glTF stores a quaternion as x, y, z, w, while this glm constructor takes w first, hence index
  // 3 in front.
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

// Returns 0 for component types not listed. CheckedElements calls it only after the type has
// matched the caller's list, so such a type does not get this far.
std::size_t ComponentBytes(int componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
  }
}

// The elements of one accessor, each checked to lie inside its buffer before anything is read.
struct Elements {
  // Points into the model's own buffer, so an Elements must not outlive the model or be used after
  // that buffer is resized. The accessors below do not check `i`; callers keep it under `count`.
  unsigned char* first = nullptr;
  std::size_t stride = 0;
  std::size_t count = 0;
  int componentType = 0;

  glm::vec3 Vec3(std::size_t i) const {
    float f[3];
    std::memcpy(f, first + i * stride, sizeof f);  // glTF allows any alignment of a view
    return {f[0], f[1], f[2]};
  }
  glm::vec2 Vec2(std::size_t i) const {
    float f[2];
    std::memcpy(f, first + i * stride, sizeof f);
    return {f[0], f[1]};
  }
  // Writes straight into the model's buffer. It can be const because only the bytes pointed to
  // change, not the view itself.
  void SetVec3(std::size_t i, const glm::vec3& v) const {
    const float f[3] = {v.x, v.y, v.z};
    std::memcpy(first + i * stride, f, sizeof f);
  }
  // Widens an index to 32 bits. Anything other than an unsigned byte or short is read as four
  // bytes, so the accessor must have been checked for the three unsigned types first.
  std::uint32_t Index(std::size_t i) const {
    const unsigned char* p = first + i * stride;
    if (componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) return p[0];
    if (componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
      std::uint16_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
};

// Finds accessor `index` of `type` (TINYGLTF_TYPE_VEC3, ...) with one of `componentTypes` and
// checks its view, buffer, offsets, stride and count against what they point into.
bool CheckedElements(tinygltf::Model& model, int index, int type, std::initializer_list<int> componentTypes,
                     Elements& out, std::string& error) {
  const std::string place = "accessor " + std::to_string(index);
  if (index < 0 || std::size_t(index) >= model.accessors.size()) {
    error = place + " does not exist";
    return false;
  }
  const tinygltf::Accessor& a = model.accessors[std::size_t(index)];
  // Sparse accessors keep replacement values apart from the main view; reading the view alone
  // would give wrong elements.
  if (a.sparse.isSparse) {
    error = place + ": sparse accessors are not supported";
    return false;
  }
  if (a.type != type || std::find(componentTypes.begin(), componentTypes.end(), a.componentType) == componentTypes.end()) {
    error = place + ": the wrong kind of element for its use";
    return false;
  }
  if (a.bufferView < 0 || std::size_t(a.bufferView) >= model.bufferViews.size()) {
    error = place + ": buffer view " + std::to_string(a.bufferView) + " does not exist";
    return false;
  }
  const tinygltf::BufferView& view = model.bufferViews[std::size_t(a.bufferView)];
  const std::string viewPlace = "buffer view " + std::to_string(a.bufferView);
  if (view.buffer < 0 || std::size_t(view.buffer) >= model.buffers.size()) {
    error = viewPlace + ": buffer " + std::to_string(view.buffer) + " does not exist";
    return false;
  }
  std::vector<unsigned char>& buffer = model.buffers[std::size_t(view.buffer)].data;
  // The length is compared with what remains after the offset, because adding offset and length
  // from the file could wrap around and pass.
  if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset) {
    error = viewPlace + ": reaches past the end of buffer " + std::to_string(view.buffer);
    return false;
  }
  const std::size_t elementBytes = ComponentBytes(a.componentType) * std::size_t(tinygltf::GetNumComponentsInType(std::uint32_t(type)));
  // A byteStride of 0 means tightly packed elements, so the step is the element size: 12 bytes for
  // a float Vec3, 2 for an unsigned short index.
  const std::size_t stride = view.byteStride ? view.byteStride : elementBytes;
  if (stride < elementBytes || stride > kMaxStride) {
    error = viewPlace + ": a stride of " + std::to_string(stride) + " bytes does not fit elements of " +
            std::to_string(elementBytes);
    return false;
  }
  if (a.count > kMaxElements) {
    error = place + ": more than " + std::to_string(kMaxElements) + " elements";
    return false;
  }
  // The last element needs only its own bytes, not a full stride. Three Vec3 positions in vertices
  // 32 bytes apart need 2 * 32 + 12 = 76 bytes, not 96. The first test keeps the subtraction from
  // wrapping.
  if (a.count > 0 && (a.byteOffset > view.byteLength ||
                      (a.count - 1) * stride + elementBytes > view.byteLength - a.byteOffset)) {
    error = place + ": " + std::to_string(a.count) + " elements reach past the end of " + viewPlace;
    return false;
  }
  out.first = buffer.data() + view.byteOffset + a.byteOffset;
  out.stride = stride;
  out.count = a.count;
  out.componentType = a.componentType;
  return true;
}

// Positions are accepted as three floats only, which is what lets Vec3 and SetVec3 copy them
// without looking at componentType.
bool PositionElements(tinygltf::Model& model, int index, Elements& out, std::string& error) {
  return CheckedElements(model, index, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, out, error);
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Adds the mesh's triangles to `out`, transformed by `place` and then mirrored into our world.
// Earlier contents are kept, so AppendScene can gather many meshes. A failure can leave part of
// the mesh in `out`, which the caller must then not use.
bool AppendMesh(tinygltf::Model& model, int meshIndex, const glm::mat4& place, MeshData& out, std::string& error) {
  if (meshIndex < 0 || std::size_t(meshIndex) >= model.meshes.size()) {
    error = "mesh " + std::to_string(meshIndex) + " does not exist";
    return false;
  }
  const tinygltf::Mesh& mesh = model.meshes[std::size_t(meshIndex)];
  // Normals need the inverse transpose to stay perpendicular under uneven scale. With scale (2, 1,
  // 1) a normal along (1, 1, 0) becomes (0.5, 1, 0) before it is normalized.
  const glm::mat3 normalPlace = glm::transpose(glm::inverse(glm::mat3(place)));
  for (std::size_t k = 0; k < mesh.primitives.size(); ++k) {
    const tinygltf::Primitive& prim = mesh.primitives[k];
    const std::string where = "mesh \"" + mesh.name + "\" primitive " + std::to_string(k) + ": ";
    // Puts the mesh and primitive in front of the message already in `error`, so the message must
    // be set before this is called.
    auto fail = [&] {
      error = where + error;
      return false;
    };
    // Lines, points, strips and fans are passed over without an error. A mode of -1 is one that
    // was not set, and glTF's default is triangles.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
    auto position = prim.attributes.find("POSITION");
    if (position == prim.attributes.end()) continue;
    // `na`, `ua` and `ia` stay empty when the primitive lacks that data, so they are read only
    // behind hasNormals, hasUvs and indexed.
    Elements pa, na, ua, ia;
    if (!PositionElements(model, position->second, pa, error)) return fail();
    const auto normal = prim.attributes.find("NORMAL");
    const bool hasNormals = normal != prim.attributes.end();
    if (hasNormals && !CheckedElements(model, normal->second, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, na, error))
      return fail();
    const auto uv = prim.attributes.find("TEXCOORD_0");
    const bool hasUvs = uv != prim.attributes.end();
    if (hasUvs && !CheckedElements(model, uv->second, TINYGLTF_TYPE_VEC2, {TINYGLTF_COMPONENT_TYPE_FLOAT}, ua, error))
      return fail();
    // The vertex loop reads normals and coordinates with the position's index, so a shorter list
    // would be read past its checked range. Extra entries do no harm and are ignored.
    if ((hasNormals && na.count < pa.count) || (hasUvs && ua.count < pa.count)) {
      error = "fewer normals or texture coordinates than positions";
      return fail();
    }
    const bool indexed = prim.indices >= 0;
    if (indexed && !CheckedElements(model, prim.indices, TINYGLTF_TYPE_SCALAR,
                                    {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                     TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                                    ia, error))
      return fail();
    // Without indices, each three positions in a row form a triangle, so the position count takes
    // the place of the index count.
    const std::size_t indexCount = indexed ? ia.count : pa.count;
    if (indexCount % 3 != 0) {
      error = std::to_string(indexCount) + " indices are not whole triangles";
      return fail();
    }
    // Compares with the room left in `out`. The subtractions cannot wrap, because earlier
    // primitives passed this same test and ReadMesh starts from an empty mesh.
    if (pa.count > kMaxVertices - out.vertices.size() || indexCount > kMaxIndices - out.indices.size()) {
      error = "the model places more than " + std::to_string(kMaxVertices) + " vertices or " +
              std::to_string(kMaxIndices) + " indices";
      return fail();
    }
    // A primitive counts its vertices from 0, but they share one array here. If 24 vertices are
    // already stored, its index 3 becomes 27.
    const std::uint32_t base = std::uint32_t(out.vertices.size());
    for (std::size_t i = 0; i < pa.count; ++i) {
      MeshVertex v{};
      // The placement is in glTF's axes, so it has to be applied before the mirroring, not after.
      v.position = Mirror(glm::vec3(place * glm::vec4(pa.Vec3(i), 1.0f)));
      // Testing after the transform catches a NaN or infinity from the position data as well as
      // one produced by the node matrices.
      if (!Finite(v.position)) {
        error = "position " + std::to_string(i) + " is not a finite number";
        return fail();
      }
      if (hasNormals) v.normal = Mirror(glm::normalize(normalPlace * na.Vec3(i)));
      if (hasUvs) {
        const glm::vec2 t = ua.Vec2(i);
        // glTF measures v from the top of the picture, and the flip measures it from the bottom:
        // 0.25 becomes 0.75.
        v.uv = glm::vec2(t.x, 1.0f - t.y);
      }
      out.vertices.push_back(v);
    }
    // Marks where this primitive's indices begin, so the passes below leave earlier primitives
    // alone.
    const std::size_t first = out.indices.size();
    for (std::size_t i = 0; i < indexCount; ++i) {
      const std::uint32_t index = indexed ? ia.Index(i) : std::uint32_t(i);
      // Compared with this primitive's own count before `base` is added; otherwise a bad index
      // could land on a vertex of another primitive.
      if (index >= pa.count) {
        error = "index " + std::to_string(i) + " names vertex " + std::to_string(index) + " of " +
                std::to_string(pa.count);
        return fail();
      }
      out.indices.push_back(base + index);
    }
    // A mirrored placement turns the winding around; mirroring z turns it back.
    if (glm::determinant(glm::mat3(place)) < 0.0f)
      for (std::size_t i = first; i + 2 < out.indices.size(); i += 3) std::swap(out.indices[i + 1], out.indices[i + 2]);
    if (!hasNormals) {
      // Flat normals from the triangles: outward along cross(b - a, c - a) in our world.
      for (std::size_t i = first; i + 2 < out.indices.size(); i += 3) {
        MeshVertex& a = out.vertices[out.indices[i]];
        MeshVertex& b = out.vertices[out.indices[i + 1]];
        MeshVertex& c = out.vertices[out.indices[i + 2]];
        const glm::vec3 n = glm::normalize(glm::cross(b.position - a.position, c.position - a.position));
        a.normal = b.normal = c.normal = n;
      }
    }
  }
  return true;
}

// Places every mesh of the scene's node trees. A tree is walked no deeper than kMaxNodeDepth,
// a node that is its own ancestor is an error, and at most kMaxPlacedNodes nodes are placed (a
// tree may name one child many times, which multiplies).
bool AppendScene(tinygltf::Model& model, int sceneIndex, MeshData& out, std::string& error) {
  if (sceneIndex < 0 || std::size_t(sceneIndex) >= model.scenes.size()) {
    error = "scene " + std::to_string(sceneIndex) + " does not exist";
    return false;
  }
  // Marks only the nodes between the root and the current one. A node may therefore be placed
  // several times by different parents, each time with another matrix.
  std::vector<char> onPath(model.nodes.size(), 0);
  std::size_t placed = 0;
  std::function<bool(int, const glm::mat4&, int)> visit = [&](int index, const glm::mat4& parent, int depth) {
    const std::string place = "node " + std::to_string(index);
    if (index < 0 || std::size_t(index) >= model.nodes.size()) {
      error = place + " does not exist";
      return false;
    }
    if (onPath[std::size_t(index)]) {
      error = place + " is its own ancestor";
      return false;
    }
    // The counter goes up once per visit, not once per distinct node, so repeated children use up
    // the limit too.
    if (depth > kMaxNodeDepth || ++placed > kMaxPlacedNodes) {
      error = place + ": the node tree is deeper than " + std::to_string(kMaxNodeDepth) + " or places more than " +
              std::to_string(kMaxPlacedNodes) + " nodes";
      return false;
    }
    const tinygltf::Node& n = model.nodes[std::size_t(index)];
    // The parent's matrix stands on the left, so a point passes through the node's own transform
    // first and then through those of its ancestors.
    const glm::mat4 placeMatrix = parent * NodeMatrix(n);
    if (n.mesh >= 0 && !AppendMesh(model, n.mesh, placeMatrix, out, error)) {
      error = place + " (\"" + n.name + "\"): " + error;
      return false;
    }
    onPath[std::size_t(index)] = 1;
    for (int child : n.children)
      if (!visit(child, placeMatrix, depth + 1)) return false;
    // Cleared on the way out so that a sibling branch may place this node again. The error paths
    // skip this because they end the whole walk.
    onPath[std::size_t(index)] = 0;
    return true;
  };
  for (int root : model.scenes[std::size_t(sceneIndex)].nodes)
    if (!visit(root, glm::mat4(1.0f), 0)) return false;
  return true;
}

// Starts from the first vertex rather than from zero, which would stretch the box to the origin
// for a mesh lying away from it. An empty mesh keeps its bounds unchanged.
void Bounds(MeshData& data) {
  if (data.vertices.empty()) return;
  data.boundsMin = data.boundsMax = data.vertices[0].position;
  for (const MeshVertex& v : data.vertices) {
    data.boundsMin = glm::min(data.boundsMin, v.position);
    data.boundsMax = glm::max(data.boundsMax, v.position);
  }
}

// When several nodes share a name, the first in file order is returned. The pointer refers into
// `model` and is valid only while its node list is unchanged.
const tinygltf::Node* FindNode(const tinygltf::Model& model, const std::string& name) {
  for (const tinygltf::Node& n : model.nodes)
    if (n.name == name) return &n;
  return nullptr;
}

}  // namespace

bool ReadMesh(const std::string& fullPath, const std::string& node, MeshData& out, std::string& error) {
  tinygltf::Model model;
  if (!LoadModel(fullPath, model, error)) return false;
  // Cleared only once the model has loaded, so a file that cannot be read leaves the caller's mesh
  // alone. Later failures may leave it empty or partly filled.
  out = MeshData();
  if (!node.empty()) {
    const tinygltf::Node* n = FindNode(model, node);
    if (!n || n->mesh < 0) {
      error = "no node \"" + node + "\" with a mesh";
      return false;
    }
    // The identity matrix leaves out the node's own transform and its parents', which keeps the
    // vertices in the node's coordinates.
    if (!AppendMesh(model, n->mesh, glm::mat4(1.0f), out, error)) return false;
  } else {
    if (model.scenes.empty()) {
      error = "no scene";
      return false;
    }
    // A file that names no default scene has a negative index here, and its first scene is used.
    if (!AppendScene(model, model.defaultScene >= 0 ? model.defaultScene : 0, out, error)) return false;
  }
  if (out.indices.empty()) {
    error = "no triangles";
    return false;
  }
  Bounds(out);
  return true;
}

// `name` is set at the first node with a mesh while counting goes on, so it can change even when
// the result is false.
bool OnlyMeshNode(const std::string& fullPath, std::string& name, std::string& error) {
  tinygltf::Model model;
  if (!LoadModel(fullPath, model, error)) return false;
  int found = 0;
  for (const tinygltf::Node& n : model.nodes)
    if (n.mesh >= 0 && found++ == 0) name = n.name;
  if (found == 1) return true;
  error = found ? "the file has " + std::to_string(found) + " nodes with meshes: name one (FILE#Node)" : "no mesh";
  return false;
}

// Edits position bytes in the loaded buffers and then writes the whole model. The data belongs to
// the mesh, so other nodes that use the same mesh show the shift too.
bool OffsetMeshVertices(const std::string& fullPath, const std::string& node, const glm::vec3& offset,
                        const std::string& outPath, std::string& error) {
  tinygltf::Model model;
  if (!LoadModel(fullPath, model, error)) return false;
  int meshIndex = -1;
  if (!node.empty()) {
    const tinygltf::Node* n = FindNode(model, node);
    if (!n || n->mesh < 0) {
      error = "no node \"" + node + "\" with a mesh";
      return false;
    }
    meshIndex = n->mesh;
  } else if (model.meshes.size() == 1) {
    meshIndex = 0;
  } else {
    error = "the file has " + std::to_string(model.meshes.size()) + " meshes: name the node";
    return false;
  }
  if (std::size_t(meshIndex) >= model.meshes.size()) {
    error = "mesh " + std::to_string(meshIndex) + " does not exist";
    return false;
  }
  // The file keeps glTF's axes, so the offset is mirrored once instead of converting each vertex
  // there and back: (1, 2, 3) is added as (1, 2, -3).
  const glm::vec3 shift = Mirror(offset);
  std::vector<int> done;
  for (const tinygltf::Primitive& prim : model.meshes[std::size_t(meshIndex)].primitives) {
    auto position = prim.attributes.find("POSITION");
    if (position == prim.attributes.end()) continue;
    // Primitives may share one position accessor: move it once.
    if (std::find(done.begin(), done.end(), position->second) != done.end()) continue;
    done.push_back(position->second);
    Elements elements;
    if (!PositionElements(model, position->second, elements, error)) return false;
    glm::vec3 lo(0.0f), hi(0.0f);
    for (std::size_t i = 0; i < elements.count; ++i) {
      const glm::vec3 v = elements.Vec3(i) + shift;
      elements.SetVec3(i, v);
      // The first vertex sets both corners, so the zeros they were declared with do not widen the
      // bounds.
      lo = i ? glm::min(lo, v) : v;
      hi = i ? glm::max(hi, v) : v;
    }
    tinygltf::Accessor& pa = model.accessors[std::size_t(position->second)];
    // glTF requires min and max on position accessors, and readers may use them for bounds, so
    // they must match the moved vertices.
    pa.minValues = {lo.x, lo.y, lo.z};
    pa.maxValues = {hi.x, hi.y, hi.z};
  }
  tinygltf::TinyGLTF writer;
  const bool binary = EndsWith(outPath, ".glb");
  // Buffers stay embedded (as they are in our models), so the written file stands alone.
  if (!writer.WriteGltfSceneToFile(&model, outPath, true, true, !binary, binary)) {
    error = "cannot write " + outPath;
    return false;
  }
  return true;
}

}  // namespace engine::gltf
