// Real frames drawn offscreen: what the camera shows where, fog, culling, shared materials.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/content/content_error.h"
#include "engine/core/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "offscreen.h"

using namespace engine;
using testing_support::OffscreenTest;
using testing_support::PixelNear;
using testing_support::TempDir;

namespace {

// Draws small scenes through the real renderer into the offscreen framebuffer and checks
// placement, culling, fog, materials, lighting, particles, screenshots and GPU rebuilds by the
// colours of single pixels. A test spawns this camera, places objects with the ScenePixels
// helpers, calls RenderFrame and only then samples, because Pixel reads what was last drawn. Most
// objects are unlit, so a sampled pixel shows the material's colour directly. Pixel y counts
// upwards from the bottom row, and the sample points assume the camera at the origin with a
// vertical field of view of 60 degrees. Fog and ambient light are static settings outside the
// scene, set before the frame that needs them.
const char* kCamera = R"({ "name": "Cam", "tag": "MainCamera",
    "components": [ { "type": "Camera", "fieldOfView": 60, "backgroundColor": [0, 0, 0, 1] } ] })";

class ScenePixels : public OffscreenTest {
 protected:
  Camera& MakeCamera() { return *world().Spawn(kCamera).GetComponent<Camera>(); }
  // Returns the renderer so that a caller can go on to scale or turn the object before the frame
  // is drawn. The material is shared, not copied, so one pointer passed to two meshes links their
  // colours.
  MeshRenderer& MakeMesh(PrimitiveMesh mesh, const glm::vec3& at, std::shared_ptr<Material> material,
                         const glm::vec3& euler = glm::vec3(0.0f)) {
    GameObject& o = world().scene().CreateObject("Mesh");
    o.transform().SetPosition(at);
    o.transform().SetEulerAngles(euler);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.SetSharedMaterial(std::move(material));
    return r;
  }
  static std::shared_ptr<Material> Unlit(const glm::vec4& c) { return Material::Create(c, MaterialShader::Unlit); }
  int cx() const { return kWidth / 2; }
  int cy() const { return kHeight / 2; }
};

TEST_F(ScenePixels, RedBoxAtScreenCentreIsRedThereAndNowhereNearTheEdges) {
  MakeCamera();
  // The near face is 4.5 units away, where one unit covers about 160 / (4.5 * tan 30) = 62 pixels.
  // The box therefore reaches about 31 pixels from the centre, far from both sampled corners.
  MakeMesh(PrimitiveMesh::Box, {0, 0, 5}, Unlit({1, 0, 0, 1}));
  RenderFrame();
  EXPECT_TRUE(PixelNear(Pixel(cx(), cy()), 1, 0, 0));
  EXPECT_TRUE(PixelNear(Pixel(2, 2), 0, 0, 0));
  EXPECT_TRUE(PixelNear(Pixel(kWidth - 3, kHeight - 3), 0, 0, 0));
}

// An object to the camera's right shows on the right of the picture, above it in the upper half,
// whichever way the camera faces.
struct SideCase {
  const char* name;
  glm::vec3 cameraEuler;
  glm::vec3 objectOffset;  // in the camera's own axes: x right, y up, z forward
  int expectX;             // -1 left half, 1 right half, 0 centre
  int expectY;             // -1 lower half, 1 upper half, 0 centre
};

