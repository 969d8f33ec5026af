// What the engine's headers promise about the steady state, checked on every CI run in a build
// without sanitizers (their runtimes allocate on their own): no heap allocation per physics step,
// per animator pass or per headless frame of a running level, and the same end state from two
// runs of the same script with the same seed.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "../../bench/allocation_counter.h"
#include "engine/anim/animation_module.h"
#include "engine/anim/animator.h"
#include "engine/content/assets.h"
#include "engine/content/template.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/joint.h"
#include "engine/platform/data_folder.h"
#include "engine/runtime/runtime.h"
#include "game/core/game_manager.h"
#include "game/core/save_system.h"
#include "game/debug/headless_script.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestDataPath;
using testing_support::TestWorld;

namespace {

// Bullet allocates through its own hooks, not operator new.
void* BulletAllocate(std::size_t size) {
  bench_support::Count();
  return std::malloc(size ? size : 1);
}
void BulletFree(void* p) { std::free(p); }
const bool bulletCounted = [] {
  btAlignedAllocSetCustom(&BulletAllocate, &BulletFree);
  return true;
}();

// Heap allocations made by `work`.
template <class Work>
long long AllocationsOf(Work&& work) {
  bench_support::allocations = 0;
  work();
  return bench_support::allocations.load();
}

constexpr float kFrame = 1.0f / 60.0f;

// Ragdolls held at the hips with their limbs driven to a swing, as the carriers' are while they
// walk, and boxes at rest on the ground beside them.
TEST(SteadyStateTest, APhysicsStepAllocatesNothing) {
  ASSERT_TRUE(bulletCounted);
  TestWorld world;
  Content::SetRoot(TestDataPath(""));
  world.Spawn(R"({ "name": "Ground", "layer": 8, "transform": { "position": [0, -0.5, 0] },
                   "components": [ { "type": "BoxCollider", "size": [100, 1, 100] } ] })");
  auto ragdoll = Assets::LoadOrThrow<Template>("physics/humanoid_ragdoll.json");
  std::vector<ConfigurableJoint*> joints;
  for (int i = 0; i < 3; ++i) {
    GameObject& r = Instantiate(*ragdoll, glm::vec3(1.5f * float(i), 0.2f, 0.0f), glm::quat(1, 0, 0, 0));
    r.transform().Find("Hips")->gameObject().AddComponent<FixedJoint>();
    r.GetComponentsInChildren(joints);
  }
  for (int i = 0; i < 4; ++i) {
    GameObject& box = world.Spawn(R"({ "name": "Box", "components": [ { "type": "Rigidbody", "mass": 2 },
                                       { "type": "BoxCollider", "size": [0.5, 0.5, 0.5] } ] })");
    box.transform().SetPosition(glm::vec3(float(i) - 1.5f, 0.25f, 3.0f));
  }
  float time = 0.0f;
  auto steps = [&](int count) {
    for (int s = 0; s < count; ++s) {
      time += Time::fixedDeltaTime();
      for (std::size_t j = 0; j < joints.size(); ++j)
        joints[j]->SetTargetRotation(glm::angleAxis(0.4f * std::sin(6.0f * time + float(j)), glm::vec3(1, 0, 0)));
      world.FixedSteps(1);
    }
  };
  steps(300);  // every contact, pair and buffer at its size
  EXPECT_EQ(AllocationsOf([&] { steps(200); }), 0);
  Content::SetRoot(BEDLAM_CONTENT_DIR);
}

// A ragdoll lying where it fell, its drives short of their targets, as the victim after a lost
// level: asleep, it stays asleep, and so its bodies stop moving between Bullet's broadphase trees.
TEST(SteadyStateTest, ARagdollAtRestAllocatesNothing) {
  TestWorld world;
  Content::SetRoot(TestDataPath(""));
  world.Spawn(R"({ "name": "Ground", "layer": 8, "transform": { "position": [0, -0.5, 0] },
                   "components": [ { "type": "BoxCollider", "size": [100, 1, 100] } ] })");
  auto ragdoll = Assets::LoadOrThrow<Template>("physics/humanoid_ragdoll.json");
  for (int i = 0; i < 2; ++i) Instantiate(*ragdoll, glm::vec3(2.0f * float(i), 1.0f, 0.0f), glm::quat(1, 0, 0, 0));
  world.FixedSteps(1500);  // fallen and come to rest
  EXPECT_EQ(AllocationsOf([&] { world.FixedSteps(500); }), 0);
  Content::SetRoot(BEDLAM_CONTENT_DIR);
}

