/*
 * Collects the whole interface as triangles on the CPU and sends them to the GPU in one upload.
 * Draw clears the shared vertex and batch lists, then passes graphics, the open list and the
 * labels to the Emit methods; each of these calls Reserve to settle the batch, then Quad or
 * Triangle to append to it. Positions are already screen pixels when stored, so one buffer can
 * hold pieces from different canvases. Depth testing is off while drawing, so the order of
 * emission is the order of painting.
 */
#include "engine/ui/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/gtc/constants.hpp>

#include "engine/core/game_object.h"
#include "engine/render/gl_util.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Maps pixels to clip space with the origin at the lower left: on a screen 1920 wide, x = 0 gives
// -1, 960 gives 0 and 1920 gives 1.
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vMode = aMode;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One program serves images and glyphs, so both can share a draw call. The six or three vertices
// of a shape carry the same mode, so 0.5 separates the two cases cleanly. For glyphs the outline
// lies at distance 0.5, and fwidth widens the soft edge to suit the size on screen; its lower
// bound of 1/255 keeps the two smoothstep edges apart where the distance is flat.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uImage;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 fragColor;
void main() {
  if (vMode < 0.5) {
    fragColor = texture(uImage, vUv) * vColor;
  } else {
    float d = texture(uAtlas, vUv).r;
    float w = clamp(fwidth(d) * 0.75, 1.0 / 255.0, 0.25);
    float a = smoothstep(0.5 - w, 0.5 + w, d);
    fragColor = vec4(vColor.rgb, vColor.a * a);
  }
}
)";

// A point on the rectangle's edge in the direction of `angle` from its centre.
glm::vec2 EdgePoint(glm::vec2 center, glm::vec2 half, float angle) {
  // The ray stops at whichever side it meets first, hence the smaller of the two scales. With half
  // = (100, 50), 45 degrees gives min(141.4, 70.7) and so the point (50, 50) from the centre. A
  // component near zero never meets its pair of sides and is left out, which also avoids dividing
  // by zero.
  const glm::vec2 d(std::cos(angle), std::sin(angle));
  float s = 1e9f;
  if (std::abs(d.x) > 1e-6f) s = std::min(s, half.x / std::abs(d.x));
  if (std::abs(d.y) > 1e-6f) s = std::min(s, half.y / std::abs(d.y));
  return center + d * s;
}

// The initialiser runs with the program's other statics, so the layer registers itself without
// being called from anywhere.
[[maybe_unused]] const bool registered = [] {
  Renderer::RegisterScreenLayer([](const Texture& white) { return std::make_unique<UiRenderer>(white); });
  return true;
}();

}  // namespace

// Needs a current GL context. The white texture is kept by reference and must outlive the
// renderer.
UiRenderer::UiRenderer(const Texture& white) : white_(white) {
  program_ = gl::MakeProgram(kVertex, kFragment, "ui");
  screenUniform_ = glGetUniformLocation(program_, "uScreen");
  imageUniform_ = glGetUniformLocation(program_, "uImage");
  atlasUniform_ = glGetUniformLocation(program_, "uAtlas");
  glGenVertexArrays(1, &vao_);
  // The vertex array records the attribute layout together with the buffer bound at each
  // glVertexAttribPointer call, so the buffer has to be bound first. The locations 0 to 3 must
  // match those in the vertex shader.
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, color));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, mode));
  glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteProgram(program_);
}

// Must come before Quad or Triangle, which add to the last batch. A null argument means the shape
// does not use that texture, so a batch can fill its empty slot later: image A, a glyph of atlas F
// and image A again stay one batch, while image B then starts another. Only the last batch is
// considered, as joining an earlier one would change the painting order.
void UiRenderer::Reserve(const Texture* image, const Texture* atlas) {
  if (!batches_.empty()) {
    Batch& b = batches_.back();
    const bool imageFits = !image || !b.image || b.image == image;
    const bool atlasFits = !atlas || !b.atlas || b.atlas == atlas;
    if (imageFits && atlasFits) {
      if (image) b.image = image;
      if (atlas) b.atlas = atlas;
      return;
    }
  }
  // Starts at the current end of the vertices, so each batch is one contiguous range.
  batches_.push_back({image, atlas, GLsizei(vertices_.size()), 0});
}

