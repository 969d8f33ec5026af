#include "engine/platform/haptics.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's vibration call; browsers without it (desktop Safari, Firefox on the desktop) skip it.
EM_JS(void, bedlam_vibrate, (int milliseconds), {
  if (navigator.vibrate) navigator.vibrate(milliseconds);
});
#endif

namespace engine {
namespace {
bool g_active = false;
HapticsSink* g_sink = nullptr;

#ifndef __EMSCRIPTEN__
// Rumbles the first game controller with a motor. Only a game with a window looks for one:
// headless runs and tests never start SDL's controller subsystem.
void RumbleController(float strength, int milliseconds) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  static bool triedInit = false;
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
    if (triedInit) return;
    triedInit = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  }
  const Uint16 level = Uint16(strength < 0 ? 0 : (strength > 1 ? 0xFFFF : strength * 0xFFFF));
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // Left open: closing the controller would cut its rumble short. SDL keeps one handle per
    // device, so opening it again at the next pulse only counts a reference.
    if (SDL_GameController* pad = SDL_GameControllerOpen(i))
      if (SDL_GameControllerRumble(pad, level, level, Uint32(milliseconds)) == 0) return;
  }
}
#endif
}  // namespace

void Haptics::SetActive(bool active) { g_active = active; }
bool Haptics::active() { return g_active; }
void Haptics::SetSink(HapticsSink* sink) { g_sink = sink; }

void Haptics::Pulse(float strength, int milliseconds) {
  if (!g_active || milliseconds <= 0) return;
  if (g_sink) g_sink->OnPulse(strength, milliseconds);
#ifdef __EMSCRIPTEN__
  (void)strength;
  bedlam_vibrate(milliseconds);
#else
  RumbleController(strength, milliseconds);
#endif
}

}  // namespace engine
