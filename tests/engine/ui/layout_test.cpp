// Rectangles laid out by anchors, pivots and sizes on a canvas scaled from its reference size.
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "ui_fixture.h"

using namespace engine;
using testing_support::UiTest;

namespace {

// A screen size in pixels, the blend between the width ratio (match 0) and the height ratio (match
// 1), and the canvas scale that should result.
struct ScaleCase {
  int width, height;
  float match;
  float expected;
};

class CanvasScale : public UiTest, public ::testing::WithParamInterface<ScaleCase> {};

// The screen size replaces the one from SetUp and is set before the spawn. The second check ties
// scale and size together: canvas units times scale must give the screen's pixels back, as 1080
// units at 0.5 give 540.
TEST_P(CanvasScale, ScaleBlendsWidthAndHeightRatios) {
  const ScaleCase& c = GetParam();
  Screen::SetSize(c.width, c.height);
  GameObject& root = world.Spawn(R"({ "name": "C", "components": [ { "type": "Canvas", "matchWidthOrHeight": )" +
                                 std::to_string(c.match) + " } ] }");
  const Canvas& canvas = *root.GetComponent<Canvas>();
  EXPECT_NEAR(canvas.scaleFactor(), c.expected, 1e-4f);
  EXPECT_NEAR(canvas.size().x * canvas.scaleFactor(), float(c.width), 1e-2f);
}

// At 1080 x 2400 the width ratio is 1080/1080 = 1 and the height ratio 2400/1920 = 1.25. A plain
// average would be 1.125, far outside the tolerance around 1.118034. At 540 x 960 both ratios are
// 0.5, so match makes no difference.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasScale,
                         ::testing::Values(ScaleCase{1080, 1920, 0.5f, 1.0f}, ScaleCase{540, 960, 0.5f, 0.5f},
                                           ScaleCase{540, 960, 0.0f, 0.5f}, ScaleCase{1080, 2400, 0.0f, 1.0f},
                                           ScaleCase{1080, 2400, 1.0f, 1.25f},
                                           // Geometric mean of 1 and 1.25 at an even match.
                                           ScaleCase{1080, 2400, 0.5f, 1.118034f}));

// The rect fields are in canvas units and the expected corners in pixels, so each expected number
// is half its canvas value. Pixels count from the lower left, with y going up.
struct RectCase {
  const char* name;
  const char* rect;      // RectTransform fields
  glm::vec2 lowerLeft;   // expected screen pixels on a 540 x 960 screen
  glm::vec2 upperRight;
};

class RectLayout : public UiTest, public ::testing::WithParamInterface<RectCase> {};

// Corners are known only after Layout, which stands in for the frame this test never runs. Corner
// 0 is the lower left and corner 2 the upper right; the two between them are not compared.
TEST_P(RectLayout, CornersFollowAnchorsPivotAndSize) {
  const RectCase& c = GetParam();
  GameObject& root = SpawnCanvas(std::string(R"({ "name": "E", "components": [ { "type": "RectTransform", )") +
                                 c.rect + " } ] }");
  Layout();
  glm::vec2 corners[4];
  root.transform().Find("E")->gameObject().GetComponent<RectTransform>()->GetScreenCorners(corners);
  EXPECT_NEAR(corners[0].x, c.lowerLeft.x, 1e-3f) << c.name;
  EXPECT_NEAR(corners[0].y, c.lowerLeft.y, 1e-3f) << c.name;
  EXPECT_NEAR(corners[2].x, c.upperRight.x, 1e-3f) << c.name;
  EXPECT_NEAR(corners[2].y, c.upperRight.y, 1e-3f) << c.name;
}

// Top-left case: the anchor is (0, 1920) in units, the offset moves the pivot to (20, 1880), and
// the rectangle runs from (20, 1780) to (320, 1880), halved to (10, 890) and (160, 940). Under
// stretched anchors sizeDelta is added to the anchored span: 1080 - 100 = 980 units wide, so x
// runs from 25 to 515 pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(
        RectCase{"centred", R"("sizeDelta": [200, 100])", {220, 455}, {320, 505}},
        RectCase{"stretched", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])", {0, 0}, {540, 960}},
        RectCase{"inset stretch", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-100, -200])", {25, 50},
                 {515, 910}},
        RectCase{"top-left corner, pivot top-left",
                 R"("anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [20, -40], "sizeDelta": [300, 100])",
                 {10, 890}, {160, 940}},
        RectCase{"bottom strip",
                 R"("anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 100], "sizeDelta": [0, 200])",
                 {0, 50}, {540, 150}}));

// The child hangs by its own upper right corner from the panel's, so the two corners must coincide
// whatever the panel's scale.
TEST_F(UiTest, ChildrenLayOutInTheirParentsRectangleAndScale) {
  GameObject& root = SpawnCanvas(R"({ "name": "Panel", "transform": { "scale": [0.5, 0.5, 1] },
      "components": [ { "type": "RectTransform", "sizeDelta": [800, 800] } ],
      "children": [ { "name": "Corner", "components": [ { "type": "RectTransform",
          "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [200, 200] } ] } ] })");
  Layout();
  glm::vec2 corners[4];
  root.transform().Find("Panel/Corner")->gameObject().GetComponent<RectTransform>()->GetScreenCorners(corners);
  // The panel spans 800 units at half scale: 400 units = 200 pixels around the centre (270, 480).
  EXPECT_NEAR(corners[2].x, 270 + 100, 1e-3f);
  EXPECT_NEAR(corners[2].y, 480 + 100, 1e-3f);
  // The child's 200 units shrink twice, by the panel's 0.5 and the canvas's 0.5, to 50 pixels.
  EXPECT_NEAR(corners[0].x, 270 + 100 - 50, 1e-3f);
}

// The pivot at the middle of the bottom edge stays at the screen centre and the rectangle swings
// around it. It is 10 by 100 pixels, so its middle lies 50 pixels from the pivot.
TEST_F(UiTest, AZTurnOfTheTransformTurnsTheRectangle) {
  GameObject& root = SpawnCanvas(R"({ "name": "Needle", "transform": { "rotation": [0, 0, 90] },
      "components": [ { "type": "RectTransform", "pivot": [0.5, 0], "sizeDelta": [20, 200] } ] })");
  Layout();
  auto* rt = root.transform().Find("Needle")->gameObject().GetComponent<RectTransform>();
  // Pointing up from the centre, turned 90 degrees anticlockwise: it now points left.
  EXPECT_NEAR(rt->ScreenCenter().x, 270 - 50, 1e-3f);
  EXPECT_NEAR(rt->ScreenCenter().y, 480, 1e-3f);
  // 70 pixels left of the pivot is within the turned length of 100. The next point, 40 pixels
  // above the pivot, would be inside only if the turn were ignored.
  EXPECT_TRUE(rt->ContainsScreenPoint({200, 480}));
  EXPECT_FALSE(rt->ContainsScreenPoint({270, 520}));
}

}  // namespace
