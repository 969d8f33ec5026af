// The finish of the picture, on real frames drawn offscreen: lit colours roll off below white,
// blob shadows say where an object meets the ground and how high it is, multisampled edges, and
// the sky's gradient.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "offscreen.h"

using namespace engine;
using testing_support::OffscreenTest;

namespace {

// Builds a small scene for each test, draws it offscreen and then reads back pixels or the
// renderer's shadow count. The fixture supplies a camera, a lit ground and blob shadows, and At()
// finds the pixel for a world point, so checks can be written in world coordinates. That needs a
// main camera in the scene and a RenderFrame() before the read, since pixels come from the last
// frame drawn. Brightness sums red, green and blue, 0 to 765, and ignores alpha, so its thresholds
// are spread over three channels.
int Brightness(const std::array<int, 4>& p) { return p[0] + p[1] + p[2]; }

class LookPixels : public OffscreenTest {
 protected:
  // The sample count is static and would outlast the test that set it, so it goes back to 0 here.
  void TearDown() override {
    RenderSettings::multisampleCount = 0;
    OffscreenTest::TearDown();
  }
  // A camera 6 m up and 6 m back, looking down at the origin.
  Camera& LookDown() {
    GameObject& o = world().Spawn(R"({ "name": "Cam", "tag": "MainCamera",
        "transform": { "position": [0, 6, -6], "rotation": [45, 0, 0] },
        "components": [ { "type": "Camera", "fieldOfView": 50, "backgroundColor": [0.75, 0.89, 0.96, 1] } ] })");
    return *o.GetComponent<Camera>();
  }
  // A wide lit ground on the ground layer, top at y = 0, under a sun and a sky/ground ambient.
  void Ground(const glm::vec4& color = {0.7f, 0.9f, 0.55f, 1.0f}) {
    GameObject& sun = world().scene().CreateObject("Sun");
    sun.AddComponent<Light>().intensity = 0.85f;
    sun.transform().SetEulerAngles({50, -30, 0});
    RenderSettings::ambientLight = {0.44f, 0.46f, 0.5f, 1};
    RenderSettings::ambientGroundLight = {0.3f, 0.28f, 0.25f, 1};
    // The collider matters as much as the mesh: shadows look for colliders on their layers, and
    // this one is on layer 8.
    GameObject& g = world().Spawn(R"({ "name": "Ground", "layer": 8, "transform": { "position": [0, -0.5, 0], "scale": [30, 1, 30] },
        "components": [ { "type": "BoxCollider" }, { "type": "MeshRenderer", "mesh": "Box" } ] })");
    g.GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(color));
  }
  // Returns the component so that a test can still change it, its layers for instance, before the
  // frame is drawn. restHeight is the object's height above the ground when it is standing; with 0
  // its whole height counts as lift.
  BlobShadow& ShadowAt(const glm::vec3& at, float restHeight) {
    GameObject& o = world().scene().CreateObject("Shadowed");
    o.transform().SetPosition(at);
    auto& s = o.AddComponent<BlobShadow>();
    s.size = {1.0f, 1.0f};
    s.softness = 0.6f;
    s.strength = 0.5f;
    s.restHeight = restHeight;
    s.fadeHeight = 5.0f;
    return s;
  }
  // The point must be in view; its screen position is cut down to whole pixels. The parameter
  // hides the fixture's world() in here.
  std::array<int, 4> At(const glm::vec3& world) const {
    const glm::vec3 s = Camera::main()->WorldToScreenPoint(world);
    return Pixel(int(s.x), int(s.y));
  }
  // How far the shadow reaches along the ground's x axis through `centre`, in pixels darker than
  // the open ground by more than a few levels.
  int DarkWidth(const glm::vec3& centre, int open) const {
    // Counts samples 2 cm apart over 3 m, about 150 at most, and neighbours may fall on the same
    // pixel. Two results compare fairly only for centres equally far from the camera. The margin
    // of 9 amounts to 3 levels a channel.
    int n = 0;
    for (float x = -1.5f; x <= 1.5f; x += 0.02f)
      if (Brightness(At(centre + glm::vec3(x, 0, 0))) < open - 9) ++n;
    return n;
  }
};

