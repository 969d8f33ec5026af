#pragma once
// The forward renderer: the main camera's view of every mesh renderer (opaque, then transparent
// back to front), blob shadow and particle billboard, lit by one directional light and a sky/ground
// ambient light and faded into the fog, over the camera's sky; then the screen layers (the UI);
// then the overlay billboards. Needs a current GL 3.3 core (or GLES 3.0) context for its whole life.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl.h"
#include "engine/render/particle_batch.h"

namespace engine {

class Texture;

// What is drawn over the 3D view and under the overlay billboards. The UI is one: it sits above
// the renderer and registers its layer from a static initialiser, so the renderer never sees it.
class ScreenLayer {
 public:
  virtual ~ScreenLayer() = default;
  virtual void Draw(int width, int height) = 0;
  // What the last Draw sent, for the renderer's figures.
  virtual int vertexCount() const = 0;
  virtual int batchCount() const = 0;
};

class Renderer {
 public:
  // Makes a layer for each new renderer; `white` is the renderer's 1x1 white texture.
  using ScreenLayerMaker = std::function<std::unique_ptr<ScreenLayer>(const Texture& white)>;
  static void RegisterScreenLayer(ScreenLayerMaker make);

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws one frame into the bound framebuffer, `width` x `height` pixels.
  void RenderFrame(int width, int height);
  // A frame that only clears (the benchmark's baseline).
  void ClearFrame(int width, int height, const glm::vec4& color);

  struct Stats {
    int meshDraws = 0;
    int particles = 0;
    int uiVertices = 0;
    int uiBatches = 0;
    int shadows = 0;
  };
  const Stats& stats() const { return stats_; }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  static GpuMesh Upload(const struct MeshData& data);
  static void Release(GpuMesh& mesh);
  // The GPU copy of a renderer's mesh: a primitive's, or a file mesh's, uploaded at its first
  // draw and again after its vertices change.
  const GpuMesh& GpuFor(const class MeshRenderer& renderer);
  void DrawScene(int width, int height);
  // The sky's gradient over the cleared background, for a camera that asks for one.
  void DrawSky(const class Camera& cam, const glm::mat4& viewProj);
  // Every blob shadow on whatever lies below its object.
  void DrawShadows(const glm::mat4& viewProj, const glm::vec3& camPos);
  // The particles of the 3D scene, or (overlay) those drawn over the UI.
  void DrawParticles(const glm::mat4& viewProj, const glm::vec3& camRight, const glm::vec3& camUp,
                     const glm::vec3& camPos, bool overlay);

  GLuint litProgram_ = 0, particleProgram_ = 0;
  struct LitUniforms {
    GLint model, normalMatrix, viewProj, color, tex, gloss, unlit, lightDir, lightColor, ambient, cameraPos, fogMode,
        fogColor, fogParams, ambientGround, rim, edge, sheen;
  } lit_{};
  // The frame's view, kept for the overlay particles drawn after the UI.
  struct View {
    bool valid = false;
    glm::mat4 viewProj{1.0f};
    glm::vec3 right{1, 0, 0}, up{0, 1, 0}, camPos{0.0f};
  } view_;
  GLuint shadowProgram_ = 0, skyProgram_ = 0;
  struct ShadowUniforms {
    GLint viewProj, cameraPos, fogMode, fogColor, fogParams;
  } shadow_{};
  struct SkyUniforms {
    GLint inverseViewProj, horizon, zenith;
  } sky_{};
  struct ShadowVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec2 shape;  // alpha at the centre, softness
  };
  std::vector<ShadowVertex> shadowVertices_;
  std::size_t shadowCapacity_ = 0;
  GLuint shadowVao_ = 0, shadowVbo_ = 0, skyVao_ = 0, skyVbo_ = 0;
  struct ParticleUniforms {
    GLint viewProj, tex, cameraPos, fogMode, fogColor, fogParams;
  } part_{};
  std::vector<GpuMesh> meshes_;
  struct FileMesh {
    std::shared_ptr<class Mesh> mesh;  // kept, so its address stays its own
    int revision = -1;
    GpuMesh gpu;
  };
  std::unordered_map<const class Mesh*, FileMesh> fileMeshes_;
  GLuint particleVao_ = 0, particleVbo_ = 0, particleIbo_ = 0;
  std::size_t particleCapacity_ = 0;  // quads
  ParticleBatch particles_;
  // A mesh and its distance from the camera, for drawing in order.
  struct SortedMesh {
    float distance;
    class MeshRenderer* renderer;
  };
  std::vector<SortedMesh> transparent_;
  std::vector<SortedMesh> opaque_;
  std::unique_ptr<Texture> white_, softDot_;
  std::vector<std::unique_ptr<ScreenLayer>> layers_;
  Stats stats_;
  bool warnedNoCamera_ = false;
};

}  // namespace engine
