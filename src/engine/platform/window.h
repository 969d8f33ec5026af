#pragma once
// The game's window: SDL2 with a GL 3.3 core context loaded through libepoxy (in the browser a
// WebGL 2 context on the page's canvas, sized by the page), portrait by
// default, resizable and high-DPI aware, with vsync where the driver gives it. Under
// SDL_VIDEODRIVER=offscreen it renders real frames without a display (tests, screenshots); when
// SDL falls back to that driver on its own (a DISPLAY that answers nobody) it is an error, not
// an invisible game. Events become engine input: keys, text, the mouse's left button and touches
// as pointers in drawable pixels from the lower-left corner. F11 switches fullscreen; losing
// focus, minimising or going to the background asks the game to pause.
#include <memory>
#include <optional>
#include <string>

#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/window_placement.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
  int width = 540;
  int height = 960;
  // Where the window's top-left corner goes; centred on the first display when unset.
  std::optional<glm::ivec2> position;
  bool fullscreen = false;
  std::string title = "Bedlam";
  bool vsync = true;
  bool hidden = false;
  // A PNG for the window's icon; none when empty or unreadable.
  std::string icon;
};

class Window {
 public:
  // Null with `error` set when SDL or the GL context cannot be had.
  static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Starts SDL's video (once); false with `error` set when there is no display to open a
  // window on.
  static bool StartVideo(std::string& error);
  // The usable area (without task bars and docks) of every display, in the desktop's coordinates.
  static std::vector<WindowRect> UsableDisplayAreas();

  // Moves pending events into the engine's input; false once the window was asked to close.
  bool PumpEvents();
  void Swap();
  glm::ivec2 drawableSize() const;
  SDL_Window* sdl() const { return window_; }

  // True once since the last call when the window lost focus, was minimised or the app went to
  // the background: the game should pause.
  bool TakePauseRequest();
  // False while minimised, hidden or in the background: nothing needs drawing.
  bool visible() const { return visible_; }
  // Whether the driver accepted vsync (the frame pacer checks that it holds).
  bool vsyncOn() const { return vsyncOn_; }
  // The display's refresh rate in Hz; 0 when the display does not say.
  double refreshRate() const;
  void ToggleFullscreen();
  // The windowed rectangle (the one before fullscreen, while fullscreen) and the fullscreen state.
  WindowPlacement placement() const;

 private:
  Window() = default;
  void UpdateScreenSize();
  void SetIcon(const std::string& pngPath);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  // The fence after the last frame's commands (a GLsync): Swap waits for it before the next.
  void* frameFence_ = nullptr;
  long long fingers_[10] = {};
  bool fingerUsed_[10] = {};
  bool closeRequested_ = false;
  bool pauseRequested_ = false;
  bool visible_ = true;
  bool vsyncOn_ = false;
  bool fullscreen_ = false;
  WindowRect windowed_;
};

}  // namespace engine
