#include "engine/content/template.h"

#include <algorithm>
#include <cctype>

#include "engine/content/fields.h"
#include "engine/content/registry.h"
#include "engine/content/template_writer.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

const char* kNodeKeys[] = {"name", "tag", "layer", "active", "transform", "components",
                           "children", "template", "overrides", "$file", "$pointer", "$at"};

// Deeper trees are content errors: they would only come from a mistake or a hostile file, and
// every pass over a tree (building, destroying, writing transforms) recurses over its depth.
constexpr int kMaxTemplateDepth = 100;

bool KnownNodeKey(const std::string& key) {
  for (const char* k : kNodeKeys)
    if (key == k) return true;
  return false;
}

std::string JoinPath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "/" + b;
}

// "#RRGGBB" and "#RRGGBBAA" are colours, not references.
bool IsHexColour(const std::string& s) {
  if (s.size() != 7 && s.size() != 9) return false;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// "#X" written inside a copy placed at `prefix` becomes "#prefix/X" in the outer template.
void PrefixReferences(json& value, const std::string& prefix) {
  if (value.is_string()) {
    const std::string s = value.get<std::string>();
    if (s.empty() || s[0] != '#' || IsHexColour(s)) return;
    const std::string rest = s.substr(1);
    if (rest.empty() || rest[0] == ':')
      value = "#" + prefix + rest;
    else
      value = "#" + JoinPath(prefix, rest);
  } else if (value.is_array() || value.is_object()) {
    for (auto& v : value) PrefixReferences(v, prefix);
  }
}

void PrefixNodeReferences(json& node, const std::string& prefix) {
  if (node.contains("components")) PrefixReferences(node["components"], prefix);
  if (node.contains("children"))
    for (auto& child : node["children"]) PrefixNodeReferences(child, prefix);
}

json* FindNode(json& node, std::string_view path) {
  json* current = &node;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    json* next = nullptr;
    if (current->is_object() && current->contains("children") && (*current)["children"].is_array()) {
      for (auto& child : (*current)["children"]) {
        if (TextMember(child, "name") == name) {
          next = &child;
          break;
        }
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return current;
}

// A copy's name, tag, layer, active and transform may come from the node that placed it or from
// an override, not from the copied file: "$at" keeps where each was written, for messages.
void NoteLocation(json& node, const char* key, const std::string& file, const std::string& pointer) {
  if (!node.contains("$at") || !node["$at"].is_object()) node["$at"] = json::object();
  node["$at"][key] = json::array({file, pointer});
}

// Points the context at a node member for the scope's lifetime: where "$at" says it was written,
// or below the node's own location.
class MemberLocation {
 public:
  MemberLocation(ReadContext& ctx, const json& node, const char* key)
      : ctx_(ctx), file_(ctx.file()), pointer_(ctx.pointer()) {
    const auto at = node.find("$at");
    if (at != node.end() && at->is_object()) {
      const auto where = at->find(key);
      if (where != at->end() && where->is_array() && where->size() == 2 && (*where)[0].is_string() &&
          (*where)[1].is_string()) {
        ctx.SetLocation((*where)[0].get<std::string>(), (*where)[1].get<std::string>());
        return;
      }
    }
    ctx.SetLocation(file_, pointer_ + "/" + key);
  }
  ~MemberLocation() { ctx_.SetLocation(file_, pointer_); }
  MemberLocation(const MemberLocation&) = delete;
  MemberLocation& operator=(const MemberLocation&) = delete;

 private:
  ReadContext& ctx_;
  std::string file_, pointer_;
};

void MergeTransform(json& target, const json& patch, ReadContext& ctx) {
  if (!patch.is_object()) {
    ctx.Error("a transform {\"position\", \"rotation\", \"scale\"}", patch);
    return;
  }
  if (!target.is_object()) target = json::object();
  for (auto it = patch.begin(); it != patch.end(); ++it) target[it.key()] = it.value();
}

void ApplyComponentOverrides(json& node, const json& overrides, ReadContext& ctx) {
  if (!overrides.is_object()) {
    ctx.Error("an object of component overrides by type name", overrides);
    return;
  }
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    auto scope = ctx.At(it.key());
    std::string typeName = it.key();
    int index = 0;
    if (auto open = typeName.find('['); open != std::string::npos && typeName.back() == ']') {
      index = std::atoi(typeName.substr(open + 1).c_str());
      typeName = typeName.substr(0, open);
    }
    json* found = nullptr;
    if (node.contains("components") && node["components"].is_array()) {
      int seen = 0;
      for (auto& c : node["components"]) {
        if (TextMember(c, "type") == typeName && seen++ == index) {
          found = &c;
          break;
        }
      }
    }
    if (!found) {
      ctx.ErrorText("a \"" + typeName + "\" component to override", "none on \"" + TextMember(node, "name") + "\"");
      continue;
    }
    if (!it.value().is_object()) {
      ctx.Error("an object of field values", it.value());
      continue;
    }
    // Each overridden field remembers where it was written, so an error in it names the
    // override, not the copied part.
    if (!found->contains("$at") || !(*found)["$at"].is_object()) (*found)["$at"] = json::object();
    for (auto f = it.value().begin(); f != it.value().end(); ++f) {
      auto fieldScope = ctx.At(f.key());
      (*found)[f.key()] = f.value();
      (*found)["$at"][f.key()] = json::array({ctx.file(), ctx.pointer()});
    }
  }
}

void ApplyOverride(json& node, const json& patch, ReadContext& ctx) {
  if (!patch.is_object()) {
    ctx.Error("an object with \"name\", \"active\", \"transform\" or \"components\"", patch);
    return;
  }
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    auto scope = ctx.At(it.key());
    const std::string& key = it.key();
    if (key == "transform") {
      MergeTransform(node["transform"], it.value(), ctx);
      NoteLocation(node, "transform", ctx.file(), ctx.pointer());
    } else if (key == "components") {
      ApplyComponentOverrides(node, it.value(), ctx);
    } else if (key == "name" || key == "tag" || key == "layer" || key == "active") {
      node[key] = it.value();
      NoteLocation(node, key.c_str(), ctx.file(), ctx.pointer());
    } else
      ctx.ErrorText("\"name\", \"tag\", \"layer\", \"active\", \"transform\" or \"components\"", "\"" + key + "\"");
  }
}

// The objects and components expanded so far, copies included, against the template's limits.
struct Counts {
  int objects = 0;
  int components = 0;
  bool tooLarge = false;
};

// True (after one listed error) once the counts pass a limit.
bool OverLimit(Counts& counts, ReadContext& ctx) {
  if (counts.tooLarge) return true;
  if (counts.objects <= Template::kMaxObjects && counts.components <= Template::kMaxComponents) return false;
  counts.tooLarge = true;
  ctx.ErrorText("at most " + std::to_string(Template::kMaxObjects) + " objects and " +
                    std::to_string(Template::kMaxComponents) + " components in one template, copies included",
                std::to_string(counts.objects) + " objects and " + std::to_string(counts.components) +
                    " components by here");
  return true;
}

// False after listing why `node`, `depth` objects below the root, cannot be expanded; unknown
// members are listed and skipped.
bool CheckNode(const json& node, ReadContext& ctx, int depth) {
  if (!node.is_object()) {
    ctx.Error("an object (a template node)", node);
    return false;
  }
  if (depth >= kMaxTemplateDepth) {
    ctx.ErrorText("objects nested at most " + std::to_string(kMaxTemplateDepth) + " deep", "deeper nesting");
    return false;
  }
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (!KnownNodeKey(it.key())) {
      auto scope = ctx.At(it.key());
      ctx.ErrorText("a node member (name, tag, layer, active, transform, components, children, template, overrides)",
                    "\"" + it.key() + "\"");
    }
  }
  return true;
}

