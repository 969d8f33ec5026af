// UI drawn offscreen: fills, text, inline icons, canvas order, shadows, immediate labels.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/rect_transform.h"
#include "offscreen.h"

using namespace engine;
using testing_support::OffscreenTest;
using testing_support::PixelNear;

namespace {

// Draws UI over a white camera background and checks fills, text, icons, sorting, fading, shadows,
// dropdowns and immediate labels by classifying the pixels read back. SetUp runs the base fixture
// first, because the camera is spawned into the world made there; a test then builds its UI, calls
// RenderFrame and samples. Canvas sizes are in units of a 1080 x 1920 canvas, so six units make
// one pixel of the 180 x 320 frame. Pixel y counts upwards, as the anchors do. Text is judged by
// counting pixels within loose colour bounds, because glyph edges blend with the background.
class UiPixels : public OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    // A white world behind the UI, so dark text and coloured fills stand out.
    world().Spawn(R"({ "name": "Cam", "tag": "MainCamera",
        "components": [ { "type": "Camera", "backgroundColor": [1, 1, 1, 1] } ] })");
  }
  bool IsWhite(const std::array<int, 4>& p) { return p[0] > 245 && p[1] > 245 && p[2] > 245; }
  bool IsDark(const std::array<int, 4>& p) { return p[0] < 100 && p[1] < 100 && p[2] < 100; }
  // The gem icon's blues: little red, much blue.
  bool IsGem(const std::array<int, 4>& p) { return p[2] > 120 && p[0] < 130 && p[2] > p[0] + 60; }
};

struct FillCase {
  const char* name;
  // Pasted into the JSON right after a comma and before the closing brace, so it must hold at
  // least one field and have no trailing comma.
  const char* fill;  // the Image's fill fields
  glm::vec2 filled;  // a point (fractions of the screen) that must be coloured
  glm::vec2 empty;   // and one that must not
};

class FillPixels : public UiPixels, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillPixels, AFilledImageDrawsOnlyItsFilledPart) {
  const FillCase& c = GetParam();
  // The image is stretched over the whole canvas, so fractions of the screen are also fractions of
  // the image and the case's points need no conversion.
  world().Spawn(std::string(R"({ "name": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "Bar", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        { "type": "Image", "color": [1, 0, 0, 1], "imageType": "Filled", )") +
                c.fill + R"( } ] } ] })");
  RenderFrame();
  // For a half fill the edge is at x = 90, and the points 0.45 and 0.55 give about 81 and 99, nine
  // pixels clear of it on either side.
  const auto in = Pixel(int(c.filled.x * kWidth), int(c.filled.y * kHeight));
  const auto out = Pixel(int(c.empty.x * kWidth), int(c.empty.y * kHeight));
  EXPECT_TRUE(PixelNear(in, 1, 0, 0)) << c.name << ": filled part";
  EXPECT_TRUE(IsWhite(out)) << c.name << ": unfilled part";
}

// Fill origins for the radial cases are 0 for the bottom and 2 for the top, and the sweep is
// clockwise unless a case turns that off. A quarter from the top covers the upper right, or the
// upper left when reversed. An amount of 0.6 is 216 degrees: from the bottom through the left and
// the top to 36 degrees beyond, so the upper left is filled and the lower right stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillPixels,
    ::testing::Values(
        FillCase{"horizontal 0.5 from the left", R"("fillMethod": "Horizontal", "fillAmount": 0.5)", {0.45f, 0.5f},
                 {0.55f, 0.5f}},
        FillCase{"horizontal 0.5 from the right", R"("fillMethod": "Horizontal", "fillOrigin": 1, "fillAmount": 0.5)",
                 {0.55f, 0.5f}, {0.45f, 0.5f}},
        FillCase{"horizontal 0.25", R"("fillMethod": "Horizontal", "fillAmount": 0.25)", {0.2f, 0.5f}, {0.3f, 0.5f}},
        FillCase{"vertical 0.5 from the bottom", R"("fillMethod": "Vertical", "fillAmount": 0.5)", {0.5f, 0.45f},
                 {0.5f, 0.55f}},
        FillCase{"radial quarter from the top, clockwise",
                 R"("fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.25)", {0.7f, 0.7f}, {0.3f, 0.7f}},
        FillCase{"radial quarter from the top, anticlockwise",
                 R"("fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.25, "fillClockwise": false)",
                 {0.3f, 0.7f}, {0.7f, 0.7f}},
        FillCase{"radial 0.6 from the bottom", R"("fillMethod": "Radial360", "fillOrigin": 0, "fillAmount": 0.6)",
                 {0.3f, 0.7f}, {0.7f, 0.3f}}));

