// The physics layer's fixed step on a game-sized scene: five 11-body humanoid ragdolls with their
// hips held and their joints driven to a walking swing of their limbs (so nothing ever sleeps), a
// bed body jointed to ten of their hands, three car bodies driving to and fro on the ground, and
// the queries the game makes every step (five box overlaps into five-hit buffers, three rays into
// one-hit buffers), stepping at 50 Hz.
//
// Counters, per fixed step in the steady state:
//   allocs_per_step   heap allocations, through operator new and Bullet's allocator (must be 0);
//   bullet_us         the time Bullet spends inside its own substeps of the same step (measured
//                     with Bullet's internal tick callbacks: a bare Bullet step of the same bodies
//                     in the same state);
//   step_us           our whole fixed step (sync, joints, drives, forces, Bullet, write-back,
//                     contacts) plus the queries;
//   step_vs_bullet    step_us / bullet_us;
//   bed_height, car_speed: the bed still held at hand height (1.0), the cars on the move.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/content/assets.h"
#include "engine/content/content_error.h"
#include "engine/content/template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"

// ---- allocation counting -------------------------------------------------------------------

#include "bullet_allocation_counter.h"

namespace {
auto& g_allocations = allocation_support::allocations;
}  // namespace

// ---- the scene -----------------------------------------------------------------------------

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kRagdolls = 5;
constexpr int kCars = 3;
constexpr float kStep = 0.02f;

// Drives its car along x at up to 8 units per second, turning back every four seconds.
class CarDriver : public Component {
 public:
  void Drive(float dt) {
    time_ += dt;
    if (time_ > 4.0f) {
      time_ = 0.0f;
      direction_ = -direction_;
    }
    Rigidbody& body = *body_;
    if (glm::dot(body.velocity(), glm::vec3(direction_, 0, 0)) < 8.0f)
      body.AddForce(glm::vec3(direction_ * 6.0f, 0, 0), ForceMode::Acceleration);
  }
  void Awake() override { body_ = gameObject().GetComponent<Rigidbody>(); }

 private:
  Rigidbody* body_ = nullptr;
  float time_ = 0.0f;
  float direction_ = 1.0f;
};

GameObject& Spawn(const std::string& text) {
  std::vector<ContentError> errors;
  ReadContext ctx(errors, "physics_bench");
  auto t = Template::FromJson(json::parse(text), "physics_bench", ctx);
  return Instantiate(*t);
}

struct Scene {
  Runtime runtime;
  std::vector<GameObject*> hips;
  struct Swing {
    ConfigurableJoint* joint;
    float amplitude;  // radians
    float phase;
  };
  std::vector<Swing> swings;
  float time = 0.0f;
  std::vector<CarDriver*> cars;
  GameObject* bed = nullptr;
  Collider* overlapHits[5] = {};
  RaycastHit rayHit[1];