class SidePixels : public ScenePixels, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SidePixels, ObjectsAppearOnTheSideTheyAreOn) {
  const SideCase& c = GetParam();
  Camera& cam = MakeCamera();
  cam.transform().SetEulerAngles(c.cameraEuler);
  const Transform& t = cam.transform();
  // Building the position from the camera's axes puts the box at the same place in the picture for
  // any rotation. With euler {0, 90, 0}, right is world -z and forward is world +x, so the offset
  // {0.9, 0, 5} becomes {5, 0, -0.9}. No camera position is added, since the camera stays at the
  // origin.
  const glm::vec3 world = t.right() * c.objectOffset.x + t.up() * c.objectOffset.y + t.forward() * c.objectOffset.z;
  MeshRenderer& box = MakeMesh(PrimitiveMesh::Box, world, Unlit({0, 1, 0, 1}));
  box.transform().SetLocalScale(glm::vec3(0.6f));
  RenderFrame();
  // At 5 units one unit covers about 55 pixels, so an offset of 0.9 lands about 50 pixels from the
  // centre. The samples at x = 45 or 135 and y = 110 or 210 fall inside the scaled box.
  const int x = c.expectX == 0 ? cx() : (c.expectX < 0 ? kWidth / 4 : 3 * kWidth / 4);
  const int y = c.expectY == 0 ? cy() : (c.expectY < 0 ? kHeight / 2 - 50 : kHeight / 2 + 50);
  // Index i mirrors to size - 1 - i, so x = 135 becomes 44 and y = 210 becomes 109. On an axis
  // where a case expects the centre the mirrored point would hit the box too, hence the conditions
  // below.
  const int mirrorX = kWidth - 1 - x, mirrorY = kHeight - 1 - y;
  EXPECT_TRUE(PixelNear(Pixel(x, y), 0, 1, 0)) << c.name;
  if (c.expectX != 0) {
    EXPECT_TRUE(PixelNear(Pixel(mirrorX, y), 0, 0, 0)) << c.name << ": mirrored left-right";
  }
  if (c.expectY != 0) {
    EXPECT_TRUE(PixelNear(Pixel(x, mirrorY), 0, 0, 0)) << c.name << ": mirrored up-down";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SidePixels,
    ::testing::Values(SideCase{"facing +z, object right", {0, 0, 0}, {0.9f, 0, 5}, 1, 0},
                      SideCase{"facing +z, object left", {0, 0, 0}, {-0.9f, 0, 5}, -1, 0},
                      SideCase{"facing +z, object up", {0, 0, 0}, {0, 0.9f, 5}, 0, 1},
                      SideCase{"turned to +x, object right", {0, 90, 0}, {0.9f, 0, 5}, 1, 0},
                      SideCase{"turned back to -z, object right", {0, 180, 0}, {0.9f, 0, 5}, 1, 0},
                      SideCase{"looking down 30 degrees, object up", {30, 0, 0}, {0, 0.9f, 5}, 0, 1}));

TEST_F(ScenePixels, WorldXIsOnTheRightForACameraFacingPlusZ) {
  // The same fact as above, stated in world axes: +x is right, +y is up.
  MakeCamera();
  MakeMesh(PrimitiveMesh::Sphere, {1.2f, 0, 5}, Unlit({1, 0, 0, 1}))
      .transform().SetLocalScale(glm::vec3(0.8f));
  MakeMesh(PrimitiveMesh::Sphere, {0, 1.2f, 5}, Unlit({0, 0, 1, 1}))
      .transform().SetLocalScale(glm::vec3(0.8f));
  RenderFrame();
  // The projected point is used as a pixel index, so this also ties WorldToScreenPoint to what was
  // drawn. An offset of 1.2 at depth 5 is about 66 pixels: well past the margin of 10 and still
  // inside the 90 pixels to the right edge.
  const glm::vec3 red = Camera::main()->WorldToScreenPoint({1.2f, 0, 5});
  const glm::vec3 blue = Camera::main()->WorldToScreenPoint({0, 1.2f, 5});
  EXPECT_GT(red.x, float(cx()) + 10);
  EXPECT_GT(blue.y, float(cy()) + 10);
  EXPECT_TRUE(PixelNear(Pixel(int(red.x), int(red.y)), 1, 0, 0));
  EXPECT_TRUE(PixelNear(Pixel(int(blue.x), int(blue.y)), 0, 0, 1));
}

TEST_F(ScenePixels, AOneSidedQuadShowsItsFrontAndHidesItsBack) {
  MakeCamera();
  // A quad faces -z: towards a camera that looks along +z.
  MeshRenderer& quad = MakeMesh(PrimitiveMesh::Quad, {0, 0, 3}, Unlit({1, 1, 0, 1}));
  RenderFrame();
  EXPECT_TRUE(PixelNear(Pixel(cx(), cy()), 1, 1, 0)) << "the front face was culled: winding is wrong";
  // Half a turn about y points the quad's normal along +z, away from the camera, so a culled back
  // face leaves the black background.
  quad.transform().SetEulerAngles({0, 180, 0});
  RenderFrame();
  EXPECT_TRUE(PixelNear(Pixel(cx(), cy()), 0, 0, 0)) << "the back face was drawn";
}

TEST_F(ScenePixels, AMirroredObjectStillShowsItsOutside) {
  MakeCamera();
  MeshRenderer& quad = MakeMesh(PrimitiveMesh::Quad, {0, 0, 3}, Unlit({1, 1, 0, 1}));
  // A negative scale on one axis reverses the winding seen on screen. Unless the renderer allows
  // for that, the front face is culled as a back face and the centre stays black.
  quad.transform().SetLocalScale({-1, 1, 1});
  RenderFrame();
  EXPECT_TRUE(PixelNear(Pixel(cx(), cy()), 1, 1, 0));
}

TEST_F(ScenePixels, BackgroundHasTheFogColourAndFarObjectsFadeIntoIt) {
  Camera& cam = MakeCamera();
  const glm::vec4 fog(0.30f, 0.60f, 0.90f, 1.0f);
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::Linear;
  RenderSettings::fogColor = fog;
  RenderSettings::fogStartDistance = 10;
  RenderSettings::fogEndDistance = 40;
  cam.backgroundColor = RenderSettings::fogColor;  // as the colour presets set both
  MakeMesh(PrimitiveMesh::Box, {-1.5f, 0, 6}, Unlit({1, 0, 0, 1}));  // before the fog starts
  // The scale of 6 keeps the box about 33 pixels wide at this distance, and 12 units to the right
  // put it about 66 pixels from the centre, inside the frame and away from the near box on the
  // left.
  MakeMesh(PrimitiveMesh::Box, {12, 0, 50}, Unlit({1, 0, 0, 1}))      // beyond its end
      .transform().SetLocalScale(glm::vec3(6.0f));
  RenderFrame();
  EXPECT_TRUE(PixelNear(Pixel(2, kHeight - 3), fog.r, fog.g, fog.b)) << "background";
  const glm::vec3 nearBox = Camera::main()->WorldToScreenPoint({-1.5f, 0, 6});
  const glm::vec3 farBox = Camera::main()->WorldToScreenPoint({12, 0, 50});
  EXPECT_TRUE(PixelNear(Pixel(int(nearBox.x), int(nearBox.y)), 1, 0, 0)) << "near box keeps its colour";
  EXPECT_TRUE(PixelNear(Pixel(int(farBox.x), int(farBox.y)), fog.r, fog.g, fog.b)) << "far box is lost in the fog";
}

TEST_F(ScenePixels, ExponentialFogHalfHidesAnObjectAtTheMatchingDistance) {
  Camera& cam = MakeCamera();
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::Exponential;
  RenderSettings::fogColor = {0, 0, 1, 1};
  // The object keeps exp(-density * distance) of its colour. ln 2 / 10 is about 0.0693, so at 10
  // units exp(-0.693) = 0.5, and red over blue fog becomes (0.5, 0, 0.5).
  RenderSettings::fogDensity = std::log(2.0f) / 10.0f;  // half at 10 units
  cam.backgroundColor = RenderSettings::fogColor;
  // A wide quad 10 units ahead: every pixel near the centre is about 10 away.
  MakeMesh(PrimitiveMesh::Quad, {0, 0, 10}, Unlit({1, 0, 0, 1})).transform().SetLocalScale(glm::vec3(0.5f));
  RenderFrame();
  EXPECT_NEAR(RenderSettings::FogFactor(10.0f), 0.5f, 1e-4f);
  EXPECT_TRUE(PixelNear(Pixel(cx(), cy()), 0.5f, 0, 0.5f, 8));
}

TEST_F(ScenePixels, RecolouringASharedMaterialRecoloursEveryObjectThatUsesIt) {
  // Two renderers name the same material file; a third has its own copy.
  TempDir dir;
  {
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before the scene refers to it.
    std::ofstream(dir.File("shared.json")) << R"({ "asset": "Material", "shader": "Unlit",
                                                  "properties": { "_Color": [1, 0, 0, 1] } })";
  }
  // The scene names the material by its bare file name, so the content root must point at the
  // temporary directory before Spawn runs.
  Content::SetRoot(dir.path());
  MakeCamera();
  world().Spawn(R"({ "name": "Row", "children": [
      { "name": "A", "transform": { "position": [-1.4, 0, 6] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "material": "shared.json" } ] },
      { "name": "B", "transform": { "position": [0, 0, 6] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "material": "shared.json" } ] },
      { "name": "C", "transform": { "position": [1.4, 0, 6] },
        "components": [ { "type": "MeshRenderer", "mesh": "Box", "material": "shared.json" } ] } ] })");
  std::vector<MeshRenderer*> renderers;
  world().scene().FindObjectsOfType(renderers);
  // The indices below stand for A, B and C in the order they were spawned.
  ASSERT_EQ(renderers.size(), 3u);
  // If A and B held separate materials, the recolouring below would prove nothing about sharing.
  ASSERT_EQ(renderers[0]->sharedMaterial(), renderers[1]->sharedMaterial());
  // The copy must be taken before the colour changes: C then keeps red, while a copy taken
  // afterwards would already be green.
  renderers[2]->InstanceMaterial();  // C stops sharing

  renderers[0]->sharedMaterial()->SetColor(PropertyId("_Color"), {0, 1, 0, 1});
  RenderFrame();
  auto at = [&](const glm::vec3& p) {
    const glm::vec3 s = Camera::main()->WorldToScreenPoint(p);
    return Pixel(int(s.x), int(s.y));
  };
  EXPECT_TRUE(PixelNear(at({-1.4f, 0, 6}), 0, 1, 0)) << "A";
  EXPECT_TRUE(PixelNear(at({0, 0, 6}), 0, 1, 0)) << "B";
  EXPECT_TRUE(PixelNear(at({1.4f, 0, 6}), 1, 0, 0)) << "C has its own material";
}