TEST(SteadyStateTest, AnAnimatorPassAllocatesNothing) {
  TestWorld world;
  auto walker = Assets::LoadOrThrow<Template>("characters/carrier_animated.json");
  std::vector<Animator*> animators;
  for (int i = 0; i < 4; ++i) {
    GameObject& body = Instantiate(*walker, glm::vec3(1.5f * float(i), 0, 0), glm::quat(1, 0, 0, 0));
    Animator& a = *body.GetComponent<Animator>();
    a.SetBool(AnimatorHash("Walk"), true);
    a.SetFloat(AnimatorHash("WalkSpeed"), 1.0f + 0.1f * float(i));
    a.SetFloat(AnimatorHash("WalkAnimation"), 0.2f * float(i));
    animators.push_back(&a);
  }
  world.Frames(120, kFrame);
  AnimationModule& module = *world.runtime().FindModule<AnimationModule>();
  Time::state().deltaTime = kFrame;
  EXPECT_EQ(AllocationsOf([&] {
              for (int f = 0; f < 60; ++f) module.Animate();
            }),
            0);
}

// The shipped game scene, from a fresh data folder, driven by a script.
struct ScriptedGame {
  explicit ScriptedGame(const std::string& text, unsigned seed) {
    DataFolder::SetPath(data.path());
    SaveSystem::RefreshPath();
    Random::InitState(seed);
    std::string error;
    auto parsed = HeadlessScript::Parse(text, error);
    EXPECT_TRUE(parsed) << error;
    script.emplace(std::move(*parsed));
    runtime.LoadSceneNow("scenes/game.json");
  }
  // Runs until the script is done (true) or the frames run out.
  bool Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      script->BeforeFrame();
      if (script->done()) return !script->failed();
      runtime.RunFrame(kFrame);
    }
    return false;
  }
  // Every object's name, activity and world pose in hierarchy order, and the save file.
  std::uint64_t StateHash() {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
    };
    std::vector<Transform*> open;
    for (GameObject* root : runtime.scene().roots()) open.push_back(&root->transform());
    while (!open.empty()) {
      Transform* t = open.back();
      open.pop_back();
      const GameObject& o = t->gameObject();
      mix(o.name().data(), o.name().size());
      const bool active = o.activeInHierarchy();
      mix(&active, 1);
      const glm::vec3 p = t->position();
      const glm::quat q = t->rotation();
      mix(&p, sizeof p);
      mix(&q, sizeof q);
      for (Transform* c : t->children()) open.push_back(c);
    }
    if (auto saves = SaveSystem::LoadPlayer()) {
      mix(&saves->Started_Levels_Count, sizeof(int));
      mix(&saves->Current_Color_Preset_Index, sizeof(int));
      mix(&saves->Currency_Amount, sizeof(int));
    }
    return h;
  }

  TempDir data;
  Runtime runtime;
  std::optional<HeadlessScript> script;
};

TEST(SteadyStateTest, AHeadlessFrameOfARunningLevelAllocatesNothing) {
  ScriptedGame game("wait-for StartButton\ntap StartButton\nwait 1 seconds\npress\nwait 3 seconds\n", 7);
  ASSERT_TRUE(game.Run(60 * 20));
  ASSERT_TRUE(GameManager::Instance);
  ASSERT_GT(game.runtime.scene().objectCount(), 100u) << "the level and the screens are there";
  EXPECT_EQ(AllocationsOf([&] {
              for (int f = 0; f < 120; ++f) game.runtime.RunFrame(kFrame);
            }),
            0);
}

TEST(SteadyStateTest, TwoRunsOfTheSameScriptAndSeedEndInTheSameState) {
  const std::string text =
      "wait-for StartButton\ntap StartButton\nwait 0.5 seconds\npress\nwait 2 seconds\nrelease\nwait 1 seconds\n"
      "finish win\nwait-for ReloadButton\ntap ReloadButton\nwait-for-reload\nwait-for StartButton\n"
      "tap StartButton\nwait-for BigButton\npress\nwait 2 seconds\n";
  std::uint64_t hashes[2];
  for (unsigned run = 0; run < 2; ++run) {
    ScriptedGame game(text, 99);
    ASSERT_TRUE(game.Run(60 * 60)) << "run " << run;
    hashes[run] = game.StateHash();
  }
  EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
