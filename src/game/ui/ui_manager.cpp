/*
 * Moves the game between its launch, gameplay, finish and transition screens, passes button
 * presses to the level rules, and builds the currency texts. Initialize starts a level by clearing
 * its earnings and preparing every screen; earnings then gather in memory until SaveEarnedCurrency
 * adds them to the saved total. Screens are checked before use, so a missing one skips its own
 * part and the rest of the step still runs.
 */
#include "game/ui/ui_manager.h"

#include "engine/content/registry.h"
#include "engine/core/scene.h"
#include "engine/tween/tweens.h"
#include "game/core/game_manager.h"
#include "game/effects/game_feel.h"
#include "game/level/level_logic.h"
#include "game/ui/ui_creatives_hand.h"
#include "game/ui/ui_finish_screen.h"
#include "game/ui/ui_gameplay_screen.h"
#include "game/ui/ui_launch_screen.h"
#include "game/ui/ui_scenes_transition.h"
#include "game/ui/screen_level.h"

void UIManager::Awake() {
  // A second manager (one placed in a scene while a live one exists) gives way to the live one.
  if (Instance && Instance.get() != this) {
    // Returning here keeps the duplicate from being marked to survive scene loads.
    engine::Destroy(&gameObject());
    return;
  }
  engine::DontDestroyOnLoad(gameObject());
}

void UIManager::Initialize() {
  // SaveEarnedCurrency does not clear this, so it has to be zeroed for each level, and a level's
  // earnings must be saved only once.
  earnedCurrency = 0;
  // Tests the flag and not the list's size, so a template may supply a list, even an empty one,
  // and keep it. The search runs once: screens added below the manager later are not picked up.
  if (!allScreensSet) {
    std::vector<UIScreen*> found;
    gameObject().GetComponentsInChildren(found);
    allScreens.assign(found.begin(), found.end());
    allScreensSet = true;
  }
  for (auto& screen : allScreens)
    if (screen) screen->InitializeScreen();
}

void UIManager::LaunchSceneUI() {
  if (ui_ScenesTransition) ui_ScenesTransition->HideScreen();
  if (ui_LaunchScreen) ui_LaunchScreen->ShowScreen();
}

namespace {
void ButtonPressSound() {
  if (AudioManager* audio = AudioManager::Active()) audio->PlayButtonPress();
}
}  // namespace

void UIManager::StartGameplayButtonPressed() {
  ButtonPressSound();
  if (LevelLogic::Instance) LevelLogic::Instance->PlayerSkippedMainMenu();
  if (ui_LaunchScreen) ui_LaunchScreen->HideScreen();
  if (ui_GameplayScreen) ui_GameplayScreen->ShowScreen();
}

void UIManager::GameplayButtonDown() {
  ButtonPressSound();
  if (LevelLogic::Instance) LevelLogic::Instance->GameplayButtonDown();
}

void UIManager::GameplayButtonUp() {
  if (LevelLogic::Instance) LevelLogic::Instance->GameplayButtonUp();
}

void UIManager::RestartButton() {
  ButtonPressSound();
  if (ui_GameplayScreen) ui_GameplayScreen->DisableRestartButton();
  // An outcome on its way is recorded before the level goes: a won throw is never thrown away.
  engine::Ref<UIManager> self(this);
  // The screens change only inside this callback, which leaves the moment to FinishBeforeRestart;
  // without level rules it runs right away.
  auto restart = [self] {
    if (!self) return;
    if (self->ui_GameplayScreen) self->ui_GameplayScreen->HideScreen();
    if (self->ui_ScenesTransition) self->ui_ScenesTransition->ShowScreen();
  };
  if (LevelLogic::Instance) LevelLogic::Instance->FinishBeforeRestart(restart);
  else restart();
}

void UIManager::ShowFinishScreen() {
  if (ui_GameplayScreen) ui_GameplayScreen->HideScreen();
  if (ui_FinishScreen) ui_FinishScreen->ShowScreen();
  SaveEarnedCurrency();
}

