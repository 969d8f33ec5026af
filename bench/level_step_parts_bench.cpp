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
//
// Usage: level_step_parts_bench [steps]   (default 600)
#include <LinearMath/btQuickprof.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/anim/animation_module.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/runtime.h"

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

}  // namespace

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::atoi(argv[1]) : 600;
  const std::filesystem::path data = bench_support::SaveAtTheSecondLevel("bedlam-level-step-parts-bench");
  engine::Runtime runtime;
  ModuleClock physics, animation, interface;
  runtime.AddModule(engine::PhysicsWorld::kModulePriority - 1, std::make_unique<Probe>(physics, true));
  runtime.AddModule(engine::PhysicsWorld::kModulePriority + 1, std::make_unique<Probe>(physics, false));
  runtime.AddModule(engine::AnimationModule::kPriority - 1, std::make_unique<Probe>(animation, true));
  runtime.AddModule(engine::AnimationModule::kPriority + 1, std::make_unique<Probe>(animation, false));
  // The particles (250), input (290) and UI (300) modules, together.
  runtime.AddModule(249, std::make_unique<Probe>(interface, true));
  runtime.AddModule(301, std::make_unique<Probe>(interface, false));

  bench_support::StartHeldWalk(runtime);

  btDiscreteDynamicsWorld& bullet = *engine::PhysicsWorld::Current()->bulletWorld();
  // Bullet's own profiler (the default hooks) against hooks that do nothing, in alternating
  // blocks of the same run, then the measured run with the timing hooks.
  btEnterProfileZoneFunc* defaultEnter = btGetCurrentEnterProfileZoneFunc();
  btLeaveProfileZoneFunc* defaultLeave = btGetCurrentLeaveProfileZoneFunc();
  double withDefault = 0.0, withNothing = 0.0;
  for (int block = 0; block < 10; ++block) {
    const bool useDefault = block % 2 == 0;
    btSetCustomEnterProfileZoneFunc(useDefault ? defaultEnter : [](const char*) {});
    btSetCustomLeaveProfileZoneFunc(useDefault ? defaultLeave : [] {});
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 20; ++i) runtime.RunFrame(0.02f);
    (useDefault ? withDefault : withNothing) += Seconds(Clock::now() - start);
  }
  btSetCustomEnterProfileZoneFunc(&EnterZone);
  btSetCustomLeaveProfileZoneFunc(&LeaveZone);

  physics.seconds = animation.seconds = interface.seconds = 0.0;
  double pairs = 0.0, manifolds = 0.0, touching = 0.0, total = 0.0;
  for (int i = 0; i < steps; ++i) {
    const Clock::time_point start = Clock::now();
    runtime.RunFrame(0.02f);
    total += Seconds(Clock::now() - start);
    pairs += bullet.getPairCache()->getNumOverlappingPairs();
    btDispatcher& dispatcher = *bullet.getDispatcher();
    manifolds += dispatcher.getNumManifolds();
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
      touching += dispatcher.getManifoldByIndexInternal(m)->getNumContacts() > 0;
  }
  btSetCustomEnterProfileZoneFunc(defaultEnter);
  btSetCustomLeaveProfileZoneFunc(defaultLeave);

  const double bulletStep = zones.seconds[BulletZones::Step];
  const double solver = zones.seconds[BulletZones::Solver];
  const double collision = zones.seconds[BulletZones::Collision];
  const double ours = physics.seconds - bulletStep;
  const double game = total - physics.seconds - animation.seconds - interface.seconds;
  auto row = [&](const char* name, double seconds) {
    std::printf("  %-20s %7.1f us  %5.1f%%\n", name, seconds / steps * 1e6, 100.0 * seconds / total);
  };
  std::printf("Main 02 Crossing, %d steps of 20 ms held walk, one fixed step and its frame each\n", steps);
  row("whole step", total);
  row("Bullet solver", solver);
  row("Bullet collision", collision);
  row("Bullet other", bulletStep - solver - collision);
  row("our physics layer", ours);
  row("IK and animation", animation.seconds);
  row("UI, input, effects", interface.seconds);
  row("game logic", game);
  std::printf("  physics / bare Bullet step of the same bodies: %.3f\n", physics.seconds / bulletStep);
  std::printf("  whole step / Bullet's step: %.3f\n", total / bulletStep);
  std::printf("  per step: %.1f overlapping pairs, %.1f contact manifolds, %.1f touching\n", pairs / steps,
              manifolds / steps, touching / steps);
  std::printf("  Bullet's default profiler hooks / no hooks: %.3f (alternating blocks of 20 steps)\n",
              withDefault / withNothing);
  std::printf("  real-time factor on one core: %.1f\n", 0.02 * steps / total);
  std::filesystem::remove_all(data);
  return 0;
}
