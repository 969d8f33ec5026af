#include "engine/ui/font.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include "engine/content/content_error.h"
#include "engine/content/json_asset.h"
#include "engine/core/bounded_file.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/ui/font_face.h"

using engine::FontSettings;
BEDLAM_REGISTER_JSON_ASSET(FontSettings);

namespace engine {
namespace {

constexpr int kAtlasSize = 1024;
// Font files are a few MB at most; a cache holds one atlas and at most 4096 glyph records.
constexpr std::size_t kMaxFontBytes = std::size_t(32) << 20;
constexpr std::size_t kMaxAtlasCacheBytes = std::size_t(kAtlasSize) * kAtlasSize + (std::size_t(1) << 20);

#ifdef __EMSCRIPTEN__
// The browser has no fontconfig: the page's data holds the fonts in kBundledFontFolder, named as
// their family writes them ("DejaVu Sans" "Bold" is DejaVuSans-Bold.ttf, the regular style has
// no suffix).
constexpr const char* kBundledFontFolder = "/fonts/";

std::string FindFontFile(const FontSettings& s) {
  std::string name;
  auto append = [&name](const std::string& words) {
    for (char c : words)
      if (c != ' ') name += c;
  };
  append(s.family);
  if (!s.style.empty() && s.style != "Book" && s.style != "Regular") {
    name += '-';
    append(s.style);
  }
  const std::string file = kBundledFontFolder + name + ".ttf";
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) ? file : std::string();
}
#else
std::string FindFontFile(const FontSettings& s) {
  if (!FcInit()) return {};
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(s.family.c_str()));
  if (!s.style.empty()) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(s.style.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  if (match) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) file = reinterpret_cast<char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  // Lookups are rare (once per font); letting fontconfig go keeps its caches from looking leaked.
  FcFini();
  return file;
}
#endif

// Bumped whenever the cache's layout or the rasterising changes.
constexpr std::uint64_t kAtlasCacheVersion = 2;
constexpr char kAtlasCacheMagic[8] = {'B', 'D', 'L', 'M', 'F', 'N', 'T', '1'};

// FNV-1a over the font's bytes and the atlas's parameters: a changed font or atlas misses.
std::uint64_t AtlasCacheKey(const std::vector<unsigned char>& fontData) {
  std::uint64_t h = 1469598103934665603ull;
  auto add = [&h](unsigned char byte) {
    h ^= byte;
    h *= 1099511628211ull;
  };
  for (unsigned char c : fontData) add(c);
  for (std::uint64_t v : {kAtlasCacheVersion, std::uint64_t(Font::kPixelsPerEm), std::uint64_t(Font::kPadding),
                          std::uint64_t(kAtlasSize)})
    for (int i = 0; i < 8; ++i) add(static_cast<unsigned char>(v >> (8 * i)));
  return h;
}

std::string AtlasCacheFile(std::uint64_t key) {
  char name[40];
  std::snprintf(name, sizeof name, "font-%016llx.atlas", static_cast<unsigned long long>(key));
  return DataFolder::CachePath() + "/" + name;
}

template <class T>
void Put(std::ostream& out, const T& v) {
  out.write(reinterpret_cast<const char*>(&v), sizeof v);
}
template <class T>
bool Get(std::istream& in, T& v) {
  return bool(in.read(reinterpret_cast<char*>(&v), sizeof v));
}

std::shared_ptr<Font>& DefaultSlot() {
  static std::shared_ptr<Font> font;
  return font;
}

}  // namespace

Font::~Font() = default;

bool Font::ReadFile(const FontSettings& settings, std::string& path, std::vector<unsigned char>& data,
                    FontFace& face, std::string& error) {
  if (!settings.file.empty()) {
    path = std::filesystem::path(settings.file).is_absolute() ? settings.file : Content::FullPath(settings.file);
  } else {
    path = FindFontFile(settings);
    if (path.empty()) {
      error = "no font matches \"" + settings.family + " " + settings.style + "\"";
      return false;
    }
  }
  // Only a regular file of bounded size: a font path naming /dev/zero or a pipe reads nothing.
  std::string bytes, why;
  if (!ReadRegularFile(path, kMaxFontBytes, bytes, why)) {
    error = "cannot read the font file: " + why;
    return false;
  }
  data.assign(bytes.begin(), bytes.end());
  if (!face.Open(data.data(), data.size(), kPixelsPerEm, kPadding, why)) {
    error = "\"" + path + "\" is " + why;
    return false;
  }
  return true;
}

