// Particle effects over time: emission, lifetimes, play and stop, the stop action, forces.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/template_key.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Runs particle systems built from JSON through simulated time and compares particle counts,
// positions, sizes and play state with hand-worked values. The fixture's Spawn wraps module
// settings in a one-object template, and Seconds advances the world in 60 Hz frames. Tests that
// need particles fresh from their burst run a single fixed step instead. Tolerances leave room for
// time passing in steps.
constexpr float kFrame = 1.0f / 60.0f;

class ParticlesTest : public ::testing::Test {
 protected:
  // The fields text is pasted in after the "type" entry, so it must be comma-separated JSON
  // members without outer braces. The returned reference belongs to an object in the world, and
  // content that cannot be read throws ContentException.
  ParticleSystem& Spawn(const std::string& fields, bool active = true) {
    GameObject& o = world.Spawn(std::string(R"({ "name": "Fx", "active": )") + (active ? "true" : "false") +
                                R"(, "components": [ { "type": "ParticleSystem", )" + fields + " } ] }");
    return *o.GetComponent<ParticleSystem>();
  }
  void Seconds(double s) { world.Seconds(s, kFrame); }
  TestWorld world;
};

// The checks fall at 0.1, 0.25, 0.85 and 2.15 s. The burst at 0.2 s shows in the second, its
// particles are gone by 0.7 s, and the effect itself plays on until its duration of 2 s is over.
TEST_F(ParticlesTest, ABurstEmitsItsCountAtItsTimeAndTheParticlesDieAfterTheirLifetime) {
  ParticleSystem& ps = Spawn(R"("main": { "duration": 2, "loop": false, "startLifetime": 0.5, "startSpeed": 1 },
      "emission": { "rateOverTime": 0, "bursts": [ { "time": 0.2, "count": 12 } ] })");
  Seconds(0.1);
  EXPECT_EQ(ps.particleCount(), 0);
  Seconds(0.15);
  EXPECT_EQ(ps.particleCount(), 12);
  Seconds(0.6);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isPlaying()) << "the effect lasts its duration";
  Seconds(1.3);
  EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticlesTest, RateOverTimeEmitsThatManyASecondUpToMaxParticles) {
  ParticleSystem& ps = Spawn(R"("main": { "startLifetime": 10, "maxParticles": 1000 },
      "emission": { "rateOverTime": 30 })");
  Seconds(1.0);
  EXPECT_NEAR(ps.particleCount(), 30, 1);
  ParticleSystem& capped = Spawn(R"("main": { "startLifetime": 10, "maxParticles": 20 },
      "emission": { "rateOverTime": 100 })");
  // At 100 a second the cap of 20 is reached after about 0.2 s, and a lifetime of 10 s means no
  // particle dies to make room.
  Seconds(1.0);
  EXPECT_EQ(capped.particleCount(), 20);
}

TEST_F(ParticlesTest, StopEndsEmissionButLiveParticlesLiveOut) {
  ParticleSystem& ps = Spawn(R"("main": { "startLifetime": 1 }, "emission": { "rateOverTime": 50 })");
  Seconds(0.5);
  const int live = ps.particleCount();
  ASSERT_GT(live, 10);
  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  // Stopped and alive are separate states: isPlaying covers the effect, while IsAlive stays true
  // as long as particles remain.
  EXPECT_TRUE(ps.IsAlive());
  Seconds(0.2);
  EXPECT_GT(ps.particleCount(), 0);
  EXPECT_LE(ps.particleCount(), live);
  // By now 1.2 s have passed since Stop, longer than the 1 s lifetime, so even the youngest
  // particle is gone.
  Seconds(1.0);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticlesTest, PlayOnActivationAndTheDisableStopActionMakeAPoolableEffect) {
  ParticleSystem& ps = Spawn(R"("main": { "duration": 0.3, "loop": false, "startLifetime": 0.2,
                                          "playOnAwake": true, "stopAction": "Disable" },
      "emission": { "rateOverTime": 0, "bursts": [ { "time": 0, "count": 5 } ] })",
                             false);
  GameObject& object = ps.gameObject();
  EXPECT_FALSE(ps.isPlaying());
  object.SetActive(true);
  EXPECT_TRUE(ps.isPlaying());
  Seconds(0.1);
  EXPECT_EQ(ps.particleCount(), 5);
  // At 0.7 s both the 0.3 s duration and the 0.2 s lifetime of the last particles are over, so the
  // stop action has run.
  Seconds(0.6);
  EXPECT_FALSE(object.activeSelf()) << "the finished effect switched its object off";
  // Activation must start the effect again from time 0, otherwise the burst at 0 would not return
  // and the count below would stay at zero.
  object.SetActive(true);  // shown again, as a pool does
  EXPECT_TRUE(ps.isPlaying());
  Seconds(0.1);
  EXPECT_EQ(ps.particleCount(), 5);
}