TEST_F(LookPixels, ASunlitPaleSurfaceKeepsItsShadingAndNeverReachesWhite) {
  LookDown();
  GameObject& sun = world().scene().CreateObject("Sun");
  sun.AddComponent<Light>().intensity = 2.0f;
  sun.transform().SetEulerAngles({90, 0, 0});  // straight down
  // Full ambient plus a sun of 2 puts about three times full light on the ball's top, which would
  // clip to 255 without the roll-off.
  RenderSettings::ambientLight = {1, 1, 1, 1};
  GameObject& ball = world().scene().CreateObject("Ball");
  ball.transform().SetLocalScale(glm::vec3(3.0f));
  auto& r = ball.AddComponent<MeshRenderer>();
  r.mesh = PrimitiveMesh::Sphere;
  r.SetSharedMaterial(Material::Create({0.95f, 0.97f, 0.9f, 1}));
  RenderFrame();
  int brightest = 0;
  for (int y = 0; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2) {
      const auto p = Pixel(x, y);
      brightest = std::max({brightest, p[0], p[1], p[2]});
    }
  EXPECT_LT(brightest, 255) << "three times the light a surface can show still rolls off below white";
  // The ball's radius is 1.5: the first point is its top, the second lies about 1.46 from the
  // centre, just inside the rim.
  EXPECT_GT(brightest, 235) << "and it is still bright";
  // The top of the ball faces the sun, its rim does not: the shading survives the roll-off.
  EXPECT_GT(Brightness(At({0, 1.5f, 0})), Brightness(At({1.45f, 0.2f, 0})) + 15);
}

TEST_F(LookPixels, TheGroundUnderAStandingObjectIsDarkerThanAMetreBeside) {
  LookDown();
  Ground();
  ShadowAt({0, 0.95f, 0}, 0.95f);  // hips of someone standing at the origin
  RenderFrame();
  const int under = Brightness(At({0, 0, 0})), beside = Brightness(At({1.2f, 0, 0}));
  EXPECT_LT(under, beside - 60) << under << " vs " << beside;
  EXPECT_EQ(render().renderer().stats().shadows, 1);
}

TEST_F(LookPixels, AHigherObjectCastsASmallerFainterShadow) {
  LookDown();
  Ground();
  // The two stand at equal distances left and right of the camera's axis, so the ground under them
  // is seen at the same scale and their widths can be compared.
  BlobShadow& low = ShadowAt({-1.6f, 1.0f, 0}, 0.0f);
  BlobShadow& high = ShadowAt({1.6f, 3.0f, 0}, 0.0f);
  RenderFrame();
  // Open ground, 2.5 m behind the line of the shadows and so clear of both.
  const int open = Brightness(At({0, 0, 2.5f}));
  const int lowCentre = Brightness(At({-1.6f, 0, 0})), highCentre = Brightness(At({1.6f, 0, 0}));
  EXPECT_LT(lowCentre, highCentre - 15) << "the shadow at 3 m is fainter than at 1 m";
  EXPECT_LT(highCentre, open - 9) << "but still there";
  EXPECT_GT(DarkWidth({-1.6f, 0, 0}, open), DarkWidth({1.6f, 0, 0}, open) + 5) << "and smaller";
  EXPECT_LT(ShapeAtHeight(high, 3.0f).size.x, ShapeAtHeight(low, 1.0f).size.x);
  EXPECT_EQ(ShapeAtHeight(low, 10.0f).alpha, 0.0f) << "gone past the fade height";
}

TEST_F(LookPixels, AShadowFallsOnlyOnItsLayersAndNothingElse) {
  LookDown();
  Ground();
  // The ground is on layer 8, so a shadow limited to layer 4 finds nothing to fall on.
  ShadowAt({0, 1.0f, 0}, 1.0f).layers = {4};  // water only: there is none below
  world().scene().CreateObject("Nowhere").transform().SetPosition({0, 1, 0});
  RenderFrame();
  EXPECT_EQ(render().renderer().stats().shadows, 0);
}

