// The particle pool hands out prepared instances in turn, grows when all are busy and switches
// looping effects off before a reload.
#include <gtest/gtest.h>

#include "engine/particles/particle_system.h"
#include "engine/particles/template_key.h"
#include "game/core/gameplay_settings.h"
#include "game/effects/particles_pool_system.h"
#include "support/test_game_context.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// The pool is built from the gameplay settings when its component is added, then reached through
// static calls that take a template and a place. Tests therefore change the settings first, make
// the pool next and ask for effects last. Busy instances are told from free ones by letting world
// time run: an ended effect switches its object off, which frees it for the next call. This splash
// sends five particles at once and ends by itself, as its duration and particle lifetime are both
// half a second.
const char* kSplash = R"({ "name": "Splash", "components": [ { "type": "ParticleSystem",
    "main": { "duration": 0.5, "loop": false, "startLifetime": 0.5, "startSpeed": 1, "playOnAwake": true },
    "emission": { "rateOverTime": 0, "bursts": [ { "time": 0, "count": 5 } ] } } ] })";
// Looping with a steady rate of 20 particles a second, this effect does not end by itself, so its
// object stays on until something switches it off.
const char* kLoop = R"({ "name": "Fountain", "components": [ { "type": "ParticleSystem",
    "main": { "duration": 1, "loop": true, "startLifetime": 0.5, "playOnAwake": true },
    "emission": { "rateOverTime": 20 } } ] })";

class PoolTest : public ::testing::Test {
 protected:
  // The context and the fixture share one settings object, so a test can still swap the splash
  // template after this, as long as it does so before MakePool.
  void SetUp() override {
    settings = std::make_shared<GameplaySettings>();
    game.settings = settings;
    splash = engine::AssetRef<engine::Template>("effects/test_splash.json", world.MakeTemplate(kSplash, "effects/test_splash.json"));
    settings->waterSplashFX = splash;
  }

  // The pool reads the settings while the component is being added; later changes to them come too
  // late for the prepared instances.
  ParticlesPoolSystem& MakePool() {
    engine::GameObject& object = world.scene().CreateObject("[ ParticlesPoolSystem ]");
    return object.AddComponent<ParticlesPoolSystem>();
  }
  // The same JSON under a different path makes a separate template with a pool of its own, which
  // lets a test reuse the splash as one the settings do not name.
  engine::AssetRef<engine::Template> Other(const char* json, const char* path) {
    return engine::AssetRef<engine::Template>(path, world.MakeTemplate(json, path));
  }

  TestWorld world;
  testing_support::TestGameContext game{world};
  std::shared_ptr<GameplaySettings> settings;
  engine::AssetRef<engine::Template> splash;
};

}  // namespace

TEST_F(PoolTest, TenPreparedSplashesAreUsedInTurnAndAnEleventhGrowsThePool) {
  ParticlesPoolSystem& pool = MakePool();
  ASSERT_EQ(ParticlesPoolSystem::Instance.get(), &pool);
  EXPECT_TRUE(pool.gameObject().persistent());
  // Instances are children of the pool's object, so the child count is the number of instances
  // made so far.
  EXPECT_EQ(pool.transform().childCount(), 10);
  std::vector<engine::GameObject*> shown;
  for (int i = 0; i < 10; ++i) {
    engine::GameObject* o = ParticlesPoolSystem::CreateParticlesGM(splash, glm::vec3(float(i), 0, 0));
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->activeSelf());
    EXPECT_FLOAT_EQ(o->transform().position().x, float(i));
    shown.push_back(o);
  }
  // After sorting, equal pointers would be neighbours and unique would shorten the range; an
  // unchanged end means ten different objects.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(std::unique(shown.begin(), shown.end()), shown.end()) << "each of the ten is used once";
  EXPECT_EQ(pool.transform().childCount(), 10);
  engine::GameObject* eleventh = ParticlesPoolSystem::CreateParticlesGM(splash, glm::vec3(0, 0, 5));
  EXPECT_EQ(pool.transform().childCount(), 11) << "every instance is still playing";
  EXPECT_TRUE(std::find(shown.begin(), shown.end(), eleventh) == shown.end());
  // Once the effects have ended their objects switch off and are handed out again.
  world.Seconds(2.0);
  for (engine::GameObject* o : shown) EXPECT_FALSE(o->activeSelf());
  // With all eleven free again, this call must reuse one, so the child count stays at 11.
  ParticlesPoolSystem::CreateParticles(splash, glm::vec3(0));
  EXPECT_EQ(pool.transform().childCount(), 11);
}

TEST_F(PoolTest, ATemplateOutsideTheSettingsGetsAPoolOfOneThatGrowsOnDemand) {
  ParticlesPoolSystem& pool = MakePool();
  auto other = Other(kSplash, "effects/other.json");
  engine::GameObject* first = ParticlesPoolSystem::CreateParticlesGM(other, glm::vec3(1, 2, 3));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(first->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(pool.poolDictionary[engine::TemplateKey(other)].size(), 1u);
  // No time passes between the two calls, so the first instance is still busy and the pool has to
  // grow from one to two.
  ParticlesPoolSystem::CreateParticlesGM(other, glm::vec3(0));
  EXPECT_EQ(pool.poolDictionary[engine::TemplateKey(other)].size(), 2u) << "the only one was still playing";
  // Pools made on demand keep the template's own stop action and never count as looping.
  EXPECT_EQ(first->GetComponent<engine::ParticleSystem>()->main.stopAction, engine::ParticleStopAction::None);
  EXPECT_TRUE(pool.loopedParticlesIDs.empty());
}

TEST_F(PoolTest, LoopingSettingsEffectsAreSwitchedOffBeforeAReload) {
  auto fountain = Other(kLoop, "effects/fountain.json");
  // Replaces the splash before the pool exists, because looping effects are recorded when the
  // settings pools are made.
  settings->waterSplashFX = fountain;
  ParticlesPoolSystem& pool = MakePool();
  ASSERT_EQ(pool.loopedParticlesIDs.size(), 1u);
  engine::GameObject* playing = ParticlesPoolSystem::CreateParticlesGM(fountain, glm::vec3(0));
  // Three seconds are three times the effect's duration, long enough for a non-looping one to have
  // ended and switched off.
  world.Seconds(3.0);
  EXPECT_TRUE(playing->activeSelf()) << "a looping effect keeps playing";
  pool.DisableLoopedParticles();
  EXPECT_FALSE(playing->activeSelf());
}

// An empty template reference is skipped at creation, and asking for one later gives null instead
// of an object, so callers of CreateParticlesGM must allow for null.
TEST_F(PoolTest, WithoutASplashTemplateThePoolStartsEmpty) {
  settings->waterSplashFX = engine::AssetRef<engine::Template>();
  ParticlesPoolSystem& pool = MakePool();
  EXPECT_TRUE(pool.poolDictionary.empty());
  EXPECT_EQ(ParticlesPoolSystem::CreateParticlesGM(engine::AssetRef<engine::Template>(), glm::vec3(0)), nullptr);
}
