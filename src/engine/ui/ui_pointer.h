#pragma once
// The pointer path of the UI: mouse and touch events of the frame, in order, become presses,
// releases and clicks of widgets. Runs in the frame's input pass, headless as well as in a window.
#include <glm/glm.hpp>

#include "engine/input/input.h"

namespace engine {

class Graphic;
class Selectable;

class UiPointer {
 public:
  // The topmost graphic under a screen point that takes raycasts (null if none) and the widget it
  // belongs to (null if the graphic belongs to none: then the graphic blocks the point).
  static Selectable* Raycast(const glm::vec2& screenPixels, Graphic** hit = nullptr);
  static void Handle(const PointerEvent& event);
  // Text and keys for the focused text field, the widgets' colour states.
  static void HandleKeyboard();
  static void UpdateStates();
  static void Reset();
};

}  // namespace engine