// A node that places a copy of another template starts as that template's expanded root; false
// after an error (or once the counts are over the limits).
bool StartFromCopy(const json& node, ReadContext& ctx, int depth, int& height, Counts& counts, json& out) {
  auto scope = ctx.At("template");
  const json& ref = node["template"];
  if (!ref.is_string()) {
    ctx.Error("the content path of a template", ref);
    return false;
  }
  auto nested = Assets::Load<Template>(ref.get<std::string>(), ctx);
  if (!nested) return false;
  if (nested->tooLarge()) {
    counts.tooLarge = true;  // listed against the nested file already
    return false;
  }
  counts.objects += nested->objects();
  counts.components += nested->components();
  if (OverLimit(counts, ctx)) return false;
  if (depth + nested->height() > kMaxTemplateDepth) {
    ctx.ErrorText("objects nested at most " + std::to_string(kMaxTemplateDepth) + " deep",
                  "\"" + ref.get<std::string>() + "\" of " + std::to_string(nested->height()) + " levels placed " +
                      std::to_string(depth) + " deep");
    return false;
  }
  height = nested->height();
  out = nested->root();
  return true;
}

// The node's own name, tag, layer, active and transform over what it starts from (a copy keeps
// where each was written); a name that is no text becomes "GameObject".
void TakeNodeMembers(const json& node, bool copied, const std::string& here, ReadContext& ctx, json& out) {
  for (const char* key : {"name", "tag", "layer", "active"}) {
    if (!node.contains(key)) continue;
    out[key] = node[key];
    if (copied) NoteLocation(out, key, ctx.file(), here + "/" + key);
  }
  if (!out["name"].is_string()) {
    // Paths and references are made of names: a name must be a text before anything uses it.
    if (node.contains("name")) {
      auto scope = ctx.At("name");
      ctx.Error("a text", node["name"]);
    }
    out["name"] = "GameObject";
  }
  if (node.contains("transform")) {
    auto scope = ctx.At("transform");
    if (copied) {
      MergeTransform(out["transform"], node["transform"], ctx);
      NoteLocation(out, "transform", ctx.file(), ctx.pointer());
    } else
      out["transform"] = node["transform"];
  }
}

