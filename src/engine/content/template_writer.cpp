/*
 * Turns a live object tree into ordered JSON, one recursive call per object: the object's own
 * settings come first, then its transform, its other components and its children. One
 * WriteContext, rooted at the object being written, goes through the whole walk, so what is
 * reported at any depth gathers in a single list that moves into the result at the end. Keys come
 * out in the order they are assigned here, because ordered_json keeps insertion order.
 */
#include "engine/content/template_writer.h"

#include <memory>

#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

bool SameVector(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::equal(a, b)); }

ordered_json WriteTransform(const Transform& t, bool omitDefaults, WriteContext& ctx) {
  ordered_json out = ordered_json::object();
  if (!omitDefaults || !SameVector(t.localPosition(), glm::vec3(0.0f)))
    out["position"] = WriteValue(t.localPosition(), ctx);
  // Compared exactly and by component: (-1, 0, 0, 0) turns nothing either, yet it is written.
  if (!omitDefaults || t.localRotation() != glm::quat(1, 0, 0, 0))
    out["rotation"] = WriteValue(t.localRotation(), ctx);
  if (!omitDefaults || !SameVector(t.localScale(), glm::vec3(1.0f))) out["scale"] = WriteValue(t.localScale(), ctx);
  return out;
}

ordered_json WriteComponent(const Component& c, const ComponentType& type, bool omitDefaults, WriteContext& ctx) {
  ordered_json out = ordered_json::object();
  out["type"] = type.name;
  // A type may have a field called "enabled", which shares its key with the component's switch.
  // The field wins; with the switch written as well, a field left out as a default would leave the
  // switch's false in its place.
  const bool ownEnabledField =
      std::find(type.fieldNames.begin(), type.fieldNames.end(), "enabled") != type.fieldNames.end();
  if (!ownEnabledField && !c.enabled()) out["enabled"] = false;
  ordered_json fields = type.writeFields(c, ctx);
  if (omitDefaults) {
    // A fresh component of the type, never attached: what a member left out reads back as.
    const std::unique_ptr<Component> fresh = type.create();
    // Same root, but a problem list of its own that is dropped, so the fresh component adds
    // nothing to the caller's.
    WriteContext scratch{ctx.root, {}};
    const ordered_json defaults = type.writeFields(*fresh, scratch);
    // The contains test must come first: operator[] on a const object needs the key to exist.
    for (auto it = fields.begin(); it != fields.end(); ++it)
      if (!defaults.contains(it.key()) || defaults[it.key()] != it.value()) out[it.key()] = it.value();
  } else {
    for (auto it = fields.begin(); it != fields.end(); ++it) out[it.key()] = it.value();
  }
  return out;
}

ordered_json WriteNode(const GameObject& object, bool omitDefaults, WriteContext& ctx) {
  ordered_json node = ordered_json::object();
  node["name"] = object.name();
  if (!omitDefaults || object.tag() != "Untagged") node["tag"] = object.tag();
  if (!omitDefaults || object.layer() != 0) node["layer"] = object.layer();
  if (!omitDefaults || !object.activeSelf()) node["active"] = object.activeSelf();
  ordered_json transform = WriteTransform(object.transform(), omitDefaults, ctx);
  if (!transform.empty()) node["transform"] = std::move(transform);
  ordered_json components = ordered_json::array();
  for (const auto& c : object.components()) {
    // The transform sits in the component list too, but was already handled above.
    if (c.get() == &object.transform()) continue;
    const ComponentType* type = TypeOf(*c);
    if (!type) {
      ctx.problems.push_back("an unregistered component on \"" + object.name() + "\" was left out");
      continue;
    }
    components.push_back(WriteComponent(*c, *type, omitDefaults, ctx));
  }
  if (!components.empty()) node["components"] = std::move(components);
  ordered_json children = ordered_json::array();
  for (const Transform* child : object.transform().children())
    children.push_back(WriteNode(child->gameObject(), omitDefaults, ctx));
  if (!children.empty()) node["children"] = std::move(children);
  return node;
}

}  // namespace

WrittenTemplate WriteTemplate(const GameObject& root, bool omitDefaults) {
  WriteContext ctx{&root, {}};
  WrittenTemplate out;
  out.tree = WriteNode(root, omitDefaults, ctx);
  out.problems = std::move(ctx.problems);
  return out;
}

}  // namespace engine
