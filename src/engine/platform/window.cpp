/*
 * Opens an SDL window with a GL context and turns SDL's events into engine input. Create starts
 * the video subsystem, sets the GL attributes, then makes the window and its context in that
 * order; a failure on the way returns null and the destructor releases what was already made.
 * After that a frame calls PumpEvents to queue input and Swap to show the picture. Events only set
 * flags for pause, visibility and closing, which the owner reads between frames. Sizes reach the
 * rest of the engine through Screen, refreshed at creation, on resize and on a fullscreen switch.
 */
#include "engine/platform/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/gl.h"
#include "engine/render/stb_wrappers.h"

namespace engine {
namespace {

// The ranges are mapped by offset, so Key must keep its letters, digits and function keys in
// unbroken runs in SDL's order: SDLK_c is 2 past SDLK_a and becomes Key::A + 2. A key with no
// match becomes Key::None.
Key MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_MINUS: return Key::Minus;
    case SDLK_PERIOD: return Key::Period;
    case SDLK_COMMA: return Key::Comma;
    default: return Key::None;
  }
}

}  // namespace

bool Window::StartVideo(std::string& error) {
  // The SDL_WasInit test makes repeated calls harmless: the subsystem is started once, while the
  // driver check below runs again each time and gives the same refusal.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL video cannot start: ") + SDL_GetError();
    return false;
  }
  // SDL falls back to its invisible drivers when no display answers; only an explicit
  // SDL_VIDEODRIVER may choose them.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset, so the message names just the displays
    // that could have been tried.
    if ((x11 && *x11) || (wayland && *wayland)) {
      error = "no display answers at";
      if (x11 && *x11) error += std::string(" DISPLAY=") + x11;
      if (wayland && *wayland) error += std::string(" WAYLAND_DISPLAY=") + wayland;
    } else {
      error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    // The subsystem stays up, as in every other case: SDL's own allocations stay reachable.
    return false;
  }
  return true;
}

std::vector<WindowRect> Window::UsableDisplayAreas() {
  std::vector<WindowRect> areas;
  const int n = SDL_GetNumVideoDisplays();
  // On failure SDL returns a negative count, the loop never runs and the list is empty. A display
  // that reports no usable area is taken with its full bounds, and one that reports neither is
  // left out, so an index in the result need not be SDL's display index.
  for (int i = 0; i < n; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
      areas.push_back({r.x, r.y, r.w, r.h});
  }
  return areas;
}

std::unique_ptr<Window> Window::Create(const WindowOptions& o, std::string& error) {
  if (!StartVideo(error)) return nullptr;
  // Loaded once and never unloaded: destroying the last window would otherwise unload the GL
  // driver, and the few bytes it never frees would show up as leaks of unknown origin.
  static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
  (void)glLoaded;
  // Touches arrive as touches only, so one finger is never also a mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#ifdef __EMSCRIPTEN__
  // The browser's WebGL 2 is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  std::unique_ptr<Window> w(new Window);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  // SDL's centring constant is unsigned; the cast keeps both branches int, so a negative position,
  // as on a display left of the first, passes through unchanged.
  const int x = o.position ? o.position->x : int(SDL_WINDOWPOS_CENTERED);
  const int y = o.position ? o.position->y : int(SDL_WINDOWPOS_CENTERED);
  w->window_ = SDL_CreateWindow(o.title.c_str(), x, y, o.width, o.height, flags);
  if (!w->window_) {
    error = std::string("the window cannot be created: ") + SDL_GetError();
    return nullptr;
  }
  if (!o.icon.empty()) w->SetIcon(o.icon);
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
#ifdef __EMSCRIPTEN__
    error = std::string("this browser gives no WebGL 2 context: ") + SDL_GetError();
#else
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
#endif
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
#ifndef __EMSCRIPTEN__
  // epoxy reports the version as ten times major plus minor, so 3.3 reads 33. It asks the current
  // context, which is why this follows SDL_GL_MakeCurrent.
  if (epoxy_gl_version() < 30) {
    error = "the OpenGL driver is older than 3.0";
    return nullptr;
  }
#endif
  // The swap interval belongs to the current context, so it can be set only now. The flag is true
  // only if vsync was both wanted and accepted.
  w->vsyncOn_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!o.vsync) SDL_GL_SetSwapInterval(0);
  SDL_StartTextInput();
  SDL_GetWindowPosition(w->window_, &w->windowed_.x, &w->windowed_.y);
  SDL_GetWindowSize(w->window_, &w->windowed_.width, &w->windowed_.height);
  if (o.fullscreen) w->ToggleFullscreen();
  // Gives Screen its size before the first frame, without waiting for a resize event.
  w->UpdateScreenSize();
  return w;
}

