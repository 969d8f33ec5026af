/*
 * Turns the scene's registered meshes, blob shadows and particles into GL draw calls, using four
 * shader programs and buffers that the constructor sets up once. RenderFrame runs DrawScene, then
 * the screen layers, then DrawParticles a second time for the overlay, with the camera data
 * DrawScene left in view_. The passes share GL state, so their order matters: each switches
 * blending, culling and depth writes for itself and leaves them ready for what follows. Shadow and
 * particle vertices are rebuilt for each pass, while their GPU buffers are kept and grow only when
 * a pass needs more room.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/gl_util.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// The world position goes on to the fragment shader for fog and highlights. The normal is not
// normalised here, since interpolation would change its length again; the fragment shader does it
// per pixel.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  gl_Position = uViewProj * world;
}
)";

// Fog shared by the lit and particle shaders: mode 0 none, 1 linear, 2 exp, 3 exp2;
// params = (density, start, end).
const char* kFogFunction = R"(
uniform int uFogMode;
uniform vec4 uFogColor;
uniform vec3 uFogParams;
uniform vec3 uCameraPos;
// How much of a surface's own colour survives at its distance (1 = no fog).
float FogKeep(vec3 world) {
  if (uFogMode == 0) return 1.0;
  float d = length(world - uCameraPos);
  float f = 1.0;
  if (uFogMode == 1) {
    float span = max(uFogParams.z - uFogParams.y, 1e-4);
    f = clamp((uFogParams.z - d) / span, 0.0, 1.0);
  } else if (uFogMode == 2) {
    f = exp(-uFogParams.x * d);
  } else {
    float k = uFogParams.x * d;
    f = exp(-k * k);
  }
  return clamp(f, 0.0, 1.0);
}
vec3 ApplyFog(vec3 color, vec3 world) {
  return mix(uFogColor.rgb, color, FogKeep(world));
}
)";

// Needs kFogFunction in front of it, which declares uCameraPos, uFogColor and ApplyFog. Unlit
// surfaces skip the lighting and Shoulder but still get fog. Shoulder turns a channel of 1.0 into
// about 0.89 and 2.0 into about 0.98, and runs before the fog so the fog colour itself is not
// rolled off. Note the weights: uRim scales the grazing-angle tint, while uEdge scales the band
// near the border of the UV square, which starts where a coordinate passes 0.93.
const char* kLitFragmentMain = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform float uGloss;
uniform float uRim;
uniform float uEdge;
uniform float uSheen;
uniform int uUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uAmbientGround;
layout(location = 0) out vec4 fragColor;
// Light above the knee is rolled off towards (never onto) the top of the range, channel by
// channel: a sunlit pale surface keeps its shading and its hue instead of clipping to one flat
// colour. Below the knee colours pass unchanged.
vec3 Shoulder(vec3 c) {
  const float knee = 0.72;
  const float top = 0.985;
  vec3 over = max(c - knee, 0.0);
  vec3 rolled = knee + (top - knee) * (1.0 - exp(-over / (top - knee)));
  return mix(c, rolled, step(knee, c));
}
void main() {
  vec4 albedo = texture(uTex, vUv) * uColor;
  vec3 color = albedo.rgb;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    vec3 toLight = -uLightDir;
    float diffuse = max(dot(n, toLight), 0.0);
    vec3 toEye = normalize(uCameraPos - vWorld);
    vec3 h = normalize(toLight + toEye);
    float spec = uGloss * pow(max(dot(n, h), 0.0), 8.0 + 56.0 * uGloss) * step(0.0, dot(n, toLight));
    // Hemisphere ambient: faces that look up get the sky's light, faces that look down the
    // ground's, and everything between a mix.
    vec3 ambient = mix(uAmbientGround, uAmbient, n.y * 0.5 + 0.5);
    vec3 lit = albedo.rgb * (ambient + uLightColor * diffuse) + uLightColor * spec * 0.5;
    // Water and the like: lighter where it is seen at a grazing angle (it mirrors the pale sky)
    // and along the rim of its surface (foam where it meets the bank).
    float grazing = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    vec2 fromCentre = abs(vUv * 2.0 - 1.0);
    float rim = smoothstep(0.86, 0.99, max(fromCentre.x, fromCentre.y));
    lit = mix(lit, uFogColor.rgb * 1.05, uRim * grazing);
    lit = mix(lit, vec3(0.97), uEdge * rim);
    // Ice and glass: two light diagonal streaks across the surface, as a polished sheet shows.
    float streaks = 0.65 * exp(-pow((vUv.x + vUv.y - 0.8) * 5.0, 2.0)) + 0.45 * exp(-pow((vUv.x + vUv.y - 1.2) * 14.0, 2.0));
    lit = mix(lit, vec3(0.98), uSheen * streaks);
    color = Shoulder(lit);
  }
  fragColor = vec4(ApplyFog(color, vWorld), albedo.a);
}
)";

// Particle corners arrive already in world space, so there is no model matrix and quads of many
// emitters can share one buffer and one draw.
const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
  vWorld = aPosition;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Fog changes only the colour and leaves alpha alone, so a distant particle takes on the fog's
// colour at its usual opacity. The overlay pass sets fog mode 0, which makes ApplyFog return the
// colour unchanged.
const char* kParticleFragmentMain = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  fragColor = vec4(ApplyFog(c.rgb, vWorld), c.a);
}
)";

// A blob shadow: black, darkest at the disc's centre, soft towards its rim, faded by the fog
// like the ground it lies on.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aShape;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec2 vShape;
void main() {
  vWorld = aPosition;
  vUv = aUv;
  vShape = aShape;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Fog lowers the alpha here instead of mixing in a colour, so a far shadow vanishes into the
// fogged ground. With softness 0.5 the disc is at full strength out to half its radius and reaches
// zero at the rim; the quad's corners lie beyond the rim and stay clear. The 0.02 floor keeps
// smoothstep's two edges apart, as its result is undefined when they are equal.
const char* kShadowFragmentMain = R"(
in vec3 vWorld;
in vec2 vUv;
in vec2 vShape;  // alpha at the centre, softness
layout(location = 0) out vec4 fragColor;
void main() {
  float r = length(vUv * 2.0 - 1.0);
  float edge = 1.0 - smoothstep(1.0 - max(vShape.y, 0.02), 1.0, r);
  fragColor = vec4(0.0, 0.0, 0.0, vShape.x * edge * FogKeep(vWorld));
}
)";

// The sky behind everything: the background colour at the horizon, a deeper shade of it
// overhead. The direction of each pixel comes from the inverse of the view-projection.
const char* kSkyVertex = R"(
layout(location = 0) in vec2 aPosition;
uniform mat4 uInverseViewProj;
out vec3 vDirection;
void main() {
  vec4 farPoint = uInverseViewProj * vec4(aPosition, 1.0, 1.0);
  vec4 nearPoint = uInverseViewProj * vec4(aPosition, -1.0, 1.0);
  vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
  gl_Position = vec4(aPosition, 1.0, 1.0);
}
)";

// Anything at or below the horizon gets the plain horizon colour, and the zenith colour is reached
// at a height of 0.7, about 44 degrees up. The direction is normalised per pixel because its
// interpolated length varies.
const char* kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uHorizon;
uniform vec3 uZenith;
layout(location = 0) out vec4 fragColor;
void main() {
  float up = normalize(vDirection).y;
  fragColor = vec4(mix(uHorizon, uZenith, smoothstep(0.0, 0.7, up)), 1.0);
}
)";

// Gives the numbers that FogKeep in kFogFunction tests for, so the two must change together. Fog
// switched off is mode 0, whatever fogMode says.
int FogModeIndex() {
  if (!RenderSettings::fog) return 0;
  switch (RenderSettings::fogMode) {
    case FogMode::Linear:
      return 1;
    case FogMode::Exponential:
      return 2;
    case FogMode::ExponentialSquared:
      return 3;
  }
  // Reached only by a value outside the enumerators above, which then counts as no fog.
  return 0;
}

// Builds the texture for particle runs that bring none: white throughout, with the shape held in
// alpha so the vertex colour alone decides the tint.
std::unique_ptr<Texture> MakeSoftDot() {
  constexpr int n = 32;
  auto t = std::make_unique<Texture>(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Pixel centres are mapped to -1..1, so the dot is symmetric: x = 0 gives -0.96875 and x =
      // 31 gives 0.96875.
      const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      // Doubling the falloff makes the inner half of the radius fully opaque. At radius 0.75, a is
      // 0.25 and alpha 0.5; from radius 1 outwards, corners included, alpha is 0.
      t->SetPixel(x, y, glm::vec4(1, 1, 1, std::min(1.0f, a * 2.0f)));
    }
  return t;
}

// The list is a static inside a function so that it exists at its first use. Static initialisers
// in other source files may register before this file's own globals are set up.
std::vector<Renderer::ScreenLayerMaker>& ScreenLayerMakers() {
  static std::vector<Renderer::ScreenLayerMaker> makers;
  return makers;
}

}  // namespace

// Only renderers constructed after this call get the layer, because the constructor reads the list
// once.
void Renderer::RegisterScreenLayer(ScreenLayerMaker make) { ScreenLayerMakers().push_back(std::move(make)); }

// Compiles the programs, looks up their uniforms and creates the buffers that the draw methods
// reuse each frame. The GL calls need the context to be current already.
Renderer::Renderer() {
  // The fog functions must come before the body that calls them, since GLSL needs a function
  // declared before its use.
  const std::string litFs = std::string(kFogFunction) + kLitFragmentMain;
  const std::string partFs = std::string(kFogFunction) + kParticleFragmentMain;
  litProgram_ = gl::MakeProgram(kLitVertex, litFs.c_str(), "lit");
  particleProgram_ = gl::MakeProgram(kParticleVertex, partFs.c_str(), "particles");
  const std::string shadowFs = std::string(kFogFunction) + kShadowFragmentMain;
  shadowProgram_ = gl::MakeProgram(kShadowVertex, shadowFs.c_str(), "blob shadows");
  skyProgram_ = gl::MakeProgram(kSkyVertex, kSkyFragment, "sky");
  // A name the linked program does not use gives -1, and GL ignores values set on location -1, so
  // a uniform dropped by the shader compiler causes no error.
  auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  // These values fill LitUniforms by position, not by name. A new uniform must be added at the
  // same place in the struct and in this list, or the later locations shift to the wrong fields.
  lit_ = {u(litProgram_, "uModel"),      u(litProgram_, "uNormalMatrix"), u(litProgram_, "uViewProj"),
          u(litProgram_, "uColor"),      u(litProgram_, "uTex"),          u(litProgram_, "uGloss"),
          u(litProgram_, "uUnlit"),      u(litProgram_, "uLightDir"),     u(litProgram_, "uLightColor"),
          u(litProgram_, "uAmbient"),    u(litProgram_, "uCameraPos"),    u(litProgram_, "uFogMode"),
          u(litProgram_, "uFogColor"),   u(litProgram_, "uFogParams"),    u(litProgram_, "uAmbientGround"),
          u(litProgram_, "uRim"),        u(litProgram_, "uEdge"),         u(litProgram_, "uSheen")};
  part_ = {u(particleProgram_, "uViewProj"), u(particleProgram_, "uTex"),      u(particleProgram_, "uCameraPos"),
           u(particleProgram_, "uFogMode"),  u(particleProgram_, "uFogColor"), u(particleProgram_, "uFogParams")};

  // GpuFor uses the enum's value as an index into meshes_, so this list must stay in the enum's
  // order and cover every kind a renderer may use.
  for (PrimitiveMesh kind : {PrimitiveMesh::Box, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder,
                             PrimitiveMesh::Plane, PrimitiveMesh::Quad})
    meshes_.push_back(Upload(GetPrimitiveMesh(kind)));

  // The vertex array records the index buffer bound while it is active, and each attribute records
  // the array buffer bound at its glVertexAttribPointer call, so the binds come first. Neither
  // buffer has storage yet: particleCapacity_ starts at 0, so DrawParticles allocates it for the
  // first particles.
  glGenVertexArrays(1, &particleVao_);
  glBindVertexArray(particleVao_);
  glGenBuffers(1, &particleVbo_);
  glGenBuffers(1, &particleIbo_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex), (void*)offsetof(BillboardVertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex), (void*)offsetof(BillboardVertex, uv));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex), (void*)offsetof(BillboardVertex, color));
  shadow_ = {u(shadowProgram_, "uViewProj"), u(shadowProgram_, "uCameraPos"), u(shadowProgram_, "uFogMode"),
             u(shadowProgram_, "uFogColor"), u(shadowProgram_, "uFogParams")};
  // Same scheme as the particles but without an index buffer, since DrawShadows writes all six
  // corners of each quad. The third attribute carries alpha and softness per vertex, which lets
  // every shadow go out in one draw call.
  glGenVertexArrays(1, &shadowVao_);
  glBindVertexArray(shadowVao_);
  glGenBuffers(1, &shadowVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex), (void*)offsetof(ShadowVertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex), (void*)offsetof(ShadowVertex, uv));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex), (void*)offsetof(ShadowVertex, shape));

  sky_ = {u(skyProgram_, "uInverseViewProj"), u(skyProgram_, "uHorizon"), u(skyProgram_, "uZenith")};
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(skyVao_);
  glGenBuffers(1, &skyVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  // The square from -1 to 1 fits inside this triangle, its corner (1, 1) lying exactly on the long
  // side. A single triangle has no diagonal seam across the view.
  const float fullScreen[6] = {-1, -1, 3, -1, -1, 3};  // one triangle over the whole view
  glBufferData(GL_ARRAY_BUFFER, sizeof(fullScreen), fullScreen, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  // Unbound so that later index buffer binds cannot alter the sky's vertex array.
  glBindVertexArray(0);

  // Sampling this texture gives 1 everywhere, so a mesh without a texture shows its plain material
  // colour and needs no shader of its own.
  white_ = std::make_unique<Texture>(1, 1);
  white_->SetPixel(0, 0, glm::vec4(1.0f));
  white_->Apply();
  softDot_ = MakeSoftDot();
  // The makers receive a reference to white_, so it must exist before this loop and outlive the
  // layers. Layers are drawn in the order they were registered.
  for (const ScreenLayerMaker& make : ScreenLayerMakers()) layers_.push_back(make(*white_));
}

// Copies a mesh into new buffers and returns their names; the caller owns them and must hand them
// to Release. The new vertex array is left bound.
Renderer::GpuMesh Renderer::Upload(const MeshData& data) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &m.ibo);
  // Must happen while m.vao is bound, as the index buffer binding is stored in the vertex array
  // and the draw call later relies on it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
               GL_STATIC_DRAW);
  // Locations 0, 1 and 2 are those declared in kLitVertex; changing one side means changing the
  // other.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
  m.count = GLsizei(data.indices.size());
  return m;
}

// GL ignores the name 0 when deleting, so an empty GpuMesh passes through without effect.
// Resetting m makes a second Release of it equally harmless.
void Renderer::Release(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  m = GpuMesh();
}

// Finds the buffers for a mesh, uploading a file mesh when its revision differs from the uploaded
// one. For instance, an entry uploaded at revision 0 is released and uploaded again once the mesh
// reports revision 1. The reference is into the renderer's own storage, so use it before the next
// upload of the same mesh.
const Renderer::GpuMesh& Renderer::GpuFor(const MeshRenderer& r) {
  if (!r.meshFile) return meshes_[std::size_t(r.mesh)];
  // A mesh seen for the first time gets a fresh entry with revision -1, which marks it as having
  // no buffers yet.
  FileMesh& entry = fileMeshes_[r.meshFile.get()];
  if (entry.revision != r.meshFile->revision()) {
    // Only an entry that was uploaded before has old buffers to give back.
    if (entry.revision >= 0) Release(entry.gpu);
    // Holding the mesh here also keeps it alive until the renderer is destroyed, since entries are
    // not removed earlier.
    entry.mesh = r.meshFile.shared();
    entry.gpu = Upload(r.meshFile->data());
    entry.revision = r.meshFile->revision();
  }
  return entry.gpu;
}

Renderer::~Renderer() {
  // Layers go first because their makers were given a reference to white_, which is destroyed
  // further down.
  layers_.clear();
  for (GpuMesh& m : meshes_) Release(m);
  for (auto& [mesh, entry] : fileMeshes_) Release(entry.gpu);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteBuffers(1, &particleIbo_);
  glDeleteProgram(litProgram_);
  glDeleteProgram(particleProgram_);
  glDeleteVertexArrays(1, &shadowVao_);
  glDeleteBuffers(1, &shadowVbo_);
  glDeleteProgram(shadowProgram_);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteBuffers(1, &skyVbo_);
  glDeleteProgram(skyProgram_);
  // Both textures are destroyed before DeleteDeadTextures runs, so that this last call comes after
  // the renderer has let go of its own.
  white_.reset();
  softDot_.reset();
  gl::DeleteDeadTextures();
}

void Renderer::ClearFrame(int width, int height, const glm::vec4& color) {
  glViewport(0, 0, width, height);
  // glClear respects the depth mask. If an earlier pass had left depth writes off, the old depth
  // values would survive the clear and hide new geometry.
  glDepthMask(GL_TRUE);
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::RenderFrame(int width, int height) {
  // Reset first, because the passes below add to these counters instead of setting them.
  stats_ = Stats{};
  gl::DeleteDeadTextures();
  DrawScene(width, height);
  for (const auto& layer : layers_) {
    layer->Draw(width, height);
    stats_.uiVertices += layer->vertexCount();
    stats_.uiBatches += layer->batchCount();
  }
  // Valid only if DrawScene found a camera in this same frame; without one there is no projection
  // to place overlay particles with.
  if (view_.valid) {
    // Overlay effects (the win confetti) go over the UI, in the 3D view's projection.
    glDisable(GL_DEPTH_TEST);
    // A layer may leave its clip rectangle switched on, which would cut off the particles.
    glDisable(GL_SCISSOR_TEST);
    DrawParticles(view_.viewProj, view_.right, view_.up, view_.camPos, true);
    glBindVertexArray(0);
  }
}

// Draws the 3D view in an order that later steps depend on: sky, opaque meshes, transparent
// meshes, shadows, then particles. Without a main camera it clears to black and leaves view_
// invalid.
void Renderer::DrawScene(int width, int height) {
  Camera* cam = Camera::main();
  if (!cam) {
    // Warns once per gap, not every frame; finding a camera again resets the flag, so losing it
    // later warns anew.
    if (!warnedNoCamera_) {
      warnedNoCamera_ = true;
      Log::Warning("no enabled Camera on an object tagged \"MainCamera\": the 3D view stays black");
    }
    view_.valid = false;
    ClearFrame(width, height, glm::vec4(0, 0, 0, 1));
    return;
  }
  warnedNoCamera_ = false;
  view_.valid = false;
  ClearFrame(width, height, cam->backgroundColor);
  // The height is raised to at least 1 so a window of zero height does not divide by zero.
  const float aspect = float(width) / float(std::max(height, 1));
  const glm::mat4 view = cam->ViewMatrix();
  const glm::mat4 viewProj = cam->ProjectionMatrix(aspect) * view;
  const glm::vec3 camPos = cam->transform().position();
  // Comes before the state setup below because DrawSky switches off the depth test and culling,
  // which the meshes need.
  if (cam->skyGradient > 0.0f) DrawSky(*cam, viewProj);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);

  glUseProgram(litProgram_);
  glUniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(lit_.cameraPos, 1, glm::value_ptr(camPos));
  // Without a light the colour stays black and only ambient light remains. The direction still
  // needs a usable length, as it is normalised below either way.
  glm::vec3 lightDir(0.3f, -1.0f, 0.4f), lightColor(0.0f);
  if (Light* light = Light::main()) {
    lightDir = light->direction();
    lightColor = glm::vec3(light->color) * light->intensity;
  }
  lightDir = glm::normalize(lightDir);
  glUniform3fv(lit_.lightDir, 1, glm::value_ptr(lightDir));
  glUniform3fv(lit_.lightColor, 1, glm::value_ptr(lightColor));
  const glm::vec3 ambient(RenderSettings::ambientLight), ambientGround(RenderSettings::ambientGroundLight);
  glUniform3fv(lit_.ambient, 1, glm::value_ptr(ambient));
  glUniform3fv(lit_.ambientGround, 1, glm::value_ptr(ambientGround));
  const glm::vec3 fogParams(RenderSettings::fogDensity, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);
  glUniform1i(lit_.fogMode, FogModeIndex());
  glUniform4fv(lit_.fogColor, 1, glm::value_ptr(RenderSettings::fogColor));
  glUniform3fv(lit_.fogParams, 1, glm::value_ptr(fogParams));
  // Unit 0 is the one each gl::BindTexture call in this class uses.
  glUniform1i(lit_.tex, 0);

  // Draws one mesh with the lit program, for both the opaque and the transparent list. It sets
  // every per-mesh uniform each time, because uniforms keep the previous mesh's values.
  auto draw = [&](MeshRenderer& r) {
    const Material* m = r.sharedMaterial();
    const glm::mat4 model = r.transform().localToWorldMatrix();
    // The inverse transpose keeps normals at right angles to their surface under uneven scaling.
    // With a scale of (2, 1, 1) a normal's x is halved, where the model matrix would double it.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    // A mirrored transform turns the winding around.
    glFrontFace(glm::determinant(glm::mat3(model)) < 0.0f ? GL_CCW : GL_CW);
    glUniformMatrix4fv(lit_.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(lit_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
    const glm::vec4 color = m ? m->color() : glm::vec4(1.0f);
    glUniform4fv(lit_.color, 1, glm::value_ptr(color));
    glUniform1f(lit_.gloss, m ? m->GetFloat(Material::kGlossiness, 0.0f) : 0.0f);
    glUniform1f(lit_.rim, m ? m->GetFloat(Material::kRim, 0.0f) : 0.0f);
    glUniform1f(lit_.edge, m ? m->GetFloat(Material::kEdgeFoam, 0.0f) : 0.0f);
    glUniform1f(lit_.sheen, m ? m->GetFloat(Material::kSheen, 0.0f) : 0.0f);
    glUniform1i(lit_.unlit, m && m->shader == MaterialShader::Unlit ? 1 : 0);
    const Texture* tex = m ? m->mainTexture() : nullptr;
    gl::BindTexture(tex ? *tex : *white_, 0);
    // Fetched before binding, as an upload inside GpuFor binds the vertex array of the new mesh.
    const GpuMesh& gm = GpuFor(r);
    glBindVertexArray(gm.vao);
    glDrawElements(GL_TRIANGLES, gm.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.meshDraws;
  };

  // Clearing keeps the vectors' memory, so a steady scene needs no new allocation each frame.
  transparent_.clear();
  opaque_.clear();
  for (MeshRenderer* r : MeshRenderer::All()) {
    const Material* m = r->sharedMaterial();
    // Measured to the object's origin, not its nearest face, so the order is approximate for large
    // or overlapping meshes.
    const float distance = glm::length(r->transform().position() - camPos);
    // A renderer without a material counts as opaque and is drawn plain white.
    if (m && m->transparent()) transparent_.push_back({distance, r});
    else opaque_.push_back({distance, r});
  }
  // Opaque meshes nearest first: what is hidden behind them fails the depth test before shading.
  std::sort(opaque_.begin(), opaque_.end(),
            [](const SortedMesh& a, const SortedMesh& b) { return a.distance < b.distance; });
  for (const SortedMesh& o : opaque_) draw(*o.renderer);
  if (!transparent_.empty()) {
    // Farthest first, because blending mixes each surface with what is already in the framebuffer
    // behind it.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const SortedMesh& a, const SortedMesh& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so opaque meshes hide transparent ones, but not written, so one
    // transparent surface does not block another.
    glDepthMask(GL_FALSE);
    for (const SortedMesh& t : transparent_) draw(*t.renderer);
    glDepthMask(GL_TRUE);
  }
  // The last mesh drawn may have been mirrored, so the usual winding is put back for whatever is
  // drawn next.
  glFrontFace(GL_CW);
  if (RenderSettings::contactShadows) DrawShadows(viewProj, camPos);

  // The first two columns of the rotation are the camera's right and up axes in world space, which
  // billboards need to face the viewer.
  const glm::mat3 camRot = glm::mat3_cast(cam->transform().rotation());
  // Filled in the field order of View. It is stored only now, so view_ turns valid once the scene
  // has been drawn.
  view_ = {true, viewProj, camRot[0], camRot[1], camPos};
  DrawParticles(viewProj, camRot[0], camRot[1], camPos, false);
  glBindVertexArray(0);
}

void Renderer::DrawSky(const Camera& cam, const glm::mat4& viewProj) {
  // With a gradient of 1, a horizon channel of 0.8 becomes 0.64 overhead, and with 0.5 it becomes
  // 0.72. Channels at 0 or 1 do not change, so a pure white background gives a flat sky.
  const glm::vec3 horizon(cam.backgroundColor);
  // Squaring a pale colour deepens and saturates it while keeping its hue: a blue-white horizon
  // under a bluer sky, a peach one under a warmer orange.
  const glm::vec3 zenith = glm::mix(horizon, horizon * horizon, std::clamp(cam.skyGradient, 0.0f, 1.0f));
  const glm::mat4 inverse = glm::inverse(viewProj);
  glUseProgram(skyProgram_);
  glUniformMatrix4fv(sky_.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(sky_.horizon, 1, glm::value_ptr(horizon));
  glUniform3fv(sky_.zenith, 1, glm::value_ptr(zenith));
  // With depth neither tested nor written, the cleared depth stays as it is and every mesh can
  // draw over the sky.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Only the depth mask is put back here; DrawScene sets the depth test, culling and blending
  // itself right after this call.
  glDepthMask(GL_TRUE);
}

// Casts a ray down from each shadow's object, builds a quad where it hits, then draws all quads in
// one call. It expects the depth test to be on already, so that nearer geometry hides the shadows.
void Renderer::DrawShadows(const glm::mat4& viewProj, const glm::vec3& camPos) {
  const auto& shadows = BlobShadow::All();
  shadowVertices_.clear();
  for (const BlobShadow* s : shadows) {
    const Transform& t = s->transform();
    // From a little above the object, so one standing right on the ground still finds it.
    constexpr float kLift = 0.25f;
    const glm::vec3 from = t.position() + glm::vec3(0, kLift, 0);
    // An object inside what it would cast on (a swimmer below the water's surface) casts nothing:
    // the ray would pass out through the surface and find the bottom.
    Collider* inside = nullptr;
    // A one-element buffer is enough, since only whether something overlaps matters, not what.
    if (Physics::OverlapBoxNonAlloc(from, glm::vec3(0.01f), std::span<Collider*>(&inside, 1), glm::quat(1, 0, 0, 0),
                                    s->layerMask(), QueryTriggerInteraction::Collide) > 0)
      continue;
    RaycastHit hit;
    // The ray starts kLift above the object, so that length is added to its reach and taken off
    // the hit distance again. With a rest height of 0.5 and a fade height of 2 it reaches 2.75,
    // and a hit at 1.25 means the object is 1.0 above the surface.
    if (!Physics::Raycast(from, glm::vec3(0, -1, 0), hit, kLift + s->restHeight + s->fadeHeight, s->layerMask(),
                          QueryTriggerInteraction::Collide))
      continue;
    const BlobShadowShape shape = ShapeAtHeight(*s, hit.distance - kLift);
    // An alpha this small is about one step of an 8-bit channel, too faint to be worth a quad.
    if (shape.alpha <= 0.004f) continue;
    // The disc lies on the surface that was hit, turned with the object's heading, lifted a
    // little off it so it never fights the surface for depth.
    const glm::vec3 n = glm::length(hit.normal) > 0.5f ? glm::normalize(hit.normal) : glm::vec3(0, 1, 0);
    glm::vec3 forward = t.TransformDirection(glm::vec3(0, 0, 1));
    // Removing the part along the normal lays the heading flat on the surface. Nothing is left if
    // the object faces straight along the normal, so the next line picks a world axis that is not
    // close to it.
    forward -= n * glm::dot(forward, n);
    if (glm::length(forward) < 1e-3f) forward = glm::abs(n.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    forward = glm::normalize(forward);
    const glm::vec3 right = glm::cross(n, forward);
    const glm::vec3 c = hit.point + n * 0.02f;
    // Half sizes, because the corners are offset both ways from the centre: a size of (2, 1) gives
    // offsets of 1 and 0.5.
    const glm::vec3 r = right * (shape.size.x * 0.5f), f = forward * (shape.size.y * 0.5f);
    const glm::vec2 look(shape.alpha, s->softness);
    const ShadowVertex quad[6] = {{c - r - f, {0, 0}, look}, {c + r - f, {1, 0}, look}, {c + r + f, {1, 1}, look},
                                  {c - r - f, {0, 0}, look}, {c + r + f, {1, 1}, look}, {c - r + f, {0, 1}, look}};
    shadowVertices_.insert(shadowVertices_.end(), quad, quad + 6);
  }
  // Leaves before any GL state is touched, so there is nothing to restore.
  if (shadowVertices_.empty()) return;
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(shadow_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(shadow_.cameraPos, 1, glm::value_ptr(camPos));
  const glm::vec3 fogParams(RenderSettings::fogDensity, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);
  glUniform1i(shadow_.fogMode, FogModeIndex());
  glUniform4fv(shadow_.fogColor, 1, glm::value_ptr(RenderSettings::fogColor));
  glUniform3fv(shadow_.fogParams, 1, glm::value_ptr(fogParams));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  // The negative offset pulls the quads towards the viewer in depth, in addition to their small
  // lift. From far away the lift alone can be less than the depth buffer can tell apart.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);
  glBindVertexArray(shadowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
  const auto bytes = GLsizeiptr(shadowVertices_.size() * sizeof(ShadowVertex));
  if (shadowVertices_.size() > shadowCapacity_) {
    // Taking the vector's capacity instead of its size lets the buffer grow in the vector's larger
    // steps, not for each added shadow. The null data only reserves storage; glBufferSubData below
    // fills the used part.
    shadowCapacity_ = shadowVertices_.capacity();
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(shadowCapacity_ * sizeof(ShadowVertex)), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, shadowVertices_.data());
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(shadowVertices_.size()));
  stats_.shadows = int(shadowVertices_.size() / 6);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
}

// Collects billboards from the registered fillers and draws them in runs, one texture each. The
// depth test is left to the caller: on after DrawScene's meshes, off for the overlay.
void Renderer::DrawParticles(const glm::mat4& viewProj, const glm::vec3& viewRight, const glm::vec3& viewUp,
                             const glm::vec3& camPos, bool overlay) {
  particles_.Clear();
  const BillboardView view{viewRight, viewUp, overlay};
  for (ParticleBatch::Filler fill : ParticleBatch::Fillers()) fill(view, particles_);
  if (particles_.runs().empty()) return;
  glUseProgram(particleProgram_);
  glUniformMatrix4fv(part_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(part_.cameraPos, 1, glm::value_ptr(camPos));
  const glm::vec3 fogParams(RenderSettings::fogDensity, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);
  // Overlay particles lie above the UI, so distance fog is switched off for them.
  glUniform1i(part_.fogMode, overlay ? 0 : FogModeIndex());
  glUniform4fv(part_.fogColor, 1, glm::value_ptr(RenderSettings::fogColor));
  glUniform3fv(part_.fogParams, 1, glm::value_ptr(fogParams));
  glUniform1i(part_.tex, 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
  const auto quads = std::size_t(particles_.quadCount());
  if (quads > particleCapacity_) {
    // Doubling leaves room to grow: 100 quads reserve 200, so 150 later fit as they are, while 201
    // reserve 402.
    particleCapacity_ = quads * 2;
    std::vector<std::uint32_t> idx(particleCapacity_ * 6);
    for (std::size_t q = 0; q < particleCapacity_; ++q) {
      const auto b = std::uint32_t(q * 4);
      // Two triangles share corners b and b + 2; quad 3 gives 12, 13, 14 and 12, 14, 15. The
      // pattern does not depend on the particles, so indices are rewritten only when the buffer
      // grows.
      const std::uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::copy(quad, quad + 6, idx.begin() + std::ptrdiff_t(q * 6));
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(std::uint32_t)), idx.data(), GL_STATIC_DRAW);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCapacity_ * 4 * sizeof(BillboardVertex)), nullptr, GL_DYNAMIC_DRAW);
  }
  // Every run's quads in one upload; each run draws its own stretch of the quad indices.
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(quads * 4 * sizeof(BillboardVertex)), particles_.vertices().data());
  for (const ParticleBatch::Run& run : particles_.runs()) {
    gl::BindTexture(run.texture ? *run.texture : *softDot_, 0);
    // With an index buffer bound, glDrawElements takes a byte offset in place of a pointer. A run
    // starting at quad 10 skips 60 indices, which is 240 bytes.
    const auto firstIndex = std::size_t(run.firstQuad) * 6 * sizeof(std::uint32_t);
    glDrawElements(GL_TRIANGLES, GLsizei(run.quads * 6), GL_UNSIGNED_INT, reinterpret_cast<const void*>(firstIndex));
  }
  // Added, not assigned, because the scene pass and the overlay pass both count towards the same
  // frame.
  stats_.particles += int(quads);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
}

}  // namespace engine