void UiRenderer::Quad(const Placement& at, glm::vec2 mn, glm::vec2 mx, glm::vec4 uv, const glm::vec4& color,
                      float mode) {
  // All four corners are transformed, not just two, so a rotated rectangle stays correct. They run
  // counterclockwise from the lower left and are split along the diagonal from a to c.
  const glm::vec2 a = at.Apply(mn), b = at.Apply({mx.x, mn.y}), c = at.Apply(mx), d = at.Apply({mn.x, mx.y});
  const Vertex v[6] = {{a, {uv.x, uv.y}, color, mode}, {b, {uv.z, uv.y}, color, mode}, {c, {uv.z, uv.w}, color, mode},
                       {a, {uv.x, uv.y}, color, mode}, {c, {uv.z, uv.w}, color, mode}, {d, {uv.x, uv.w}, color, mode}};
  vertices_.insert(vertices_.end(), v, v + 6);
  batches_.back().count += 6;
}

void UiRenderer::Triangle(const Placement& at, const glm::vec2 p[3], const glm::vec2 uv[3], const glm::vec4& color) {
  for (int i = 0; i < 3; ++i) vertices_.push_back({at.Apply(p[i]), uv[i], color, 0.0f});
  batches_.back().count += 3;
}

// An override replaces both colour and tint, which is how a shadow reuses the image's shape.
// Without a sprite texture the white one stands in, leaving a plain coloured rectangle.
void UiRenderer::EmitImage(Image& image, const Placement& at, const glm::vec4* colorOverride) {
  const RectTransform* rt = image.rectTransform();
  glm::vec2 mn = rt->rectMin(), mx = rt->rectMin() + rt->size();
  const Sprite* sprite = image.sprite.get();
  const Texture* tex = sprite && sprite->texture() ? sprite->texture().get() : &white_;
  glm::vec4 uv = sprite ? sprite->uvRect() : glm::vec4(0, 0, 1, 1);
  if (image.preserveAspect && sprite) {
    const glm::vec2 size = mx - mn;
    const float aspect = sprite->aspect();
    glm::vec2 fit = size;
    // Shrinks the side that is too long and centres the result: a sprite of aspect 1 in a 200 by
    // 100 rectangle becomes 100 by 100, with 50 free on either side.
    if (size.x / std::max(size.y, 1e-6f) > aspect) fit.x = size.y * aspect;
    else fit.y = size.x / std::max(aspect, 1e-6f);
    const glm::vec2 c = (mn + mx) * 0.5f;
    mn = c - fit * 0.5f;
    mx = c + fit * 0.5f;
  }
  const glm::vec4 color = colorOverride ? *colorOverride : image.color * image.tint;
  Reserve(tex, nullptr);
  if (image.type == ImageType::Simple) {
    Quad(at, mn, mx, uv, color, 0.0f);
    return;
  }
  const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
  // The batch reserved above may stay empty here; Draw skips batches without vertices.
  if (amount <= 0.0f) return;
  if (image.fillMethod == FillMethod::Horizontal || image.fillMethod == FillMethod::Vertical) {
    const int axis = image.fillMethod == FillMethod::Horizontal ? 0 : 1;
    const float span = mx[axis] - mn[axis];
    const float uvSpan = (axis == 0 ? uv.z - uv.x : uv.w - uv.y);
    // Origin 0 keeps the left or bottom edge fixed, any other value the opposite one. The texture
    // range is cut by the same share, so the image is uncovered rather than squeezed: 200 wide at
    // 0.25 shows 50 pixels with the first quarter of the texture.
    if (image.fillOrigin == 0) {
      mx[axis] = mn[axis] + span * amount;
      (axis == 0 ? uv.z : uv.w) = (axis == 0 ? uv.x : uv.y) + uvSpan * amount;
    } else {
      mn[axis] = mx[axis] - span * amount;
      (axis == 0 ? uv.x : uv.y) = (axis == 0 ? uv.z : uv.w) - uvSpan * amount;
    }
    Quad(at, mn, mx, uv, color, 0.0f);
    return;
  }
  // Radial: a fan from the centre over the swept part of the rectangle.
  if (amount >= 1.0f) {
    Quad(at, mn, mx, uv, color, 0.0f);
    return;
  }
  const glm::vec2 center = (mn + mx) * 0.5f, half = (mx - mn) * 0.5f;
  const float pi = glm::pi<float>();
  const float starts[4] = {-0.5f * pi, 0.0f, 0.5f * pi, pi};  // bottom, right, top, left
  const float start = starts[std::clamp(image.fillOrigin, 0, 3)];
  // Angles grow counterclockwise because y points up, so a clockwise fill runs through them
  // backwards.
  const float sign = image.fillClockwise ? -1.0f : 1.0f;
  const float sweep = amount * 2.0f * pi;
  // Angles swept from the start at which the fan needs a vertex: the start, up to four corners and
  // the end, so at most six of the eight places are used.
  float ts[8];
  int n = 0;
  ts[n++] = 0.0f;
  const float cornerAngles[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x), std::atan2(-half.y, -half.x),
                                 std::atan2(-half.y, half.x)};
  // A corner inside the sweep needs its own vertex, or the triangle across it would cut it off.
  // For a square filled counterclockwise from the right with amount 0.25, the sweep is 90 degrees
  // and only the corner at 45 is kept, giving two triangles.
  for (float a : cornerAngles) {
    // fmod keeps the sign of its dividend, so negative results are moved up into the range from 0
    // to a full turn.
    float t = std::fmod((a - start) * sign, 2.0f * pi);
    if (t < 0.0f) t += 2.0f * pi;
    if (t > 1e-5f && t < sweep) ts[n++] = t;
  }
  // Which corner comes first depends on the start and direction. The leading 0 stays in place, and
  // the sweep is appended after sorting because it exceeds every corner kept.
  std::sort(ts + 1, ts + n);
  ts[n++] = sweep;
  auto toUv = [&](glm::vec2 p) {
    const glm::vec2 f = (p - mn) / glm::max(mx - mn, glm::vec2(1e-6f));
    return glm::vec2(uv.x + (uv.z - uv.x) * f.x, uv.y + (uv.w - uv.y) * f.y);
  };
  for (int i = 0; i + 1 < n; ++i) {
    const glm::vec2 p[3] = {center, EdgePoint(center, half, start + sign * ts[i]),
                            EdgePoint(center, half, start + sign * ts[i + 1])};
    const glm::vec2 t[3] = {toUv(p[0]), toUv(p[1]), toUv(p[2])};
    Triangle(at, p, t, color);
  }
}