  Scene() {
    Content::SetRoot(std::string(BEDLAM_CONTENT_DIR) + "/../tests/data");
    Spawn(R"({ "name": "Ground", "layer": 8, "transform": { "position": [0, -0.5, 0] },
               "components": [ { "type": "BoxCollider", "size": [400, 1, 400] } ] })");
    auto ragdoll = Assets::LoadOrThrow<Template>("physics/humanoid_ragdoll.json");
    std::vector<Rigidbody*> hands;
    for (int i = 0; i < kRagdolls; ++i) {
      GameObject& r = Instantiate(*ragdoll, glm::vec3(1.2f * float(i), 0.0f, 0.0f), glm::quat(1, 0, 0, 0));
      GameObject& h = r.transform().Find("Hips")->gameObject();
      h.AddComponent<FixedJoint>();  // held, as the carriers' stabilisers hold theirs
      hips.push_back(&h);
      // The limbs swing as in a walk, so the carriers never come to rest.
      std::vector<ConfigurableJoint*> joints;
      r.GetComponentsInChildren(joints);
      for (ConfigurableJoint* j : joints) {
        const std::string& name = j->gameObject().name();
        const float side = name.rfind("Left", 0) == 0 ? 1.0f : -1.0f;
        const float amplitude = name.find("UpperLeg") != std::string::npos   ? 0.45f
                                : name.find("LowerLeg") != std::string::npos ? 0.3f
                                : name.find("UpperArm") != std::string::npos ? 0.3f
                                                                             : 0.1f;
        swings.push_back({j, amplitude, side * 1.5f + 0.4f * float(i)});
      }
      for (const char* hand : {"Spine/LeftUpperArm/LeftLowerArm", "Spine/RightUpperArm/RightLowerArm"})
        hands.push_back(h.transform().Find(hand)->gameObject().GetComponent<Rigidbody>());
    }
    // The bed, in front of the carriers at hand height, held firmly by one joint per hand.
    bed = &Spawn(R"({ "name": "Bed", "transform": { "position": [2.4, 1.0, 0.5] },
        "components": [ { "type": "Rigidbody", "mass": 30, "solverIterations": 12 },
                        { "type": "BoxCollider", "size": [6.4, 0.1, 0.6] } ] })");
    for (Rigidbody* hand : hands) {
      auto& joint = bed->AddComponent<ConfigurableJoint>();
      const glm::vec3 grip = hand->transform().TransformPoint(glm::vec3(0, -0.28f, 0));
      joint.SetAnchor(bed->transform().InverseTransformPoint(grip));
      joint.SetConnectedBody(hand);
      joint.SetXMotion(ConfigurableJointMotion::Locked);
      joint.SetYMotion(ConfigurableJointMotion::Locked);
      joint.SetZMotion(ConfigurableJointMotion::Locked);
      joint.SetAngularXMotion(ConfigurableJointMotion::Locked);
      joint.SetAngularYMotion(ConfigurableJointMotion::Locked);
      joint.SetAngularZMotion(ConfigurableJointMotion::Locked);
    }
    for (int i = 0; i < kCars; ++i) {
      GameObject& car = Spawn(R"({ "name": "Car", "layer": 11, "components": [
          { "type": "Rigidbody", "mass": 1000 }, { "type": "BoxCollider", "size": [4, 1.2, 2], "friction": 0.1 } ] })");
      car.transform().SetPosition({0.0f, 0.6f, 8.0f + 5.0f * float(i)});
      cars.push_back(&car.AddComponent<CarDriver>());
    }
  }

  // What the game does every fixed step besides the simulation: the cars' drive and every
  // probe, then the physics step itself.
  void Step(PhysicsWorld& world) {
    time += kStep;
    for (const Swing& s : swings)
      s.joint->SetTargetRotation(glm::angleAxis(s.amplitude * std::sin(6.0f * time + s.phase), glm::vec3(1, 0, 0)));
    for (CarDriver* car : cars) car->Drive(kStep);
    for (GameObject* h : hips)
      Physics::OverlapBoxNonAlloc(h->transform().position() + glm::vec3(0, 0, 0.6f), glm::vec3(0.4f, 0.5f, 0.6f),
                                  overlapHits, glm::quat(1, 0, 0, 0), 1 << 11);
    for (CarDriver* car : cars)
      Physics::RaycastNonAlloc(car->transform().position() + glm::vec3(0, 0.9f, 0), car->transform().right(), rayHit,
                               9.0f, 1 << 11);
    world.Step(kStep);
  }
};

// Time Bullet spends inside its own substeps.
struct BulletClock {
  Clock::time_point started;
  Clock::duration total{};
};
void PreTick(btDynamicsWorld* world, btScalar) { static_cast<BulletClock*>(world->getWorldUserInfo())->started = Clock::now(); }
void PostTick(btDynamicsWorld* world, btScalar) {
  auto* clock = static_cast<BulletClock*>(world->getWorldUserInfo());
  clock->total += Clock::now() - clock->started;
}

void BM_PhysicsFixedStep(benchmark::State& state) {
  Scene scene;
  PhysicsWorld& world = *PhysicsWorld::Current();
  // Other settings can be tried from the environment: PHYSICS_SUBSTEPS, PHYSICS_SOLVER_ITERATIONS.
  if (const char* s = std::getenv("PHYSICS_SUBSTEPS")) world.SetSubsteps(std::atoi(s));
  if (const char* s = std::getenv("PHYSICS_SOLVER_ITERATIONS")) world.SetSolverIterations(std::atoi(s));
  for (int i = 0; i < 500; ++i) scene.Step(world);  // ten seconds to settle
  BulletClock bullet;
  world.bulletWorld()->setInternalTickCallback(&PreTick, &bullet, true);
  world.bulletWorld()->setInternalTickCallback(&PostTick, &bullet, false);
  const std::size_t allocationsBefore = g_allocations;
  Clock::duration ours{};
  std::int64_t steps = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    scene.Step(world);
    ours += Clock::now() - start;
    ++steps;
  }
  const std::size_t allocations = g_allocations - allocationsBefore;
  world.bulletWorld()->setInternalTickCallback(nullptr, nullptr, true);
  world.bulletWorld()->setInternalTickCallback(nullptr, nullptr, false);
  const double oursUs = std::chrono::duration<double, std::micro>(ours).count() / double(steps);
  const double bulletUs = std::chrono::duration<double, std::micro>(bullet.total).count() / double(steps);
  state.counters["allocs_per_step"] = double(allocations) / double(steps);
  state.counters["step_us"] = oursUs;
  state.counters["bullet_us"] = bulletUs;
  state.counters["step_vs_bullet"] = bulletUs > 0.0 ? oursUs / bulletUs : 0.0;
  state.counters["bodies"] = double(world.bodyCount());
  // Sanity of the scene: the bed still at hand height, the cars on the move.
  state.counters["bed_height"] = scene.bed->transform().position().y;
  state.counters["car_speed"] = glm::length(scene.cars[0]->gameObject().GetComponent<Rigidbody>()->velocity());
  state.counters["joints"] = double(world.jointCount());
}
BENCHMARK(BM_PhysicsFixedStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return allocation_support::RunBenchmarksCountingBullet(argc, argv); }