TEST_F(LookPixels, ASwimmerBelowTheSurfaceCastsNothingOnTheBottomButOneAboveItDoes) {
  LookDown();
  Ground();
  // The water fills y = 0 to 1 and is a trigger without a mesh, so it can affect the count only
  // through its collider.
  world().Spawn(R"({ "name": "Water", "layer": 4, "transform": { "position": [0, 0.5, 0], "scale": [6, 1, 6] },
      "components": [ { "type": "BoxCollider", "isTrigger": true } ] })");
  // Both shadows accept ground and water. The first starts inside the water and must not reach
  // through to the ground, the second starts 0.4 m above the surface and lands on it, so one is
  // drawn.
  ShadowAt({-1, 0.6f, 0}, 0.0f).layers = {8, 4};  // under the surface (y = 1)
  ShadowAt({1, 1.4f, 0}, 0.0f).layers = {8, 4};   // above it
  RenderFrame();
  EXPECT_EQ(render().renderer().stats().shadows, 1);
}

TEST_F(LookPixels, MultisampledEdgesHaveInBetweenColoursAndSingleSampledOnesDoNot) {
  world().Spawn(R"({ "name": "Cam", "tag": "MainCamera",
      "components": [ { "type": "Camera", "fieldOfView": 60, "backgroundColor": [0, 0, 0, 1] } ] })");
  GameObject& o = world().scene().CreateObject("Slab");
  o.transform().SetPosition({0, 0, 5});
  o.transform().SetEulerAngles({0, 0, 17});  // edges at a slant: stairs without multisampling
  o.transform().SetLocalScale({2, 2, 0.1f});
  auto& r = o.AddComponent<MeshRenderer>();
  r.SetSharedMaterial(Material::Create({1, 1, 1, 1}, MaterialShader::Unlit));
  RenderSettings::multisampleCount = 4;  // asked for: a software rasteriser's default is none
  // Red alone is enough, as the slab is white on black. It reads the last frame, so each call must
  // come before the next RenderFrame().
  auto inBetween = [&] {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const int v = Pixel(x, y)[0];
        if (v > 30 && v < 225) ++n;
      }
    return n;
  };
  RenderFrame();
  ASSERT_GE(render().samples(), 2) << "this context gives no multisampling";
  const int smooth = inBetween();
  // The new count takes effect with the next frame, so samples() is checked after drawing.
  RenderSettings::multisampleCount = 1;
  RenderFrame();
  EXPECT_EQ(render().samples(), 1);
  const int stairs = inBetween();
  EXPECT_GT(smooth, 100) << "the silhouette is blended";
  EXPECT_EQ(stairs, 0) << "without multisampling every pixel is in or out";
}

TEST_F(LookPixels, TheSkyDeepensFromTheHorizonUpwards) {
  // A pitch of -20 tilts the camera up, which puts the horizon below the middle of the picture.
  GameObject& o = world().Spawn(R"({ "name": "Cam", "tag": "MainCamera", "transform": { "rotation": [-20, 0, 0] },
      "components": [ { "type": "Camera", "fieldOfView": 60, "backgroundColor": [0.75, 0.89, 0.96, 1], "skyGradient": 0.6 } ] })");
  (void)o;
  RenderFrame();
  const auto top = Pixel(kWidth / 2, kHeight - 2);
  // The camera is at the origin, so a far point at y = 0 is level with it and projects onto the
  // horizon; the sample is taken 2 pixels above.
  const auto horizon = Camera::main()->WorldToScreenPoint({0, 0, 100});
  const auto low = Pixel(kWidth / 2, int(horizon.y) + 2);
  EXPECT_LT(top[0], low[0] - 20) << "deeper overhead";
  EXPECT_GE(top[2], top[0]) << "keeping the hue";
  EXPECT_TRUE(testing_support::PixelNear(low, 0.75f, 0.89f, 0.96f)) << "the background's colour at the horizon";
}