TEST_F(ScenePixels, TransparentWaterLetsWhatIsBehindItShowThrough) {
  MakeCamera();
  MakeMesh(PrimitiveMesh::Box, {0, 0, 8}, Unlit({1, 0, 0, 1}));
  auto water = Unlit({0, 0, 1, 0.5f});
  water->renderMode = RenderMode::Transparent;
  // At 4 units the scaled quad reaches about 138 pixels from the centre and fills the frame's
  // width, while the box behind it reaches only about 18. The centre thus mixes half blue with
  // half red, and 60 pixels higher the blue lies over black alone.
  MakeMesh(PrimitiveMesh::Quad, {0, 0, 4}, water).transform().SetLocalScale(glm::vec3(4.0f));
  RenderFrame();
  EXPECT_TRUE(PixelNear(Pixel(cx(), cy()), 0.5f, 0, 0.5f, 8));
  EXPECT_TRUE(PixelNear(Pixel(cx(), cy() + 60), 0, 0, 0.5f, 8)) << "water over the background only";
}

TEST_F(ScenePixels, LitFacesTowardsTheLightAreBrighterThanFacesAway) {
  Camera& cam = MakeCamera();
  cam.backgroundColor = {0, 0, 0, 1};
  GameObject& sun = world().scene().CreateObject("Sun");
  sun.AddComponent<Light>();
  sun.transform().SetEulerAngles({0, 90, 0});  // shining along +x: lights faces that look to -x
  RenderSettings::ambientLight = {0.1f, 0.1f, 0.1f, 1};
  MakeMesh(PrimitiveMesh::Sphere, {0, 0, 4}, Material::Create({1, 1, 1, 1}));
  RenderFrame();
  // The sphere's radius is about 35 pixels here, so both points lie on it, where the surface leans
  // towards the left or right. The right point gets only the ambient 0.1.
  const auto lit = Pixel(cx() - 25, cy()), dark = Pixel(cx() + 25, cy());
  EXPECT_GT(lit[0], dark[0] + 80) << "left side faces the light";
}

