// The water volume: its surface height, the splash where a collider enters, the IWaterable it
// tells, and the buoyancy of floating props.
#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/template_key.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/core/gameplay_settings.h"
#include "game/effects/particles_pool_system.h"
#include "game/water/iwaterable.h"
#include "game/water/prop.h"
#include "game/water/water_trigger.h"
#include "support/test_game_context.h"
#include "support/test_world.h"

using testing_support::TestWorld;

// Counts the water entries it is told about.
class WaterProbe : public engine::Component, public IWaterable {
 public:
  // Adds up over the probe's life, so a repeated entry shows as 2, while the three values below
  // hold only the latest entry.
  int calls = 0;
  float level = 0.0f, strength = 0.0f, damp = 0.0f;
  // The arguments are stored untouched, which lets a test compare what the water volume passed on
  // with the numbers it expects.
  void OnWaterEnter(float waterTopLevel, float buoyancyStrength, float bobbingDamp) override {
    ++calls;
    level = waterTopLevel;
    strength = buoyancyStrength;
    damp = bobbingDamp;
  }
  template <class Table>
  static void Fields(Table&) {}
};
// Registration lets the JSON in this file create the probe by its type name, as the lookup cases
// do.
BEDLAM_REGISTER_COMPONENT(WaterProbe);

namespace {

// Surface at y = 0.5: a 4 x 2 x 4 trigger centred at (0, -0.5, 0).
const char* kWater = R"({ "name": "Water", "layer": 4, "transform": { "position": [0, -0.5, 0] },
    "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4] }, { "type": "WaterTrigger" } ] })";

// Checks the surface height through two volumes, an unload and a fresh scene. The height is read
// through a static call, so a value left over from an earlier scene would show here.
TEST(WaterTriggerTest, TheSurfaceIsTheTopOfTheVolumesColliderAndTheLastVolumeMadeSetsItForItsSceneOnly) {
  TestWorld world;
  // Held by pointer so that the test can end this context halfway and start another on the same
  // world.
  auto game = std::make_unique<testing_support::TestGameContext>(world);
  world.Spawn(kWater);
  EXPECT_FLOAT_EQ(WaterTrigger::waterTopLevel(), 0.5f);
  // The scale counts towards the height: 1 x 2 gives a box 2 high, so its top is at -3 + 1 = -2.
  // Ignoring the scale would give -2.5.
  world.Spawn(R"({ "name": "Pond", "layer": 4, "transform": { "position": [20, -3, 0], "scale": [1, 2, 1] },
      "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [4, 1, 4] }, { "type": "WaterTrigger" } ] })");
  EXPECT_FLOAT_EQ(WaterTrigger::waterTopLevel(), -2.0f);
  // The scene is unloaded with its context; the next scene's has no water yet.
  game.reset();
  world.scene().DestroyNonPersistent();
  // Zero is what the surface reads as when there is no water, not the pond's -2.
  EXPECT_FLOAT_EQ(WaterTrigger::waterTopLevel(), 0.0f);
  testing_support::TestGameContext next(world);
  EXPECT_FLOAT_EQ(WaterTrigger::waterTopLevel(), 0.0f);
  world.Spawn(kWater);
  EXPECT_FLOAT_EQ(WaterTrigger::waterTopLevel(), 0.5f);
}

struct FindCase {
  const char* name;
  const char* faller;  // a body with a collider, overlapping the water when made
  // Exact, not a minimum: 1 also rules out a second call while the collider stays in the water.
  int expectedCalls;
};

class WaterableLookupTest : public ::testing::TestWithParam<FindCase> {};

// Each faller spawns at the origin, its box reaching from -0.25 to 0.25, so it is under the
// surface at 0.5 from the start. With gravity off it stays there.
TEST_P(WaterableLookupTest, TheWaterableIsFoundOnTheCollidersObjectOrItsParentOnly) {
  TestWorld world;
  testing_support::TestGameContext game(world);
  world.Spawn(kWater);
  engine::GameObject& faller = world.Spawn(GetParam().faller);
  world.FixedSteps(2);
  std::vector<WaterProbe*> probes;
  faller.GetComponentsInChildren(probes);
  // Guards the indexing below: a faller without its probe stops the test here.
  ASSERT_EQ(probes.size(), 1u);
  EXPECT_EQ(probes[0]->calls, GetParam().expectedCalls);
  // An uncalled probe still holds its initial zeros, so the values are compared only where a call
  // is expected.
  if (GetParam().expectedCalls > 0) {
    EXPECT_FLOAT_EQ(probes[0]->level, 0.5f);
    // The water JSON sets neither strength nor damping, so this and the next line pin the
    // trigger's defaults.
    EXPECT_FLOAT_EQ(probes[0]->strength, 1.0f);
    EXPECT_FLOAT_EQ(probes[0]->damp, 0.5f);
  }
}

// The cases put 0, 1 and 2 levels between the collider and the probe. In all three the probe
// shares its object with the Rigidbody, so the last case also shows that the search starts from
// the collider and does not go to the body.
INSTANTIATE_TEST_SUITE_P(
    Levels, WaterableLookupTest,
    ::testing::Values(
        FindCase{"OwnObject", R"({ "name": "Box", "components": [ { "type": "Rigidbody", "useGravity": false },
            { "type": "BoxCollider", "size": [0.5, 0.5, 0.5] }, { "type": "WaterProbe" } ] })", 1},
        FindCase{"Parent", R"({ "name": "Box", "components": [ { "type": "Rigidbody", "useGravity": false }, { "type": "WaterProbe" } ],
            "children": [ { "name": "Shape", "components": [ { "type": "BoxCollider", "size": [0.5, 0.5, 0.5] } ] } ] })", 1},
        FindCase{"Grandparent", R"({ "name": "Box", "components": [ { "type": "Rigidbody", "useGravity": false }, { "type": "WaterProbe" } ],
            "children": [ { "name": "Middle", "children": [
              { "name": "Shape", "components": [ { "type": "BoxCollider", "size": [0.5, 0.5, 0.5] } ] } ] } ] })", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// One body with two colliders tells a splash per collider from a splash per body: the second would
