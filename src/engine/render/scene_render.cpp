// Cameras, the light, render settings and mesh renderers: the scene side of rendering, which
// works (and is tested) without a GPU.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/runtime/runtime.h"

using engine::Camera;
using engine::Light;
using engine::MeshRenderer;
using engine::SceneRenderSettings;
BEDLAM_REGISTER_COMPONENT(Camera);
BEDLAM_REGISTER_COMPONENT(Light);
BEDLAM_REGISTER_COMPONENT(MeshRenderer);
BEDLAM_REGISTER_COMPONENT(SceneRenderSettings);

namespace engine {
namespace {
// Holds enabled cameras in the order they were enabled. The list does not own them, so OnDisable
// must take each one out before it is destroyed.
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> v;
  return v;
}
std::vector<Light*>& Lights() {
  static std::vector<Light*> v;
  return v;
}
std::vector<MeshRenderer*>& Renderers() {
  static std::vector<MeshRenderer*> v;
  return v;
}
}  // namespace

// If several enabled cameras carry the tag, the one enabled first wins. Callers must handle null,
// as DrawScene does.
Camera* Camera::main() {
  for (Camera* c : Cameras())
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

void Camera::OnEnable() { Cameras().push_back(this); }
void Camera::OnDisable() { std::erase(Cameras(), this); }

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  // Rigid part only: a scaled camera object must not scale the world.
  glm::mat4 world = glm::mat4_cast(t.rotation());
  world[3] = glm::vec4(t.position(), 1.0f);
  // The camera looks along its own +z, while GL's eye space looks along -z. A point 5 units ahead
  // therefore ends up at z = -5.
  const glm::mat4 flipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
  return flipZ * glm::inverse(world);
}

// The limits keep the matrix finite when fields hold extreme values: the angle stays between 1 and
// 179 degrees, and the near plane stays above zero.
glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), std::max(aspect, 1e-4f),
                          std::max(nearClipPlane, 1e-4f), std::max(farClipPlane, nearClipPlane + 1e-3f));
}

// Returns pixels from the bottom-left corner, with z as the distance ahead of the camera. On an
// 800-pixel-wide screen, ndc.x = 0.5 gives 600. For a point behind the camera z is negative and x
// and y are mirrored, so check z first.
glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const float w = float(Screen::width()), h = float(Screen::height());
  const glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = ProjectionMatrix(w / h) * eye;
  // A point in the camera's own plane has no screen position, and dividing by w would overflow.
  if (std::abs(clip.w) < 1e-9f) return {0, 0, -eye.z};
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * w, (ndc.y * 0.5f + 0.5f) * h, -eye.z};
}

Light* Light::main() { return Lights().empty() ? nullptr : Lights().front(); }
glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }
void Light::OnEnable() { Lights().push_back(this); }
void Light::OnDisable() { std::erase(Lights(), this); }

void RenderSettings::Reset() {
  fog = false;
  fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
  fogMode = FogMode::ExponentialSquared;
  fogDensity = 0.01f;
  fogStartDistance = 0.0f;
  fogEndDistance = 300.0f;
  ambientLight = {0.21f, 0.23f, 0.26f, 1.0f};
  // Equal sky and ground light make the ambient the same for every direction.
  ambientGroundLight = ambientLight;
}

// The CPU counterpart of FogKeep in the renderer's shaders; a change to one curve needs the same
// in the other. Linear fog from 10 to 110 gives 0.5 at distance 60.
float RenderSettings::FogFactor(float d) {
  if (!fog) return 1.0f;
  switch (fogMode) {
    case FogMode::Linear: {
      const float span = fogEndDistance - fogStartDistance;
      // An empty or reversed range becomes a hard edge at the end distance, avoiding a division by
      // zero.
      if (span <= 0.0f) return d < fogEndDistance ? 1.0f : 0.0f;
      return std::clamp((fogEndDistance - d) / span, 0.0f, 1.0f);
    }
    case FogMode::Exponential:
      return std::clamp(std::exp(-fogDensity * d), 0.0f, 1.0f);
    case FogMode::ExponentialSquared:
      return std::clamp(std::exp(-(fogDensity * d) * (fogDensity * d)), 0.0f, 1.0f);
  }
  return 1.0f;
}

// Copies the values once, so later edits to this component do not reach the renderer. If several
// exist, the last to wake decides.
void SceneRenderSettings::Awake() {
  RenderSettings::fog = fog;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogMode = fogMode;
  RenderSettings::fogDensity = fogDensity;
  RenderSettings::fogStartDistance = fogStartDistance;
  RenderSettings::fogEndDistance = fogEndDistance;
  RenderSettings::ambientLight = ambientLight;
  RenderSettings::ambientGroundLight = ambientGroundLight;
}

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Renderers(); }

// The three bits of i pick a corner: 5 means max x, min y, max z. Corner 0 sets both outputs, so
// their incoming values do not matter.
void MeshRenderer::WorldBounds(glm::vec3& min, glm::vec3& max) const {
  const MeshData& data = meshData();
  const glm::mat4 m = transform().localToWorldMatrix();
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner((i & 1) ? data.boundsMax.x : data.boundsMin.x, (i & 2) ? data.boundsMax.y : data.boundsMin.y,
                           (i & 4) ? data.boundsMax.z : data.boundsMin.z);
    const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
    min = i ? glm::min(min, p) : p;
    max = i ? glm::max(max, p) : p;
  }
}

void MeshRenderer::OnEnable() {
  // Remembers the slot, so that OnDisable can find this renderer without a search.
  index_ = Renderers().size();
  Renderers().push_back(this);
}

void MeshRenderer::OnDisable() {
  // Swap-remove keeps disabling cheap with thousands of renderers.
  auto& v = Renderers();
  // Disabling B in A, B, C, D moves D into slot 1 and updates its index, so list order is not
  // kept.
  if (index_ < v.size() && v[index_] == this) {
    v[index_] = v.back();
    v[index_]->index_ = index_;
    v.pop_back();
  } else {
    std::erase(v, this);
  }
}

// The first call gives this renderer its own copy, so changes no longer affect others sharing the
// material; later calls skip the cloning.
Material& MeshRenderer::InstanceMaterial() {
  if (!instanced_) {
    instanced_ = true;
    material = AssetRef<Material>("", material ? material->Clone() : Material::Create());
  }
  return *material;
}

}  // namespace engine

namespace engine {
namespace {
// Fog and ambient light belong to one run of the game: every new runtime starts from defaults.
class RenderSettingsReset : public EngineModule {
 public:
  RenderSettingsReset() { RenderSettings::Reset(); }
};
// The variable exists only so that its initialiser registers the module during static
// initialisation.
[[maybe_unused]] const bool registered = [] {
  Runtime::RegisterModule(899, [] { return std::make_unique<RenderSettingsReset>(); });
  return true;
}();
}  // namespace
}  // namespace engine