// True when `list` is an array of at most `most` entries; else lists why ("at most N `entries`").
bool ArrayOfAtMost(const json& list, std::size_t most, const char* expected, const char* entries, ReadContext& ctx) {
  if (!list.is_array()) {
    ctx.Error(expected, list);
    return false;
  }
  if (list.size() > most) {
    ctx.ErrorText("at most " + std::to_string(most) + " " + entries, std::to_string(list.size()));
    return false;
  }
  return true;
}

// The node's components after those of what it starts from, each knowing where it was written;
// false once the counts are over the limits.
bool AddComponents(const json& node, ReadContext& ctx, Counts& counts, json& out) {
  if (!node.contains("components")) return true;
  auto scope = ctx.At("components");
  const json& components = node["components"];
  if (ArrayOfAtMost(components, Template::kMaxComponentsPerObject, "an array of components", "components on one object",
                    ctx)) {
    counts.components += int(components.size());
    if (OverLimit(counts, ctx)) return false;
    if (!out.contains("components")) out["components"] = json::array();
    for (std::size_t i = 0; i < components.size(); ++i) {
      json c = components[i];
      if (c.is_object()) {
        c["$file"] = ctx.file();
        c["$pointer"] = ctx.pointer() + "/" + std::to_string(i);
      }
      out["components"].push_back(std::move(c));
    }
  }
  return true;
}

json Expand(const json& node, ReadContext& ctx, const std::string& path, bool isRoot, int depth, int& height,
            Counts& counts);

// The node's children, expanded, after those of what it starts from; `height` grows with them.
void AddChildren(const json& node, ReadContext& ctx, const std::string& myPath, int depth, int& height, Counts& counts,
                 json& out) {
  if (!node.contains("children")) return;
  auto scope = ctx.At("children");
  const json& children = node["children"];
  if (ArrayOfAtMost(children, Template::kMaxChildren, "an array of child nodes", "children of one object", ctx)) {
    if (!out.contains("children")) out["children"] = json::array();
    for (std::size_t i = 0; i < children.size() && !counts.tooLarge; ++i) {
      auto childScope = ctx.At(i);
      int childHeight = 0;
      out["children"].push_back(Expand(children[i], ctx, myPath, false, depth + 1, childHeight, counts));
      height = std::max(height, childHeight + 1);
    }
  }
}

// A copy's overrides, each on the object inside it that its path names.
void ApplyOverrides(const json& node, bool copied, ReadContext& ctx, json& out) {
  if (!node.contains("overrides")) return;
  auto scope = ctx.At("overrides");
  const json& overrides = node["overrides"];
  if (!copied) {
    ctx.ErrorText("\"overrides\" only beside \"template\"", "overrides on a plain node");
  } else if (!overrides.is_object()) {
    ctx.Error("an object of overrides by object path", overrides);
  } else {
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      auto keyScope = ctx.At(it.key());
      json* target = FindNode(out, it.key());
      if (!target) {
        ctx.ErrorText("the path of an object inside \"" + node["template"].get<std::string>() + "\"",
                      "\"" + it.key() + "\"");
        continue;
      }
      ApplyOverride(*target, it.value(), ctx);
    }
  }
}