TEST_F(UiPixels, AnImageAtZeroFillDrawsNothing) {
  world().Spawn(R"({ "name": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "Bar", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        { "type": "Image", "color": [1, 0, 0, 1], "imageType": "Filled", "fillAmount": 0 } ] } ] })");
  RenderFrame();
  EXPECT_TRUE(IsWhite(Pixel(kWidth / 2, kHeight / 2)));
}

TEST_F(UiPixels, TextDrawsInsideItsRectangle) {
  // A 600 x 300 unit box (canvas 1080 x 1920) in the middle: 100 x 50 pixels at 180 x 320.
  GameObject& root = world().Spawn(R"({ "name": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "Label", "components": [
        { "type": "RectTransform", "sizeDelta": [600, 300] },
        { "type": "Text", "text": "Hello there, this wraps over lines", "fontSize": 80, "color": [0, 0, 0, 1],
          "alignment": "TopLeft" } ] } ] })");
  RenderFrame();
  auto* rt = root.transform().Find("Label")->gameObject().GetComponent<RectTransform>();
  glm::vec2 corners[4];
  rt->GetScreenCorners(corners);
  // Corners 0 and 2 are diagonally opposite, the lowest and highest in both x and y. Here they are
  // about (40, 135) and (140, 185).
  const glm::vec2 mn = corners[0], mx = corners[2];
  int inside = 0, outside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (!IsDark(Pixel(x, y))) continue;
      // One pixel of slack on each side allows for glyph edges that round across the border. The
      // loop covers the whole frame, so a stray line is counted wherever it lands.
      const bool in = x >= mn.x - 1 && x <= mx.x + 1 && y >= mn.y - 1 && y <= mx.y + 1;
      (in ? inside : outside)++;
    }
  EXPECT_GT(inside, 150) << "the text is drawn";
  EXPECT_EQ(outside, 0) << "nothing is drawn outside the rectangle";
  // Staying inside could also come from clipping, so the line count shows that the text was really
  // broken. At size 80, about 13 pixels, the sentence is too long for one line of 100 pixels.
  const TextLayout& layout = root.transform().Find("Label")->gameObject().GetComponent<Text>()->Layout();
  EXPECT_GE(layout.lineCount, 2) << "the text wrapped to stay inside";
}

TEST_F(UiPixels, ASpriteTagDrawsTheGemIconAfterTheDigits) {
  world().Spawn(R"({ "name": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "Amount", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "sizeDelta": [0, 200] },
        { "type": "Text", "text": "125 <sprite=1>", "fontSize": 120, "color": [0, 0, 0, 1],
          "alignment": "Left" } ] } ] })");
  RenderFrame();
  // The starting values mean that nothing was found. With them the order check at the end would
  // pass by itself, so it counts only together with the two checks before it.
  int lastDigit = -1, firstGem = kWidth, gemPixels = 0;
  for (int y = kHeight / 2 - 30; y < kHeight / 2 + 30; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const auto p = Pixel(x, y);
      // A pixel cannot count as both: dark needs blue below 100 and gem needs blue above 120.
      if (IsDark(p)) lastDigit = std::max(lastDigit, x);
      if (IsGem(p)) {
        firstGem = std::min(firstGem, x);
        ++gemPixels;
      }
    }
  EXPECT_GT(lastDigit, 10) << "the digits are drawn";
  EXPECT_GT(gemPixels, 60) << "the gem is drawn";
  EXPECT_GT(firstGem, lastDigit) << "the gem comes after the digits";
}

