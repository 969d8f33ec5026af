/*
 * Runs the end-of-level screen as a chain of timed steps. ShowResult brings in the background and
 * then takes the reward path for bonus and won levels, or the try-again path for lost ones. Both
 * paths start _TapToContinue, which offers the reload button after a delay. If the manager reports
 * earnings, the reward path also starts _EarnedCurrency, whose counting tween leads on to
 * ActivateParticles. The sequences are started without an owner, so each checks a Ref to the
 * screen after its wait.
 */
#include "game/ui/ui_finish_screen.h"

#include <cstdio>

#include "engine/content/registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "game/core/game_manager.h"
#include "game/core/morvask_extensions.h"
#include "game/ui/morvask_ui_presets.h"
#include "game/ui/screen_level.h"
#include "game/ui/ui_elements.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_particles_view.h"

using namespace Morvask::Extensions;
using ui_elements::SetActive;
using ui_elements::SetText;

namespace {
// Light enough to leave the level's payoff (the angry victim, the splash) in sight behind the card.
constexpr float kBackgroundAlpha = 0.22f;
constexpr float kBackgroundSeconds = 0.3f;
constexpr double kTapDelayAfterResult = 1.0;
// Leaves room for the count to end first: the label appears at 0.5 s, counting starts 0.3 s later
// and takes 1 s, so it is over at about 1.8 s.
constexpr double kTapDelayAfterReward = 2.0;
constexpr double kEarnedLabelDelay = 0.5;
constexpr float kCountDelay = 0.3f;
constexpr float kCountSeconds = 1.0f;
// This delay and the next both run from the end of the count, so the totals refresh 1.1 s after
// the forces come on.
constexpr float kForcesOnAfter = 0.2f;
constexpr float kTotalsRefreshAfter = 1.3f;
// Room in the labels the screen writes while it shows (the result, the counting currency).
constexpr std::size_t kLabelCapacity = 64;

// Pass null for `store` when the tween need not be killed later. If the label is missing, the
// stored handle is left as it was.
void PopIn(const engine::Ref<engine::Text>& label, engine::Tween* store) {
  if (!label) return;
  engine::RectTransform* rect = label->rectTransform();
  if (!rect) return;
  const engine::Tween tween = ShowObjectAnimation(*rect);
  if (store) *store = tween;
}
}  // namespace

void UI_FinishScreen::Awake() {
  UIScreen::Awake();
  // The module acts through its own reference, and SetEnabled does nothing while that is empty.
  currencyParticleSystemForcesModule.system = currencyParticleSystem;
  for (engine::Text* label : {levelCompleteTMPro.get(), earnedCurrencyTMPro.get()})
    if (label) label->text.reserve(kLabelCapacity);
}

void UI_FinishScreen::InitializeScreen() {
  std::string text;
  if (UIManager::Instance && UIManager::Instance->GetCurrencyAmountText(text)) SetText(currencyAmountTMPro, text);
  if (!particlesMaterialWasSetted) {
    // Set before the choice is made, so the choice is tried once even if it returns early.
    particlesMaterialWasSetted = true;
    ChooseParticleTexture();
  }
}

void UI_FinishScreen::ChooseParticleTexture() {
  if (!UIManager::Instance) return;
  int index = -1;
  switch (UIManager::Instance->currencyType) {
    case UIManager::CurrencyType::Coins: index = 0; break;
    case UIManager::CurrencyType::Gems: index = 1; break;
    case UIManager::CurrencyType::Dollars: index = 2; break;
    default: return;
  }
  // The list may be shorter than the set of currencies: with two textures, Dollars gives index 2
  // and the material keeps its present icon.
  if (index >= int(particlesMaterialTextures.size())) return;
  const auto& texture = particlesMaterialTextures[std::size_t(index)].shared();
  if (particlesMaterial) particlesMaterial->SetTexture(GameManager::HASH_MAT_MainTex, texture);
  if (currencyParticlesGM)
    if (auto* view = currencyParticlesGM->GetComponent<UIParticlesView>()) view->SetIcon(texture);
}

void UI_FinishScreen::ShowScreen() {
  if (UIManager::Instance && UIManager::Instance->currencyType != UIManager::CurrencyType::None)
    SetActive(currencyAmountTMPro, true);
  ShowResult();
}

void UI_FinishScreen::ShowResult() {
  if (_canvas) _canvas->SetEnabled(true);
  if (engine::Image* background = finishBackgroundImage.get()) {
    SetActive(finishBackgroundImage, true);
    engine::Tweens::Alpha([background] { return background->color; },
                          [background](glm::vec4 c) { background->color = c; }, kBackgroundAlpha, kBackgroundSeconds)
        .SetTarget(*background);
  }

  const LoadedLevelProperties& level = ScreenLevel::Current();
  // Tested before Player_Won, so a bonus level is announced as completed whatever that flag says.
  if (level.Type == LoadedLevelProperties::LevelType::Bonus) {
    SetText(levelCompleteTMPro, "Bonus Level Completed!");
    ShowReward();
  } else if (level.Player_Won) {
    char line[kLabelCapacity];
    std::snprintf(line, sizeof line, "Level %d Completed!", level.currentLevelNumber);
    SetText(levelCompleteTMPro, line);
    ShowReward();
  } else {
    if (tryAgainRectTransform) {
      SetActive(tryAgainRectTransform, true);
      levelResultAnimationTween = ShowObjectAnimation(*tryAgainRectTransform);
    }
    engine::Sequences::Start(_TapToContinue("Tap to restart", kTapDelayAfterResult), engine::SequenceStep::Frame);
  }
}