// leave one instance, not two.
TEST(WaterTriggerTest, EveryEnteringColliderMakesOneSplashOnTheSurfaceAboveItsNearestPoint) {
  TestWorld world;
  testing_support::TestGameContext game(world);
  auto settings = std::make_shared<GameplaySettings>();
  game.settings = settings;
  const char* kSplash = R"({ "name": "Splash", "components": [ { "type": "ParticleSystem",
      "main": { "duration": 0.5, "loop": false, "startLifetime": 0.5, "startSpeed": 1, "playOnAwake": true },
      "emission": { "rateOverTime": 0, "bursts": [ { "time": 0, "count": 5 } ] } } ] })";
  settings->waterSplashFX = engine::AssetRef<engine::Template>("effects/test_splash.json",
                                                               world.MakeTemplate(kSplash, "effects/test_splash.json"));
  // The pool exists before the raft enters, since the splashes are looked up in it under the key
  // of the settings' template.
  world.scene().CreateObject("Pool").AddComponent<ParticlesPoolSystem>();
  world.Spawn(kWater);
  // One body, two colliders: its left and right halves, both under the surface, off the centre.
  world.Spawn(R"({ "name": "Raft", "transform": { "position": [1, 0, 0.5] },
      "components": [ { "type": "Rigidbody", "useGravity": false } ],
      "children": [ { "name": "Left", "transform": { "position": [-0.3, 0, 0] }, "components": [ { "type": "BoxCollider", "size": [0.2, 0.2, 0.2] } ] },
                    { "name": "Right", "transform": { "position": [0.3, 0, 0] }, "components": [ { "type": "BoxCollider", "size": [0.2, 0.2, 0.2] } ] } ] })");
  world.FixedSteps(1);
  std::vector<glm::vec3> shown;
  // The pool may also hold empty or inactive entries, so only active instances count as splashes
  // shown.
  for (auto& instance : ParticlesPoolSystem::Instance->poolDictionary[engine::TemplateKey(settings->waterSplashFX)])
    if (instance && instance->gameObject().activeSelf()) shown.push_back(instance->transform().position());
  ASSERT_EQ(shown.size(), 2u);
  // Pool order says nothing about which collider an instance belongs to. Sorting by x puts the
  // left box's splash first.
  std::sort(shown.begin(), shown.end(), [](auto& a, auto& b) { return a.x < b.x; });
  // The nearest points to the volume's centre (0, -0.5, 0) of boxes at x 0.7 and 1.3, z 0.5.
  EXPECT_NEAR(shown[0].x, 0.6f, 1e-3f);
  // The right box is 0.2 wide around x 1.3, so its side facing the volume's centre is at 1.3 - 0.1
  // = 1.2.
  EXPECT_NEAR(shown[1].x, 1.2f, 1e-3f);
  for (const auto& p : shown) {
    // The nearest point itself lies at y -0.1, the underside of the box. Only its x and z are kept
    // and the height is replaced by the surface's.
    EXPECT_FLOAT_EQ(p.y, 0.5f) << "on the surface";
    EXPECT_NEAR(p.z, 0.4f, 1e-3f);
  }
  world.FixedSteps(5);
  int active = 0;
  for (auto& instance : ParticlesPoolSystem::Instance->poolDictionary[engine::TemplateKey(settings->waterSplashFX)])
    active += instance && instance->gameObject().activeSelf();
  EXPECT_EQ(active, 2) << "staying in the water splashes no more";
}