TEST_F(UiPixels, ColourTagsColourTheirRun) {
  world().Spawn(R"({ "name": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "T", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        { "type": "Text", "text": "<color=#00FF00>MMM</color>", "fontSize": 200, "color": [0, 0, 0, 1] } ] } ] })");
  RenderFrame();
  int green = 0, dark = 0;
  for (int y = kHeight / 2 - 20; y < kHeight / 2 + 20; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const auto p = Pixel(x, y);
      if (p[1] > 200 && p[0] < 60 && p[2] < 60) ++green;
      // Green glyph edges blend towards white and keep a high green value, so a dark pixel can
      // only come from text drawn in the label's black.
      if (IsDark(p)) ++dark;
    }
  EXPECT_GT(green, 100);
  EXPECT_EQ(dark, 0) << "the label's own colour is replaced inside the tag";
}

TEST_F(UiPixels, ACanvasWithAHigherSortOrderDrawsOnTop) {
  auto spawn = [&](const char* name, int order, const char* color) {
    return &world()
                .Spawn(std::string(R"({ "name": ")") + name + R"(", "components": [ { "type": "Canvas", "sortOrder": )" +
                       std::to_string(order) + R"( } ], "children": [ { "name": "Fill", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          { "type": "Image", "color": )" + color + R"( } ] } ] })")
                .GetComponent<Canvas>()->gameObject();
  };
  GameObject* top = spawn("Top", 5, "[1, 0, 0, 1]");
  // Being created last would put this canvas on top if creation order decided, so a red centre
  // shows that sortOrder does.
  spawn("Below", 1, "[0, 1, 0, 1]");  // created later, drawn earlier
  RenderFrame();
  EXPECT_TRUE(PixelNear(Pixel(kWidth / 2, kHeight / 2), 1, 0, 0));
  // Order 0 is now below the other canvas's 1. The change is made between two frames, so it fails
  // if the order is fixed when a canvas is created.
  top->GetComponent<Canvas>()->sortOrder = 0;
  RenderFrame();
  EXPECT_TRUE(PixelNear(Pixel(kWidth / 2, kHeight / 2), 0, 1, 0));
  top->GetComponent<Canvas>()->SetEnabled(false);
  // The highest order would put this canvas on top if it were drawn, so a green centre can only
  // mean that it was skipped.
  top->GetComponent<Canvas>()->sortOrder = 9;
  RenderFrame();
  EXPECT_TRUE(PixelNear(Pixel(kWidth / 2, kHeight / 2), 0, 1, 0)) << "a disabled canvas draws nothing";
}

TEST_F(UiPixels, AlphaFadesAnImageOverWhatIsBehind) {
  GameObject& root = world().Spawn(R"({ "name": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "Cover", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        { "type": "Image", "color": [0, 0, 0, 0.5] } ] } ] })");
  RenderFrame();
  // Black at alpha 0.5 over white leaves half of the white, about 128 in each channel.
  EXPECT_TRUE(PixelNear(Pixel(kWidth / 2, kHeight / 2), 0.5f, 0.5f, 0.5f, 4));
  root.transform().Find("Cover")->gameObject().GetComponent<Image>()->SetAlpha(1.0f);
  RenderFrame();
  EXPECT_TRUE(PixelNear(Pixel(kWidth / 2, kHeight / 2), 0, 0, 0));
}

TEST_F(UiPixels, AShadowDrawsAnOffsetCopyUnderItsGraphic) {
  // A 200 x 200 unit square (36 px) with a shadow 100 units (18 px) right and down.
  world().Spawn(R"({ "name": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "Box", "components": [
        { "type": "RectTransform", "sizeDelta": [200, 200] },
        { "type": "Image", "color": [1, 0, 0, 1] },
        { "type": "Shadow", "effectDistance": [100, -100], "effectColor": [0, 0, 1, 1] } ] } ] })");
  RenderFrame();
  const int cx = kWidth / 2, cy = kHeight / 2;
  EXPECT_TRUE(PixelNear(Pixel(cx, cy), 1, 0, 0)) << "the graphic is over its shadow";
  // The sample lies beyond the square's own edge but inside the copy, whose centre has moved right
  // and down; a negative y in effectDistance moves it down. The opposite corner, checked next, is
  // outside both.
  EXPECT_TRUE(PixelNear(Pixel(cx + 25, cy - 25), 0, 0, 1)) << "the shadow, right and below";
  EXPECT_TRUE(IsWhite(Pixel(cx - 25, cy + 25)));
}

