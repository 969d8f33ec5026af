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
    t.Field("color", &Image::color).Meaning("the tint of the element (white: the sprite's own colours)");
    t.Field("raycastTarget", &Image::raycastTarget)
        .Meaning("true: the element takes the pointer and blocks what lies under it");
    t.Field("sprite", &Image::sprite).Meaning("the picture shown; none: a plain rectangle of the colour");
    t.Field("imageType", &Image::type).Meaning("Simple: the whole sprite; Filled: only fillAmount of it");  // "type" names the component itself
    t.Field("fillMethod", &Image::fillMethod).Meaning("how a Filled image fills: across, up, or round like a clock");
    t.Field("fillOrigin", &Image::fillOrigin)
        .Meaning("where the fill starts: 0 the left or bottom (or the top of a round fill), 1 the other side");
    t.Field("fillAmount", &Image::fillAmount).Meaning("the share of a Filled image shown, 0 to 1");
    t.Field("fillClockwise", &Image::fillClockwise).Meaning("true: a round fill runs clockwise");
    t.Field("preserveAspect", &Image::preserveAspect)
        .Meaning("true: the sprite keeps its proportions inside the rectangle");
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
    t.Field("text", &Text::text).Meaning("the text shown");
    t.Field("color", &Text::color).Meaning("the colour of the letters");
    t.Field("raycastTarget", &Text::raycastTarget)
        .Meaning("true: the text takes the pointer and blocks what lies under it");
    t.Field("fontSize", &Text::fontSize).Range(1, 512).Unit("canvas units").Meaning("the height of the letters");
    t.Field("alignment", &Text::alignment).Meaning("where the text sits in its rectangle");
    t.Field("richText", &Text::richText).Meaning("true: tags such as <color> and <sprite=0> take effect");
    t.Field("wordWrap", &Text::wordWrap).Meaning("true: long lines break at the rectangle's width");
    t.Field("lineSpacing", &Text::lineSpacing).Unit("em").Meaning("extra space between lines");
    t.Field("font", &Text::font).Meaning("the font asset; none: the game's default font");
    t.Field("spriteSet", &Text::spriteSet).Meaning("the icons that <sprite=n> shows; none: the game's default set");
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
    t.Field("effectDistance", &Shadow::effectDistance)
        .Unit("canvas units").Meaning("the shadow's offset from the graphic");
    t.Field("effectColor", &Shadow::effectColor).Meaning("the shadow's colour");
    t.Field("useGraphicAlpha", &Shadow::useGraphicAlpha).Meaning("true: the shadow fades with the graphic");
  }
};

}  // namespace engine
