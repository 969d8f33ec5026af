#include "engine/platform/haptics.h"

#include <SDL.h>

namespace engine {
namespace {
bool g_active = false;
}

void Haptics::SetActive(bool active) { g_active = active; }
bool Haptics::active() { return g_active; }

void Haptics::Pulse(float strength, int milliseconds) {
  if (!g_active || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  const Uint16 level = Uint16(strength < 0 ? 0 : (strength > 1 ? 0xFFFF : strength * 0xFFFF));
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    if (SDL_GameController* pad = SDL_GameControllerOpen(i)) {
      SDL_GameControllerRumble(pad, level, level, Uint32(milliseconds));
      return;
    }
  }
}

}  // namespace engine
