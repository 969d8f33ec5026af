#pragma once
// An overlay that draws a hand pointer at a screen position and animates it pressing down and
// lifting up, with a moving drop shadow. It is one of the UI manager's screens, initialised and
// reset with them. What feeds it with presses (TapDown, TapUp) is outside this screen: the
// CreativesHandPointerFeed beside it, switched on for recording a playthrough video.
#include <glm/glm.hpp>

#include "engine/content/fields.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_screen.h"

class UI_CreativesHand : public UIScreen {
 public:
  // The whole canvas; its size converts screen pixels to canvas units.
  engine::Ref<engine::RectTransform> wholeCanvasRectTr;
  // Anchored at the canvas's lower-left corner, so that its position is a point on the screen.
  engine::Ref<engine::Image> handImage;
  // Its effect distance is the shadow's offset.
  engine::Ref<engine::Shadow> handShadow;
  engine::Tween handShowAnimationTween;
  engine::Tween handScaleAnimationTween;
  engine::Tween handShadowAnimationTween;
  // The shadow's offset while pressed.
  static constexpr glm::vec2 handDownShadowDistance{-1.0f, -1.0f};
  // The shadow's offset while lifted, read from the shadow at every InitializeScreen.
  glm::vec2 handUpShadowDistance{0.0f};
  // The running press or release sequence.
  engine::SequenceHandle pressingHandCoroutine;

  // The hand appears at the point (screen pixels from the lower-left corner) and presses 0.1 s
  // later. Either call cancels the press or release in progress.
  void TapDown(glm::vec2 buttonRectPoint);
  // The hand lifts, then fades out 0.15 s later.
  void TapUp();
  // Screen pixels to the canvas units of the hand's anchored position.
  void SetHandPosition(glm::vec2 inputPosition);

  void InitializeScreen() override;
  // Canvas on, hand shown and faded in from transparent over 0.3 s.
  void ShowScreen() override;
  // The hand fades out over 0.3 s, then the canvas goes off; the hand's object stays active.
  void HideScreen() override;
  void ResetScreen() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("wholeCanvasRectTr", &UI_CreativesHand::wholeCanvasRectTr)
        .Meaning("the whole canvas; its size converts screen pixels to canvas units");
    t.Field("handImage", &UI_CreativesHand::handImage)
        .Meaning("the hand picture, anchored at the canvas's lower-left corner");
    t.Field("handShadow", &UI_CreativesHand::handShadow)
        .Meaning("the hand's shadow; its offset shrinks as the hand presses");
  }

 private:
  void StopPressing();
  engine::Sequence _PressHand(glm::vec2 buttonRectPoint);
  engine::Sequence _ReleaseHand();
  // Scale and shadow offset jump to `from` and move to `to` over the press time.
  void AnimatePress(float scaleFrom, float scaleTo, glm::vec2 shadowFrom, glm::vec2 shadowTo);
};