// Icons keep their own colours and take only the text's alpha; a tagged glyph takes the tag's
// colour with both alphas multiplied, so 0.5 and 0.5 give 0.25. An override wins over all of this,
// so a shadow has a single colour throughout.
void UiRenderer::EmitTextLayout(const TextLayout& layout, Font& font, const SpriteSet* sprites, const Placement& at,
                                glm::vec2 origin, const glm::vec4& color, const glm::vec4* colorOverride) {
  for (const TextQuad& q : layout.quads) {
    if (q.sprite >= 0) {
      const Sprite* sp = sprites ? sprites->Get(q.sprite) : nullptr;
      if (!sp || !sp->texture()) continue;
      Reserve(sp->texture().get(), nullptr);
      const glm::vec4 c = colorOverride ? *colorOverride : glm::vec4(1.0f, 1.0f, 1.0f, color.a);
      Quad(at, origin + q.min, origin + q.max, q.uv, c, 0.0f);
    } else {
      Reserve(nullptr, &font.atlas());
      const glm::vec4 c =
          colorOverride ? *colorOverride : (q.tagged ? glm::vec4(glm::vec3(q.color), q.color.a * color.a) : color);
      Quad(at, origin + q.min, origin + q.max, q.uv, c, 1.0f);
    }
  }
}

