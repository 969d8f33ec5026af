#pragma once
// What the platform the game was built for allows.

namespace engine {

// In a browser the page is the game's window: it cannot quit, only be closed by the player.
#ifdef __EMSCRIPTEN__
inline constexpr bool kPlatformCanQuit = false;
#else
inline constexpr bool kPlatformCanQuit = true;
#endif

}  // namespace engine
