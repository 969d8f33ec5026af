#pragma once
// The frame loop. What happens never depends on the frame rate: the game advances in steps of
// the fixed length, as many as the elapsed (scaled) time owes, at most maxFixedStepsPerFrame, and
// a frame then draws once. A frame too short to owe a step only draws. One step, in this order:
//   1. modules' input and UI events: everything queued since the last step (a press takes effect
//      in the step in which it arrives, before that step's physics)
//   2. the fixed part: FixedUpdate -> fixed-step sequences -> modules' fixed step (tweens, then
//      physics and contacts, then the animators in the Fixed update mode, IK included);
//      deferred destruction
//   3. Update -> frame sequences -> modules' frame step (tweens, particles), with deltaTime the
//      fixed step's length
//   4. modules' animation pass (state machines, sampling, IK) of the other animators
//   5. LateUpdate -> modules' after-animation pass
//   6. deferred destruction, then the scene load if one was asked for
// After the steps: modules' render (window mode only).
//
// Driven ragdolls: an animated copy whose pose a ragdoll's joints follow is evaluated in the Fixed
// mode. Each fixed step then goes: FixedUpdate sets the joint targets from the pose evaluated at
// the end of the step before (the pose of the moment this step simulates), physics moves the
// bodies, and the copy is evaluated for the next step. In the frame's animation pass the copy
// would be evaluated once per rendered frame, so two fixed steps of one frame would share a pose
// and a frame without a fixed step would skip one.
//
// While the game is paused a frame runs only the input pass and the render: game time, fixed
// steps, updates, sequences, tweens and animation all stand still, and the UI still takes taps
// (the pause overlay's resume button).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene.h"

namespace engine {

// A part of the engine that takes part in the frame (tweens, physics, animation, UI, rendering).
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void FixedStep() {}
  virtual void InputEvents() {}
  virtual void FrameStep() {}
  virtual void Animate() {}
  virtual void AfterAnimation() {}
  virtual void Render() {}
  virtual void SceneUnloading() {}
  virtual void SceneLoaded() {}
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Get();
  static Runtime* TryGet();

  // Modules every runtime creates, in order of their priority (lower first). Engine parts
  // register themselves from static initialisers.
  using ModuleFactory = std::function<std::unique_ptr<EngineModule>()>;
  static void RegisterModule(int priority, ModuleFactory factory);
  // Adds a module to this runtime only (the window's renderer, a test's probe).
  void AddModule(int priority, std::unique_ptr<EngineModule> module);
  template <class T>
  T* FindModule() const {
    for (const auto& m : modules_)
      if (auto* t = dynamic_cast<T*>(m.module.get())) return t;
    return nullptr;
  }

  Scene& scene() { return *scene_; }

  // Advances the game by one frame that lasted `unscaledDelta` seconds of real (or simulated) time.
  void RunFrame(float unscaledDelta);
  // One whole step (input, fixed part, updates, animation), as a frame runs them.
  void RunStep();
  // The fixed part of a step on its own (tests that step physics precisely).
  void RunFixedStep();

  // Loads a scene template at the end of this frame; ReloadScene loads the current one again.
  void LoadScene(std::string templatePath);
  void ReloadScene();
  // Loads at once: the app's first scene and tests.
  void LoadSceneNow(const std::string& templatePath);
  const std::string& activeScenePath() const { return scenePath_; }
  int sceneLoadCount() const { return sceneLoads_; }

  // Pausing (the window lost focus, Esc): raises pauseChanged when the state changes.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  Event<bool>& pauseChanged() { return pauseChanged_; }

  int maxFixedStepsPerFrame = 10;
  // Frames run no step past this one (a replay stops exactly where its level ended); below 0: none.
  long long stepLimit = -1;

 private:
  struct Entry {
    int priority;
    std::unique_ptr<EngineModule> module;
  };
  std::unique_ptr<Scene> scene_;
  std::vector<Entry> modules_;
  double fixedAccumulator_ = 0.0;
  std::string scenePath_;
  std::string pendingScene_;
  bool sceneRequested_ = false;
  bool paused_ = false;
  Event<bool> pauseChanged_;
  int sceneLoads_ = 0;
  Runtime* previous_ = nullptr;
};

}  // namespace engine
