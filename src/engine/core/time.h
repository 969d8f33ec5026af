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

  struct State {
    double time = 0.0;
    double fixedTime = 0.0;
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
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
