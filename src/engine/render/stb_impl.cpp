// The stb implementations this engine uses, compiled once and kept private to this file's users
// through the STATIC switches so that no other copy of stb in the program can clash with them.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
// Bigger images are refused at load rather than allocated: no sprite or texture needs more.
#define STBI_MAX_DIMENSIONS 8192
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include "engine/render/stb_wrappers.h"

namespace engine::stb {

unsigned char* LoadImage(const char* path, int* w, int* h) {
  int n = 0;
  stbi_set_flip_vertically_on_load(1);  // rows from the bottom, as GL and our sprites count them
  return stbi_load(path, w, h, &n, 4);
}
const char* LastImageError() { return stbi_failure_reason(); }
void FreeImage(unsigned char* pixels) { stbi_image_free(pixels); }

bool WritePng(const char* path, int w, int h, int channels, const unsigned char* topRowFirst) {
  return stbi_write_png(path, w, h, channels, topRowFirst, w * channels) != 0;
}

struct TrueTypeFont::Impl {
  stbtt_fontinfo info;
};

TrueTypeFont::TrueTypeFont() : impl_(new Impl) {}
TrueTypeFont::~TrueTypeFont() { delete impl_; }

bool TrueTypeFont::Init(const unsigned char* data) {
  return stbtt_InitFont(&impl_->info, data, stbtt_GetFontOffsetForIndex(data, 0)) != 0;
}
float TrueTypeFont::ScaleForEm(float pixels) const { return stbtt_ScaleForMappingEmToPixels(&impl_->info, pixels); }
void TrueTypeFont::VMetrics(int* ascent, int* descent, int* lineGap) const {
  stbtt_GetFontVMetrics(&impl_->info, ascent, descent, lineGap);
}
int TrueTypeFont::UnitsPerEm() const {
  // ScaleForMappingEmToPixels(1) = 1 / unitsPerEm.
  return int(1.0f / stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.0f) + 0.5f);
}
int TrueTypeFont::GlyphIndex(int codepoint) const { return stbtt_FindGlyphIndex(&impl_->info, codepoint); }
void TrueTypeFont::GlyphHMetrics(int glyph, int* advance, int* leftBearing) const {
  stbtt_GetGlyphHMetrics(&impl_->info, glyph, advance, leftBearing);
}
int TrueTypeFont::Kerning(int glyph1, int glyph2) const { return stbtt_GetGlyphKernAdvance(&impl_->info, glyph1, glyph2); }
unsigned char* TrueTypeFont::GlyphSdf(float scale, int glyph, int padding, unsigned char onEdge, float distScale, int* w,
                                      int* h, int* xoff, int* yoff) const {
  return stbtt_GetGlyphSDF(&impl_->info, scale, glyph, padding, onEdge, distScale, w, h, xoff, yoff);
}
void TrueTypeFont::FreeSdf(unsigned char* bitmap) { stbtt_FreeSDF(bitmap, nullptr); }

}  // namespace engine::stb