void UiRenderer::EmitText(Text& text, const Placement& at, const glm::vec4* colorOverride) {
  const TextLayout& layout = text.Layout();
  EmitTextLayout(layout, text.fontInstance(), text.spriteSetInstance(), at, text.rectTransform()->rectMin(),
                 text.color * text.tint, colorOverride);
}

// Rows are laid out again on every call, with the scratch layouts only growing. Without a caption
// the default font, a dark grey and half the row height are used.
void UiRenderer::EmitDropdownList(Dropdown& d) {
  const RectTransform* rt = d.rectTransform();
  if (!rt || !rt->canvas()) return;
  const Placement at{rt->canvasMatrix(), rt->canvas()->scaleFactor(), glm::vec2(0.0f)};
  Text* caption = d.captionText.get();
  Font& font = caption ? caption->fontInstance() : *Font::Default();
  const glm::vec4 textColor = caption ? caption->color : glm::vec4(0.1f, 0.1f, 0.1f, 1.0f);
  if (scratchLayouts_.size() < d.options.size()) scratchLayouts_.resize(d.options.size());
  for (int i = 0; i < int(d.options.size()); ++i) {
    glm::vec2 mn, mx;
    d.OptionRect(i, mn, mx);
    const float h = mx.y - mn.y;
    Reserve(&white_, nullptr);
    // The full row is painted in the border colour and then covered by a fill inset by 2 units,
    // which leaves the frame visible.
    Quad(at, mn, mx, {0, 0, 1, 1}, glm::vec4(0.55f, 0.55f, 0.58f, 1.0f), 0.0f);  // border
    const glm::vec4 fill = i == d.value() ? glm::vec4(0.80f, 0.88f, 1.0f, 1.0f) : glm::vec4(0.94f, 0.94f, 0.95f, 1.0f);
    Quad(at, mn + glm::vec2(2.0f), mx - glm::vec2(2.0f), {0, 0, 1, 1}, fill, 0.0f);
    float textLeft = mn.x + h * 0.25f;
    const DropdownOption& option = d.options[std::size_t(i)];
    if (const Sprite* sp = option.image.get(); sp && sp->texture()) {
      Reserve(sp->texture().get(), nullptr);
      const glm::vec2 imin(mn.x + h * 0.15f, mn.y + h * 0.15f);
      Quad(at, imin, imin + glm::vec2(h * 0.7f * sp->aspect(), h * 0.7f), sp->uvRect(), glm::vec4(1.0f), 0.0f);
      // In a row 40 high, a square icon starts at 6 and is 28 wide, so the text starts at 42;
      // without an icon it starts at 10.
      textLeft = imin.x + h * 0.7f * sp->aspect() + h * 0.2f;
    }
    if (option.text.empty()) continue;
    TextLayoutKey key;
    key.text = option.text;
    key.fontSize = caption ? caption->fontSize : h * 0.5f;
    key.rectSize = glm::vec2(mx.x - textLeft, h);
    key.alignment = int(TextAlignment::Left);
    key.richText = false;
    key.wordWrap = false;
    LayoutText(key, font, nullptr, scratchLayouts_[std::size_t(i)]);
    EmitTextLayout(scratchLayouts_[std::size_t(i)], font, nullptr, at, glm::vec2(textLeft, mn.y), textColor, nullptr);
  }
}

