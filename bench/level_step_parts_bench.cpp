// Where a level's step goes: the shipped game scene with its second main level, "Main 02
// Crossing", started and held (as level_bench), stepped one 50 Hz fixed step and its frame at a
// time for twelve seconds of walk after two seconds of warm-up. Every figure comes from this one
// run; the report gives shares and ratios, which hold across machines and loads where absolute
// times do not.
//
//   Bullet solver      solveConstraints (contacts, joints, our drive rows)
//   Bullet collision   performDiscreteCollisionDetection (broadphase, pairs, narrowphase)
//   Bullet other       the rest of Bullet's step (integration, islands, activation)
//   our layer          the physics module less Bullet's own step: forces, drag, drives, soft
//                      limits, projection, pose write-back, contact bookkeeping and dispatch
//   IK and animation   the animation module: fixed-step animated copies, IK, the frame's pass
//   UI, input, effects the UI, input and particle modules
//   game logic         the rest: FixedUpdate, Update, LateUpdate, sequences, tweens
//
// Bullet's parts come from its own profile zones (btQuickprof), timed by hooks installed here;
// the modules' from probes the runtime runs just before and after each. "physics / bare Bullet"
// is the physics module's time over Bullet's own step of the same bodies in the same steps.
// Pairs and manifolds are averages per step: overlapping broadphase pairs, contact manifolds,
// and the manifolds with at least one contact point.
// "poses hash" hashes every measured step's Bullet poses and velocities and the bodies'
// transforms, bit for bit: a build that rewrites the physics layer without changing what it
// simulates prints the same hash as the build before it, whose figures it can then be run beside.
//
// With a second content folder (today's content, e.g. `git archive <commit> content | tar -x -C
// DIR`), the level is played from each folder in turn, twice each (A B A B), every run from a fresh
// scene and the same seed, and the report ends with the ratios of the second folder's times to
// the first's: a retune measured against the tuning it replaces in the same process. With
// --pairs, one more untimed run of each folder lists every kind of overlapping pair: the steps it
// overlapped, had a manifold and touched.
//
// Usage: level_step_parts_bench [steps] [--baseline CONTENT_DIR] [--pairs]   (default 600 steps)
#include <LinearMath/btQuickprof.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animation_module.h"
#include "engine/content/assets.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/runtime.h"
#include "game/characters/player.h"
#include "game/characters/stratcher.h"
#include "game/level/level_logic.h"

#include "held_level.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Bullet's zones: its step (internalSingleStepSimulation), and the solver and collision inside it.
struct BulletZones {
  enum Part { Step, Solver, Collision, None };
  Part stack[64];
  Clock::time_point started[64];
  int depth = 0;
  double seconds[3] = {};
};
BulletZones zones;

void EnterZone(const char* name) {
  BulletZones::Part part = BulletZones::None;
  if (std::strcmp(name, "internalSingleStepSimulation") == 0) part = BulletZones::Step;
  else if (std::strcmp(name, "solveConstraints") == 0) part = BulletZones::Solver;
  else if (std::strcmp(name, "performDiscreteCollisionDetection") == 0) part = BulletZones::Collision;
  if (zones.depth < 64) {
    zones.stack[zones.depth] = part;
    if (part != BulletZones::None) zones.started[zones.depth] = Clock::now();
  }
  ++zones.depth;
}

void LeaveZone() {
  if (--zones.depth >= 64) return;
  const BulletZones::Part part = zones.stack[zones.depth];
  if (part != BulletZones::None) zones.seconds[part] += Seconds(Clock::now() - zones.started[zones.depth]);
}

// Times every pass of the modules between a probe before and one after.
struct ModuleClock {
  double seconds = 0.0;
  Clock::time_point started;
};

class Probe : public engine::EngineModule {
 public:
  Probe(ModuleClock& clock, bool before) : clock_(clock), before_(before) {}
  void FixedStep() override { Mark(); }
  void InputEvents() override { Mark(); }
  void FrameStep() override { Mark(); }
  void Animate() override { Mark(); }
  void AfterAnimation() override { Mark(); }

 private:
  void Mark() {
    if (before_) clock_.started = Clock::now();
    else clock_.seconds += Seconds(Clock::now() - clock_.started);
  }
  ModuleClock& clock_;
  bool before_;
};