void Window::SetIcon(const std::string& path) {
  int width = 0, height = 0;
  unsigned char* pixels = stb::LoadImage(path.c_str(), &width, &height);
  if (!pixels) return;
  // The loader gives the bottom row first; SDL wants the top row first.
  std::vector<unsigned char> rows(std::size_t(width) * std::size_t(height) * 4);
  // Four bytes per pixel, RGBA. The loop below turns the rows over: with a height of 4, output row
  // 0 is copied from source row 3 and output row 3 from source row 0.
  const std::size_t stride = std::size_t(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy(pixels + std::size_t(height - 1 - y) * stride, pixels + std::size_t(height - y) * stride,
              rows.begin() + std::ptrdiff_t(std::size_t(y) * stride));
  stb::FreeImage(pixels);
  // The surface borrows the memory of rows instead of copying it, so rows must outlive it.
  // SDL_SetWindowIcon keeps its own copy, so the surface can be freed straight after.
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), width, height, 32, int(stride),
                                                             SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
}

double Window::refreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  // FramePacer takes a rate of 0 as unknown and paces at 60 Hz, so a failed query needs no
  // handling of its own.
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0.0;
  return mode.refresh_rate;
}

void Window::ToggleFullscreen() {
  // The rectangle is noted before the switch, because afterwards SDL would report the fullscreen
  // size and the place to save would be lost.
  if (!fullscreen_) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
  }
  // The flag flips only when SDL succeeds, so after a refusal it still matches the real state and
  // the next call tries the same switch again.
  if (SDL_SetWindowFullscreen(window_, fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) fullscreen_ = !fullscreen_;
  UpdateScreenSize();
}

WindowPlacement Window::placement() const {
  WindowPlacement p;
  p.fullscreen = fullscreen_;
  p.rect = windowed_;
  if (!fullscreen_) {
    SDL_GetWindowPosition(window_, &p.rect.x, &p.rect.y);
    SDL_GetWindowSize(window_, &p.rect.width, &p.rect.height);
  }
  return p;
}

// Reading clears the flag, so several causes between two calls, such as losing focus and then
// being minimised, give a single pause.
bool Window::TakePauseRequest() {
  const bool asked = pauseRequested_;
  pauseRequested_ = false;
  return asked;
}

Window::~Window() {
#ifndef __EMSCRIPTEN__
  // The fence belongs to the GL context and has to go before it, and the context before its
  // window. The null tests matter because Create may drop a window that is only half built.
  if (frameFence_) glDeleteSync(static_cast<GLsync>(frameFence_));
#endif
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  // The video subsystem stays up for the same reason the GL library stays loaded.
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

void Window::UpdateScreenSize() {
  const glm::ivec2 s = drawableSize();
  Screen::SetSize(s.x, s.y);
}

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
#ifndef __EMSCRIPTEN__
  // At most one frame queued behind the one being drawn. A driver that does not wait for the
  // display itself (a software rasteriser, an offscreen surface) otherwise queues frame after
  // frame, keeping each queued frame's geometry: hundreds of MB that it never gives back. The
  // browser paces frames itself.
  if (frameFence_) {
    // Waits for the commands fenced by the previous Swap, for at most one second (the limit is in
    // nanoseconds), so a stuck driver cannot hang the game for good. The flush bit sends the fence
    // to the GPU; an unflushed one might never be signalled.
    glClientWaitSync(static_cast<GLsync>(frameFence_), GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1000000000));
    glDeleteSync(static_cast<GLsync>(frameFence_));
  }
  frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
}

