/*
 * Drives the in-level HUD: writes the level numbers and currency, brings the elements in and out,
 * and feeds the progress bar and the finish gauge. InitializeScreen prepares the texts and the
 * bar, ShowScreen reveals the elements in two stages, and HideScreen shrinks the bar before
 * switching the canvas off. The stored progress acts as a latch: once the bar is full,
 * ProgressBarUI ignores calls until InitializeScreen clears it. Showing, hiding and resetting
 * share one tween handle for the bar, so each stops what the previous one left running.
 */
#include "game/ui/ui_gameplay_screen.h"

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "game/core/morvask_extensions.h"
#include "game/core/morvask_ui_presets.h"
#include "game/ui/screen_level.h"
#include "game/ui/ui_elements.h"
#include "game/ui/ui_manager.h"

using namespace Morvask::Extensions;
using ui_elements::SetActive;

namespace {
constexpr double kPanelDelaySeconds = 0.5;
constexpr float kNextIconColourSeconds = 0.4f;
constexpr float kIndicatorRestAngle = 90.0f;
constexpr float kShkalaPopScale = 1.12f;
constexpr float kShkalaPopSeconds = 0.18f;
}  // namespace

void UI_GameplayScreen::Awake() {
  UIScreen::Awake();
  // Must be read before CompleteNextLevelIcon first tints the icon; InitializeScreen restores this
  // colour for each level.
  if (nextLevelImage) defaultNextImageColor = nextLevelImage->color;
}

void UI_GameplayScreen::InitializeScreen() {
  const LoadedLevelProperties& level = ScreenLevel::Current();
  if (level.Type == LoadedLevelProperties::LevelType::Bonus) {
    // A bonus level plays between two standard levels: its bar leads to the level that comes next,
    // whose number is the one the bonus level carries.
    ui_elements::SetText(currentLevelNumber, "B");
    ui_elements::SetText(nextLevelNumber, std::to_string(level.currentLevelNumber));
  } else {
    ui_elements::SetText(currentLevelNumber, std::to_string(level.currentLevelNumber));
    ui_elements::SetText(nextLevelNumber, std::to_string(level.nextLevelNumber));
  }
  // Cleared before the call below, because ProgressBarUI returns at once while the stored progress
  // is 1 or more. In the other order a bar filled on the last level would stay full.
  currentProgressAmount = 0.0f;
  ProgressBarUI(0.0f);
  if (nextLevelImage) nextLevelImage->color = defaultNextImageColor;
  std::string text;
  // With the currency set to None this returns false and the label keeps its old text.
  if (UIManager::Instance && UIManager::Instance->GetCurrencyAmountText(text))
    ui_elements::SetText(currencyAmountTMPro, text);
}

void UI_GameplayScreen::ShowScreen() { engine::Sequences::Start(_ShowScreen(), engine::SequenceStep::Frame); }

engine::Sequence UI_GameplayScreen::_ShowScreen() {
  // Tells after the wait whether the screen still exists; no member may be touched between the
  // wait and that check.
  engine::Ref<UI_GameplayScreen> self(this);
  if (_canvas) _canvas->SetEnabled(true);
  if (UIManager::Instance && UIManager::Instance->currencyType != UIManager::CurrencyType::None)
    SetActive(currencyAmountTMPro, true);
  SetActive(gameplayButton, true);

  co_await engine::Wait(kPanelDelaySeconds);
  if (!self) co_return;

  if (levelProgressRectTransform) {
    SetActive(levelProgressRectTransform, true);
    // A hide still in progress has to stop here, or its end callback would switch off the canvas
    // of the screen just shown.
    levelProgressAnimationTween.Kill();
    levelProgressAnimationTween = ShowObjectAnimation(*levelProgressRectTransform);
  }
  if (restartButton) {
    SetActive(restartButton, true);
    restartButton->interactable = true;
  }
}

void UI_GameplayScreen::HideScreen() {
  levelProgressAnimationTween.Kill();
  if (levelProgressRectTransform) {
    // The callback holds the canvas and not the screen, so it needs nothing from a screen
    // destroyed during the shrink. The canvas stays on until the shrink ends, or the animation
    // would not be seen; with no bar to animate it goes off at once.
    engine::Ref<engine::Canvas> canvas = _canvas;
    levelProgressAnimationTween = HideObjectAnimation(*levelProgressRectTransform, [canvas] {
      if (canvas) canvas->SetEnabled(false);
    });
  } else if (_canvas) {
    _canvas->SetEnabled(false);
  }
  // These vanish at once. The hints and the gauge are not deactivated here: they go out of sight
  // with the canvas, and ResetScreen turns them off.
  SetActive(currencyAmountTMPro, false);
  SetActive(gameplayButton, false);
  SetActive(restartButton, false);
}

