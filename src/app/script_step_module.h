#pragma once
// Runs a playthrough script at the start of every step, before the input pass: a wait in game
// seconds ends on the step it names and the input that follows takes effect in that step, so a
// script plays the same under every pattern of frame lengths.
#include "engine/runtime/runtime.h"
#include "app/headless_script.h"

class ScriptStepModule : public engine::EngineModule {
 public:
  // Before the replays (280) and the input module (290).
  static constexpr int kPriority = 270;
  explicit ScriptStepModule(HeadlessScript& script) : script_(script) {}
  void InputEvents() override {
    const engine::Runtime* runtime = engine::Runtime::TryGet();
    if (runtime && runtime->paused()) return;  // scripted runs do not pause; a test may
    script_.BeforeFrame();
  }

 private:
  HeadlessScript& script_;
};
