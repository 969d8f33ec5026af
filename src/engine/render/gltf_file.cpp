#include "engine/render/gltf_file.h"

#include <cstring>
#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tiny_gltf.h>

namespace engine::gltf {
namespace {

bool EndsWith(const std::string& s, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Our models carry no pictures: any image is refused rather than decoded.
bool NoImages(tinygltf::Image*, const int, std::string* err, std::string*, int, int, const unsigned char*, int, void*) {
  if (err) *err = "images in models are not supported";
  return false;
}

bool LoadModel(const std::string& path, tinygltf::Model& model, std::string& error) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(NoImages, nullptr);
  std::string warn;
  const bool ok = EndsWith(path, ".glb") ? loader.LoadBinaryFromFile(&model, &error, &warn, path)
                                         : loader.LoadASCIIFromFile(&model, &error, &warn, path);
  if (!ok && error.empty()) error = "cannot read " + path;
  return ok;
}

// Our world is glTF's with z mirrored.
glm::vec3 Mirror(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

glm::mat4 NodeMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[std::size_t(i)]);
    return m;
  }
  glm::mat4 m(1.0f);
  if (n.translation.size() == 3) m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

// Element i of a float accessor with `components` floats per element.
const float* FloatAt(const tinygltf::Model& model, const tinygltf::Accessor& a, std::size_t i, int components) {
  const tinygltf::BufferView& view = model.bufferViews[std::size_t(a.bufferView)];
  const std::size_t stride = view.byteStride ? view.byteStride : sizeof(float) * std::size_t(components);
  return reinterpret_cast<const float*>(model.buffers[std::size_t(view.buffer)].data.data() + view.byteOffset +
                                        a.byteOffset + i * stride);
}

std::uint32_t IndexAt(const tinygltf::Model& model, const tinygltf::Accessor& a, std::size_t i) {
  const tinygltf::BufferView& view = model.bufferViews[std::size_t(a.bufferView)];
  const unsigned char* p = model.buffers[std::size_t(view.buffer)].data.data() + view.byteOffset + a.byteOffset;
  switch (a.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[i];
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return reinterpret_cast<const std::uint16_t*>(p)[i];
    default: return reinterpret_cast<const std::uint32_t*>(p)[i];
  }
}

bool AppendMesh(const tinygltf::Model& model, const tinygltf::Mesh& mesh, const glm::mat4& place, MeshData& out,
                std::string& error) {
  const glm::mat3 normalPlace = glm::transpose(glm::inverse(glm::mat3(place)));
  for (const tinygltf::Primitive& prim : mesh.primitives) {
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
    auto position = prim.attributes.find("POSITION");
    if (position == prim.attributes.end()) continue;
    const tinygltf::Accessor& pa = model.accessors[std::size_t(position->second)];
    if (pa.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || pa.type != TINYGLTF_TYPE_VEC3) {
      error = "mesh \"" + mesh.name + "\": positions must be float triples";
      return false;
    }
    const tinygltf::Accessor* na = nullptr;
    const tinygltf::Accessor* ua = nullptr;
    if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) na = &model.accessors[std::size_t(it->second)];
    if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end()) ua = &model.accessors[std::size_t(it->second)];
    const std::uint32_t base = std::uint32_t(out.vertices.size());
    for (std::size_t i = 0; i < pa.count; ++i) {
      MeshVertex v{};
      const float* p = FloatAt(model, pa, i, 3);
      v.position = Mirror(glm::vec3(place * glm::vec4(p[0], p[1], p[2], 1.0f)));
      if (na) {
        const float* n = FloatAt(model, *na, i, 3);
        v.normal = Mirror(glm::normalize(normalPlace * glm::vec3(n[0], n[1], n[2])));
      }
      if (ua) {
        const float* uv = FloatAt(model, *ua, i, 2);
        v.uv = glm::vec2(uv[0], 1.0f - uv[1]);
      }
      out.vertices.push_back(v);
    }
    const std::size_t first = out.indices.size();
    if (prim.indices >= 0) {
      const tinygltf::Accessor& ia = model.accessors[std::size_t(prim.indices)];
      for (std::size_t i = 0; i < ia.count; ++i) out.indices.push_back(base + IndexAt(model, ia, i));
    } else {
      for (std::size_t i = 0; i < pa.count; ++i) out.indices.push_back(base + std::uint32_t(i));
    }
    // A mirrored placement turns the winding around; mirroring z turns it back.
    if (glm::determinant(glm::mat3(place)) < 0.0f)
      for (std::size_t i = first; i + 2 < out.indices.size(); i += 3) std::swap(out.indices[i + 1], out.indices[i + 2]);
    if (!na) {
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

void Bounds(MeshData& data) {
  if (data.vertices.empty()) return;
  data.boundsMin = data.boundsMax = data.vertices[0].position;
  for (const MeshVertex& v : data.vertices) {
    data.boundsMin = glm::min(data.boundsMin, v.position);
    data.boundsMax = glm::max(data.boundsMax, v.position);
  }
}

const tinygltf::Node* FindNode(const tinygltf::Model& model, const std::string& name) {
  for (const tinygltf::Node& n : model.nodes)
    if (n.name == name) return &n;
  return nullptr;
}

}  // namespace

bool ReadMesh(const std::string& fullPath, const std::string& node, MeshData& out, std::string& error) {
  tinygltf::Model model;
  if (!LoadModel(fullPath, model, error)) return false;
  out = MeshData();
  if (!node.empty()) {
    const tinygltf::Node* n = FindNode(model, node);
    if (!n || n->mesh < 0) {
      error = "no node \"" + node + "\" with a mesh";
      return false;
    }
    if (!AppendMesh(model, model.meshes[std::size_t(n->mesh)], glm::mat4(1.0f), out, error)) return false;
  } else {
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (model.scenes.empty()) {
      error = "no scene";
      return false;
    }
    std::function<bool(int, const glm::mat4&)> visit = [&](int index, const glm::mat4& parent) {
      const tinygltf::Node& n = model.nodes[std::size_t(index)];
      const glm::mat4 place = parent * NodeMatrix(n);
      if (n.mesh >= 0 && !AppendMesh(model, model.meshes[std::size_t(n.mesh)], place, out, error)) return false;
      for (int child : n.children)
        if (!visit(child, place)) return false;
      return true;
    };
    for (int root : model.scenes[std::size_t(sceneIndex)].nodes)
      if (!visit(root, glm::mat4(1.0f))) return false;
  }
  if (out.indices.empty()) {
    error = "no triangles";
    return false;
  }
  Bounds(out);
  return true;
}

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
  const glm::vec3 shift = Mirror(offset);
  std::vector<int> done;
  for (const tinygltf::Primitive& prim : model.meshes[std::size_t(meshIndex)].primitives) {
    auto position = prim.attributes.find("POSITION");
    if (position == prim.attributes.end()) continue;
    // Primitives may share one position accessor: move it once.
    if (std::find(done.begin(), done.end(), position->second) != done.end()) continue;
    done.push_back(position->second);
    tinygltf::Accessor& pa = model.accessors[std::size_t(position->second)];
    glm::vec3 lo(0.0f), hi(0.0f);
    for (std::size_t i = 0; i < pa.count; ++i) {
      float* p = const_cast<float*>(FloatAt(model, pa, i, 3));
      for (int k = 0; k < 3; ++k) p[k] += shift[k];
      const glm::vec3 v(p[0], p[1], p[2]);
      lo = i ? glm::min(lo, v) : v;
      hi = i ? glm::max(hi, v) : v;
    }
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