void UIManager::ShowFinishScreenAfterTheOutcome() {
  const LoadedLevelProperties& level = ScreenLevel::Current();
  if (level.Player_Won && GameFeel::Instance) GameFeel::Instance->OnWin();
  LevelLogic* logic = LevelLogic::Instance.get();
  // The delayed card below is tied to the level logic's object, so without one the card is shown
  // immediately, as on a bonus level.
  if (level.Type == LoadedLevelProperties::LevelType::Bonus || !logic) {
    ShowFinishScreen();
    return;
  }
  if (ui_GameplayScreen) ui_GameplayScreen->HideScreen();
  // Saved before the wait, so a level left during the 1.5 seconds keeps its earnings. The delayed
  // call shows the card directly because ShowFinishScreen would add the earnings a second time.
  SaveEarnedCurrency();
  engine::Ref<UI_FinishScreen> finish = ui_FinishScreen;
  // The link to the level's object ends this call when that object is destroyed, so the card
  // cannot appear over the next level.
  engine::Tweens::DelayedCall(kHoldBeforeCard, [finish] {
    if (finish) finish->ShowScreen();
  }).SetLink(logic->gameObject());
}

void UIManager::SaveEarnedCurrency() {
  // With no save data loaded the earnings are not added anywhere, though SavePlayer is still
  // called.
  if (GameManager::playerSavesData)
    GameManager::playerSavesData->Currency_Amount = SaturatingAdd(GameManager::playerSavesData->Currency_Amount, earnedCurrency);
  GameManager::SavePlayer();
}

void UIManager::ReloadSceneButton() {
  ButtonPressSound();
  if (ui_FinishScreen) ui_FinishScreen->ReloadSceneButtonPressed();
  if (ui_ScenesTransition) ui_ScenesTransition->ShowScreen();
}

void UIManager::ResetAllScreens() {
  // Reaches nothing until the list is filled, by the template or by the first Initialize.
  for (auto& screen : allScreens)
    if (screen) screen->ResetScreen();
}

std::string UIManager::SpriteTag(CurrencyType type) {
  // Sprite indices run one below the enum values: Coins is 1 but uses sprite 0. The leading space
  // separates the icon from the number before it.
  switch (type) {
    case CurrencyType::Coins: return " <sprite=0>";
    case CurrencyType::Gems: return " <sprite=1>";
    case CurrencyType::Dollars: return " <sprite=2>";
    default: return "";
  }
}

bool UIManager::GetCurrencyAmountText(std::string& text) const {
  // Cleared first, so a false result always comes with an empty text. For 250 coins the text
  // becomes "250 <sprite=0>"; without save data the amount reads 0.
  text.clear();
  const std::string tag = SpriteTag(currencyType);
  if (tag.empty()) return false;
  const int amount = GameManager::playerSavesData ? GameManager::playerSavesData->Currency_Amount : 0;
  text = std::to_string(amount) + tag;
  return true;
}

void UIManager::UpdateCurrencyAmountText() {
  std::string text;
  // The result is ignored on purpose of the None case: the screens are then handed an empty text.
  GetCurrencyAmountText(text);
  for (auto& screen : allScreens)
    if (screen) screen->UpdateCurrencyAmountText(text);
}

bool UIManager::PlayerEarnedSomeCurrency(std::string& earnedCurrencyText, int& _earnedCurrency) const {
  // Written even when the result is false. The text receives only the sprite tag, without the
  // number, so the caller joins the two.
  _earnedCurrency = earnedCurrency;
  earnedCurrencyText = SpriteTag(currencyType);
  return !earnedCurrencyText.empty();
}

void UIManager::ProgressBarUI(float amount) {
  // Like the forwarders after it, does nothing when there is no gameplay screen, so callers need
  // not check for one.
  if (ui_GameplayScreen) ui_GameplayScreen->ProgressBarUI(amount);
}
void UIManager::DisableGameplayButton() {
  if (ui_GameplayScreen) ui_GameplayScreen->DisableGameplayButton();
}
void UIManager::TurnOnFinishShkala() {
  if (ui_GameplayScreen) ui_GameplayScreen->TurnOnFinishShkala();
}
void UIManager::TurnOffFinishShkala() {
  if (ui_GameplayScreen) ui_GameplayScreen->TurnOffFinishShkala();
}
void UIManager::SetFinishindicatorPercent(float amount) {
  if (ui_GameplayScreen) ui_GameplayScreen->SetFinishindicatorPercent(amount);
}
void UIManager::ShowHoldToRun() {
  if (ui_GameplayScreen) ui_GameplayScreen->ShowHoldToRun();
}
void UIManager::HideHoldToRun() {
  if (ui_GameplayScreen) ui_GameplayScreen->HideHoldToRun();
}
void UIManager::ShowTapToStep() {
  if (ui_GameplayScreen) ui_GameplayScreen->ShowTapToStep();
}
void UIManager::HideTapToStep() {
  if (ui_GameplayScreen) ui_GameplayScreen->HideTapToStep();
}

BEDLAM_REGISTER_COMPONENT(UIManager);
