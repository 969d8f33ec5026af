#pragma once
// A small frame-rate label ("60 fps") in the top-left corner, smoothed over recent frames and
// drawn by the immediate GUI (window mode). Its size follows the screen height read at creation.
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/ui/immediate_gui.h"

class FPSShow : public engine::Component {
 public:
  void Awake() override;
  void Update() override;
  // The label's text and place, as the immediate GUI pass draws them.
  void LateUpdate() override;

  float smoothedFrameTime() const { return deltaTime; }
  const engine::GuiStyle& labelStyle() const { return style; }
  const engine::GuiRect& labelRect() const { return rect; }

  template <class Table>
  static void Fields(Table&) {}

 private:
  float deltaTime = 0.0f;
  int w = 0, h = 0;
  engine::GuiStyle style;
  engine::GuiRect rect;
};
