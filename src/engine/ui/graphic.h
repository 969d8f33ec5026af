#pragma once
// What a canvas draws: images and texts on RectTransforms, coloured (alpha included).
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/assets.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/render/texture.h"
#include "engine/ui/font.h"
#include "engine/ui/sprite_set.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};
  // Whether the element takes the pointer (and blocks what lies under it).
  bool raycastTarget = true;
  // A multiplier set by a selectable's colour transition (pressed, disabled); not content.
  glm::vec4 tint{1.0f};

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  // The element's rectangle: the RectTransform on the same object (null if it has none).
  RectTransform* rectTransform() const;
  Canvas* canvas() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  mutable RectTransform* rect_ = nullptr;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<ImageType> {
  static constexpr std::array<std::pair<const char*, ImageType>, 2> values{
      {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}}};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr std::array<std::pair<const char*, FillMethod>, 3> values{
      {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360}}};
};

// A sprite, or a plain colour when it has none. A filled image ("imageType": "Filled") shows a part of itself:
// horizontal from the left (fillOrigin 0) or right (1), vertical from the bottom (0) or top (1),
// radial from the bottom (0), right (1), top (2) or left (3), clockwise unless told otherwise.
class Image : public Graphic {
 public:
  AssetRef<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  bool preserveAspect = false;

  void SetSprite(std::shared_ptr<Sprite> s) { sprite = AssetRef<Sprite>("", std::move(s)); }

  template <class Table>
  static void Fields(Table& t) {
    t.Field("color", &Image::color);
    t.Field("raycastTarget", &Image::raycastTarget);
    t.Field("sprite", &Image::sprite);
    t.Field("imageType", &Image::type);  // "type" names the component itself
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("fillClockwise", &Image::fillClockwise);
    t.Field("preserveAspect", &Image::preserveAspect);
  }
};

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array<std::pair<const char*, TextAlignment>, 9> values{
      {{"TopLeft", TextAlignment::TopLeft},
       {"Top", TextAlignment::Top},
       {"TopRight", TextAlignment::TopRight},
       {"Left", TextAlignment::Left},
       {"Center", TextAlignment::Center},
       {"Right", TextAlignment::Right},
       {"BottomLeft", TextAlignment::BottomLeft},
       {"Bottom", TextAlignment::Bottom},
       {"BottomRight", TextAlignment::BottomRight}}};
};

// A text label. With rich text, <color=#RRGGBB> (or #RRGGBBAA, or a colour name) ... </color>
// colours a run, <sprite=N> puts icon N of the sprite set in the line, <br> breaks it, and
// <b>, <i> are accepted and ignored. Raycasts are off by default so labels never hide buttons.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 36.0f;
  TextAlignment alignment = TextAlignment::Center;
  bool richText = true;
  bool wordWrap = true;
  float lineSpacing = 0.0f;  // extra space between lines, in em
  AssetRef<FontSettings> font;      // null: the game's default font
  AssetRef<SpriteSet> spriteSet;    // null: the game's default sprite set

  // Shown after the text while a text field edits it; not content.
  bool showCaret = false;

  // The laid-out text for the element's current size (cached until something changes).
  const TextLayout& Layout();
  Font& fontInstance();
  const SpriteSet* spriteSetInstance();

  template <class Table>
  static void Fields(Table& t) {
    t.Field("text", &Text::text);
    t.Field("color", &Text::color);
    t.Field("raycastTarget", &Text::raycastTarget);
    t.Field("fontSize", &Text::fontSize).Range(1, 512);
    t.Field("alignment", &Text::alignment);
    t.Field("richText", &Text::richText);
    t.Field("wordWrap", &Text::wordWrap);
    t.Field("lineSpacing", &Text::lineSpacing);
    t.Field("font", &Text::font);
    t.Field("spriteSet", &Text::spriteSet);
  }

 private:
  std::shared_ptr<Font> fontInstance_;
  const FontSettings* fontFor_ = nullptr;
  std::shared_ptr<SpriteSet> defaultSprites_;
  bool defaultSpritesLooked_ = false;
  TextLayout layout_;
  TextLayoutKey layoutKey_;
  bool laidOut_ = false;
};

// Draws a copy of the graphic on the same object under it, offset and coloured: a drop shadow.
class Shadow : public Component {
 public:
  glm::vec2 effectDistance{1.0f, -1.0f};
  glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  bool useGraphicAlpha = true;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("effectDistance", &Shadow::effectDistance);
    t.Field("effectColor", &Shadow::effectColor);
    t.Field("useGraphicAlpha", &Shadow::useGraphicAlpha);
  }
};

}  // namespace engine
