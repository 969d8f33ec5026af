// The animation pass with ten carriers walking (a blend of the walk and the high step), each
// with its bed-shake animator played by normalised time and an IK component placing both hands
// on their targets and both feet from the walk's floor curves, as the carriers do in a level.
//
// Reports the cost of one animation pass, of a whole headless frame for comparison, and the heap
// allocations per steady-state frame (counted by replacing the global operator new), which must
// be zero.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/anim/animation_module.h"
#include "engine/anim/animator.h"
#include "engine/content/template.h"
#include "engine/core/hash.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/runtime/runtime.h"

#include "support/allocation_counter.h"

namespace {
auto& g_allocations = allocation_support::allocations;
auto& g_counting = allocation_support::counting;
}  // namespace

namespace {

using namespace engine;

constexpr int kCharacters = 10;
const std::int32_t kWalk = AnimatorHash("Walk");
const std::int32_t kWalkSpeed = AnimatorHash("WalkSpeed");
const std::int32_t kWalkAnimation = AnimatorHash("WalkAnimation");
const std::int32_t kLeftOnFloor = AnimatorHash("LeftLegOnFloor");
const std::int32_t kRightOnFloor = AnimatorHash("RightLegOnFloor");
const std::int32_t kShakeRight = AnimatorHash("Bed Shake Right Animation");

// Hands on their targets, feet following the animation with the lifted foot raised: the same
// work the carriers' IK does each pass.
class CarrierIK : public Component {
 public:
  Transform* leftHand = nullptr;
  Transform* rightHand = nullptr;
  float stepHeight = 0.12f;

  void OnAnimatorIK(int) override {
    Animator& a = *animator;
    a.SetIKPosition(AvatarIKGoal::LeftHand, leftHand->position());
    a.SetIKRotation(AvatarIKGoal::LeftHand, leftHand->rotation());
    a.SetIKPosition(AvatarIKGoal::RightHand, rightHand->position());
    a.SetIKRotation(AvatarIKGoal::RightHand, rightHand->rotation());
    for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
      a.SetIKPositionWeight(g, 1.0f);
      a.SetIKRotationWeight(g, 1.0f);
    }
    const float lifted[2] = {1.0f - a.GetFloat(kLeftOnFloor), 1.0f - a.GetFloat(kRightOnFloor)};
    const AvatarIKGoal feet[2] = {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot};
    for (int i = 0; i < 2; ++i) {
      glm::vec3 p = a.GetIKPosition(feet[i]);
      if (lifted[i] >= 1.0f) p.y = std::max(p.y, stepHeight);
      a.SetIKPosition(feet[i], p);
      a.SetIKPositionWeight(feet[i], lifted[i]);
      a.SetIKRotationWeight(feet[i], lifted[i]);
    }
  }
  void Awake() override { animator = gameObject().GetComponent<Animator>(); }

 private:
  Animator* animator = nullptr;
};

struct Carriers {
  Runtime runtime;
  std::vector<Animator*> walkers;
  std::vector<Animator*> shakers;

  Carriers() {
    auto walker = Assets::LoadOrThrow<Template>("characters/carrier_animated.json");
    auto shake = Assets::LoadOrThrow<Template>("characters/carrier_bed_shake.json");
    for (int i = 0; i < kCharacters; ++i) {
      const glm::vec3 at(float(i % 2) * 1.5f, 0.0f, float(i / 2) * 1.2f);
      GameObject& root = runtime.scene().CreateObject("Carrier");
      root.transform().SetPosition(at);
      GameObject& body = Instantiate(*walker, &root.transform());
      GameObject& bed = Instantiate(*shake, &root.transform());
      CarrierIK& ik = body.AddComponent<CarrierIK>();
      ik.leftHand = bed.transform().Find("Pivot/LeftHandTarget");
      ik.rightHand = bed.transform().Find("Pivot/RightHandTarget");
      Animator& a = *body.GetComponent<Animator>();
      a.SetBool(kWalk, true);
      a.SetFloat(kWalkSpeed, 1.0f + 0.05f * float(i));
      a.SetFloat(kWalkAnimation, 0.1f * float(i));  // from the plain walk to nearly the high step
      walkers.push_back(&a);
      shakers.push_back(bed.GetComponent<Animator>());
    }
    for (int f = 0; f < 120; ++f) Frame();  // past every fade, every buffer at its size
  }
  // What the game does between passes: the bed shake is played by normalised time each step.
  void Drive() {
    static float phase = 0.0f;
    phase = phase > 0.5f ? 0.0f : phase + 0.004f;
    for (Animator* s : shakers) s->Play(kShakeRight, 0, phase);
  }
  void Frame() {
    Drive();
    runtime.RunFrame(1.0f / 60.0f);
  }
};

void BM_AnimationPass(benchmark::State& state) {
  Carriers carriers;
  AnimationModule& module = *carriers.runtime.FindModule<AnimationModule>();
  Time::state().deltaTime = 1.0f / 60.0f;
  long long frames = 0;
  g_allocations = 0;
  g_counting = true;
  for (auto _ : state) {
    carriers.Drive();
    module.Animate();
    ++frames;
  }
  g_counting = false;
  const double perFrame = double(g_allocations.load()) / double(frames);
  state.counters["allocations_per_frame"] = perFrame;
  state.counters["animators"] = double(module.animatorCount());
  state.counters["time_per_character"] =
      benchmark::Counter(double(frames) * kCharacters, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
  if (g_allocations.load() != 0) state.SkipWithError("the animation pass allocated in steady state");
}
BENCHMARK(BM_AnimationPass)->Unit(benchmark::kMicrosecond);

// A whole headless frame with the same characters: the animation pass's share of it.
void BM_WholeFrame(benchmark::State& state) {
  Carriers carriers;
  long long frames = 0;
  g_allocations = 0;
  g_counting = true;
  for (auto _ : state) {
    carriers.Frame();
    ++frames;
  }
  g_counting = false;
  state.counters["allocations_per_frame"] = double(g_allocations.load()) / double(frames);
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
