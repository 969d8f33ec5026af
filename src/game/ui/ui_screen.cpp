/*
 * Finds the canvas on the screen's own object and drives visibility through it; without a canvas a
 * screen counts as hidden.
 */
#include "game/ui/ui_screen.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

void UIScreen::Awake() { _canvas = gameObject().GetComponent<engine::Canvas>(); }

void UIScreen::ResetScreen() {
  if (_canvas) _canvas->SetEnabled(false);
}

bool UIScreen::visible() const { return _canvas && _canvas->enabled(); }
