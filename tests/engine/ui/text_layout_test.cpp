// Rich text as the layout reads it: tags, icons, wrapping and alignment (no GPU needed).
#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "engine/ui/font.h"
#include "engine/ui/sprite_set.h"
#include "engine/ui/text_layout.h"

using namespace engine;

namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  // Three icons make the valid sprite indices 0 to 2; the sprite tests below rely on 1 being in
  // the set and 7 being outside it.
  void SetUp() override {
    font = Font::Default();
    for (int i = 0; i < 3; ++i) sprites.sprites.push_back(AssetRef<Sprite>("", Sprite::Create(Texture::Solid(8, 8, {1, 1, 1, 1}))));
  }
  // Lays out at font size 40, on which the expected icon height and glyph padding depend. The
  // default rectangle is wide enough to keep short texts on one line, and alignment 3 is left,
  // middle height.
  TextLayout Lay(const std::string& text, glm::vec2 rect = {1000, 200}, int alignment = 3, bool wrap = true) {
    TextLayoutKey k;
    k.text = text;
    k.fontSize = 40;
    k.rectSize = rect;
    k.alignment = alignment;
    k.wordWrap = wrap;
    TextLayout out;
    LayoutText(k, *font, &sprites, out);
    return out;
  }
  std::shared_ptr<Font> font;
  SpriteSet sprites;
};

// Depends on the machine: the font must be installed where Fontconfig can find it. On failure the
// path shows which font was picked instead.
TEST_F(TextLayoutTest, TheDefaultFontIsDejaVuSansBoldFoundThroughFontconfig) {
  EXPECT_NE(font->path().find("DejaVuSans-Bold"), std::string::npos) << font->path();
}

// Each visible character gives one quad. The tagged flag separates a colour set by the text from
// untagged runs, so it must be off again after the closing tag.
TEST_F(TextLayoutTest, TagsAreNotShownAndColourTheirRun) {
  const TextLayout l = Lay("a<color=#FF0000>b</color>c");
  EXPECT_EQ(l.plainText, "abc");
  ASSERT_EQ(l.quads.size(), 3u);
  EXPECT_FALSE(l.quads[0].tagged);
  EXPECT_TRUE(l.quads[1].tagged);
  EXPECT_EQ(l.quads[1].color, glm::vec4(1, 0, 0, 1));
  EXPECT_FALSE(l.quads[2].tagged);
}

TEST_F(TextLayoutTest, UnknownOrBrokenTagsAreShownAsTyped) {
  EXPECT_EQ(Lay("<wave>x").plainText, "<wave>x");
  EXPECT_EQ(Lay("1 < 2").plainText, "1 < 2");
  EXPECT_EQ(Lay("<color=nope>x").plainText, "<color=nope>x");
}

// The icon comes last in the text, so it is the last quad, and no earlier quad may reach past its
// left edge. The ASSERT guards back(), which is undefined on an empty list.
TEST_F(TextLayoutTest, ASpriteTagPlacesItsIconAfterTheTextBeforeIt) {
  const TextLayout l = Lay("125 <sprite=1>");
  ASSERT_FALSE(l.quads.empty());
  const TextQuad& icon = l.quads.back();
  EXPECT_EQ(icon.sprite, 1);
  for (std::size_t i = 0; i + 1 < l.quads.size(); ++i) EXPECT_LE(l.quads[i].max.x, icon.min.x);
  EXPECT_NEAR(icon.max.y - icon.min.y, 40.0f, 1e-3f) << "icons are as tall as the font size";
}

TEST_F(TextLayoutTest, ASpriteOutsideTheSetTakesNoRoom) {
  const TextLayout l = Lay("<sprite=7>");
  EXPECT_TRUE(l.quads.empty());
}

// The same words are laid out with wrapping off at the end and stay on one line, which shows that
// the width alone causes the breaks.
TEST_F(TextLayoutTest, LongTextWrapsAtBlanksToStayInsideTheWidth) {
  const TextLayout l = Lay("one two three four five six seven", {200, 400}, 0);
  EXPECT_GT(l.lineCount, 2);
  for (const TextQuad& q : l.quads) {
    // Glyph quads carry the distance field's padding (6 of 48 pixels an em) around the outline.
    const float pad = 40.0f * 6.0f / 48.0f + 0.01f;
    // The padding is 40 * 6 / 48 = 5, plus 0.01 for rounding, so quads may span -5.01 to 205.01.
    EXPECT_GE(q.min.x, -pad);
    EXPECT_LE(q.max.x, 200.0f + pad);
  }
  EXPECT_EQ(Lay("one two three four five six seven", {200, 400}, 0, false).lineCount, 1);
}

// -1 means flush with the left or bottom edge, and the full 1000 or 200 means flush with the right
// or top edge. Other values are the block's centre.
struct AlignCase {
  int alignment;
  float expectCenterX, expectCenterY;  // of the text block, in a 1000 x 200 rectangle
};

class Alignment : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

// Flush cases compare an edge of the block, since its centre would depend on the width of "Mid" in
// the font.
TEST_P(Alignment, TheBlockSitsWhereTheAlignmentSays) {
  const AlignCase& c = GetParam();
  const TextLayout l = Lay("Mid", {1000, 200}, c.alignment);
  const glm::vec2 center = (l.textMin + l.textMax) * 0.5f;
  const glm::vec2 size = l.textMax - l.textMin;
  if (c.expectCenterX < 0) EXPECT_NEAR(l.textMin.x, 0.0f, 1.0f);
  else if (c.expectCenterX > 999) EXPECT_NEAR(l.textMax.x, 1000.0f, 1.0f);
  else EXPECT_NEAR(center.x, c.expectCenterX, 1.0f);
  if (c.expectCenterY < 0) EXPECT_NEAR(l.textMin.y, 0.0f, 1.0f);
  else if (c.expectCenterY > 199) EXPECT_NEAR(l.textMax.y, 200.0f, 1.0f);
  else EXPECT_NEAR(center.y, c.expectCenterY, 1.0f);
  // An empty block could sit on an edge and pass the checks above, so the text must also have a
  // real width.
  EXPECT_GT(size.x, 40.0f);
}

// The codes run in rows of three from the top left: 0 is top left, 2 top right, 4 the centre, 6
// bottom left and 8 bottom right. y grows upwards, so the top is 200.
INSTANTIATE_TEST_SUITE_P(Cases, Alignment,
                         ::testing::Values(AlignCase{0, -1, 200}, AlignCase{4, 500, 100}, AlignCase{8, 1000, -1},
                                           AlignCase{2, 1000, 200}, AlignCase{6, -1, -1}));

TEST_F(TextLayoutTest, NewlinesAndBreakTagsStartNewLines) {
  EXPECT_EQ(Lay("a\nb").lineCount, 2);
  EXPECT_EQ(Lay("a<br>b<br>c").lineCount, 3);
}

// Eight digits include alpha, where hex 80 is 128 of 255. The short form doubles each digit, so
// F00 reads as FF0000. Five digits or a letter beyond F make the parse return false.
TEST(TextColor, RichTextColoursParse) {
  glm::vec4 c;
  ASSERT_TRUE(ParseTextColor("#00FF0080", c));
  EXPECT_NEAR(c.g, 1.0f, 1e-6f);
  EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6f);
  ASSERT_TRUE(ParseTextColor("#F00", c));
  EXPECT_EQ(c, glm::vec4(1, 0, 0, 1));
  ASSERT_TRUE(ParseTextColor("white", c));
  EXPECT_FALSE(ParseTextColor("#12345", c));
  EXPECT_FALSE(ParseTextColor("#GG0000", c));
}

}  // namespace