bool Window::PumpEvents() {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const glm::ivec2 drawable = drawableSize();
  // SDL gives mouse positions in window units with y downwards, the engine wants drawable pixels
  // with y upwards. With a 540x960 window and a 1080x1920 drawable the scale is 2, and the mouse
  // at (100, 200) becomes (200, 1520). The max guards against dividing by a zero size.
  const glm::vec2 toPixels(float(drawable.x) / float(std::max(ww, 1)), float(drawable.y) / float(std::max(wh, 1)));
  auto mouseAt = [&](int x, int y) {
    return glm::vec2(float(x) * toPixels.x, float(drawable.y) - float(y) * toPixels.y);
  };
  // Gives each finger a small number that stays the same until it lifts, as SDL's ids can be any
  // value. A known id keeps its slot; a new one takes the first free slot when create is set. With
  // all ten taken the result is -1 and the finger is ignored.
  auto fingerSlot = [&](SDL_FingerID id, bool create) -> int {
    for (int i = 0; i < 10; ++i)
      if (fingerUsed_[i] && fingers_[i] == id) return i;
    if (!create) return -1;
    for (int i = 0; i < 10; ++i)
      if (!fingerUsed_[i]) {
        fingerUsed_[i] = true;
        fingers_[i] = id;
        return i;
      }
    return -1;
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closeRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
          UpdateScreenSize();
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Once the focus is gone, the release of a held key may go to another window, and the
            // key would seem held for ever. The window may still be in view, so visible_ is left
            // alone.
            Input::QueueReleaseAll();
            pauseRequested_ = true;
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            visible_ = false;
            pauseRequested_ = true;
            break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_EXPOSED:
            visible_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        Input::QueueReleaseAll();
        visible_ = false;
        pauseRequested_ = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        visible_ = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Drops the repeats of a held key, so it gives one press and one release. Repeated
        // characters still arrive as SDL_TEXTINPUT.
        if (e.key.repeat) break;
        // Both the press and the release of F11 are consumed here, so the game sees neither.
        if (e.key.keysym.sym == SDLK_F11) {
          if (e.type == SDL_KEYDOWN) ToggleFullscreen();
          break;
        }
        Input::QueueKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
      case SDL_TEXTINPUT:
        Input::QueueText(e.text.text);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
        Input::QueuePointer({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Type::Down : PointerEvent::Type::Up, 0,
                             mouseAt(e.button.x, e.button.y)});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Input::QueuePointer({PointerEvent::Type::Move, 0, mouseAt(e.motion.x, e.motion.y)});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // Only a finger going down may claim a slot; a move or lift from a finger without one is
        // skipped.
        const int slot = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (slot < 0) break;
        // Touch positions are fractions of the window from the top: y 0.25 on a drawable 1920 high
        // becomes 0.75 * 1920 = 1440 from the bottom.
        const glm::vec2 p(e.tfinger.x * float(drawable.x), (1.0f - e.tfinger.y) * float(drawable.y));
        const auto type = e.type == SDL_FINGERDOWN ? PointerEvent::Type::Down
                          : e.type == SDL_FINGERUP ? PointerEvent::Type::Up
                                                   : PointerEvent::Type::Move;
        // Pointer 0 is the mouse, so fingers are numbered 1 to 10. The slot is freed only after
        // the lift is queued, ready for the next finger.
        Input::QueuePointer({type, slot + 1, p});
        if (e.type == SDL_FINGERUP) fingerUsed_[slot] = false;
        break;
      }
      default:
        break;
    }
  }
  return !closeRequested_;
}

}  // namespace engine
