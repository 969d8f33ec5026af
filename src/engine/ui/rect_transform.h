#pragma once
// The rectangle of a UI element, laid out in its parent's rectangle (or the canvas's):
// anchors (0..1 of the parent), pivot (0..1 of itself), anchored position (pivot from the anchor
// point, canvas units) and size delta (size beyond the anchors' span). Scale and the turn about
// the screen's axis are the object's Transform's local scale and local Z angle, so tweens and
// helpers that scale or turn transforms work on UI elements too.
//
//   { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};

  // As of the last layout pass (the UI runs one before pointer events and one before drawing).
  glm::vec2 size() const { return size_; }
  // Lower-left corner of the own rectangle relative to the pivot: (-pivot * size).
  glm::vec2 rectMin() const { return -pivot * size_; }
  // Own rectangle coordinates (relative to the pivot) to canvas units from the canvas's lower-left.
  const glm::mat3& canvasMatrix() const { return canvasMatrix_; }
  // The rectangle's corners in screen pixels: lower-left, upper-left, upper-right, lower-right.
  void GetScreenCorners(glm::vec2 out[4]) const;
  glm::vec2 ScreenCenter() const;
  bool ContainsScreenPoint(const glm::vec2& screenPixels) const;
  // The canvas this element is laid out in, or null outside every canvas.
  Canvas* canvas() const { return canvas_; }

  void Fill() {  // stretch over the parent
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    sizeDelta = glm::vec2(0.0f);
    anchoredPosition = glm::vec2(0.0f);
  }

  // Called by the canvas's layout pass, parents first.
  void Layout(const glm::mat3& parentMatrix, const glm::vec2& parentMin, const glm::vec2& parentSize, Canvas& canvas);

  void DetachFromCanvas() { canvas_ = nullptr; }

  void OnEnable() override;
  void OnDisable() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Meaning("the lower-left anchor, as a share of the parent's size (0 to 1)");
    t.Field("anchorMax", &RectTransform::anchorMax)
        .Meaning("the upper-right anchor, as a share of the parent's size (0 to 1)");
    t.Field("pivot", &RectTransform::pivot)
        .Meaning("the point the element is placed and turned by, as a share of its own size");
    t.Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Unit("canvas units").Meaning("where the pivot sits, from the anchors");
    t.Field("sizeDelta", &RectTransform::sizeDelta)
        .Unit("canvas units").Meaning("the size, beyond the space between the anchors");
  }

 private:
  glm::vec2 size_{0.0f};
  glm::mat3 canvasMatrix_{1.0f};
  Canvas* canvas_ = nullptr;
};

}  // namespace engine
