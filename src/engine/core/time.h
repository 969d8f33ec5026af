#pragma once
// Game time as the frame loop advances it. The game moves in fixed steps only, so deltaTime is
// the fixed step's length wherever game code runs; the unscaled times are the frames' own clock
// (real when a person plays, simulated for scripts and headless runs).

namespace engine {

class Time {
 public:
  static double time() { return state().time; }
  static float deltaTime() { return state().inFixedStep ? state().fixedDeltaTime : state().deltaTime; }
  static float fixedDeltaTime() { return state().fixedDeltaTime; }
  static double unscaledTime() { return state().unscaledTime; }
  static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
  static int frameCount() { return state().frameCount; }
  // Steps the game has run since the runtime began: the clock replays are timed by.
  static long long stepCount() { return state().stepCount; }
  static bool inFixedStep() { return state().inFixedStep; }
  // How fast game time runs against real time (1 normal, 0.3 a slow motion, 0 a hit-stop). It
  // only spaces the same fixed steps out in real time: what happens does not change.
  static float timeScale() { return state().timeScale; }
  static void SetTimeScale(float scale) {
    state().timeScale = scale > 0.0f ? scale : 0.0f;  // NaN: 0
    state().timeScaleEndsAt = -1.0;
  }
  // A scale for `realSeconds` of the frames' clock, then 1 again. The frame loop ends it, since
  // at a scale of 0 no step runs that could.
  static void SetTimeScale(float scale, double realSeconds) {
    SetTimeScale(scale);
    state().timeScaleEndsAt = state().unscaledTime + realSeconds;
  }

  struct State {
    double time = 0.0;
    double fixedTime = 0.0;
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    double timeScaleEndsAt = -1.0;  // unscaled time; below 0: the scale holds until set again
    int frameCount = 0;
    long long stepCount = 0;
    bool inFixedStep = false;
  };
  // Written by the frame loop only.
  static State& state() {
    static State s;
    return s;
  }
};

}  // namespace engine
