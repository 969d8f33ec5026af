/*
 * Gives graphics their rectangle and canvas, and texts their font, icons and cached layout.
 * Enabling or disabling a graphic marks the canvas structure as changed. Text::Layout resolves the
 * font and sprite set first, then compares them with the other inputs of the last layout and lays
 * out again only on a difference.
 */
#include "engine/ui/graphic.h"

#include <filesystem>

#include "engine/content/content_error.h"
#include "engine/content/json_asset.h"
#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

using engine::Image;
using engine::Shadow;
using engine::SpriteSet;
using engine::Text;
BEDLAM_REGISTER_COMPONENT(Image);
BEDLAM_REGISTER_COMPONENT(Text);
BEDLAM_REGISTER_COMPONENT(Shadow);
BEDLAM_REGISTER_JSON_ASSET(SpriteSet);

namespace engine {

RectTransform* Graphic::rectTransform() const {
  // Only a found RectTransform is remembered; while there is none, each call searches again.
  if (!rect_) rect_ = gameObject().GetComponent<RectTransform>();
  return rect_;
}

Canvas* Graphic::canvas() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->canvas() : nullptr;
}

void Graphic::Awake() { rectTransform(); }
void Graphic::OnEnable() { Canvas::MarkStructureChanged(); }
void Graphic::OnDisable() { Canvas::MarkStructureChanged(); }

std::shared_ptr<SpriteSet> SpriteSet::Default() {
  static const char* kPath = "ui_assets/currency_sprites.json";
  if (!std::filesystem::is_regular_file(Content::FullPath(kPath))) return nullptr;
  return Assets::LoadOrThrow<SpriteSet>(kPath);
}

Font& Text::fontInstance() {
  // Compares the settings' address, so another asset reloads the font but an edit inside the same
  // one does not. Recording it before loading means a failed font warns once and keeps the
  // default, instead of retrying at every layout.
  if (!fontInstance_ || fontFor_ != font.get()) {
    fontFor_ = font.get();
    if (font) {
      std::string error;
      fontInstance_ = Font::Load(*font, error);
      if (!fontInstance_) {
        Log::Warning("text \"" + gameObject().name() + "\": " + error + "; using the default font");
        fontInstance_ = Font::Default();
      }
    } else {
      fontInstance_ = Font::Default();
    }
  }
  return *fontInstance_;
}

const SpriteSet* Text::spriteSetInstance() {
  if (spriteSet) return spriteSet.get();
  if (!defaultSpritesLooked_) {
    defaultSprites_ = SpriteSet::Default();
    // Default may return null, so the flag, not the pointer, stops repeated file checks. It is set
    // afterwards, so a load that throws is tried again.
    defaultSpritesLooked_ = true;
  }
  return defaultSprites_.get();
}

const TextLayout& Text::Layout() {
  RectTransform* rt = rectTransform();
  Font& f = fontInstance();
  const SpriteSet* sprites = spriteSetInstance();
  TextLayoutKey& k = layoutKey_;
  const glm::vec2 rectSize = rt ? rt->size() : glm::vec2(0.0f);
  // Compared in place, so an unchanged label costs no string copy.
  const bool same = laidOut_ && k.text == text && k.fontSize == fontSize && k.rectSize == rectSize &&
                    k.alignment == int(alignment) && k.richText == richText && k.wordWrap == wordWrap &&
                    k.caret == showCaret && k.lineSpacing == lineSpacing && k.font == &f && k.sprites == sprites;
  // A field that affects layout must be both compared above and copied here, or changing it leaves
  // a stale layout. Colour and tint are not in the key, so fading a label does not lay it out
  // again.
  if (!same) {
    k.text = text;
    k.fontSize = fontSize;
    k.rectSize = rectSize;
    k.alignment = int(alignment);
    k.richText = richText;
    k.wordWrap = wordWrap;
    k.caret = showCaret;
    k.lineSpacing = lineSpacing;
    k.font = &f;
    k.sprites = sprites;
    LayoutText(k, f, sprites, layout_);
    laidOut_ = true;
  }
  return layout_;
}

}  // namespace engine