void UI_FinishScreen::ShowReward() {
  SetActive(levelCompleteTMPro, true);
  PopIn(levelCompleteTMPro, &levelResultAnimationTween);

  std::string sprite;
  int amount = 0;
  // Fills `sprite` and `amount`. Without a manager the call is skipped, nothing is counted, and
  // the tap is offered after 1 s instead of 2.
  const bool rewarded = UIManager::Instance && UIManager::Instance->PlayerEarnedSomeCurrency(sprite, amount);
  if (rewarded) engine::Sequences::Start(_EarnedCurrency(sprite, amount), engine::SequenceStep::Frame);
  engine::Sequences::Start(_TapToContinue("Tap to continue", rewarded ? kTapDelayAfterReward : kTapDelayAfterResult),
                           engine::SequenceStep::Frame);
}

// The text is taken by value because the sequence outlives the call that started it; a reference
// could dangle after the wait.
engine::Sequence UI_FinishScreen::_TapToContinue(std::string text, double delay) {
  // Taken before the wait, while `this` is known to exist. No member may be touched after the wait
  // until this has been tested.
  engine::Ref<UI_FinishScreen> self(this);
  co_await engine::Wait(delay);
  if (!self) co_return;
  SetText(tapToContinue, text);
  SetActive(tapToContinue, true);
  PopIn(tapToContinue, &tapToContinueAnimationTween);
  // The button comes on together with its text, so the scene cannot be reloaded from here before
  // the delay has passed.
  SetActive(reloadSceneButton, true);
}

engine::Sequence UI_FinishScreen::_EarnedCurrency(std::string sprite, int amount) {
  engine::Ref<UI_FinishScreen> self(this);
  co_await engine::Wait(kEarnedLabelDelay);
  if (!self) co_return;
  // SetPlusMoneyText appends this tag, so it has to be stored before the first call. Writing zero
  // before the label is shown keeps an old sum from appearing.
  spriteText = sprite;
  SetPlusMoneyText(0.0f);
  SetActive(earnedCurrencyTMPro, true);
  PopIn(earnedCurrencyTMPro, nullptr);
  earnedCurrencyAnimationTween =
      engine::Tweens::Value(0.0f, float(amount), kCountSeconds, [self](float value) {
        if (self) self->SetPlusMoneyText(value);
      })
          .SetDelay(kCountDelay)
          .SetTarget(*this)
          .OnStart([] {
            if (AudioManager* audio = AudioManager::Active()) audio->PlayCoinsCounting();
          })
          .OnComplete([self, amount] {
            // An amount of 0 sends no particles. Nor does a count killed by ResetScreen, since a
            // killed tween skips this step.
            if (self && amount > 0) self->ActivateParticles();
          });
}

void UI_FinishScreen::SetPlusMoneyText(float amount) {
  // Truncated towards zero; wide enough for any amount an int can earn.
  if (!earnedCurrencyTMPro) return;
  char number[32];
  // A value of 12.7 is written as "+12", followed by the sprite tag.
  std::snprintf(number, sizeof number, "+%lld", static_cast<long long>(amount));
  std::string& text = earnedCurrencyTMPro->text;
  text.assign(number);
  text.append(spriteText);
}

void UI_FinishScreen::ActivateParticles() {
  SetActive(currencyParticlesGM, true);
  // A copy with its own Ref to the particle system, so the delayed call does not depend on this
  // screen still existing.
  const ForcesModule forces = currencyParticleSystemForcesModule;
  engine::Tweens::DelayedCall(kForcesOnAfter, [forces] { forces.SetEnabled(true); }, engine::TweenStep::Fixed);
  // Captures nothing and looks the manager up when it fires, so a manager that has gone by then is
  // simply skipped.
  engine::Tweens::DelayedCall(
      kTotalsRefreshAfter,
      [] {
        if (UIManager::Instance) UIManager::Instance->UpdateCurrencyAmountText();
      },
      engine::TweenStep::Fixed);
}

void UI_FinishScreen::ResetScreen() {
  // The background fade starts from the current alpha, so it is put back to 0 for the next
  // showing.
  if (finishBackgroundImage) SetAlpha(*finishBackgroundImage, 0.0f);
  SetActive(finishBackgroundImage, false);
  levelResultAnimationTween.Kill();
  SetActive(levelCompleteTMPro, false);
  tapToContinueAnimationTween.Kill();
  SetActive(tapToContinue, false);
  SetActive(tryAgainRectTransform, false);
  SetActive(reloadSceneButton, false);
  SetActive(currencyAmountTMPro, false);
  // Killed before the label is rewritten, or a further step of the count could overwrite the "+0".
  earnedCurrencyAnimationTween.Kill();
  SetText(earnedCurrencyTMPro, "+0" + spriteText);
  SetActive(earnedCurrencyTMPro, false);
  SetActive(currencyParticlesGM, false);
  // Off again, so that the next burst also flies its first 0.2 s without the forces.
  currencyParticleSystemForcesModule.SetEnabled(false);
  UIScreen::ResetScreen();
}

void UI_FinishScreen::UpdateCurrencyAmountText(const std::string& text) {
  SetText(currencyAmountTMPro, text);
  // Ends a bounce still in progress, so that two tweens never drive the same scale. The preset
  // sets the scale back to 1, so nothing of the cut bounce remains.
  currencyAmountAnimationTween.Kill();
  if (currencyAmountTMPro)
    if (engine::RectTransform* rect = currencyAmountTMPro->rectTransform())
      currencyAmountAnimationTween = OnceBounceObjectAnimation(*rect);
}

void UI_FinishScreen::ReloadSceneButtonPressed() {
  SetActive(reloadSceneButton, false);
  SetActive(currencyParticlesGM, false);
}

BEDLAM_REGISTER_COMPONENT(UI_FinishScreen);
