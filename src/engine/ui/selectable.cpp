/*
 * Keeps the list of enabled widgets, tints a widget's graphic by its state and answers whether a
 * tap would reach it. The list holds plain pointers, so it relies on OnDisable taking out what
 * OnEnable put in; both also mark the canvas structure as changed.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_pointer.h"

using engine::Button;
BEDLAM_REGISTER_COMPONENT(Button);

namespace engine {
namespace {
std::vector<Selectable*>& Enabled() {
  static std::vector<Selectable*> all;
  return all;
}
}  // namespace

const std::vector<Selectable*>& Selectable::All() { return Enabled(); }

RectTransform* Selectable::rectTransform() const {
  if (!rect_) rect_ = gameObject().GetComponent<RectTransform>();
  return rect_;
}

glm::vec2 Selectable::ScreenCenter() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->ScreenCenter() : glm::vec2(0.0f);
}

bool Selectable::IsTappable() const {
  if (!IsInteractable()) return false;
  bool onCanvas = false;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) {
      if (!c->enabled()) return false;
      onCanvas = true;
    }
  }
  if (!onCanvas) return false;
  // The centre comes from the last layout, so a layout runs before the raycast; otherwise a moved
  // widget would be tested at its old place.
  Canvas::LayoutAll();
  return UiPointer::Raycast(ScreenCenter()) == this;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  Enabled().push_back(this);
  Canvas::MarkStructureChanged();
}

void Selectable::OnDisable() {
  std::erase(Enabled(), this);
  // A press still held at this moment must not leave the widget tinted as pressed when it is
  // enabled again.
  pressCount_ = 0;
  if (Graphic* g = targetGraphic.get()) g->tint = glm::vec4(1.0f);
  Canvas::MarkStructureChanged();
}

void Selectable::UpdateTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  // Tested first, so the disabled tint wins even while a press is held.
  if (!interactable)
    g->tint = disabledColor;
  else if (pressCount_ > 0)
    g->tint = pressedColor;
  else
    g->tint = normalColor;
}

}  // namespace engine
