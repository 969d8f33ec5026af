#pragma once
// Materials: how a surface is drawn. Assets are shared: every renderer that names the same file
// shares one Material, so changing its colour changes all of them. Properties are addressed by
// identifier (PropertyId("_Color")); the shaders read "_Color" (tint, alpha included), "_MainTex"
// (albedo texture), "_Glossiness" (0..1 highlight strength), "_Rim", "_EdgeFoam" and "_Sheen" (see below).
//
//   { "asset": "Material", "shader": "Lit", "renderMode": "Transparent",
//     "properties": { "_Color": [0.2, 0.5, 0.9, 0.6], "_MainTex": "textures/water.png", "_Glossiness": 0.8 } }
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/fields.h"
#include "engine/core/hash.h"
#include "engine/render/texture.h"

namespace engine {

enum class MaterialShader { Lit, Unlit };
enum class RenderMode { Opaque, Transparent };

template <>
struct EnumNames<MaterialShader> {
  static constexpr std::array<std::pair<const char*, MaterialShader>, 2> values{
      {{"Lit", MaterialShader::Lit}, {"Unlit", MaterialShader::Unlit}}};
};
template <>
struct EnumNames<RenderMode> {
  static constexpr std::array<std::pair<const char*, RenderMode>, 2> values{
      {{"Opaque", RenderMode::Opaque}, {"Transparent", RenderMode::Transparent}}};
};

class Material {
 public:
  static constexpr std::int32_t kColor = PropertyId("_Color");
  static constexpr std::int32_t kMainTex = PropertyId("_MainTex");
  static constexpr std::int32_t kGlossiness = PropertyId("_Glossiness");
  // Lit only: how much lighter the surface gets at grazing angles, towards the fog's colour.
  static constexpr std::int32_t kRim = PropertyId("_Rim");
  // Lit only: how much lighter the border of the mesh's texture square is (a pool's foam edge).
  static constexpr std::int32_t kEdgeFoam = PropertyId("_EdgeFoam");
  // Lit only: how bright two diagonal streaks across the texture square are (polished ice).
  static constexpr std::int32_t kSheen = PropertyId("_Sheen");

  MaterialShader shader = MaterialShader::Lit;
  RenderMode renderMode = RenderMode::Opaque;

  static std::shared_ptr<Material> Create(const glm::vec4& color = glm::vec4(1.0f),
                                          MaterialShader shader = MaterialShader::Lit);
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  void SetColor(std::int32_t id, const glm::vec4& value);
  // The colour, or white when the material has no such property.
  glm::vec4 GetColor(std::int32_t id) const;
  void SetFloat(std::int32_t id, float value);
  float GetFloat(std::int32_t id, float fallback = 0.0f) const;
  void SetTexture(std::int32_t id, std::shared_ptr<Texture> texture);
  Texture* GetTexture(std::int32_t id) const;
  bool HasProperty(std::int32_t id) const;

  glm::vec4 color() const { return GetColor(kColor); }
  void SetColor(const glm::vec4& value) { SetColor(kColor, value); }
  Texture* mainTexture() const { return GetTexture(kMainTex); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(kMainTex, std::move(t)); }
  bool transparent() const { return renderMode == RenderMode::Transparent; }

  // Bumped by every change; renderers compare it to see that nothing changed.
  std::uint32_t version() const { return version_; }

  template <class Table>
  static void Fields(Table& t) {
    t.Field("shader", &Material::shader).Meaning("Lit: shaded by the sun and ambient light; Unlit: flat colour");
    t.Field("renderMode", &Material::renderMode).Meaning("Opaque, or Transparent (blended by the colour's alpha)");
    t.Custom("properties", &Material::ReadProperties)
        .Meaning("the shader's values by name: \"_Color\", \"_MainTex\", ...");
  }

 private:
  static bool ReadProperties(Material& m, const json& j, ReadContext& ctx);
  template <class T>
  struct Prop {
    std::int32_t id;
    T value;
  };
  std::vector<Prop<glm::vec4>> colors_;
  std::vector<Prop<float>> floats_;
  std::vector<Prop<std::shared_ptr<Texture>>> textures_;
  std::uint32_t version_ = 0;
};

}  // namespace engine
