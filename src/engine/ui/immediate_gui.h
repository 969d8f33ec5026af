#pragma once
// Immediate-mode labels for development overlays (the frame-rate counter): call Gui::Label during
// the frame (Update or LateUpdate) and the renderer draws it over everything at the end of that
// frame. Rectangles are screen pixels from the top-left corner.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/graphic.h"

namespace engine {

struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct GuiStyle {
  int fontSize = 14;  // pixels
  glm::vec4 textColor{0.0f, 0.0f, 0.0f, 1.0f};
  TextAlignment alignment = TextAlignment::TopLeft;
};

class Gui {
 public:
  struct Label_ {
    GuiRect rect;
    std::string text;
    GuiStyle style;
  };
  static void Label(const GuiRect& rect, const std::string& text, const GuiStyle& style = GuiStyle());
  // This frame's labels (the renderer reads them).
  static const std::vector<Label_>& Labels();
  static std::size_t LabelCount();
  // Drops the previous frame's labels (the UI does this at the start of each frame).
  static void BeginFrame();
};

}  // namespace engine
