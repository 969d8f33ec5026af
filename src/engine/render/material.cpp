/*
 * Stores a material's shader values in three small lists, one each for colours, floats and
 * textures, searched by property id. The setters replace or append an entry and raise the shared
 * version_, which lets renderers notice a change. ReadProperties fills the same lists from JSON,
 * choosing the setter by the form of each value.
 */
#include "engine/render/material.h"

#include "engine/content/json_asset.h"

using engine::Material;
BEDLAM_REGISTER_JSON_ASSET(Material);

namespace engine {
namespace {
// Returns a pointer into the list, or null. Appending to the list can invalidate it, so the
// setters write through it and return before they reach push_back.
template <class V, class T>
T* Find(V& props, std::int32_t id) {
  for (auto& p : props)
    if (p.id == id) return &p.value;
  return nullptr;
}
}  // namespace

std::shared_ptr<Material> Material::Create(const glm::vec4& color, MaterialShader shader) {
  auto m = std::make_shared<Material>();
  m->shader = shader;
  m->SetColor(kColor, color);
  return m;
}

// The version goes up even when the new value equals the old one. Replacing in place keeps one
// entry per id in this list.
void Material::SetColor(std::int32_t id, const glm::vec4& value) {
  ++version_;
  if (auto* v = Find<decltype(colors_), glm::vec4>(colors_, id)) {
    *v = value;
    return;
  }
  colors_.push_back({id, value});
}

glm::vec4 Material::GetColor(std::int32_t id) const {
  for (const auto& p : colors_)
    if (p.id == id) return p.value;
  return glm::vec4(1.0f);
}

void Material::SetFloat(std::int32_t id, float value) {
  ++version_;
  if (auto* v = Find<decltype(floats_), float>(floats_, id)) {
    *v = value;
    return;
  }
  floats_.push_back({id, value});
}

// Looks only among the floats: an id stored as a colour or texture gives the fallback.
float Material::GetFloat(std::int32_t id, float fallback) const {
  for (const auto& p : floats_)
    if (p.id == id) return p.value;
  return fallback;
}

void Material::SetTexture(std::int32_t id, std::shared_ptr<Texture> texture) {
  ++version_;
  if (auto* v = Find<decltype(textures_), std::shared_ptr<Texture>>(textures_, id)) {
    *v = std::move(texture);
    return;
  }
  textures_.push_back({id, std::move(texture)});
}

// The material keeps ownership, so the pointer lasts only while this or another owner holds the
// texture. Null can mean a missing property or one that was set to null.
Texture* Material::GetTexture(std::int32_t id) const {
  for (const auto& p : textures_)
    if (p.id == id) return p.value.get();
  return nullptr;
}

// Looks for an entry, not a value, so a texture property set to null still counts as present.
bool Material::HasProperty(std::int32_t id) const {
  for (const auto& p : colors_)
    if (p.id == id) return true;
  for (const auto& p : floats_)
    if (p.id == id) return true;
  for (const auto& p : textures_)
    if (p.id == id) return true;
  return false;
}

bool Material::ReadProperties(Material& m, const json& j, ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("an object of properties by name (\"_Color\": [r, g, b, a], \"_MainTex\": \"file.png\", ...)", j);
    return false;
  }
  bool ok = true;
  // A bad value does not stop the loop, so one read can report several mistakes and still apply
  // the good properties.
  for (auto it = j.begin(); it != j.end(); ++it) {
    auto scope = ctx.At(it.key());
    const std::int32_t id = PropertyId(it.key());
    const json& v = it.value();
    if (v.is_number()) {
      float f = 0.0f;
      if (ReadValue(v, f, ctx)) m.SetFloat(id, f);
      else ok = false;
    } else if (v.is_array() && v.size() == 3) {
      // Three numbers are a colour without alpha, made opaque: [0.2, 0.5, 0.9] is stored with
      // alpha 1.
      glm::vec3 c;
      ok = ReadValue(v, c, ctx) && ok;
      m.SetColor(id, glm::vec4(c, 1.0f));
    } else if (v.is_array() || (v.is_string() && !v.get<std::string>().empty() && v.get<std::string>()[0] == '#')) {
      glm::vec4 c;
      if (ReadValue(v, c, ctx)) m.SetColor(id, c);
      else ok = false;
    } else if (v.is_string()) {
      // Strings starting with '#' were taken as colours above, so what remains is a texture path.
      auto texture = Assets::Load<Texture>(v.get<std::string>(), ctx);
      if (texture) m.SetTexture(id, texture);
      else ok = false;
    } else {
      ctx.Error("a number, a colour or the path of a texture", v);
      ok = false;
    }
  }
  return ok;
}

}  // namespace engine
