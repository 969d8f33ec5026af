#pragma once
// The title screen shown at every level start, over the level that is already built and waiting:
// the title, a breathing tap-to-play element, the currency total and a start button whose first
// tap starts the level. Bonus levels show nothing but the empty canvas.
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_screen.h"

class UI_LaunchScreen : public UIScreen {
 public:
  engine::Ref<engine::RectTransform> titleRectTransform;
  engine::Ref<engine::RectTransform> tapToPlayRectTransform;
  // Its click calls UIManager::StartGameplayButtonPressed.
  engine::Ref<engine::GameObject> startGameplayButton;
  engine::Ref<engine::Text> currencyAmountTMPro;
  engine::Tween titleAnimationTween;
  // Always the tap-to-play element's running tween: intro, loop or shrink-out.
  engine::Tween tapToPlayAnimationTween;
  engine::Tween currencyAmountAnimationTween;

  void InitializeScreen() override;
  void ShowScreen() override;
  void HideScreen() override;
  void ResetScreen() override;
  void UpdateCurrencyAmountText(const std::string& text) override;

  // Keeps the tween the loop-bounce preset hands back, so hiding can kill whichever runs.
  void ReturnedLoopTween(engine::Tween _loopTween) { tapToPlayAnimationTween = _loopTween; }

  template <class Table>
  static void Fields(Table& t) {
    t.Field("titleRectTransform", &UI_LaunchScreen::titleRectTransform).Meaning("the game's title");
    t.Field("tapToPlayRectTransform", &UI_LaunchScreen::tapToPlayRectTransform).Meaning("the \"tap to play\" text");
    t.Field("startGameplayButton", &UI_LaunchScreen::startGameplayButton).Meaning("the button that starts the level");
    t.Field("currencyAmountTMPro", &UI_LaunchScreen::currencyAmountTMPro)
        .Meaning("the text of the player's total currency");
  }
};