TEST_F(ParticlesTest, WithoutPlayOnActivationNothingHappensUntilPlay) {
  ParticleSystem& ps = Spawn(R"("main": { "playOnAwake": false }, "emission": { "rateOverTime": 50 })");
  Seconds(0.5);
  EXPECT_EQ(ps.particleCount(), 0);
  ps.Play();
  Seconds(0.5);
  EXPECT_GT(ps.particleCount(), 10);
}

TEST_F(ParticlesTest, ALoopingEffectRepeatsItsBurstsAndNeverStopsOnItsOwn) {
  ParticleSystem& ps = Spawn(R"("main": { "duration": 0.5, "loop": true, "startLifetime": 0.1 },
      "emission": { "rateOverTime": 0, "bursts": [ { "time": 0, "count": 4 } ] })");
  int bursts = 0, before = 0;
  for (int i = 0; i < 150; ++i) {  // 2.5 s
    Seconds(kFrame);
    // A rise in the count marks a burst. This works because the 0.1 s lifetime empties the system
    // well before the next loop; 2.5 s of 0.5 s loops give five rises.
    if (ps.particleCount() > before) ++bursts;
    before = ps.particleCount();
  }
  EXPECT_EQ(bursts, 5);
  EXPECT_TRUE(ps.isPlaying());
}

TEST_F(ParticlesTest, GravityPullsParticlesDown) {
  ParticleSystem& ps = Spawn(R"("main": { "startSpeed": 0, "startLifetime": 5, "gravityModifier": 1 },
      "shape": { "radius": 0 }, "emission": { "rateOverTime": 0, "bursts": [ { "count": 1 } ] })");
  Seconds(1.0);
  ASSERT_EQ(ps.particleCount(), 1);
  // Starting at rest at the origin, a particle falls g·t²/2 = 4.905 m in one second.
  EXPECT_NEAR(ps.ParticleWorldPosition(ps.particles()[0]).y, -0.5f * 9.81f, 0.3f);
}

TEST_F(ParticlesTest, ASphereShapeStartsParticlesWithinItsRadiusFlyingOutwards) {
  ParticleSystem& ps = Spawn(R"("main": { "startSpeed": 2, "startLifetime": 5 },
      "shape": { "shapeType": "Sphere", "radius": 0.5 },
      "emission": { "rateOverTime": 0, "bursts": [ { "count": 200 } ] })");
  // The system is moved before its first step, so the burst is emitted around (3, 0, 0), the
  // centre the offsets below are measured from.
  ps.gameObject().transform().SetPosition({3, 0, 0});
  ps.Play();
  world.FixedSteps(1);  // the burst, and one step of flight
  ASSERT_EQ(ps.particleCount(), 200);
  for (int i = 0; i < ps.particleCount(); ++i) {
    const Particle& p = ps.particles()[i];
    const glm::vec3 offset = ps.ParticleWorldPosition(p) - glm::vec3(3, 0, 0);
    // The farthest start is 0.5 from the centre, and one fixed step at speed 2 adds 2 · 0.02 =
    // 0.04.
    EXPECT_LE(glm::length(offset), 0.5f + 2.0f * Time::fixedDeltaTime() + 1e-3f);
    // A positive dot product means the particle moves away from the centre.
    EXPECT_GT(glm::dot(offset, p.velocity), 0.0f);
  }
}

TEST_F(ParticlesTest, AConeShapeSendsParticlesAlongTheObjectsForwardWithinItsAngle) {
  ParticleSystem& ps = Spawn(R"("main": { "startSpeed": 1, "startLifetime": 5 },
      "shape": { "shapeType": "Cone", "radius": 0, "angle": 20 },
      "emission": { "rateOverTime": 0, "bursts": [ { "count": 200 } ] })");
  ps.gameObject().transform().SetEulerAngles({-90, 0, 0});  // forward is now +y
  ps.Play();
  world.FixedSteps(1);
  ASSERT_EQ(ps.particleCount(), 200);
  for (int i = 0; i < ps.particleCount(); ++i) {
    const glm::vec3 v = glm::normalize(ps.particles()[i].velocity);
    // With unit length, v.y is the cosine of the angle to +y, so staying within 20 degrees means
    // at least about 0.94.
    EXPECT_GE(v.y, std::cos(glm::radians(20.0f)) - 1e-4f);
  }
}

TEST_F(ParticlesTest, ForceFieldsActOnlyWhenExternalForcesAreOn) {
  ParticleSystem& ps = Spawn(R"("main": { "startSpeed": 0, "startLifetime": 5 }, "shape": { "radius": 0 },
      "emission": { "rateOverTime": 0, "bursts": [ { "count": 1 } ] })");
  GameObject& field = world.Spawn(R"({ "name": "Pull", "transform": { "position": [0, 0, 0] },
      "components": [ { "type": "ParticleSystemForceField", "endRange": 10, "direction": [4, 0, 0] } ] })");
  (void)field;
  Seconds(0.5);
  ASSERT_EQ(ps.particleCount(), 1);
  EXPECT_NEAR(ps.particles()[0].position.x, 0.0f, 1e-5f) << "forces are off";
  // The particle has rested at the origin with no speed so far, so the half second that follows
  // starts from zero.
  ps.externalForces.enabled = true;
  Seconds(0.5);
  // a = 4: x = a t^2 / 2 = 0.5 after 0.5 s.
  EXPECT_NEAR(ps.particles()[0].position.x, 0.5f, 0.05f);
}

