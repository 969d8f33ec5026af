#pragma once
// Rich-text parsing and line layout: a string becomes positioned glyph and icon quads inside a
// rectangle. No GPU needed, so layouts can be measured and tested headless.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Font;
struct SpriteSet;

struct TextQuad {
  glm::vec2 min{0.0f}, max{0.0f};  // relative to the rectangle's lower-left corner
  glm::vec4 uv{0.0f};
  glm::vec4 color{1.0f};  // the colour tag's colour; white without one
  bool tagged = false;    // inside a colour tag (replaces the label's colour, keeps its alpha)
  int sprite = -1;        // icon of the sprite set, or -1 for a glyph of the font atlas
};

struct TextLayout {
  std::vector<TextQuad> quads;
  glm::vec2 textMin{0.0f}, textMax{0.0f};  // bounds of the laid-out lines
  int lineCount = 0;
  // Rich text with its tags removed (what a reader sees), icons as U+FFFC.
  std::string plainText;
};

struct TextLayoutKey {
  std::string text;
  float fontSize = 0.0f;
  glm::vec2 rectSize{0.0f};
  int alignment = 0;
  bool richText = true, wordWrap = true, caret = false;
  float lineSpacing = 0.0f;
  const void* font = nullptr;
  const void* sprites = nullptr;
  bool operator==(const TextLayoutKey&) const = default;
};

// alignment: 0..8 as TextAlignment (TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, ...).
void LayoutText(const TextLayoutKey& key, Font& font, const SpriteSet* sprites, TextLayout& out);

// Parses one colour the way rich text writes it: "#RGB", "#RRGGBB", "#RRGGBBAA" or a name.
bool ParseTextColor(std::string_view text, glm::vec4& out);

}  // namespace engine
