#pragma once
// The billboards of a frame: quads of four vertices in runs that share a texture, drawn by the
// renderer after the scene's shadows (and the overlay ones after the screen layers). The renderer
// knows nothing of what makes them: the particle systems register a filler from a static
// initialiser, which the renderer calls twice a frame (the scene's quads, then the overlay's).
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture;

struct BillboardVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
};

// The camera the quads face, and which of the two passes is filled.
struct BillboardView {
  glm::vec3 right{1, 0, 0}, up{0, 1, 0};
  bool overlay = false;
};

class ParticleBatch {
 public:
  struct Run {
    const Texture* texture;  // null: the renderer's soft white dot
    int firstQuad, quads;
  };

  // Adds a run of `quads` quads and returns its 4 * quads vertices to fill (corners in the order
  // lower-left, lower-right, upper-right, upper-left; valid until the next AddRun).
  BillboardVertex* AddRun(const Texture* texture, int quads);
  void Clear();
  const std::vector<BillboardVertex>& vertices() const { return vertices_; }
  const std::vector<Run>& runs() const { return runs_; }
  int quadCount() const { return int(vertices_.size() / 4); }

  using Filler = void (*)(const BillboardView& view, ParticleBatch& batch);
  static void AddFiller(Filler filler);
  static const std::vector<Filler>& Fillers();

 private:
  std::vector<BillboardVertex> vertices_;
  std::vector<Run> runs_;
};

}  // namespace engine
