#pragma once
// Draws the UI: every enabled root canvas in sort order (its graphics in hierarchy order, a
// shadow under each graphic that has one, an open dropdown list over its canvas), then the
// immediate-mode labels. All geometry of a frame goes into one buffer, drawn in as few batches
// as the textures allow. Every renderer makes one, as its screen layer.
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Canvas;
class Dropdown;
class Font;
class Image;
class Text;
class Texture;
class Sprite;

class UiRenderer : public ScreenLayer {
 public:
  explicit UiRenderer(const Texture& white);
  ~UiRenderer() override;
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  void Draw(int width, int height) override;
  int vertexCount() const override { return int(vertices_.size()); }
  int batchCount() const override { return int(batches_.size()); }

 private:
  struct Vertex {
    glm::vec2 position;  // screen pixels from the lower-left corner
    glm::vec2 uv;
    glm::vec4 color;
    float mode;  // 0 texture, 1 glyph distance field
  };
  struct Batch {
    const Texture* image;
    const Texture* atlas;
    GLsizei first, count;
  };
  // Local rectangle coordinates to screen pixels.
  struct Placement {
    glm::mat3 matrix;
    float scale;
    glm::vec2 offset;  // screen pixels, for shadows
    glm::vec2 Apply(const glm::vec2& p) const { return glm::vec2(matrix * glm::vec3(p, 1.0f)) * scale + offset; }
  };
  void Reserve(const Texture* image, const Texture* atlas);
  void Quad(const Placement& at, glm::vec2 mn, glm::vec2 mx, glm::vec4 uv, const glm::vec4& color, float mode);
  void Triangle(const Placement& at, const glm::vec2 p[3], const glm::vec2 uv[3], const glm::vec4& color);
  void EmitImage(Image& image, const Placement& at, const glm::vec4* colorOverride);
  void EmitText(Text& text, const Placement& at, const glm::vec4* colorOverride);
  void EmitTextLayout(const TextLayout& layout, Font& font, const struct SpriteSet* sprites, const Placement& at,
                      glm::vec2 origin, const glm::vec4& color, const glm::vec4* colorOverride);
  void EmitDropdownList(Dropdown& dropdown);
  void EmitLabels(int height);

  const Texture& white_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint screenUniform_ = -1, imageUniform_ = -1, atlasUniform_ = -1;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<TextLayout> scratchLayouts_;
  std::vector<TextLayoutKey> labelKeys_;
  std::vector<TextLayout> labelLayouts_;
};

}  // namespace engine