bool Font::Check(const FontSettings& settings, std::string& error) {
  std::string path;
  std::vector<unsigned char> data;
  FontFace face;
  if (!ReadFile(settings, path, data, face, error)) return false;
  // Every glyph the game starts with, read as the game reads it.
  for (std::uint32_t c = 32; c < 127; ++c) {
    const int glyph = face.GlyphIndex(c);
    face.Advance(glyph);
    GlyphSdf sdf;
    face.RenderSdf(glyph, kAtlasSize, sdf);
  }
  return true;
}

void FontSettings::OnLoaded(ReadContext& ctx) {
  // The checker reads the font itself, so that a font the game cannot read is listed before a
  // window ever needs it.
  std::string error;
  if (ctx.validating && !Font::Check(*this, error)) ctx.ErrorText("a font file the game can read", error);
}

std::shared_ptr<Font> Font::Load(const FontSettings& settings, std::string& error, bool asDrawn) {
  std::shared_ptr<Font> font(new Font);
  font->face_ = std::make_unique<FontFace>();
  if (!ReadFile(settings, font->path_, font->data_, *font->face_, error)) return nullptr;
  const FontFace& face = *font->face_;
  font->unitsToEm_ = 1.0f / float(face.unitsPerEm());
  font->ascent_ = float(face.ascent()) * font->unitsToEm_;
  font->descent_ = float(face.descent()) * font->unitsToEm_;
  font->lineGap_ = float(face.lineGap()) * font->unitsToEm_;
  font->atlas_ = std::make_unique<Texture>(kAtlasSize, kAtlasSize, Texture::Format::R8);
  // Printable ASCII up front, so ordinary text never changes the atlas while the game runs.
  const std::uint64_t key = AtlasCacheKey(font->data_);
  const std::string cache = AtlasCacheFile(key);
  font->atlasFromCache_ = font->ReadAtlasCache(cache, key);
  if (!font->atlasFromCache_) {
    font->ahead_ = 32;
    font->cacheKey_ = key;
    font->cacheFile_ = cache;
    if (!asDrawn) font->RasteriseAhead(127 - 32);
  }
  font->atlas_->Apply();
  return font;
}

void Font::RasteriseAhead(int count) {
  if (ahead_ >= 127) return;
  for (; ahead_ < 127 && count > 0; ++ahead_) {
    if (glyphs_.count(ahead_)) continue;
    GetGlyph(ahead_);
    --count;
  }
  if (ahead_ < 127) return;
  WriteAtlasCache(cacheFile_, cacheKey_);
  DataFolder::Persist();
}

void Font::RasteriseDefaultAhead(int count) {
  if (auto& font = DefaultSlot()) font->RasteriseAhead(count);
}

std::shared_ptr<Font> Font::Default() {
  auto& slot = DefaultSlot();
  if (slot) return slot;
  FontSettings settings;
  if (std::filesystem::is_regular_file(Content::FullPath("ui_assets/default_font.json"))) {
    settings = *Assets::LoadOrThrow<FontSettings>("ui_assets/default_font.json");
  }
  std::string error;
#ifdef __EMSCRIPTEN__
  // The browser's first frame waits for no glyph it does not draw.
  constexpr bool asDrawn = true;
#else
  constexpr bool asDrawn = false;
#endif
  slot = Load(settings, error, asDrawn);
  if (!slot) throw std::runtime_error("the default UI font cannot be loaded: " + error);
  return slot;
}

void Font::ClearDefault() { DefaultSlot().reset(); }

bool Font::ReadAtlasCache(const std::string& file, std::uint64_t key) {
  // Read like the save: a regular file of at most an atlas and its glyphs, without blocking.
  std::string bytes, why;
  switch (ReadBoundedFile(file, kMaxAtlasCacheBytes, bytes, why)) {
    case FileRead::Read: break;
    case FileRead::Missing: return false;
    case FileRead::NotAFile:
    case FileRead::Refused:
      Log::Warning("FONT CACHE NOT READ: " + file + " is " + why + "; the font is rasterised again");
      return false;
  }
  std::istringstream in(std::move(bytes));
  char magic[8];
  std::uint64_t storedKey = 0;
  std::int32_t shelf[3];
  std::uint32_t count = 0;
  if (!in.read(magic, 8) || !std::equal(magic, magic + 8, kAtlasCacheMagic) || !Get(in, storedKey) ||
      storedKey != key || !in.read(reinterpret_cast<char*>(shelf), sizeof shelf) || !Get(in, count) || count > 4096)
    return false;
  if (shelf[0] < 1 || shelf[1] < 1 || shelf[2] < 0 || shelf[0] > kAtlasSize || shelf[1] + shelf[2] + 1 > kAtlasSize)
    return false;
  std::unordered_map<std::uint32_t, Glyph> glyphs;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t codepoint = 0;
    Glyph g;
    std::uint8_t visible = 0;
    std::int32_t index = 0;
    if (!Get(in, codepoint) || !Get(in, g.advance) || !Get(in, g.min) || !Get(in, g.max) || !Get(in, g.uv) ||
        !Get(in, visible) || !Get(in, index))
      return false;
    g.visible = visible != 0;
    g.index = index;
    glyphs.emplace(codepoint, g);
  }
  // Only the rows the shelves have used are stored.
  const std::size_t rows = std::size_t(shelf[1] + shelf[2] + 1);
  auto& px = atlas_->pixels();
  if (!in.read(reinterpret_cast<char*>(px.data()), std::streamsize(rows * kAtlasSize))) {
    std::fill(px.begin(), px.end(), 0);
    return false;
  }
  shelfX_ = shelf[0];
  shelfY_ = shelf[1];
  shelfHeight_ = shelf[2];
  glyphs_ = std::move(glyphs);
  return true;
}