// Expands nested templates below `node`, written in `file` at `pointer`, placed at `path`
// (names from the outermost root) in the tree being built, `depth` objects below the root.
// `height` receives the number of object levels of the expanded node (1 for a leaf).
json Expand(const json& node, ReadContext& ctx, const std::string& path, bool isRoot, int depth, int& height,
            Counts& counts) {
  height = 1;
  if (counts.tooLarge || !CheckNode(node, ctx, depth)) return json::object();
  json out;
  const std::string here = ctx.pointer();
  const bool copied = node.contains("template");
  if (copied) {
    if (!StartFromCopy(node, ctx, depth, height, counts, out)) return json::object();
  } else {
    if (++counts.objects, OverLimit(counts, ctx)) return json::object();
    out = json::object();
    out["$file"] = ctx.file();
    out["$pointer"] = here;
  }
  TakeNodeMembers(node, copied, here, ctx, out);
  const std::string myPath = isRoot ? std::string() : JoinPath(path, out["name"].get<std::string>());
  if (copied) PrefixNodeReferences(out, myPath);
  if (!AddComponents(node, ctx, counts, out)) return json::object();
  AddChildren(node, ctx, myPath, depth, height, counts, out);
  ApplyOverrides(node, copied, ctx, out);
  return out;
}

struct Build {
  ReadContext& ctx;
  std::vector<PendingReference> references;
};

// Positions and scales beyond these are no scene of ours, and a body scaled or placed there
// leaves the physics' finite numbers.
constexpr float kMaxPosition = 1e6f;
constexpr float kMaxScale = 1e4f;

bool Within(const glm::vec3& v, float bound, const char* expected, const json& j, ReadContext& ctx) {
  if (glm::all(glm::lessThanEqual(glm::abs(v), glm::vec3(bound)))) return true;
  ctx.Error(expected, j);
  return false;
}

void ReadTransform(Transform& t, const json& j, ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("a transform {\"position\", \"rotation\", \"scale\"}", j);
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    auto scope = ctx.At(it.key());
    if (it.key() == "position") {
      glm::vec3 p;
      if (ReadValue(it.value(), p, ctx) && Within(p, kMaxPosition, "a position within 1000000 units", it.value(), ctx))
        t.SetLocalPosition(p);
    } else if (it.key() == "rotation") {
      glm::quat q;
      if (ReadValue(it.value(), q, ctx)) t.SetLocalRotation(q);
    } else if (it.key() == "scale") {
      glm::vec3 s;
      if (ReadValue(it.value(), s, ctx) && Within(s, kMaxScale, "a scale from -10000 to 10000", it.value(), ctx))
        t.SetLocalScale(s);
    } else {
      ctx.ErrorText("\"position\", \"rotation\" or \"scale\"", "\"" + it.key() + "\"");
    }
  }
}

void BuildMembers(const json& node, GameObject& object, Build& build);

GameObject& BuildNode(const json& node, Transform* parent, Build& build) {
  ReadContext& ctx = build.ctx;
  ctx.SetLocation(node.value("$file", std::string()), node.value("$pointer", std::string()));
  std::string name = "GameObject";
  if (node.contains("name")) {
    auto scope = ctx.At("name");
    ReadValue(node["name"], name, ctx);
  }
  Scene& scene = *Scene::Active();
  GameObject& object = scene.CreateObject(name, parent);
  try {
    BuildMembers(node, object, build);
  } catch (const json::exception& e) {
    // A value of an unexpected kind that no check caught: an error of this file, not a crash.
    ctx.ErrorText("content of the kinds described in the template format", std::string("an error: ") + e.what());
  }
  return object;
}

