#pragma once
// A screen-space UI surface. Its elements are the RectTransforms and graphics below it, drawn in
// hierarchy order; canvases draw by sort order (higher on top) and a disabled canvas neither
// draws nor takes the pointer. The canvas scales from a portrait reference resolution: at the
// reference size one canvas unit is one pixel; elsewhere the scale blends the width and height
// ratios by matchWidthOrHeight (0 width, 1 height) on a log scale, or, with "screenMatchMode":
// "Expand", takes the smaller ratio, so the whole reference area stays on any screen shape
// (narrow windows, landscape ones) and the canvas grows in the other direction.
//
//   { "type": "Canvas", "sortOrder": 10, "referenceResolution": [1080, 1920], "screenMatchMode": "Expand" }
//
// A canvas below another canvas is part of that one (its enabled switch still hides its part).
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/fields.h"
#include "engine/core/component.h"

namespace engine {

enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

template <>
struct EnumNames<ScreenMatchMode> {
  static constexpr std::array<std::pair<const char*, ScreenMatchMode>, 2> values{
      {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight}, {"Expand", ScreenMatchMode::Expand}}};
};

class Graphic;
class RectTransform;
class Selectable;

class Canvas : public Component {
 public:
  int sortOrder = 0;
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;

  // Screen pixels per canvas unit, for the current screen.
  float scaleFactor() const;
  // The canvas's size in canvas units.
  glm::vec2 size() const;

  // Root canvases that are enabled, in draw order (sort order, then creation order).
  static const std::vector<Canvas*>& DrawOrder();
  // Lays out every element of every enabled canvas (the UI does this; tests may too).
  static void LayoutAll();
  // How many times LayoutAll ran since the program started (the benchmarks count them per frame).
  static std::uint64_t layoutPasses();

  void Layout();
  // Graphics and selectables of this canvas in hierarchy (draw) order, as of the last layout.
  const std::vector<Graphic*>& graphics() const { return graphics_; }
  bool isRootCanvas() const { return root_; }

  void OnEnable() override;
  void OnDisable() override;

  // Any UI component that appears, disappears or turns on or off calls this: canvases gather
  // their elements again before their next layout.
  static void MarkStructureChanged();

  template <class Table>
  static void Fields(Table& t) {
    t.Field("sortOrder", &Canvas::sortOrder).Meaning("canvases with a higher order are drawn over lower ones");
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Unit("canvas units").Meaning("the screen size the UI is laid out for; other screens scale it");
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Meaning("0: scale with the screen's width; 1: with its height; between: a mix");
    t.Field("screenMatchMode", &Canvas::screenMatchMode)
        .Meaning("MatchWidthOrHeight: as matchWidthOrHeight says; Expand: the whole layout always fits");
  }

 private:
  struct Entry {
    RectTransform* rect;
    int parent;  // index of the entry laying out this one's parent rectangle, -1 for the canvas
  };
  void Gather();
  void GatherBelow(class Transform& t, int parentEntry);

  std::vector<Entry> entries_;
  std::vector<Graphic*> graphics_;
  std::uint64_t gatheredVersion_ = 0;
  bool root_ = true;
  std::uint64_t order_ = 0;
};

}  // namespace engine
