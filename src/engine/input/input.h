#pragma once
// Keyboard, pointer and text input as the frame sees it. The window (or a headless script, or a
// test) queues raw events at any time; the input module applies them at the start of the frame's
// input pass, so "went down this frame" means the same thing in every mode.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class Key : std::uint8_t {
  None,
  Space, Return, Escape, Backspace, Delete, Tab,
  Left, Right, Up, Down, Home, End,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Minus, Period, Comma,
  Count
};

// One pointer event: the mouse's left button or one finger. Positions are screen pixels measured
// from the lower-left corner of the drawable area.
struct PointerEvent {
  enum class Type : std::uint8_t { Down, Move, Up };
  Type type = Type::Down;
  int pointerId = 0;  // 0 the mouse, touch fingers from 1 up
  glm::vec2 position{0.0f};
};

// Sees input as it takes effect, event by event (replays record through it).
class InputListener {
 public:
  virtual ~InputListener() = default;
  virtual void KeyApplied(Key key, bool down) = 0;
  virtual void TextApplied(const std::string& utf8) = 0;
  // Presses and releases only; moves are not told.
  virtual void PointerApplied(const PointerEvent& event) = 0;
};

class Input {
 public:
  // Queries for the current frame.
  static bool GetKey(Key key);      // held
  static bool GetKeyDown(Key key);  // went down during this frame
  static bool GetKeyUp(Key key);    // went up during this frame
  // Text typed during this frame (UTF-8), for text fields.
  static const std::string& inputString();
  // Pointer events of this frame, in the order they happened.
  static const std::vector<PointerEvent>& pointerEvents();
  // The last known position of the mouse or the first finger.
  static glm::vec2 pointerPosition();

  // Feeding. Events queued now take effect in the next frame's input pass.
  static void QueueKey(Key key, bool down);
  static void QueueText(const std::string& utf8);
  static void QueuePointer(const PointerEvent& event);
  // Releases every held key and pointer in the next frame (the window lost focus).
  static void QueueReleaseAll();
  // A press and release at one point, both in the next frame: a tap.
  static void QueueTap(const glm::vec2& screenPosition, int pointerId = 0);

  // Called by the input module at the start of each step's input pass (and of each paused frame's).
  static void BeginFrame();
  // One listener at most; null removes it. Input applied while the game is paused only reaches
  // the pause overlay, so the listener hears keys then but no pointers.
  static void SetListener(InputListener* listener);
  // Forgets every key, pointer and queued event (a new runtime, a lost window focus).
  static void Reset();
};

}  // namespace engine
