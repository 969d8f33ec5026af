#pragma once
// The base of every screen: a canvas on the screen's own object that shows or hides the whole
// screen, and the operations the UI manager broadcasts.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Canvas;
}

class UIScreen : public engine::Component {
 public:
  // Stores the canvas; overrides call the base first.
  void Awake() override;
  virtual void InitializeScreen() {}
  virtual void ShowScreen() {}
  virtual void HideScreen() {}
  // Back to the hidden start state; the base disables the canvas.
  virtual void ResetScreen();
  virtual void UpdateCurrencyAmountText(const std::string& /*text*/) {}

  bool visible() const;

 protected:
  engine::Ref<engine::Canvas> _canvas;
};