TEST_F(ScenePixels, ParticlesDrawAsBillboards) {
  MakeCamera();
  ParticleSystem& ps = testing_support::StillParticles(world(), {0, 0, 6}, 5);
  // One step is enough, because the burst is due at time 0. With no speed and no shape radius the
  // particles stay stacked on the emitter, which projects to the centre.
  RenderFrame();
  EXPECT_GT(ps.particleCount(), 0);
  EXPECT_GT(Pixel(cx(), cy())[0], 200) << "a white dot at the emitter";
}

TEST_F(ScenePixels, ScreenshotWritesTheLastFrameAsPng) {
  MakeCamera().backgroundColor = {0, 0, 1, 1};
  MakeMesh(PrimitiveMesh::Box, {0, 0, 5}, Unlit({1, 0, 0, 1}));
  RenderFrame();
  TempDir dir;
  std::string error;
  ASSERT_TRUE(render().WriteScreenshot(dir.File("shot.png"), error)) << error;
  // Reading the file back through the texture loader checks size, colours and alpha together. The
  // tolerance of 0.02 is about 5 of 255 levels.
  auto image = Texture::LoadFile(dir.File("shot.png"), error);
  ASSERT_TRUE(image) << error;
  ASSERT_EQ(image->width(), kWidth);
  ASSERT_EQ(image->height(), kHeight);
  const glm::vec4 centre = image->GetPixel(cx(), cy()), corner = image->GetPixel(1, kHeight - 2);
  EXPECT_NEAR(centre.r, 1.0f, 0.02f);
  EXPECT_NEAR(centre.b, 0.0f, 0.02f);
  EXPECT_NEAR(corner.b, 1.0f, 0.02f) << "the top row of the file is the top of the frame";
  EXPECT_NEAR(corner.a, 1.0f, 0.01f);
}