TEST_F(ParticlesTest, AFieldsGravityPullsTowardsItsCentreWithinRange) {
  ParticleSystem& ps = Spawn(R"("main": { "startSpeed": 0, "startLifetime": 5 }, "shape": { "radius": 0 },
      "externalForces": { "enabled": true },
      "emission": { "rateOverTime": 0, "bursts": [ { "count": 1 } ] })");
  world.Spawn(R"({ "name": "Near", "transform": { "position": [0, 2, 0] },
      "components": [ { "type": "ParticleSystemForceField", "endRange": 5, "gravity": 3 } ] })");
  // The far field is 20 m away with a range of 5. Its pull is strong on purpose: at 100, a leak
  // through the range check would shift x by about 4.5 in 0.3 s, while the near field lifts y by
  // only about 0.135.
  world.Spawn(R"({ "name": "Far", "transform": { "position": [-20, 0, 0] },
      "components": [ { "type": "ParticleSystemForceField", "endRange": 5, "gravity": 100 } ] })");
  Seconds(0.3);
  const glm::vec3 p = ps.particles()[0].position;
  EXPECT_GT(p.y, 0.05f);
  EXPECT_NEAR(p.x, 0.0f, 1e-4f) << "the far field is out of range";
}

TEST_F(ParticlesTest, ColourAndSizeFollowTheLifetimeModule) {
  ParticleSystem& ps = Spawn(R"("main": { "startSize": 2, "startLifetime": 1, "startColor": [1, 1, 1, 1] },
      "overLifetime": { "enabled": true, "endColor": [1, 1, 1, 0], "endSize": 0.5 },
      "emission": { "rateOverTime": 0, "bursts": [ { "count": 1 } ] })");
  Seconds(0.5);
  ASSERT_EQ(ps.particleCount(), 1);
  EXPECT_NEAR(ps.ParticleColor(ps.particles()[0]).a, 0.5f, 0.05f);
  // endSize is a factor on the start size: halfway through life it is 0.75, and 2 · 0.75 = 1.5.
  // Taken as an absolute size it would give 1.25.
  EXPECT_NEAR(ps.ParticleSize(ps.particles()[0]), 1.5f, 0.05f);
}

TEST_F(ParticlesTest, BadModuleContentIsAContentError) {
  EXPECT_THROW(Spawn(R"("main": { "startLifetime": "long" })"), ContentException);
  // "Disable" is accepted as a stop action in an earlier test, but "Destroy" is refused while the
  // object is being spawned.
  EXPECT_THROW(Spawn(R"("main": { "stopAction": "Destroy" })"), ContentException);
}

TEST_F(ParticlesTest, TemplateKeysAreStablePerFile) {
  auto a = world.MakeTemplate(R"({ "name": "A" })", "effects/a.json");
  auto b = world.MakeTemplate(R"({ "name": "A" })", "effects/b.json");
  auto a2 = world.MakeTemplate(R"({ "name": "Other" })", "effects/a.json");
  EXPECT_NE(TemplateKey(*a), TemplateKey(*b));
  // The key follows the file path, not the content: a and b hold the same JSON but differ, while a
  // and a2 differ in content and match.
  EXPECT_EQ(TemplateKey(*a), TemplateKey(*a2));
}

}  // namespace

TEST(ParticleSeeds, ASystemWithItsOwnSeedDrawsTheSameParticlesEveryTimeAndOthersDoNot) {
  TestWorld world;
  // Spawns a one-particle effect whose size is drawn between 0 and 1, so that size reveals the
  // random draw. The seed text is pasted into "main" and needs its leading comma.
  auto firstSize = [&](const std::string& seed) {
    GameObject& o = world.Spawn(R"({ "name": "Fx", "components": [ { "type": "ParticleSystem",
        "main": { "loop": false, "startLifetime": 5, "startSpeed": 0, "startSize": [0, 1])" + seed + R"( },
        "emission": { "rateOverTime": 0, "bursts": [ { "time": 0, "count": 1 } ] } } ] })");
    world.FixedSteps(1);  // one step: the burst is made
    const ParticleSystem& ps = *o.GetComponent<ParticleSystem>();
    EXPECT_EQ(ps.particleCount(), 1);
    // EXPECT_EQ does not stop the lambda, so an empty system must not be indexed; -1 lies outside
    // the range of sizes.
    return ps.particleCount() ? ps.particles()[0].size : -1.0f;
  };
  const float own = firstSize(R"(, "randomSeed": 11)");
  // The first effect has already drawn in this same world, so a match shows that a seeded system
  // does not depend on earlier draws.
  EXPECT_EQ(firstSize(R"(, "randomSeed": 11)"), own);
  EXPECT_NE(firstSize(""), firstSize("")) << "without a seed of their own, effects differ";
}