void BuildMembers(const json& node, GameObject& object, Build& build) {
  ReadContext& ctx = build.ctx;
  if (node.contains("tag")) {
    MemberLocation at(ctx, node, "tag");
    std::string tag;
    if (ReadValue(node["tag"], tag, ctx)) object.SetTag(tag);
  }
  if (node.contains("layer")) {
    MemberLocation at(ctx, node, "layer");
    int layer = 0;
    if (ReadValue(node["layer"], layer, ctx)) {
      if (layer < 0 || layer > 31)
        ctx.Error("a layer from 0 to 31", node["layer"]);
      else
        object.SetLayer(layer);
    }
  }
  if (node.contains("active")) {
    MemberLocation at(ctx, node, "active");
    bool active = true;
    if (ReadValue(node["active"], active, ctx)) object.SetActive(active);
  }
  if (node.contains("transform")) {
    MemberLocation at(ctx, node, "transform");
    ReadTransform(object.transform(), node["transform"], ctx);
  }
  if (node.contains("components") && node["components"].is_array()) {
    for (const json& c : node["components"]) {
      ctx.SetLocation(c.is_object() ? c.value("$file", std::string()) : node.value("$file", std::string()),
                      c.is_object() ? c.value("$pointer", std::string()) : node.value("$pointer", std::string()));
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        ctx.Error("a component {\"type\": \"Name\", ...fields}", c);
        continue;
      }
      const std::string typeName = c["type"].get<std::string>();
      const ComponentType* type = ComponentRegistry::Find(typeName);
      if (!type) {
        auto scope = ctx.At("type");
        ctx.ErrorText("a registered component type", "\"" + typeName + "\"");
        continue;
      }
      Component& component = object.AttachComponent(type->create());
      // Every component may start switched off; it still wakes, but gets no OnEnable or updates.
      const bool ownEnabledField =
          std::find(type->fieldNames.begin(), type->fieldNames.end(), "enabled") != type->fieldNames.end();
      if (c.contains("enabled") && !ownEnabledField) {
        auto scope = ctx.At("enabled");
        bool enabled = true;
        if (ReadValue(c["enabled"], enabled, ctx)) component.SetEnabled(enabled);
        json rest = c;
        rest.erase("enabled");
        type->readFields(component, rest, ctx);
      } else {
        type->readFields(component, c, ctx);
      }
    }
  }
  if (node.contains("children") && node["children"].is_array())
    for (const json& child : node["children"]) BuildNode(child, &object.transform(), build);
}

void ResolveReferences(GameObject& root, Build& build) {
  ReadContext& ctx = build.ctx;
  for (auto& ref : build.references) {
    ctx.SetLocation(ref.file, ref.pointer);
    Transform* target = root.transform().Find(ref.path);
    if (!target) {
      ctx.ErrorText("an object at \"" + ref.path + "\" in the template", "none");
      continue;
    }
    ref.assign(target->gameObject(), ctx);
  }
}

// Builds the objects inside an open creation batch; returns the root, or null on errors.
GameObject* BuildAll(const Template& source, Transform* parent, ReadContext& ctx) {
  Build build{ctx, {}};
  ctx.references = &build.references;
  const std::size_t before = ctx.errorCount();
  GameObject& root = BuildNode(source.root(), parent, build);
  ctx.references = nullptr;
  ResolveReferences(root, build);
  if (ctx.errorCount() != before) {
    Scene::Active()->DestroyImmediate(root);
    return nullptr;
  }
  return &root;
}

}  // namespace

const std::string& Template::name() const {
  static const std::string fallback = "GameObject";
  return root_.contains("name") && root_["name"].is_string() ? root_["name"].get_ref<const std::string&>() : fallback;
}

bool Template::RootHasComponent(std::string_view typeName) const {
  if (!root_.contains("components") || !root_["components"].is_array()) return false;
  for (const auto& c : root_["components"])
    if (TextMember(c, "type") == typeName) return true;
  return false;
}

bool Template::HasComponentAnywhere(std::string_view typeName) const {
  // Breadth first over the expanded tree, so no depth of nesting can overflow the stack.
  std::vector<const json*> open{&root_};
  while (!open.empty()) {
    const json& node = *open.back();
    open.pop_back();
    if (!node.is_object()) continue;
    if (const auto c = node.find("components"); c != node.end() && c->is_array())
      for (const auto& component : *c)
        if (TextMember(component, "type") == typeName) return true;
    if (const auto children = node.find("children"); children != node.end() && children->is_array())
      for (const auto& child : *children) open.push_back(&child);
  }
  return false;
}

