#include "engine/runtime/runtime.h"

#include <algorithm>
#include <stdexcept>

#include "engine/content/template.h"
#include "engine/core/time.h"
#include "engine/sequence/sequence.h"

namespace engine {
namespace {
Runtime* g_runtime = nullptr;

struct Factory {
  int priority;
  Runtime::ModuleFactory make;
};
std::vector<Factory>& Factories() {
  static std::vector<Factory> factories;
  return factories;
}
}  // namespace

void Runtime::RegisterModule(int priority, ModuleFactory factory) {
  Factories().push_back({priority, std::move(factory)});
}

Runtime::Runtime() : previous_(g_runtime) {
  g_runtime = this;
  Time::state() = Time::State{};
  Sequences::StopAll();
  scene_ = std::make_unique<Scene>();
  for (const auto& f : Factories()) AddModule(f.priority, f.make());
}

Runtime::~Runtime() {
  Sequences::StopAll();
  for (auto& m : modules_) m.module->SceneUnloading();
  scene_.reset();
  modules_.clear();
  Sequences::StopAll();
  g_runtime = previous_;
}

Runtime& Runtime::Get() {
  if (!g_runtime) throw std::logic_error("no engine runtime exists");
  return *g_runtime;
}

Runtime* Runtime::TryGet() { return g_runtime; }

void Runtime::AddModule(int priority, std::unique_ptr<EngineModule> module) {
  auto at = std::upper_bound(modules_.begin(), modules_.end(), priority,
                             [](int p, const Entry& e) { return p < e.priority; });
  modules_.insert(at, Entry{priority, std::move(module)});
}

void Runtime::RunFixedStep() {
  Time::State& t = Time::state();
  t.inFixedStep = true;
  scene_->RunPendingStarts();
  scene_->CallFixedUpdate();
  Sequences::RunStep(SequenceStep::Fixed);
  for (auto& m : modules_) m.module->FixedStep();
  scene_->FlushDestroyed();
  t.fixedTime += t.fixedDeltaTime;
  t.time = t.fixedTime;
  t.inFixedStep = false;
}

void Runtime::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  pauseChanged_.Invoke(paused);
}

void Runtime::RunFrame(float unscaledDelta) {
  Time::State& t = Time::state();
  if (!(unscaledDelta >= 0.0f)) unscaledDelta = 0.0f;  // negative or NaN: a clock that went back
  t.unscaledDeltaTime = unscaledDelta;
  t.unscaledTime += unscaledDelta;
  if (t.timeScaleEndsAt >= 0.0 && t.unscaledTime >= t.timeScaleEndsAt) {
    t.timeScale = 1.0f;
    t.timeScaleEndsAt = -1.0;
  }
  if (paused_) {
    t.deltaTime = 0.0f;
    for (auto& m : modules_) m.module->InputEvents();
    scene_->FlushDestroyed();
    for (auto& m : modules_) m.module->Render();
    return;
  }
  // A frame may owe at most the step budget; beyond that the game slows down instead of spiralling.
  const double maxDelta = double(t.fixedDeltaTime) * maxFixedStepsPerFrame;
  fixedAccumulator_ += std::min<double>(double(unscaledDelta) * t.timeScale, maxDelta);
  // Steps are counted in whole multiples so that rounding never makes a frame owe one step more
  // or less than the elapsed game time says.
  while (fixedAccumulator_ + 1e-9 >= t.fixedDeltaTime && (stepLimit < 0 || t.stepCount < stepLimit)) {
    fixedAccumulator_ -= t.fixedDeltaTime;
    RunStep();
  }
  ++t.frameCount;
  for (auto& m : modules_) m.module->Render();
}

void Runtime::RunStep() {
  Time::State& t = Time::state();
  // Input queued since the last step takes effect in this step, before its physics.
  for (auto& m : modules_) m.module->InputEvents();
  RunFixedStep();
  t.deltaTime = t.fixedDeltaTime;
  scene_->RunPendingStarts();
  scene_->CallUpdate();
  Sequences::RunStep(SequenceStep::Frame);
  for (auto& m : modules_) m.module->FrameStep();
  for (auto& m : modules_) m.module->Animate();
  scene_->CallLateUpdate();
  for (auto& m : modules_) m.module->AfterAnimation();
  scene_->FlushDestroyed();
  ++t.stepCount;
  if (sceneRequested_) {
    sceneRequested_ = false;
    LoadSceneNow(pendingScene_);
  }
}

void Runtime::LoadScene(std::string templatePath) {
  pendingScene_ = std::move(templatePath);
  sceneRequested_ = true;
}

void Runtime::ReloadScene() { LoadScene(scenePath_); }

void Runtime::LoadSceneNow(const std::string& templatePath) {
  for (auto& m : modules_) m.module->SceneUnloading();
  scene_->DestroyNonPersistent();
  Sequences::SettleForNewScene();
  scenePath_ = templatePath;
  ++sceneLoads_;
  for (auto& m : modules_) m.module->SceneLoaded();
  auto source = Assets::LoadOrThrow<Template>(templatePath);
  Instantiate(*source);
  // Everything exists and is awake; every Start runs before the first update.
  scene_->RunPendingStarts();
}

}  // namespace engine
