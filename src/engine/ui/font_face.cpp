/*
 * Wraps one FreeType library and one face to turn a font held in memory into metrics and
 * distance-field bitmaps. Open must succeed before any other call, since the rest use the face
 * unchecked. Metrics, advances and kerning stay in font units, which Font scales to em; only
 * RenderSdf works in pixels.
 */
#include "engine/ui/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_MODULE_H

namespace engine {

struct FontFace::FreeTypeState {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// A failed Open leaves null whatever it did not create, so only what exists is released. The face
// goes before the library that owns it.
FontFace::~FontFace() {
  if (!ft_) return;
  if (ft_->face) FT_Done_Face(ft_->face);
  if (ft_->library) FT_Done_FreeType(ft_->library);
  delete ft_;
}

bool FontFace::Open(const unsigned char* data, std::size_t size, float pixelsPerEm, int padding, std::string& error) {
  ft_ = new FreeTypeState;
  if (FT_Init_FreeType(&ft_->library) != 0) {
    ft_->library = nullptr;
    error = "FreeType could not start";
    return false;
  }
  // The distance field's reach, for outlines and for bitmap strikes alike.
  FT_Int spread = padding;
  FT_Property_Set(ft_->library, "sdf", "spread", &spread);
  FT_Property_Set(ft_->library, "bsdf", "spread", &spread);
  if (FT_New_Memory_Face(ft_->library, data, FT_Long(size), 0, &ft_->face) != 0) {
    ft_->face = nullptr;
    error = "not a font file FreeType can read";
    return false;
  }
  FT_Face face = ft_->face;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    error = "a font without scalable outlines";
    return false;
  }
  if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelsPerEm)) != 0) {
    error = "a font FreeType cannot size";
    return false;
  }
  unitsPerEm_ = face->units_per_EM;
  ascent_ = face->ascender;
  descent_ = face->descender;
  // FreeType's height is the whole baseline distance, and the descender is negative: height 1100,
  // ascender 800 and descender -200 leave a gap of 100.
  lineGap_ = face->height - face->ascender + face->descender;
  return true;
}

int FontFace::GlyphIndex(std::uint32_t codepoint) const { return int(FT_Get_Char_Index(ft_->face, codepoint)); }

int FontFace::Advance(int glyph) const {
  FT_Fixed advance = 0;
  // Unscaled, so the result is independent of the pixel size: 1229 in a font of 2048 units per em
  // is about 0.6 em.
  if (FT_Get_Advance(ft_->face, FT_UInt(glyph), FT_LOAD_NO_SCALE, &advance) != 0) return 0;
  return int(advance);
}

int FontFace::Kerning(int left, int right) const {
  if (!FT_HAS_KERNING(ft_->face)) return 0;
  FT_Vector kerning{};
  if (FT_Get_Kerning(ft_->face, FT_UInt(left), FT_UInt(right), FT_KERNING_UNSCALED, &kerning) != 0) return 0;
  return int(kerning.x);
}

bool FontFace::RenderSdf(int glyph, int maxPixels, GlyphSdf& out) {
  FT_Face face = ft_->face;
  // Unhinted, so the outlines are the designer's at every size.
  if (FT_Load_Glyph(face, FT_UInt(glyph), FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING) != 0) return false;
  const FT_Glyph_Metrics& m = face->glyph->metrics;  // 26.6 pixels
  // Checked before rendering, on the outline without its padding. With maxPixels 1024 the limit is
  // 65536, yet an outline 1020 pixels wide passes and outgrows the atlas once padded, so
  // Font::Place must still check the bitmap.
  if (m.width <= 0 || m.height <= 0 || m.width > FT_Pos(maxPixels) * 64 || m.height > FT_Pos(maxPixels) * 64) return false;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF) != 0) return false;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  // A pitch below the width, negative ones included, is refused: GetGlyph steps down the rows by
  // pitch and copies width bytes from each.
  if (!bitmap.buffer || bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY ||
      bitmap.pitch < int(bitmap.width))
    return false;
  out.pixels = bitmap.buffer;
  out.pitch = bitmap.pitch;
  out.width = int(bitmap.width);
  out.height = int(bitmap.rows);
  out.left = face->glyph->bitmap_left;
  out.top = face->glyph->bitmap_top;
  return true;
}

}  // namespace engine
