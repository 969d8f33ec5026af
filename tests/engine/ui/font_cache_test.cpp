// The font's starting atlas is read back from the data folder's cache at the next start, exactly
// as rasterised, and a damaged cache is rasterised again instead of trusted. The font as FreeType
// reads it keeps the metrics the text layout was made with, and damaged font files are refused
// with their name, never read outside.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/data_folder.h"
#include "engine/ui/font.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::Font;
using engine::FontSettings;

class FontCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = engine::DataFolder::Path();
    engine::DataFolder::SetPath(data_.path());
  }
  void TearDown() override { engine::DataFolder::SetPath(previous_); }

  std::shared_ptr<Font> Load() {
    std::string error;
    auto font = Font::Load(engine::FontSettings{}, error);
    EXPECT_TRUE(font) << error;
    return font;
  }
  fs::path CacheFile() const {
    for (const auto& e : fs::directory_iterator(data_.path() + "/cache")) return e.path();
    return {};
  }

  static void ExpectSameAtlas(Font& a, Font& b) {
    for (char c : std::string("Ag0 ?~")) {
      const engine::Glyph& ga = a.GetGlyph(std::uint32_t(c));
      const engine::Glyph& gb = b.GetGlyph(std::uint32_t(c));
      EXPECT_EQ(ga.advance, gb.advance) << c;
      EXPECT_EQ(ga.uv, gb.uv) << c;
      EXPECT_EQ(ga.min, gb.min) << c;
      EXPECT_EQ(ga.visible, gb.visible) << c;
    }
    EXPECT_EQ(a.atlas().pixels(), b.atlas().pixels());
  }

 protected:
  testing_support::TempDir data_;
  std::string previous_;
};

TEST_F(FontCacheTest, TheSecondLoadReadsTheSameAtlasFromTheCache) {
  auto built = Load();
  ASSERT_TRUE(built);
  EXPECT_FALSE(built->atlasFromCache());
  ASSERT_FALSE(CacheFile().empty());
  auto cached = Load();
  ASSERT_TRUE(cached);
  EXPECT_TRUE(cached->atlasFromCache());
  ExpectSameAtlas(*built, *cached);
  // Glyphs beyond the cached ones still go on the shelves after them.
  const engine::Glyph& e = cached->GetGlyph(0xE9);  // é
  EXPECT_TRUE(e.visible);
  EXPECT_NE(e.uv, cached->GetGlyph('A').uv);
}

TEST_F(FontCacheTest, AFontRasterisedAsDrawnCachesTheWholeAtlasOnceTheRestIsIn) {
  auto eager = Load();
  fs::remove_all(data_.path() + "/cache");
  std::string error;
  auto drawn = Font::Load(FontSettings{}, error, true);
  ASSERT_TRUE(drawn) << error;
  EXPECT_FALSE(drawn->atlasFromCache());
  const auto cacheWritten = [this] {
    std::error_code ec;
    return !fs::is_empty(data_.path() + "/cache", ec) && !ec;
  };
  EXPECT_FALSE(cacheWritten()) << "no cache before every glyph is in";
  // The first frame's glyphs, drawn before the rest, look the same as rasterised up front.
  for (char c : std::string("Ag0 ?~")) {
    const engine::Glyph& a = eager->GetGlyph(std::uint32_t(c));
    const engine::Glyph& b = drawn->GetGlyph(std::uint32_t(c));
    EXPECT_EQ(a.advance, b.advance) << c;
    EXPECT_EQ(a.min, b.min) << c;
    EXPECT_EQ(a.visible, b.visible) << c;
  }
  int frames = 0;
  while (!cacheWritten() && frames < 100) {
    drawn->RasteriseAhead(4);
    ++frames;
  }
  EXPECT_EQ(frames, (95 - 6 + 3) / 4) << "four glyphs a frame, the drawn ones skipped";
  auto cached = Load();
  ASSERT_TRUE(cached);
  EXPECT_TRUE(cached->atlasFromCache());
  ExpectSameAtlas(*drawn, *cached);
  drawn->RasteriseAhead(4);  // nothing left: the atlas stays as cached
  EXPECT_EQ(drawn->atlas().pixels(), cached->atlas().pixels());
}