void UI_GameplayScreen::ResetScreen() {
  levelProgressAnimationTween.Kill();
  // Empties a partly filled bar only; a full one is latched and waits for InitializeScreen.
  ProgressBarUI(0.0f);
  SetActive(levelProgressRectTransform, false);
  SetActive(currencyAmountTMPro, false);
  SetActive(restartButton, false);
  SetActive(gameplayButton, false);
  SetActive(holdToRun, false);
  SetActive(tapToStep, false);
  SetActive(finishShkala, false);
  if (finishIndicator) SetZLocalEulerAngles(finishIndicator->transform(), kIndicatorRestAngle);
  if (newShkalaFill) newShkalaFill->fillAmount = 0.0f;
  UIScreen::ResetScreen();
}

void UI_GameplayScreen::UpdateCurrencyAmountText(const std::string& text) {
  ui_elements::SetText(currencyAmountTMPro, text);
  // Currency can change again during a bounce; stopping the old tween keeps two from driving the
  // same element.
  currencyAmountAnimationTween.Kill();
  if (currencyAmountTMPro)
    if (engine::RectTransform* rect = currencyAmountTMPro->rectTransform())
      currencyAmountAnimationTween = OnceBounceObjectAnimation(*rect);
}

void UI_GameplayScreen::ProgressBarUI(float percent) {
  // Example: the calls 0.4, 1.0, 0.7 draw 0.4, then a full bar with the icon's change, and the 0.7
  // is dropped, so the icon completes once per level. Below 1 the bar may also move backwards.
  if (currentProgressAmount >= 1.0f) return;
  if (levelProgressBarImage) levelProgressBarImage->fillAmount = percent;
  if (percent >= 1.0f) CompleteNextLevelIcon();
  currentProgressAmount = percent;
}

void UI_GameplayScreen::CompleteNextLevelIcon() {
  if (!nextLevelImage) return;
  engine::Image* next = nextLevelImage.get();
  // Without a current level icon the target is the icon's own colour, so only the bounce is seen.
  const glm::vec4 reached = currentLevelImage ? currentLevelImage->color : next->color;
  engine::Tweens::Colour([next] { return next->color; }, [next](glm::vec4 c) { next->color = c; }, reached,
                         kNextIconColourSeconds)
      .SetTarget(*next);
  if (engine::RectTransform* rect = next->rectTransform()) OnceBounceObjectAnimation(*rect);
}

void UI_GameplayScreen::DisableGameplayButton() { SetActive(gameplayButton, false); }
void UI_GameplayScreen::TurnOnFinishShkala() { SetActive(finishShkala, true); }
void UI_GameplayScreen::TurnOffFinishShkala() { SetActive(finishShkala, false); }
void UI_GameplayScreen::SetFinishindicatorPercent(float amount) {
  if (!newShkalaFill) return;
  newShkalaFill->fillAmount = amount;
  // Clamped because glm::mix extrapolates outside 0..1 and would leave the range between the two
  // colours. With the default colours, 0.5 gives about (0.65, 0.635, 0.255).
  newShkalaFill->color = glm::mix(shkalaEmptyColor, shkalaFullColor, std::clamp(amount, 0.0f, 1.0f));
}

void UI_GameplayScreen::PopFinishShkala() {
  if (!finishShkala) return;
  engine::Transform& bar = finishShkala->transform();
  shkalaPopTween.Kill();
  // Sets an absolute scale, so quick repeated taps each start from 1.12 and never add up. OutBack
  // overshoots its target, so the bar dips slightly below 1 before it settles.
  bar.SetLocalScale(glm::vec3(kShkalaPopScale));
  shkalaPopTween = engine::Tweens::Scale(bar, glm::vec3(1.0f), kShkalaPopSeconds).SetEase(engine::Ease::OutBack);
}

void UI_GameplayScreen::SetFinishShkalaEnoughMark(float amount) {
  if (!shkalaEnoughMark) return;
  // Done before the fill is checked: without a fill the mark still shows, at the place it already
  // had.
  SetActive(shkalaEnoughMark, amount >= 0.0f);
  if (amount < 0.0f || !newShkalaFill) return;
  engine::RectTransform* fill = newShkalaFill->rectTransform();
  if (!fill) return;
  // Along the fill's width, from its left edge.
  glm::vec2 at = shkalaEnoughMark->anchoredPosition;
  // Subtracting 0.5 measures from the fill's centre: for a width of 200, 0.75 puts the mark 50 to
  // the right and 0 puts it 100 to the left. This relies on a centred pivot, on a width given by
  // sizeDelta alone, and on the mark sharing the fill's anchoring. The mark's height is left
  // alone.
  at.x = fill->anchoredPosition.x + (std::clamp(amount, 0.0f, 1.0f) - 0.5f) * fill->sizeDelta.x;
  shkalaEnoughMark->anchoredPosition = at;
}
void UI_GameplayScreen::ShowHoldToRun() { SetActive(holdToRun, true); }
void UI_GameplayScreen::HideHoldToRun() { SetActive(holdToRun, false); }
void UI_GameplayScreen::ShowTapToStep() { SetActive(tapToStep, true); }
void UI_GameplayScreen::HideTapToStep() { SetActive(tapToStep, false); }
void UI_GameplayScreen::DisableRestartButton() {
  // Keeps a second press from starting another restart while the first is under way.
  if (restartButton) restartButton->interactable = false;
}

BEDLAM_REGISTER_COMPONENT(UI_GameplayScreen);