std::shared_ptr<Template> Template::Load(const std::string& path, ReadContext& ctx) {
  json tree;
  if (!ReadJsonFile(path, tree, ctx)) return nullptr;
  if (tree.is_object() && tree.contains("asset")) {
    auto scope = ctx.At("asset");
    ctx.ErrorText("a template (an object tree)", "the asset of type " + DescribeJson(tree["asset"]));
    return nullptr;
  }
  return FromJson(std::move(tree), path, ctx);
}

std::shared_ptr<Template> Template::FromJson(json tree, const std::string& source, ReadContext& ctx) {
  auto t = std::make_shared<Template>();
  t->path_ = source;
  const std::string savedFile = ctx.file(), savedPointer = ctx.pointer();
  ctx.SetLocation(source, "");
  try {
    Counts counts;
    t->root_ = Expand(tree, ctx, "", true, 0, t->height_, counts);
    t->objects_ = counts.objects;
    t->components_ = counts.components;
    t->tooLarge_ = counts.tooLarge;
    if (t->tooLarge_) t->root_ = json::object();  // refused: nothing of it is kept
  } catch (const json::exception& e) {
    // A value of an unexpected kind that no check above caught: an error of this file, not a crash.
    ctx.ErrorText("content of the kinds described in the template format", std::string("an error: ") + e.what());
    t->root_ = json::object();
  }
  ctx.SetLocation(savedFile, savedPointer);
  return t;
}

namespace {
// Builds the template's objects, places the root when asked, then lets everything wake.
GameObject& InstantiatePlaced(const Template& source, Transform* parent, const glm::vec3* position,
                              const glm::quat* rotation) {
  std::vector<ContentError> errors;
  ReadContext ctx(errors, source.path());
  // A template whose objects create it again as they wake (a level holding the game scene)
  // would never end: the second creation is a content error.
  static std::vector<const Template*> creating;
  if (std::find(creating.begin(), creating.end(), &source) != creating.end())
    throw ContentException({{source.path(), "", "a template that does not create itself while it is created",
                             "a second creation of it (does it hold the scene that creates it?)"}});
  creating.push_back(&source);
  struct Leave {
    const Template* t;
    ~Leave() { creating.erase(std::find(creating.begin(), creating.end(), t)); }
  } leave{&source};
  Scene& scene = *Scene::Active();
  scene.BeginCreation();
  GameObject* root = BuildAll(source, parent, ctx);
  if (!root) {
    scene.CancelCreation();
    throw ContentException(errors);
  }
  if (position && rotation) root->transform().SetPositionAndRotation(*position, *rotation);
  Ref<GameObject> made(root);
  try {
    scene.EndCreation(*root);
  } catch (...) {
    // What failed while waking leaves nothing half made behind.
    if (GameObject* half = made.get()) scene.DestroyImmediate(*half);
    throw;
  }
  return *root;
}
}  // namespace

GameObject& Instantiate(const Template& source, Transform* parent) {
  return InstantiatePlaced(source, parent, nullptr, nullptr);
}

GameObject& Instantiate(const Template& source, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
  return InstantiatePlaced(source, parent, &position, &rotation);
}

GameObject& Instantiate(const AssetRef<Template>& source, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
  if (!source) throw ContentException({{"(code)", "", "a template", "none"}});
  return Instantiate(*source, position, rotation, parent);
}

GameObject* BuildInert(const Template& source, ReadContext& ctx) {
  Scene& scene = *Scene::Active();
  scene.BeginCreation();
  GameObject* root = BuildAll(source, nullptr, ctx);
  // Closing the batch without ending it leaves every callback unrun.
  scene.CancelCreation();
  return root;
}

void ValidateTemplate(const Template& source, ReadContext& ctx) { ValidateTemplate(source, ctx, {}); }

void ValidateTemplate(const Template& source, ReadContext& ctx, const std::function<void(GameObject& root)>& inspect) {
  Scene& scene = *Scene::Active();
  scene.BeginCreation();
  const bool wasValidating = ctx.validating;
  ctx.validating = true;
  GameObject* root = BuildAll(source, nullptr, ctx);
  ctx.validating = wasValidating;
  if (root && inspect) inspect(*root);
  if (root) scene.DestroyImmediate(*root);
  scene.CancelCreation();
}

namespace {
[[maybe_unused]] const bool registered = [] {
  Assets::RegisterType<Template>("Template", [](const std::string& path, ReadContext& ctx) {
    return Template::Load(path, ctx);
  });
  return true;
}();
}  // namespace

}  // namespace engine