// Layouts are cached by the label's position in the frame's sequence, so an unchanged sequence of
// labels costs no new layout.
void UiRenderer::EmitLabels(int height) {
  const std::size_t n = Gui::LabelCount();
  if (n == 0) return;
  if (labelLayouts_.size() < n) {
    labelLayouts_.resize(n);
    labelKeys_.resize(n);
  }
  Font& font = *Font::Default();
  const Placement at{glm::mat3(1.0f), 1.0f, glm::vec2(0.0f)};
  for (std::size_t i = 0; i < n; ++i) {
    const Gui::Label_& l = Gui::Labels()[i];
    TextLayoutKey& key = labelKeys_[i];
    const glm::vec2 size(l.rect.width, l.rect.height);
    // A fresh key has a null font, so a slot's first use always lays out. Any further label
    // property that affects layout must be both compared and copied here.
    if (key.text != l.text || key.fontSize != float(l.style.fontSize) || key.rectSize != size ||
        key.alignment != int(l.style.alignment) || key.font != &font) {
      key.text = l.text;
      key.fontSize = float(l.style.fontSize);
      key.rectSize = size;
      key.alignment = int(l.style.alignment);
      key.font = &font;
      key.wordWrap = false;
      LayoutText(key, font, nullptr, labelLayouts_[i]);
    }
    // Label rectangles count from the top; the screen from the bottom.
    const glm::vec2 origin(l.rect.x, float(height) - l.rect.y - l.rect.height);
    // With a screen height of 1080, a label at y = 10 that is 20 high gets its lower edge at 1050.
    EmitTextLayout(labelLayouts_[i], font, nullptr, at, origin, l.style.textColor, nullptr);
  }
}

void UiRenderer::Draw(int width, int height) {
  vertices_.clear();
  batches_.clear();
  Dropdown* open = Dropdown::OpenList();
  for (Canvas* canvas : Canvas::DrawOrder()) {
    const float k = canvas->scaleFactor();
    for (Graphic* g : canvas->graphics()) {
      if (!g->isActiveAndEnabled()) continue;
      RectTransform* rt = g->rectTransform();
      if (!rt || rt->canvas() != canvas) continue;
      Placement at{rt->canvasMatrix(), k, glm::vec2(0.0f)};
      auto* image = dynamic_cast<Image*>(g);
      auto* text = image ? nullptr : dynamic_cast<Text*>(g);
      // A fully transparent graphic (an invisible button, a faded-out cover) draws nothing: it is
      // skipped, not sent to the GPU to blend to no effect over the whole screen.
      const float alpha = g->color.a * g->tint.a;
      if (Shadow* shadow = g->gameObject().GetComponent<Shadow>(); shadow && shadow->isActiveAndEnabled()) {
        Placement under = at;
        // Placement adds the offset after scaling, so the distance has to be brought to screen
        // pixels here.
        under.offset = shadow->effectDistance * k;
        glm::vec4 c = shadow->effectColor;
        if (shadow->useGraphicAlpha) c.a *= alpha;
        if (c.a > 0.0f && image) EmitImage(*image, under, &c);
        if (c.a > 0.0f && text) EmitText(*text, under, &c);
      }
      // Tested only after the shadow, since a shadow that ignores the graphic's alpha still shows
      // under a transparent graphic.
      if (alpha <= 0.0f) continue;
      if (image) EmitImage(*image, at, nullptr);
      if (text) EmitText(*text, at, nullptr);
    }
    // Emitted after the canvas's own graphics so the list covers them; canvases later in the order
    // still paint over it.
    if (open && open->rectTransform() && open->rectTransform()->canvas() == canvas) EmitDropdownList(*open);
  }
  EmitLabels(height);
  // The glyphs the font did not rasterise before the first frame, a few a frame.
  Font::RasteriseDefaultAhead(4);
  if (vertices_.empty()) return;

  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor of one, so the target gathers true coverage: 0.5 drawn over 0
  // leaves 0.5, not 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(screenUniform_, float(width), float(height));
  glUniform1i(imageUniform_, 0);
  glUniform1i(atlasUniform_, 1);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
  for (const Batch& b : batches_) {
    if (b.count == 0) continue;
    // An unused slot gets the white texture, so neither sampler is left with a texture from
    // earlier drawing.
    gl::BindTexture(b.image ? *b.image : white_, 0);
    gl::BindTexture(b.atlas ? *b.atlas : white_, 1);
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
