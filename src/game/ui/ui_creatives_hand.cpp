#include "game/ui/ui_creatives_hand.h"

#include "engine/content/registry.h"
#include "engine/ui/canvas.h"
#include "game/core/morvask_extensions.h"
#include "game/core/morvask_ui_presets.h"
#include "game/ui/ui_elements.h"

using namespace Morvask::Extensions;

void UI_CreativesHand::InitializeScreen() {
  if (handShadow) handUpShadowDistance = handShadow->effectDistance;
}

void UI_CreativesHand::ShowScreen() {
  if (_canvas) _canvas->SetEnabled(true);
  if (!handImage) return;
  SetAlpha(*handImage, 1.0f);
  ui_elements::SetActive(handImage, true);
  handShowAnimationTween.Kill();
  handShowAnimationTween = ShowObjectAnimation(*handImage);
}

void UI_CreativesHand::HideScreen() {
  handShowAnimationTween.Kill();
  engine::Ref<engine::Canvas> canvas = _canvas;
  auto canvasOff = [canvas] {
    if (canvas) canvas->SetEnabled(false);
  };
  if (!handImage) {
    canvasOff();
    return;
  }
  handShowAnimationTween = HideObjectAnimation(*handImage, canvasOff);
}

void UI_CreativesHand::ResetScreen() {
  handShowAnimationTween.Kill();
  ui_elements::SetActive(handImage, false);
  UIScreen::ResetScreen();
}

BEDLAM_REGISTER_COMPONENT(UI_CreativesHand);