// One level run's times (seconds over all its measured steps) and counts.
struct Parts {
  int steps = 0;
  double total = 0, bulletStep = 0, solver = 0, collision = 0, physics = 0, animation = 0, interface = 0;
  double pairs = 0, manifolds = 0, touching = 0;
  double hipsHeight = 0, bedHeight = 0;  // summed over steps: the carriers' mean, the bed's
  std::uint64_t poses = 14695981039346656037ull;  // every step's poses and velocities, hashed
  double ours() const { return physics - bulletStep; }
  double game() const { return total - physics - animation - interface; }
  void Add(const Parts& o) {
    steps += o.steps;
    total += o.total, bulletStep += o.bulletStep, solver += o.solver, collision += o.collision;
    physics += o.physics, animation += o.animation, interface += o.interface;
    pairs += o.pairs, manifolds += o.manifolds, touching += o.touching;
    hipsHeight += o.hipsHeight, bedHeight += o.bedHeight;
    poses = HashBytes(poses, &o.poses, sizeof(o.poses));
  }
  static std::uint64_t HashBytes(std::uint64_t h, const void* data, std::size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
  }
};

// "Carrier Front Left/LeftUpperArm [10]": the object's owner (its ancestor two below the level's
// root: a carrier, the victim, or the level's own object), its own name and its layer.
std::string NameOf(const btCollisionObject* object) {
  const engine::physics_detail::PhysicsObject* po = engine::physics_detail::ObjectOf(object);
  if (!po) return "?";
  const engine::Transform* t = po->kind == engine::physics_detail::PhysicsObject::Kind::Body
                                   ? &po->body->transform()
                                   : &po->collider->transform();
  const engine::Transform* chain[64];
  int depth = 0;
  for (const engine::Transform* a = t; a && depth < 64; a = a->parent()) chain[depth++] = a;
  const engine::Transform* owner = chain[std::max(0, depth - 3)];
  std::string name = owner == t ? t->gameObject().name() : owner->gameObject().name() + "/" + t->gameObject().name();
  return name + " [" + std::to_string(po->layer) + "]";
}

struct PairKind {
  int overlapped = 0, manifold = 0, touched = 0;
};
using PairTable = std::map<std::pair<std::string, std::string>, PairKind>;

// Every Bullet object's pose and velocities and every body's transform, as bits: two builds that
// should simulate alike (a rewrite of the physics layer) must give the same hash.
std::uint64_t HashPoses(btDiscreteDynamicsWorld& bullet, std::uint64_t h) {
  const btCollisionObjectArray& objects = bullet.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    const btCollisionObject& object = *objects[i];
    const btTransform& t = object.getWorldTransform();
    h = Parts::HashBytes(h, &t, sizeof(t));
    if (const btRigidBody* body = btRigidBody::upcast(&object)) {
      h = Parts::HashBytes(h, &body->getLinearVelocity(), sizeof(btVector3));
      h = Parts::HashBytes(h, &body->getAngularVelocity(), sizeof(btVector3));
    }
    const engine::physics_detail::PhysicsObject* po = engine::physics_detail::ObjectOf(&object);
    if (po && po->kind == engine::physics_detail::PhysicsObject::Kind::Body) {
      const engine::Transform& transform = po->body->transform();
      h = Parts::HashBytes(h, &transform.localPosition(), sizeof(glm::vec3));
      h = Parts::HashBytes(h, &transform.localRotation(), sizeof(glm::quat));
    }
  }
  return h;
}

void CountPairs(btDiscreteDynamicsWorld& bullet, PairTable& table) {
  std::map<std::pair<const void*, const void*>, std::pair<bool, bool>> seen;  // manifold, touching
  btOverlappingPairCache& cache = *bullet.getPairCache();
  for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
    const btBroadphasePair& p = cache.getOverlappingPairArray()[i];
    const void* a = p.m_pProxy0->m_clientObject;
    const void* b = p.m_pProxy1->m_clientObject;
    seen[{std::min(a, b), std::max(a, b)}];
  }
  btDispatcher& dispatcher = *bullet.getDispatcher();
  for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
    const void* a = manifold.getBody0();
    const void* b = manifold.getBody1();
    auto& entry = seen[{std::min(a, b), std::max(a, b)}];
    entry.first = true;
    entry.second = entry.second || manifold.getNumContacts() > 0;
  }
  for (const auto& [objects, state] : seen) {
    std::string a = NameOf(static_cast<const btCollisionObject*>(objects.first));
    std::string b = NameOf(static_cast<const btCollisionObject*>(objects.second));
    if (b < a) std::swap(a, b);
    PairKind& kind = table[{a, b}];
    ++kind.overlapped;
    kind.manifold += state.first;
    kind.touched += state.second;
  }
}