// A GL context lost and given back (a browser's WebGL) has none of the old GPU objects: the
// renderer is made again and every texture uploaded again under a new name, and the frame is
// the same as before.
TEST_F(ScenePixels, AfterTheGpuObjectsAreRebuiltTheFrameIsDrawnTheSame) {
  MakeCamera();
  auto texture = Texture::Solid(4, 4, {0, 0, 1, 1});
  // White times the blue texture gives blue, so a blue pixel proves that the texture was sampled
  // and not just the material's colour.
  auto material = Unlit({1, 1, 1, 1});
  material->SetTexture(Material::kMainTex, texture);
  MakeMesh(PrimitiveMesh::Box, {0, 0, 5}, material);
  RenderFrame();
  ASSERT_TRUE(PixelNear(Pixel(cx(), cy()), 0, 0, 1));
  // The id is read after the first frame, since it must be nonzero for the comparison after the
  // rebuild to mean anything.
  const unsigned before = texture->gpuId;
  ASSERT_NE(before, 0u);
  render().RebuildGpuObjects();
  RenderFrame();
  EXPECT_TRUE(PixelNear(Pixel(cx(), cy()), 0, 0, 1));
  EXPECT_TRUE(PixelNear(Pixel(2, 2), 0, 0, 0));
  EXPECT_NE(texture->gpuId, before);
  // The generation stored with the texture ties its id to one context; a stale value would mark
  // the id as belonging to the old one.
  EXPECT_EQ(texture->gpuContext, GpuContextGeneration());
}

}  // namespace
