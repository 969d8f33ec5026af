// What the engine's headers promise about the steady state, checked on every CI run in a build
// without sanitizers (their runtimes allocate on their own): no heap allocation per physics step,
// per animator pass or per headless frame of a running level, and the same end state from two
// runs of the same script with the same seed.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <execinfo.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "support/allocation_counter.h"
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
#include "engine/physics/physics_world.h"
#include "engine/platform/data_folder.h"
#include "engine/runtime/runtime.h"
#include "game/core/game_manager.h"
#include "game/core/save_system.h"
#include "app/headless_script.h"
#include "game/level/level_logic.h"
#include "support/shipped_game.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestDataPath;
using testing_support::TestWorld;

namespace {

// Bullet allocates through its own hooks, not operator new.
void* BulletAllocate(std::size_t size) {
  allocation_support::Count();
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
  allocation_support::allocations = 0;
  work();
  return allocation_support::allocations.load();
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

  testing_support::FreshGame fresh;  // before the runtime, so that it forgets the game after it
  TempDir data;
  Runtime runtime;
  std::optional<HeadlessScript> script;
};

// Heap allocations of every step of a level (its input, FixedUpdate and the fixed-step sequences,
// the tweens, Bullet, the joints' drives, the pose write-back, the contacts and their handlers, the
// IK, then Update, the frame sequences, the particles, the animators and LateUpdate), counted by
// probes the runtime runs first and last in each step. STEADY_TRACE=1 prints where each counted
// allocation came from.
// The step in which the level's outcome is recorded writes the save file and the analytics event
// and builds the finish screen: that one step of a level is counted on its own.
struct StepAllocations {
  long long total = 0;
  long long steps = 0;
  long long allocatingSteps = 0;
  long long outcomeSteps = 0;
  long long outcomeAllocations = 0;
  long long mark = 0;
  bool counting = false;
  bool finishedBefore = false;
};
void TraceAllocation() {
  static bool inside = false;  // backtrace() may allocate the first time
  if (inside) return;
  inside = true;
  void* frames[24];
  const int n = backtrace(frames, 24);
  std::fprintf(stderr, "--- allocation in a step\n");
  backtrace_symbols_fd(frames, n, 2);
  inside = false;
}
// Around the physics and the animation modules' fixed step (Bullet, the joints' drives, the pose
// write-back, the contacts and every handler of a contact, the fixed-step IK).
class ModuleBegins : public EngineModule {
 public:
  explicit ModuleBegins(long long& mark) : mark_(mark) {}
  void FixedStep() override { mark_ = allocation_support::allocations.load(); }

 private:
  long long& mark_;
};
class ModuleEnds : public EngineModule {
 public:
  ModuleEnds(long long& mark, long long& total) : mark_(mark), total_(total) {}
  void FixedStep() override { total_ += allocation_support::allocations.load() - mark_; }

 private:
  long long& mark_;
  long long& total_;
};

// The first module of a step's first pass (its input).
class StepBegins : public EngineModule {
 public:
  static constexpr int kPriority = std::numeric_limits<int>::min();
  explicit StepBegins(StepAllocations& a) : a_(a) {}
  void InputEvents() override {
    a_.mark = allocation_support::allocations.load();
    if (a_.counting && std::getenv("STEADY_TRACE")) allocation_support::onAllocation = &TraceAllocation;
  }

 private:
  StepAllocations& a_;
};
// The last module of a step's last pass (after the animation).
class StepEnds : public EngineModule {
 public:
  static constexpr int kPriority = std::numeric_limits<int>::max();
  explicit StepEnds(StepAllocations& a) : a_(a) {}
  void AfterAnimation() override {
    allocation_support::onAllocation = nullptr;
    if (!a_.counting) return;
    const long long n = allocation_support::allocations.load() - a_.mark;
    const bool finished = GameManager::Instance && GameManager::Instance->currentLevelProperties().levelIsFinished;
    const bool outcome = finished && !a_.finishedBefore;
    a_.finishedBefore = finished;
    if (n > 0 && std::getenv("STEADY_TRACE"))
      std::fprintf(stderr, "=== %lld allocations above in step %lld%s\n", n, a_.steps, outcome ? " (the outcome's)" : "");
    if (outcome) {
      ++a_.outcomeSteps;
      a_.outcomeAllocations += n;
      return;
    }
    a_.total += n;
    a_.allocatingSteps += n > 0;
    ++a_.steps;
  }