// Plays the held walk from this content folder and measures `steps` of it (with `table`: counts
// its pairs instead, untimed).
Parts RunLevel(const std::string& contentRoot, int steps, bool measureHooks, PairTable* table) {
  engine::Assets::Clear();
  const std::filesystem::path data =
      allocation_support::SaveAtTheSecondLevel("bedlam-level-step-parts-bench", contentRoot);
  Parts parts;
  {
    engine::Runtime runtime;
    ModuleClock physics, animation, interface;
    runtime.AddModule(engine::PhysicsWorld::kModulePriority - 1, std::make_unique<Probe>(physics, true));
    runtime.AddModule(engine::PhysicsWorld::kModulePriority + 1, std::make_unique<Probe>(physics, false));
    runtime.AddModule(engine::AnimationModule::kPriority - 1, std::make_unique<Probe>(animation, true));
    runtime.AddModule(engine::AnimationModule::kPriority + 1, std::make_unique<Probe>(animation, false));
    // The particles (250), input (290) and UI (300) modules, together.
    runtime.AddModule(249, std::make_unique<Probe>(interface, true));
    runtime.AddModule(301, std::make_unique<Probe>(interface, false));

    allocation_support::StartHeldWalk(runtime);

    btDiscreteDynamicsWorld& bullet = *engine::PhysicsWorld::Current()->bulletWorld();
    btEnterProfileZoneFunc* defaultEnter = btGetCurrentEnterProfileZoneFunc();
    btLeaveProfileZoneFunc* defaultLeave = btGetCurrentLeaveProfileZoneFunc();
    if (measureHooks) {
      // Bullet's own profiler (the default hooks) against hooks that do nothing, in alternating
      // blocks of the same run.
      double withDefault = 0.0, withNothing = 0.0;
      for (int block = 0; block < 10; ++block) {
        const bool useDefault = block % 2 == 0;
        btSetCustomEnterProfileZoneFunc(useDefault ? defaultEnter : [](const char*) {});
        btSetCustomLeaveProfileZoneFunc(useDefault ? defaultLeave : [] {});
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 20; ++i) runtime.RunFrame(0.02f);
        (useDefault ? withDefault : withNothing) += Seconds(Clock::now() - start);
      }
      std::printf("Bullet's default profiler hooks / no hooks: %.3f (alternating blocks of 20 steps)\n",
                  withDefault / withNothing);
    } else {
      for (int i = 0; i < 200; ++i) runtime.RunFrame(0.02f);  // the same warm-up as the first run
    }
    if (table) {
      for (int i = 0; i < steps; ++i) {
        runtime.RunFrame(0.02f);
        CountPairs(bullet, *table);
      }
    } else {
      zones = BulletZones{};
      btSetCustomEnterProfileZoneFunc(&EnterZone);
      btSetCustomLeaveProfileZoneFunc(&LeaveZone);
      physics.seconds = animation.seconds = interface.seconds = 0.0;
      for (int i = 0; i < steps; ++i) {
        const Clock::time_point start = Clock::now();
        runtime.RunFrame(0.02f);
        parts.total += Seconds(Clock::now() - start);
        parts.pairs += bullet.getPairCache()->getNumOverlappingPairs();
        btDispatcher& dispatcher = *bullet.getDispatcher();
        parts.manifolds += dispatcher.getNumManifolds();
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
          parts.touching += dispatcher.getManifoldByIndexInternal(m)->getNumContacts() > 0;
        // What the tuning must keep: the carriers upright and the bed at their hands' height.
        const LevelLogic& level = *LevelLogic::Instance;
        double hips = 0.0;
        for (const auto& player : level.players()) hips += player->ragdollHips->position().y;
        parts.hipsHeight += hips / double(level.players().size());
        parts.bedHeight += level._stratcher()->transform().position().y;
        parts.poses = HashPoses(bullet, parts.poses);
      }
      btSetCustomEnterProfileZoneFunc(defaultEnter);
      btSetCustomLeaveProfileZoneFunc(defaultLeave);
      parts.steps = steps;
      parts.bulletStep = zones.seconds[BulletZones::Step];
      parts.solver = zones.seconds[BulletZones::Solver];
      parts.collision = zones.seconds[BulletZones::Collision];
      parts.physics = physics.seconds;
      parts.animation = animation.seconds;
      parts.interface = interface.seconds;
    }
  }
  std::filesystem::remove_all(data);
  return parts;
}