TEST_F(FontCacheTest, ADamagedCacheIsRasterisedAgain) {
  auto built = Load();
  const fs::path file = CacheFile();
  ASSERT_FALSE(file.empty());
  for (std::uintmax_t size : {std::uintmax_t(0), std::uintmax_t(20), fs::file_size(file) - 100}) {
    fs::resize_file(file, size);
    auto again = Load();
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->atlasFromCache()) << "a cache cut to " << size << " bytes";
    ExpectSameAtlas(*built, *again);
  }
  EXPECT_TRUE(Load()->atlasFromCache()) << "the rebuilt cache is whole again";
}

constexpr float kUnitsPerEm = 2048.0f;  // DejaVu Sans Bold's design units

TEST_F(FontCacheTest, DejaVuSansBoldKeepsTheMetricsTheLayoutWasMadeWith) {
  std::string error;
  auto font = Font::Load(FontSettings{}, error);
  ASSERT_TRUE(font) << error;
  EXPECT_FLOAT_EQ(font->ascent(), 1901 / kUnitsPerEm);
  EXPECT_FLOAT_EQ(font->descent(), -483 / kUnitsPerEm);
  EXPECT_FLOAT_EQ(font->lineHeight(), (1901 + 483) / kUnitsPerEm);
  struct Advance {
    char c;
    int units;
  };
  for (Advance a : {Advance{'A', 1585}, Advance{'W', 2259}, Advance{' ', 713}, Advance{'g', 1466}})
    EXPECT_FLOAT_EQ(font->GetGlyph(std::uint32_t(a.c)).advance, a.units / kUnitsPerEm) << a.c;
  struct Pair {
    const char* letters;
    int units;
  };
  for (Pair p : {Pair{"AV", -139}, Pair{"To", -272}, Pair{"LT", -339}, Pair{"AA", 0}}) {
    const engine::Glyph left = font->GetGlyph(std::uint32_t(p.letters[0]));
    const engine::Glyph right = font->GetGlyph(std::uint32_t(p.letters[1]));
    EXPECT_FLOAT_EQ(font->Kerning(left, right), p.units / kUnitsPerEm) << p.letters;
  }
  // A glyph's quad holds its distance field: 'A' spans its outline plus the padding each side.
  const engine::Glyph& a = font->GetGlyph('A');
  ASSERT_TRUE(a.visible);
  EXPECT_GT(a.max.x - a.min.x, 2.0f * Font::kPadding / Font::kPixelsPerEm);
  EXPECT_LT(a.min.y, 0.0f);
  EXPECT_GT(a.max.y, 0.7f);
  EXPECT_FALSE(font->GetGlyph(' ').visible);
}

TEST_F(FontCacheTest, DamagedFontFilesAreRefusedWithTheirNameOrReadSafely) {
  // A small subset of DejaVu Sans Bold, the font fuzz target's seed.
  std::ifstream in(std::string(BEDLAM_TEST_DATA_DIR) + "/../../fuzz/corpus/font_reader/dejavu_bedlam.ttf", std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(good.size(), 200u);
  // The first table record's offset and length, past the end of the file.
  std::string farTable = good;
  for (int i = 20; i < 28; ++i) farTable[std::size_t(i)] = '\x7f';
  std::string fewTables = good;
  fewTables[4] = '\xff';  // more table records than the file holds
  std::string flipped = good;
  for (std::size_t i = 12; i < flipped.size(); i += 7) flipped[i] = char(flipped[i] ^ 0x5a);
  struct Case {
    const char* name;
    std::string bytes;
    bool refused;  // false: FreeType may take what is left, and the game must simply not crash
  };
  const std::vector<Case> cases = {
      {"empty", "", true},
      {"not a font", std::string(4096, 'x'), true},
      {"cut after the table directory", good.substr(0, 120), true},
      {"a table beyond the end", farTable, false},
      {"more tables than the file holds", fewTables, false},
      {"every seventh byte changed", flipped, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = data_.File("font.ttf");
    std::ofstream(path, std::ios::binary) << c.bytes;
    FontSettings settings;
    settings.file = path;
    std::string error;
    const bool read = Font::Check(settings, error);
    if (c.refused) {
      EXPECT_FALSE(read);
    }
    if (!read) {
      EXPECT_NE(error.find(path), std::string::npos) << error;
    }
  }
}

}  // namespace
