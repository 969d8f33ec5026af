#pragma once
// Narrow entry points into the stb libraries, so that only stb_impl.cpp includes them.
namespace engine::stb {

// 8-bit RGBA pixels, bottom row first; free with FreeImage. Null on failure.
unsigned char* LoadImage(const char* path, int* w, int* h);
const char* LastImageError();
void FreeImage(unsigned char* pixels);
bool WritePng(const char* path, int w, int h, int channels, const unsigned char* topRowFirst);

class TrueTypeFont {
 public:
  TrueTypeFont();
  ~TrueTypeFont();
  TrueTypeFont(const TrueTypeFont&) = delete;
  TrueTypeFont& operator=(const TrueTypeFont&) = delete;
  // `data` must outlive the font.
  bool Init(const unsigned char* data);
  float ScaleForEm(float pixels) const;
  void VMetrics(int* ascent, int* descent, int* lineGap) const;
  int UnitsPerEm() const;
  int GlyphIndex(int codepoint) const;
  void GlyphHMetrics(int glyph, int* advance, int* leftBearing) const;
  int Kerning(int glyph1, int glyph2) const;
  // A signed-distance bitmap of the glyph (top row first); null for empty glyphs. Free with FreeSdf.
  unsigned char* GlyphSdf(float scale, int glyph, int padding, unsigned char onEdge, float distScale, int* w, int* h,
                          int* xoff, int* yoff) const;
  static void FreeSdf(unsigned char* bitmap);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace engine::stb
