#pragma once
// One font file opened by FreeType, which is made to read untrusted files: a damaged table or
// outline is an error, never a read outside the bytes. Gives what the glyph atlas needs: the
// font's metrics and kerning in font units, and each glyph as a signed-distance bitmap.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// A signed-distance rendering of one glyph, valid until the next RenderSdf of its face: rows top
// down, 128 on the outline, rising inside by 128 / padding a pixel.
struct GlyphSdf {
  const unsigned char* pixels = nullptr;
  int pitch = 0, width = 0, height = 0;
  int left = 0, top = 0;  // the bitmap's top-left corner from the pen, in pixels, y up
};

class FontFace {
 public:
  FontFace() = default;
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Opens the font in `data` (which must outlive the face) for rendering at `pixelsPerEm` with
  // `padding` pixels of distance field round each glyph; false with `error` set when FreeType
  // cannot read it or it has no scalable outlines.
  bool Open(const unsigned char* data, std::size_t size, float pixelsPerEm, int padding, std::string& error);

  int unitsPerEm() const { return unitsPerEm_; }
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }  // negative
  int lineGap() const { return lineGap_; }
  // 0 for a character the font lacks.
  int GlyphIndex(std::uint32_t codepoint) const;
  // In font units; 0 for a glyph FreeType cannot load.
  int Advance(int glyph) const;
  int Kerning(int left, int right) const;
  // False for a blank glyph, one FreeType cannot load or render, or one larger than
  // `maxPixels` either way (no atlas could hold it, and rendering it would cost without bound).
  bool RenderSdf(int glyph, int maxPixels, GlyphSdf& out);

 private:
  struct FreeTypeState;
  FreeTypeState* ft_ = nullptr;
  int unitsPerEm_ = 1000, ascent_ = 800, descent_ = -200, lineGap_ = 0;
};

}  // namespace engine