 private:
  StepAllocations& a_;
};

// A whole playthrough of the shipped game from a fresh save at the given level, from the first
// second on; returns the steps' allocations and the level's phase and outcome at the end.
struct Playthrough {
  long long allocations = 0;
  long long allocatingSteps = 0;
  long long steps = 0;
  long long outcomeSteps = 0;
  long long outcomeAllocations = 0;
  long long moduleAllocations = 0;  // of the physics and animation modules, the outcome's step included
  LevelLogic::CameraState phase = LevelLogic::CameraState::Walk;
  bool won = false;
};
Playthrough Play(const std::string& text, int level) {
  ScriptedGame game("", 7);
  StepAllocations a;
  game.runtime.AddModule(StepBegins::kPriority, std::make_unique<StepBegins>(a));
  game.runtime.AddModule(StepEnds::kPriority, std::make_unique<StepEnds>(a));
  long long moduleMark = 0, moduleAllocations = 0;
  for (int physicsOrAnimation : {PhysicsWorld::kModulePriority, AnimationModule::kPriority}) {
    game.runtime.AddModule(physicsOrAnimation - 1, std::make_unique<ModuleBegins>(moduleMark));
    game.runtime.AddModule(physicsOrAnimation + 1, std::make_unique<ModuleEnds>(moduleMark, moduleAllocations));
  }
  // Played twice in one game, as a player plays a level again; the second time is counted.
  auto save = [level] {
    PlayerSavesData saves;
    saves.Current_Level_Index = level;
    SaveSystem::SavePlayer(saves);
  };
  auto run = [&game](const std::string& script, int frames) {
    Random::InitState(7);  // the same cars at the same moments both times
    std::string error;
    auto parsed = HeadlessScript::Parse(script, error);
    EXPECT_TRUE(parsed) << error;
    game.script.emplace(std::move(*parsed));
    const bool ended = game.Run(frames);
    EXPECT_TRUE(ended) << game.script->failure();
  };
  save();
  game.runtime.LoadSceneNow("scenes/game.json");
  run(text, 60 * 80);
  save();
  run("tap ReloadButton\nwait-for-reload\nwait 1 seconds\n", 60 * 5);
  a.counting = true;
  a.finishedBefore = false;
  moduleAllocations = 0;
  run(text, 60 * 80);
  Playthrough p;
  p.allocations = a.total;
  p.allocatingSteps = a.allocatingSteps;
  p.steps = a.steps;
  p.outcomeSteps = a.outcomeSteps;
  p.outcomeAllocations = a.outcomeAllocations;
  p.moduleAllocations = moduleAllocations;
  if (LevelLogic::Instance) p.phase = LevelLogic::Instance->CurrentCameraState;
  if (GameManager::Instance) p.won = GameManager::Instance->currentLevelProperties().Player_Won;
  return p;
}

std::string WonScript() {
  std::string text = "wait-for StartButton\ntap StartButton\nwait 2 frames\npress\nwait-for-shown FinishShkala 40\nrelease\n";
  for (int tap = 0; tap < 10; ++tap) text += "press\nwait 3 frames\nrelease\nwait 9 frames\n";
  return text + "wait-for ReloadButton 10\n";
}

// The events of play, each reached once before in the same game (Bullet's free lists, the
// sequences' frame pool and the tween records grow to what the event needs the first time; what a
// level's own objects need is sized when the level loads) and then counted through a whole
// playthrough of a fresh scene: the first level won (the launch tap and its hide tweens, the walk
// and its steps, the finish, the victim's joint to the bed, the camera handed to its pivot, the
// gauge, the swing and throw, the flight, the splash, the victim treading water, the finish
// screen's counting and particles), lost (the bed dropped beside the carriers, the victim going
// limp, landing, getting up angry, the carriers frightened), and the third level held through its
// first road until its car, which freezes at the end of each drive and starts again, knocks a
// carrier down (the carrier collapses, the bed falls, the victim tumbles off it). No step
// allocates but the one that records the outcome, which writes the save file twice (the currency,
// then the progress), appends the analytics event and shows the finish screen: it is counted on
// its own. About 10 s of CPU.
TEST(SteadyStateTest, EveryStepOfAWonALostAndACarHitPlaythroughAllocatesNothing) {
  struct Case {
    const char* name;
    std::string script;
    int level;
    LevelLogic::CameraState endPhase;
    bool won;
  };
  const std::string hold = "wait-for StartButton\ntap StartButton\nwait 2 frames\npress\n";
  const Case cases[] = {
      {"won", WonScript(), 0, LevelLogic::CameraState::VictimEnteredWater, true},
      {"lost", hold + "wait-for-shown FinishShkala 40\nrelease\nwait 8 seconds\nwait-for ReloadButton 10\n", 0,
       LevelLogic::CameraState::VictimGotUp, false},
      {"car hit", "wait-for StartButton\ntap StartButton\nwait 1 seconds\npress\nwait-for ReloadButton 60\n", 2,
       LevelLogic::CameraState::Walk, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Playthrough p = Play(c.script, c.level);
    EXPECT_EQ(int(p.phase), int(c.endPhase)) << "the playthrough went as planned";
    EXPECT_EQ(p.won, c.won);
    EXPECT_GT(p.steps, 500);
    EXPECT_EQ(p.outcomeSteps, 1);
    std::printf("%s: %lld steps, %lld allocations in the outcome's step\n", c.name, p.steps, p.outcomeAllocations);
    EXPECT_EQ(p.moduleAllocations, 0) << "STEADY_TRACE=1 shows where";
    EXPECT_EQ(p.allocations, 0) << "in " << p.allocatingSteps << " of " << p.steps
                                << " steps (STEADY_TRACE=1 shows where)";
  }
}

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
