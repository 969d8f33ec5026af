#pragma once
// Widgets that take the pointer. One pointer path serves the mouse and every finger: a press on
// an interactable widget presses it, the release releases it, and a release still over it clicks.
// A widget that is not interactable takes no press.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {

class Graphic;
class RectTransform;

class Selectable : public Component {
 public:
  bool interactable = true;
  // Tinted by the widget's state; the graphic on the same object unless set.
  Ref<Graphic> targetGraphic;
  glm::vec4 normalColor{1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  bool isPressed() const { return pressCount_ > 0; }
  RectTransform* rectTransform() const;
  // The widget's centre in screen pixels (for scripts and tests that tap it).
  glm::vec2 ScreenCenter() const;
  // Whether a tap at its centre would reach it now: interactable, on enabled canvases, and not
  // covered by anything that takes the pointer.
  bool IsTappable() const;

  // The pointer path calls these.
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}
  virtual void OnPointerClick() {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Enabled widgets, for the UI's per-frame state pass.
  static const std::vector<Selectable*>& All();
  void UpdateTint();

  template <class T, class Table>
  static void SelectableFields(Table& t) {
    t.Field("interactable", &T::interactable)
        .Meaning("false: the widget ignores the pointer and shows disabledColor");
    t.Field("targetGraphic", &T::targetGraphic)
        .Meaning("the graphic tinted by the widget's state; the one on the same object when unset");
    t.Field("normalColor", &T::normalColor).Meaning("the tint at rest");
    t.Field("pressedColor", &T::pressedColor).Meaning("the tint while held down");
    t.Field("disabledColor", &T::disabledColor).Meaning("the tint while not interactable");
  }

 private:
  friend class UiPointer;
  int pressCount_ = 0;
  mutable RectTransform* rect_ = nullptr;
};

// Press, release and click events, bound in templates by name:
//   { "type": "Button", "onClick": [{ "target": "#/Panel:PathTween", "method": "DOPlay" }],
//     "onPress": [...], "onRelease": [...] }
class Button : public Selectable {
 public:
  Event<> onPress;
  Event<> onRelease;
  Event<> onClick;

  void OnPointerDown() override { onPress.Invoke(); }
  void OnPointerUp() override { onRelease.Invoke(); }
  void OnPointerClick() override { onClick.Invoke(); }

  template <class Table>
  static void Fields(Table& t) {
    SelectableFields<Button>(t);
    t.Field("onPress", &Button::onPress).Meaning("operations called when the pointer goes down on the button");
    t.Field("onRelease", &Button::onRelease)
        .Meaning("operations called when the pointer is lifted after a press on the button");
    t.Field("onClick", &Button::onClick).Meaning("operations called when a press ends on the button");
  }
};

}  // namespace engine
