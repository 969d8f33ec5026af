#pragma once
// Game time as the frame loop advances it. Inside a fixed step, deltaTime is the fixed step.

namespace engine {

class Time {
 public:
  static double time() { return state().time; }
  static float deltaTime() { return state().inFixedStep ? state().fixedDeltaTime : state().deltaTime; }
  static float fixedDeltaTime() { return state().fixedDeltaTime; }
  static double unscaledTime() { return state().unscaledTime; }
  static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
  static int frameCount() { return state().frameCount; }
  static bool inFixedStep() { return state().inFixedStep; }
  // How fast game time runs against real time (1 normal, 0.3 a slow motion, 0 a hit-stop). It
  // only spaces the same fixed steps out in real time: what happens does not change.
  static float timeScale() { return state().timeScale; }
  static void SetTimeScale(float scale) { state().timeScale = scale < 0.0f ? 0.0f : scale; }

  struct State {
    double time = 0.0;
    double fixedTime = 0.0;
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    int frameCount = 0;
    bool inFixedStep = false;
  };
  // Written by the frame loop only.
  static State& state() {
    static State s;
    return s;
  }
};

}  // namespace engine