// A prop of the given mass, its four points at the corners of a square at its centre's height.
std::string PropJson(float mass, float y, bool gravity) {
  // The doubled braces are literal JSON braces to fmt. The values fill the gaps in the order y,
  // mass, gravity, which differs from the parameter order.
  return fmt::format(R"({{ "name": "Prop", "transform": {{ "position": [0, {}, 0] }},
      "components": [ {{ "type": "Rigidbody", "mass": {}, "useGravity": {} }}, {{ "type": "BoxCollider", "size": [0.6, 0.6, 0.6] }},
                      {{ "type": "Prop", "buoyancyPoints": [ "#P1", "#P2", "#P3", "#P4" ] }} ],
      "children": [ {{ "name": "P1", "transform": {{ "position": [0.25, 0, 0.25] }} }},
                    {{ "name": "P2", "transform": {{ "position": [-0.25, 0, 0.25] }} }},
                    {{ "name": "P3", "transform": {{ "position": [0.25, 0, -0.25] }} }},
                    {{ "name": "P4", "transform": {{ "position": [-0.25, 0, -0.25] }} }} ] }})",
                     y, mass, gravity ? "true" : "false");
}

// The lift of one fixed step, as force: mass times the change of vertical velocity over the step.
float LiftOfOneStep(TestWorld& world, Prop& prop) {
  // Read before the step, because the lift is worked out from the difference. Each call moves the
  // world on by one step, and for a body with gravity on the result would include its weight.
  const float before = prop._rigidbody->velocity().y;
  world.FixedSteps(1);
  return prop._rigidbody->mass() * (prop._rigidbody->velocity().y - before) / engine::Time::fixedDeltaTime();
}

class BuoyancyMassTest : public ::testing::TestWithParam<float> {};

TEST_P(BuoyancyMassTest, AtRestOnTheSurfaceTheLiftsAddUpToTheStoredGravityWhateverTheMass) {
  TestWorld world;
  // Gravity off for the body, so the step's change of speed is the lift alone.
  Prop& prop = *world.Spawn(PropJson(GetParam(), 0.0f, false)).GetComponent<Prop>();
  // The prop keeps the gravity vector even though its body has gravity switched off, and the
  // expected lift is built on it.
  EXPECT_FLOAT_EQ(prop.physicsGravity.y, -9.81f);
  EXPECT_NEAR(LiftOfOneStep(world, prop), 0.0f, 1e-4f) << "dry props get no lift";
  // Called directly, without a water volume, to put the surface at 0, exactly at the height of the
  // four points.
  prop.OnWaterEnter(0.0f, 1.0f, 0.5f);
  EXPECT_FLOAT_EQ(prop._rigidbody->angularDrag(), 0.5f);
  // The total is 9.81 for every mass, about 2.45 from each of four equal points. A lift scaled by
  // mass would give 4.905 at 0.5 kg and 39.24 at 4 kg.
  EXPECT_NEAR(LiftOfOneStep(world, prop), 9.81f, 0.02f);
  // Unequal lifts at the corners would turn the body, so a spin near zero shows that they balance.
  EXPECT_NEAR(glm::length(prop._rigidbody->angularVelocity()), 0.0f, 1e-4f) << "spread evenly over the points";
}

INSTANTIATE_TEST_SUITE_P(Masses, BuoyancyMassTest, ::testing::Values(0.5f, 1.0f, 4.0f));

TEST(BuoyancyTest, APointOneUnitAboveTheSurfaceLiftsNothingAndOneAHairBelowAlmostNothing) {
  TestWorld world;
  Prop& prop = *world.Spawn(PropJson(1.0f, 1.0f, false)).GetComponent<Prop>();
  prop.OnWaterEnter(0.0f, 1.0f, 0.5f);
  // No lift and no gravity also means that the prop has not moved before it is placed again below.
  EXPECT_FLOAT_EQ(LiftOfOneStep(world, prop), 0.0f);
  prop.transform().SetPosition({0, 0.99f, 0});
  const float lift = LiftOfOneStep(world, prop);
  EXPECT_GT(lift, 0.0f);
  // A lift falling evenly from 9.81 at the surface to 0 one unit above it gives 9.81 x 0.01, about
  // 0.098, at height 0.99.
  EXPECT_LT(lift, 0.15f);
}

// Runs the whole path: the prop starts above the water, falls in under gravity, and the trigger
// tells it of the entry.
TEST(BuoyancyTest, APropDroppedInTheWaterFloatsAndComesToRestWithItsPointsAtTheDepthItsMassAsksFor) {
  TestWorld world;
  testing_support::TestGameContext game(world);
  world.Spawn(kWater);
  // 1.2 kg: the points settle 0.2 below the surface, where the lifts add up to its weight.
  Prop& prop = *world.Spawn(PropJson(1.2f, 2.0f, true)).GetComponent<Prop>();
  // Long enough for the fall from y 2 and for the bobbing after it to die down.
  world.Seconds(8.0);
  EXPECT_TRUE(prop.inWater);
  // At 0.2 deep the lift is 9.81 x 1.2, about 11.77, which equals the weight of 1.2 kg.
  EXPECT_NEAR(prop.transform().position().y, 0.5f - 0.2f, 0.03f);
  // The height alone could match while the prop bobs through it, so its speed has to be near zero
  // as well.
  EXPECT_LT(std::abs(prop._rigidbody->velocity().y), 0.05f);
}

}  // namespace
