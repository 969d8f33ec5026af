/*
 * Places a hand picture at a screen point and plays a press or a release on it, each as a sequence
 * on the fixed step. TapDown and TapUp first cancel whatever is running, so one sequence at a time
 * drives the hand. The press shows the screen, waits briefly and shrinks the hand; the release
 * grows it back, waits for that to finish and fades it out. Both work through the same three tween
 * handles, which StopPressing kills.
 */
#include "game/ui/ui_creatives_hand.h"

#include "engine/content/registry.h"
#include "engine/input/screen.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "game/core/morvask_extensions.h"
#include "game/ui/morvask_ui_presets.h"
#include "game/ui/ui_elements.h"

using namespace Morvask::Extensions;

namespace {
constexpr double kPressDelaySeconds = 0.1;
constexpr float kPressSeconds = 0.15f;
constexpr float kPressedScale = 0.7f;
}  // namespace

void UI_CreativesHand::SetHandPosition(glm::vec2 inputPosition) {
  if (!handImage || !wholeCanvasRectTr) return;
  engine::RectTransform* hand = handImage->rectTransform();
  if (!hand) return;
  // The whole canvas's size as its canvas has it now: the rect is laid out only while the canvas
  // is on, and the hand is placed just before the canvas goes on.
  const engine::Canvas* whole = wholeCanvasRectTr->gameObject().GetComponent<engine::Canvas>();
  const glm::vec2 canvas = whole ? whole->size() : wholeCanvasRectTr->size();
  const glm::vec2 screen{float(engine::Screen::width()), float(engine::Screen::height())};
  // Each axis is scaled on its own: with a 1000 x 2000 canvas on a 500 x 1000 screen, the point
  // (100, 300) becomes (200, 600).
  hand->anchoredPosition = canvas / screen * inputPosition;
}

void UI_CreativesHand::StopPressing() {
  // Stopping the sequence does not stop tweens it has already started, so they are killed too.
  // Killing the show tween also drops the canvas-off step of a fade-out, which would otherwise
  // hide a new press.
  pressingHandCoroutine.Stop();
  handShowAnimationTween.Kill();
  handScaleAnimationTween.Kill();
  handShadowAnimationTween.Kill();
}

void UI_CreativesHand::TapDown(glm::vec2 buttonRectPoint) {
  StopPressing();
  pressingHandCoroutine = engine::StartSequence(*this, _PressHand(buttonRectPoint), engine::SequenceStep::Fixed);
}

void UI_CreativesHand::TapUp() {
  StopPressing();
  pressingHandCoroutine = engine::StartSequence(*this, _ReleaseHand(), engine::SequenceStep::Fixed);
}

engine::Sequence UI_CreativesHand::_PressHand(glm::vec2 buttonRectPoint) {
  SetHandPosition(buttonRectPoint);
  ShowScreen();
  co_await engine::Wait(kPressDelaySeconds);
  AnimatePress(1.0f, kPressedScale, handUpShadowDistance, handDownShadowDistance);
}

engine::Sequence UI_CreativesHand::_ReleaseHand() {
  // Starts from the fully pressed pose even if the press was cut short, so after a very quick tap
  // the hand jumps to scale 0.7 and grows from there.
  AnimatePress(kPressedScale, 1.0f, handDownShadowDistance, handUpShadowDistance);
  // Lasts as long as the lift, so the fade starts when the hand is back at full size; the canvas
  // goes off about 0.45 s after the release began.
  co_await engine::Wait(kPressSeconds);
  HideScreen();
}

void UI_CreativesHand::AnimatePress(float scaleFrom, float scaleTo, glm::vec2 shadowFrom, glm::vec2 shadowTo) {
  if (!handImage) return;
  engine::Transform& hand = handImage->transform();
  handScaleAnimationTween.Kill();
  hand.SetLocalScale(glm::vec3(scaleFrom));
  handScaleAnimationTween = engine::Tweens::Scale(hand, scaleTo, kPressSeconds).SetEase(engine::Ease::Linear);
  handShadowAnimationTween.Kill();
  if (!handShadow) return;
  engine::Ref<engine::Shadow> shadow = handShadow;
  shadow->effectDistance = shadowFrom;
  // The tween runs a plain 0 to 1 and the offset is mixed from it: from (-5, -5) to (-1, -1), t =
  // 0.5 gives (-3, -3).
  handShadowAnimationTween = engine::Tweens::Value(0.0f, 1.0f, kPressSeconds, [shadow, shadowFrom, shadowTo](float t) {
                               if (shadow) shadow->effectDistance = glm::mix(shadowFrom, shadowTo, t);
                             })
                                 .SetEase(engine::Ease::Linear)
                                 .SetTarget(*shadow);
}

void UI_CreativesHand::InitializeScreen() {
  // Takes the offset the shadow has at this moment, so it expects the hand to be in its lifted
  // pose.
  if (handShadow) handUpShadowDistance = handShadow->effectDistance;
}

void UI_CreativesHand::ShowScreen() {
  if (_canvas) _canvas->SetEnabled(true);
  if (!handImage) return;
  // A finished fade-out leaves the alpha at 0, and the fade-in preset aims for the alpha it finds.
  // Without this line the hand would stay invisible from its second showing on.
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
    // With no picture there is no fade to wait for, so the canvas goes off at once.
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
