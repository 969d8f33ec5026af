#pragma once
// Fonts for UI text: a TrueType file found through fontconfig (in the browser, among the page's
// bundled fonts) by family and style (or named by path), read and rasterised by FreeType into a
// signed-distance glyph atlas that scales cleanly to every text size. Glyphs are added to the
// atlas the first time they are asked for. The atlas of printable ASCII, slow to rasterise, is
// kept in the data folder's cache/ (keyed by the font file's bytes and the atlas's parameters)
// and read back at the next start.
//
//   { "asset": "FontSettings", "family": "DejaVu Sans", "style": "Bold" }
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/fields.h"
#include "engine/render/texture.h"

namespace engine {

class FontFace;

struct FontSettings {
  std::string family = "DejaVu Sans";
  std::string style = "Bold";
  // A font file (content-relative, or absolute) instead of a fontconfig match.
  std::string file;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("family", &FontSettings::family).Meaning("the font family fontconfig looks for");
    t.Field("style", &FontSettings::style).Meaning("the style of the family (Bold, Regular, ...)");
    t.Field("file", &FontSettings::file)
        .Meaning("a font file (content path or absolute) instead of a fontconfig match");
  }
  // While content is checked, reads the font the settings name (an error when it cannot).
  void OnLoaded(ReadContext& ctx);
};

// Metrics in em units (multiply by the font size), y up from the baseline.
struct Glyph {
  float advance = 0.0f;
  glm::vec2 min{0.0f}, max{0.0f};  // the atlas quad around the glyph, padding included
  glm::vec4 uv{0.0f};              // (u0, v0, u1, v1) in the atlas
  bool visible = false;            // false for blanks and glyphs the atlas had no room for
  int index = 0;
};

class Font {
 public:
  ~Font();
  // The font the settings name; null with `error` set if no file can be found or read. With no
  // cached atlas, printable ASCII is rasterised before Load returns, or with `asDrawn` each glyph
  // when first drawn and the rest a few a frame (RasteriseAhead), which starts the game sooner.
  static std::shared_ptr<Font> Load(const FontSettings& settings, std::string& error, bool asDrawn = false);
  // The game's default text font: "ui_assets/default_font.json" when the content has it,
  // else DejaVu Sans Bold. Throws if neither can be loaded: text cannot be drawn without a font.
  static std::shared_ptr<Font> Default();
  // Forgets the default (tests that switch content roots).
  static void ClearDefault();
  // Reads the font the settings name and every glyph the game starts with, as Load does, without
  // an atlas or its cache; false with `error` set when the game could not use it.
  static bool Check(const FontSettings& settings, std::string& error);

  const std::string& path() const { return path_; }
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // negative
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }

  const Glyph& GetGlyph(std::uint32_t codepoint);
  // Rasterises up to `count` printable ASCII glyphs not in the atlas yet; the call that completes
  // them writes the atlas cache. Nothing once they are all in.
  void RasteriseAhead(int count);
  // RasteriseAhead of the default font, when it is loaded (the UI's frame calls it).
  static void RasteriseDefaultAhead(int count);
  float Kerning(const Glyph& left, const Glyph& right) const;

  // Single-channel distance field: 0.5 on the outline, rising inside.
  Texture& atlas() { return *atlas_; }
  // Whether the starting atlas came from the cache rather than from rasterising.
  bool atlasFromCache() const { return atlasFromCache_; }
  static constexpr float kPixelsPerEm = 48.0f;
  static constexpr int kPadding = 6;

 private:
  Font() = default;
  // Finds, reads and opens the font file the settings name.
  static bool ReadFile(const FontSettings& settings, std::string& path, std::vector<unsigned char>& data,
                       FontFace& face, std::string& error);
  bool Place(int w, int h, int& x, int& y);
  bool ReadAtlasCache(const std::string& file, std::uint64_t key);
  void WriteAtlasCache(const std::string& file, std::uint64_t key) const;

  std::string path_;
  std::vector<unsigned char> data_;
  std::unique_ptr<FontFace> face_;
  float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0.0f;
  float unitsToEm_ = 0.001f;
  std::unique_ptr<Texture> atlas_;
  std::unordered_map<std::uint32_t, Glyph> glyphs_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  bool atlasFullWarned_ = false;
  bool atlasFromCache_ = false;
  // The next printable ASCII character RasteriseAhead looks at (127: none left), and the cache
  // it writes then.
  std::uint32_t ahead_ = 127;
  std::uint64_t cacheKey_ = 0;
  std::string cacheFile_;
};

}  // namespace engine