TEST_F(UiPixels, AnOpenDropdownDrawsItsOptionsBelowItWithTheChosenOneMarked) {
  // 600 x 200 units in the middle: 100 x 33 pixels; options of the same height below it.
  GameObject& root = world().Spawn(R"({ "name": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "Choice", "components": [
        { "type": "RectTransform", "sizeDelta": [600, 200] },
        { "type": "Image", "color": [0, 0, 1, 1] },
        { "type": "Dropdown", "options": [ { "text": "A" }, { "text": "B" } ], "value": 1 } ] } ] })");
  auto* dropdown = root.transform().Find("Choice")->gameObject().GetComponent<Dropdown>();
  const int x = kWidth / 2 + 40, below = kHeight / 2 - 33;  // right part of the first option, clear of its text
  // The frame with the dropdown closed shows that the sampled place is white beforehand, so a
  // change after Show comes from the option list.
  RenderFrame();
  EXPECT_TRUE(IsWhite(Pixel(x, below))) << "closed: nothing below";
  dropdown->Show();
  RenderFrame();
  // Smaller y is further down: the first option is sampled at y = 160 - 33 = 127 and the second at
  // 94, each near the middle of its row.
  const auto first = Pixel(x, below), second = Pixel(x, below - 33);
  EXPECT_FALSE(IsWhite(first)) << "the first option is drawn";
  EXPECT_GT(first[0], 200) << "and it is light";
  // The value 1 counts from zero and chooses B, the second row. Its tint lowers red while blue
  // stays high, so the two channels are checked separately.
  EXPECT_LT(second[0], first[0] - 20) << "the chosen option is tinted";
  EXPECT_GT(second[2], 230);
}

TEST_F(UiPixels, AnImmediateLabelDrawsInTheTopLeftCorner) {
  // Labels are made during the step, after the UI's input pass has begun the immediate frame.
  struct LabelMaker : Component {
    void LateUpdate() override {
      GuiStyle s;
      // The label's rectangle is in pixels measured down from the top left, so it covers the top
      // 24 rows, which Pixel numbers 296 to 319.
      s.fontSize = 24;
      s.textColor = {0, 0, 0.5f, 1};
      Gui::Label({0, 0, 180, 24}, "60 fps", s);
    }
  };
  world().scene().CreateObject("Fps").AddComponent<LabelMaker>();
  // Label pixels inside the top 34 rows and below them (descenders reach a little below 24).
  auto count = [&](int& top, int& bottom) {
    top = bottom = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const auto p = Pixel(x, y);
        // Full ink is about (0, 0, 128) and fades towards white at glyph edges. The limit of 120
        // on red keeps pixels that are a little more than half covered.
        if (p[2] > 60 && p[0] < 120 && p[2] > p[0] + 40) (y >= kHeight - 34 ? top : bottom)++;
      }
  };
  RenderFrame();
  int top = 0, bottom = 0;
  count(top, bottom);
  EXPECT_GT(top, 40);
  EXPECT_EQ(bottom, 0);
  // A frame too short for a step draws what the last step made.
  world().Frames(1, 0.005f);
  int again = 0;
  count(again, bottom);
  // LateUpdate did not run in this frame, so an equal count means that the label from the last
  // step was kept and drawn again. Clearing labels on each frame would make them flicker whenever
  // frames come faster than steps.
  EXPECT_EQ(again, top) << "the label stays on a frame without a step";
  // A frame of several steps draws its last step's label, not one per step.
  world().Frames(1, 0.06f);
  // LateUpdate adds a label on each step, so a count of 1 after several steps shows that each step
  // starts with an empty list.
  EXPECT_EQ(Gui::LabelCount(), 1u);
}

}  // namespace