void Report(const char* title, const Parts& p) {
  const double n = p.steps;
  auto row = [&](const char* name, double seconds) {
    std::printf("  %-20s %7.1f us  %5.1f%%\n", name, seconds / n * 1e6, 100.0 * seconds / p.total);
  };
  std::printf("%s: Main 02 Crossing, %d steps of 20 ms held walk, one fixed step and its frame each\n", title,
              p.steps);
  row("whole step", p.total);
  row("Bullet solver", p.solver);
  row("Bullet collision", p.collision);
  row("Bullet other", p.bulletStep - p.solver - p.collision);
  row("our physics layer", p.ours());
  row("IK and animation", p.animation);
  row("UI, input, effects", p.interface);
  row("game logic", p.game());
  std::printf("  physics / bare Bullet step of the same bodies: %.3f\n", p.physics / p.bulletStep);
  std::printf("  whole step / Bullet's step: %.3f\n", p.total / p.bulletStep);
  std::printf("  per step: %.1f overlapping pairs, %.1f contact manifolds, %.1f touching\n", p.pairs / n,
              p.manifolds / n, p.touching / n);
  std::printf("  real-time factor on one core: %.1f\n", 0.02 * n / p.total);
  std::printf("  mean heights: carriers' hips %.3f m, the bed %.3f m\n", p.hipsHeight / n, p.bedHeight / n);
  std::printf("  poses hash: %016llx\n", static_cast<unsigned long long>(p.poses));
}

void ReportPairs(const char* title, const PairTable& table, int steps) {
  std::printf("%s: pair kinds over %d steps (steps overlapping / with a manifold / touching)\n", title, steps);
  for (const auto& [names, kind] : table)
    std::printf("  %6d %6d %6d  %s - %s\n", kind.overlapped, kind.manifold, kind.touched, names.first.c_str(),
                names.second.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int steps = 600;
  std::string baseline;
  bool pairs = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--baseline") == 0 && i + 1 < argc) baseline = argv[++i];
    else if (std::strcmp(argv[i], "--pairs") == 0) pairs = true;
    else steps = std::atoi(argv[i]);
  }
  const std::string shipped = BEDLAM_CONTENT_DIR;
  if (baseline.empty()) {
    Report("shipped content", RunLevel(shipped, steps, true, nullptr));
    if (pairs) {
      PairTable table;
      RunLevel(shipped, steps, false, &table);
      ReportPairs("shipped content", table, steps);
    }
    return 0;
  }
  // A B A B: both folders see the machine's load alike.
  Parts before, after;
  for (int round = 0; round < 2; ++round) {
    before.Add(RunLevel(baseline, steps, round == 0, nullptr));
    after.Add(RunLevel(shipped, steps, false, nullptr));
  }
  Report(("before (" + baseline + ")").c_str(), before);
  Report("after (shipped content)", after);
  auto ratio = [](const char* name, double a, double b) {
    std::printf("  %-20s %.3f\n", name, b > 0 ? a / b : 0.0);
  };
  std::printf("after / before, per step:\n");
  ratio("whole step", after.total, before.total);
  ratio("Bullet solver", after.solver, before.solver);
  ratio("Bullet collision", after.collision, before.collision);
  ratio("Bullet's step", after.bulletStep, before.bulletStep);
  ratio("our physics layer", after.ours(), before.ours());
  ratio("IK and animation", after.animation, before.animation);
  ratio("game logic", after.game(), before.game());
  ratio("overlapping pairs", after.pairs, before.pairs);
  ratio("contact manifolds", after.manifolds, before.manifolds);
  if (pairs) {
    PairTable a, b;
    RunLevel(baseline, steps, false, &a);
    RunLevel(shipped, steps, false, &b);
    ReportPairs("before", a, steps);
    ReportPairs("after", b, steps);
  }
  return 0;
}
