#pragma once
// The game's window: SDL2 with a GL 3.3 core context loaded through libepoxy, portrait by
// default, resizable and high-DPI aware, with vsync. Under SDL_VIDEODRIVER=offscreen it renders
// real frames without a display (tests, screenshots). Events become engine input: keys, text,
// the mouse's left button and touches as pointers in drawable pixels from the lower-left corner.
#include <memory>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace engine {

struct WindowOptions {
  int width = 540;
  int height = 960;
  std::string title = "Bedlam";
  bool vsync = true;
  bool hidden = false;
};

class Window {
 public:
  // Null with `error` set when SDL or the GL context cannot be had.
  static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Moves pending events into the engine's input; false once the window was asked to close.
  bool PumpEvents();
  void Swap();
  glm::ivec2 drawableSize() const;
  SDL_Window* sdl() const { return window_; }

 private:
  Window() = default;
  void UpdateScreenSize();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  long long fingers_[10] = {};
  bool fingerUsed_[10] = {};
  bool closeRequested_ = false;
};

}  // namespace engine
