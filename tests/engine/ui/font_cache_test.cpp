// The font's starting atlas is read back from the data folder's cache at the next start, exactly
// as rasterised, and a damaged cache is rasterised again instead of trusted.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/platform/data_folder.h"
#include "engine/ui/font.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using engine::Font;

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

 private:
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

}  // namespace
