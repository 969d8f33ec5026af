#pragma once
// Covers the screen with a full-screen image before the level scene is reloaded and uncovers it
// once the reloaded scene has started. The UI survives the reload, so the cover stays up while
// the scene is replaced; the next scene start fades it out.
#include "engine/content/fields.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "game/ui/ui_screen.h"

class UI_ScenesTransition : public UIScreen {
 public:
  // Its colour comes from the template; only its alpha is animated.
  engine::Ref<engine::Image> fadeInOutImage;
  // A cover-up was started and has not been faded out yet.
  bool fadeInOutActivated = false;

  // Cover up, wait one frame, reset every screen, stop looping effects and reload the scene.
  void ShowScreen() override;
  // Uncover, if a cover-up brought the game here.
  void HideScreen() override;
  // The cover stays up (canvas and all) while every other screen resets.
  void ResetScreen() override {}

  template <class Table>
  static void Fields(Table& t) {
    t.Field("fadeInOutImage", &UI_ScenesTransition::fadeInOutImage)
        .Meaning("the image that fades in and out between scenes; only its alpha changes");
  }

 private:
  engine::Tween FadeTo(float alpha);
  engine::Sequence _WaitFrameAndReload();
  engine::Tween fadeTween_;
};
