/*
 * Keeps the overlay's canvas in step with the runtime's paused state, through a listener held
 * while the component is enabled.
 */
#include "game/ui/pause_overlay.h"

#include "engine/content/registry.h"
#include "engine/platform/platform.h"
#include "engine/runtime/runtime.h"

void PauseOverlay::Resume() { engine::Runtime::Get().SetPaused(false); }

void PauseOverlay::Show(bool paused) {
  if (canvas) canvas->SetEnabled(paused);
  if (quitHint) quitHint->SetActive(engine::kPlatformCanQuit);
}

void PauseOverlay::OnEnable() {
  engine::Runtime& runtime = engine::Runtime::Get();
  listener_ = runtime.pauseChanged().AddListener([this](bool paused) { Show(paused); });
  // Applies the present state at once, since the pause may have begun before the listener was
  // added.
  Show(runtime.paused());
}

void PauseOverlay::OnDisable() {
  // The runtime may already be gone here, hence TryGet.
  if (engine::Runtime* runtime = engine::Runtime::TryGet()) runtime->pauseChanged().RemoveListener(listener_);
}

BEDLAM_REGISTER_COMPONENT(PauseOverlay);
