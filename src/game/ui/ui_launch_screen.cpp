/*
 * Brings the title screen's elements in and out, keeping a tween handle for each animated one so
 * that a later step can stop it. ShowScreen pops in the title, the tap-to-play element and, if a
 * currency is in use, its total; HideScreen shrinks the first two and drops the total at once. The
 * end of the tap-to-play shrink is what switches the canvas off. On a level that is not standard,
 * ShowScreen stops after enabling the canvas.
 */
#include "game/ui/ui_launch_screen.h"

#include "engine/content/registry.h"
#include "engine/ui/canvas.h"
#include "game/ui/morvask_ui_presets.h"
#include "game/ui/screen_level.h"
#include "game/ui/ui_elements.h"
#include "game/ui/ui_manager.h"

using namespace Morvask::Extensions;
using ui_elements::SetActive;

namespace {
bool CurrencyShown() {
  return UIManager::Instance && UIManager::Instance->currencyType != UIManager::CurrencyType::None;
}
}  // namespace

void UI_LaunchScreen::InitializeScreen() {
  std::string text;
  if (UIManager::Instance && UIManager::Instance->GetCurrencyAmountText(text))
    ui_elements::SetText(currencyAmountTMPro, text);
}

void UI_LaunchScreen::ShowScreen() {
  if (_canvas) _canvas->SetEnabled(true);
  if (!ScreenLevel::IsStandard()) return;

  SetActive(startGameplayButton, true);
  if (titleRectTransform) {
    SetActive(titleRectTransform, true);
    titleAnimationTween = ShowObjectAnimation(*titleRectTransform);
  }
  if (tapToPlayRectTransform) {
    SetActive(tapToPlayRectTransform, true);
    // The callback stores whichever tween the preset hands over, so that HideScreen and
    // ResetScreen can kill it. The Ref covers a call that comes after the screen is gone.
    engine::Ref<UI_LaunchScreen> self(this);
    ShowObjectWithLoopBounceAnimation(*tapToPlayRectTransform, [self](engine::Tween tween) {
      if (self) self->ReturnedLoopTween(tween);
    });
  }
  if (CurrencyShown() && currencyAmountTMPro) {
    SetActive(currencyAmountTMPro, true);
    if (engine::RectTransform* rect = currencyAmountTMPro->rectTransform())
      currencyAmountAnimationTween = ShowObjectAnimation(*rect);
  }
}

void UI_LaunchScreen::HideScreen() {
  if (!ScreenLevel::IsStandard()) return;

  SetActive(startGameplayButton, false);
  titleAnimationTween.Kill();
  if (titleRectTransform) titleAnimationTween = HideObjectAnimation(*titleRectTransform);
  // The loop has no end of its own to wait for; left running, it would work against the shrink on
  // the same element.
  tapToPlayAnimationTween.Kill();
  if (tapToPlayRectTransform) {
    engine::Ref<engine::Canvas> canvas = _canvas;
    tapToPlayAnimationTween = HideObjectAnimation(*tapToPlayRectTransform, [canvas] {
      if (canvas) canvas->SetEnabled(false);
    });
  } else if (_canvas) {
    _canvas->SetEnabled(false);
  }
  // The pop-in and the bounce share this handle, so one kill stops either before the text is
  // deactivated.
  currencyAmountAnimationTween.Kill();
  SetActive(currencyAmountTMPro, false);
}

void UI_LaunchScreen::ResetScreen() {
  titleAnimationTween.Kill();
  SetActive(titleRectTransform, false);
  tapToPlayAnimationTween.Kill();
  SetActive(tapToPlayRectTransform, false);
  currencyAmountAnimationTween.Kill();
  SetActive(currencyAmountTMPro, false);
  SetActive(startGameplayButton, false);
  UIScreen::ResetScreen();
}

void UI_LaunchScreen::UpdateCurrencyAmountText(const std::string& text) {
  ui_elements::SetText(currencyAmountTMPro, text);
  // Also cuts short the pop-in from ShowScreen if the total changes while it runs.
  currencyAmountAnimationTween.Kill();
  if (currencyAmountTMPro)
    if (engine::RectTransform* rect = currencyAmountTMPro->rectTransform())
      currencyAmountAnimationTween = OnceBounceObjectAnimation(*rect);
}

BEDLAM_REGISTER_COMPONENT(UI_LaunchScreen);