// White and unlit, so a particle's pixel shows the palette's colour unchanged. The caller sets the
// renderer's options on the returned system before drawing.
ParticleSystem& OneParticle(testing_support::TestWorld& world, const glm::vec3& at) {
  ParticleSystem& ps = testing_support::StillParticles(world, at, 1);
  ps.material = AssetRef<Material>("", Material::Create({1, 1, 1, 1}, MaterialShader::Unlit));
  return ps;
}

TEST_F(LookPixels, AnOverlayEffectShowsOverTheUiAndTakesItsColourFromThePalette) {
  world().Spawn(R"({ "name": "Cam", "tag": "MainCamera",
      "components": [ { "type": "Camera", "fieldOfView": 60, "backgroundColor": [0, 0, 0, 1] } ] })");
  // A dimmer over the whole screen, as the finish screen has.
  world().Spawn(R"({ "name": "Ui", "components": [ { "type": "Canvas" }, { "type": "RectTransform" } ],
      "children": [ { "name": "Dimmer", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        { "type": "Image", "color": [0, 0, 0.5, 1] } ] } ] })");
  // The pair differ only in side, overlay flag and palette, so the flag accounts for one being
  // hidden and the other not.
  ParticleSystem& behind = OneParticle(world(), {-1.2f, 0, 6});
  ParticleSystem& over = OneParticle(world(), {1.2f, 0, 6});
  over.renderer.overlay = true;
  over.renderer.colors = {{1, 0, 0, 1}};
  RenderFrame();
  // Shows that the hidden particle exists; otherwise the dimmer's colour at its place would prove
  // nothing.
  ASSERT_EQ(behind.particleCount(), 1);
  const glm::vec3 a = Camera::main()->WorldToScreenPoint({-1.2f, 0, 6}), b = Camera::main()->WorldToScreenPoint({1.2f, 0, 6});
  EXPECT_TRUE(testing_support::PixelNear(Pixel(int(a.x), int(a.y)), 0, 0, 0.5f)) << "the dimmer hides a scene effect";
  EXPECT_TRUE(testing_support::PixelNear(Pixel(int(b.x), int(b.y)), 1, 0, 0)) << "the overlay effect shows over it, red";
}

TEST_F(LookPixels, AHorizontalEffectLiesFlatAndAViewOneFacesTheCamera) {
  LookDown().backgroundColor = {0, 0, 0, 1};  // 45 degrees down: a flat square shows shorter than it is wide
  // Counts the bright pixels in the row and the column through the particle's centre, which works
  // because the background is black.
  auto extent = [&](bool flat) {
    ParticleSystem& ps = OneParticle(world(), {0, 0, 0});
    ps.renderer.alignment = flat ? ParticleAlignment::Horizontal : ParticleAlignment::View;
    RenderFrame();
    int wide = 0, tall = 0;
    const glm::vec3 c = Camera::main()->WorldToScreenPoint({0, 0, 0});
    for (int x = 0; x < kWidth; ++x) wide += Pixel(x, int(c.y))[0] > 128;
    for (int y = 0; y < kHeight; ++y) tall += Pixel(int(c.x), y)[0] > 128;
    // Switched off after measuring, or the first particle would still be drawn in the second
    // frame.
    ps.gameObject().SetActive(false);
    return std::pair{wide, tall};
  };
  const auto [viewWide, viewTall] = extent(false);
  const auto [flatWide, flatTall] = extent(true);
  EXPECT_NEAR(viewTall, viewWide, 3) << "a billboard is square on screen";
  // Seen from 45 degrees, a flat square keeps about 0.71 of its height, so the limit of 0.8 leaves
  // some room: a width of 40 allows less than 32, and about 28 is expected.
  EXPECT_LT(flatTall, flatWide * 8 / 10) << "a flat one is foreshortened";
}

}  // namespace