void Font::WriteAtlasCache(const std::string& file, std::uint64_t key) const {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  // Written aside and renamed, so a second game starting at the same time never reads half a file.
  const std::string temporary = file + ".tmp" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
  {
    std::ofstream out(temporary, std::ios::binary);
    if (!out) return;  // no cache: the next start rasterises again, nothing more
    out.write(kAtlasCacheMagic, 8);
    Put(out, key);
    const std::int32_t shelf[3] = {shelfX_, shelfY_, shelfHeight_};
    out.write(reinterpret_cast<const char*>(shelf), sizeof shelf);
    Put(out, std::uint32_t(glyphs_.size()));
    for (const auto& [codepoint, g] : glyphs_) {
      Put(out, codepoint);
      Put(out, g.advance);
      Put(out, g.min);
      Put(out, g.max);
      Put(out, g.uv);
      Put(out, std::uint8_t(g.visible ? 1 : 0));
      Put(out, std::int32_t(g.index));
    }
    const std::size_t rows = std::size_t(shelfY_ + shelfHeight_ + 1);
    out.write(reinterpret_cast<const char*>(atlas_->pixels().data()), std::streamsize(rows * kAtlasSize));
    if (!out) {
      out.close();
      std::filesystem::remove(temporary, ec);
      return;
    }
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) std::filesystem::remove(temporary, ec);
}


bool Font::Place(int w, int h, int& x, int& y) {
  if (shelfX_ + w + 1 > kAtlasSize) {
    shelfX_ = 1;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + 1 > kAtlasSize || w + 2 > kAtlasSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

const Glyph& Font::GetGlyph(std::uint32_t codepoint) {
  if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
  Glyph g;
  g.index = face_->GlyphIndex(codepoint);
  if (g.index == 0 && codepoint != '?' && codepoint >= 32) {
    // A character the font lacks shows as the font's question mark, not as nothing.
    const Glyph& q = GetGlyph('?');
    return glyphs_.emplace(codepoint, q).first->second;
  }
  g.advance = float(face_->Advance(g.index)) * unitsToEm_;
  GlyphSdf sdf;
  if (face_->RenderSdf(g.index, kAtlasSize, sdf)) {
    const int w = sdf.width, h = sdf.height;
    int ax = 0, ay = 0;
    if (Place(w, h, ax, ay)) {
      auto& px = atlas_->pixels();
      for (int row = 0; row < h; ++row) {
        // Bitmap rows run top down; atlas rows bottom up.
        const int atlasRow = ay + (h - 1 - row);
        const unsigned char* line = sdf.pixels + std::ptrdiff_t(row) * sdf.pitch;
        std::copy(line, line + w, px.begin() + std::ptrdiff_t(atlasRow) * kAtlasSize + ax);
      }
      g.visible = true;
      g.min = glm::vec2(sdf.left, sdf.top - h) / kPixelsPerEm;
      g.max = glm::vec2(sdf.left + w, sdf.top) / kPixelsPerEm;
      g.uv = glm::vec4(ax, ay, ax + w, ay + h) / float(kAtlasSize);
      atlas_->Apply();
    } else if (!atlasFullWarned_) {
      atlasFullWarned_ = true;
      Log::Warning("UI FONT ATLAS IS FULL: some characters are not drawn");
    }
  }
  return glyphs_.emplace(codepoint, g).first->second;
}

float Font::Kerning(const Glyph& left, const Glyph& right) const {
  return float(face_->Kerning(left.index, right.index)) * unitsToEm_;
}

}  // namespace engine
