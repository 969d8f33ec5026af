#pragma once
// The one coordinator of the screens: the screen flow (launch, gameplay HUD, finish, fade and
// reload), the buttons' path to the level rules, the HUD changes the level asks for, and the
// currency texts. It survives scene loads; every level start initialises it again.
#include <string>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/game_context.h"
#include "game/core/saturating.h"
#include "game/ui/ui_screen.h"

class UI_LaunchScreen;
class UI_GameplayScreen;
class UI_FinishScreen;
class UI_ScenesTransition;
class UI_CreativesHand;

class UIManager : public engine::Component {
 public:
  enum class CurrencyType : std::int32_t { None = 0, Coins = 1, Gems = 2, Dollars = 3 };

  // Assigned by the game manager right after it creates the UI from its template; each later
  // scene's context takes the surviving manager over.
  static constexpr ContextSlot<&GameContext::ui> Instance{};

  CurrencyType currencyType = CurrencyType::Coins;
  engine::Ref<UI_LaunchScreen> ui_LaunchScreen;
  engine::Ref<UI_GameplayScreen> ui_GameplayScreen;
  engine::Ref<UI_FinishScreen> ui_FinishScreen;
  engine::Ref<UI_ScenesTransition> ui_ScenesTransition;
  engine::Ref<UI_CreativesHand> ui_CreativesHand;
  // Every screen; found below the manager at the first Initialize when the template leaves it empty.
  std::vector<engine::Ref<UIScreen>> allScreens;
  bool allScreensSet = false;
  int earnedCurrency = 0;

  void Awake() override;

  void Initialize();
  void LaunchSceneUI();
  void StartGameplayButtonPressed();
  void GameplayButtonDown();
  void GameplayButtonUp();
  void RestartButton();
  void ShowFinishScreen();
  // The level's end as the game plays it: the gameplay screen goes and the earnings are saved at
  // once, but a standard level's result card waits kHoldBeforeCard seconds, so the outcome (the
  // victim getting up and the carriers' fright, or the victim treading water) plays out in view.
  // A level left before then shows no card.
  void ShowFinishScreenAfterTheOutcome();
  static constexpr float kHoldBeforeCard = 1.5f;
  void ReloadSceneButton();
  void ResetAllScreens();

  CurrencyType GetCurrencyType() const { return currencyType; }
  void AddEarnedCurrency(int amount) { earnedCurrency = SaturatingAdd(earnedCurrency, amount); }
  bool GetCurrencyAmountText(std::string& text) const;
  void UpdateCurrencyAmountText();
  bool PlayerEarnedSomeCurrency(std::string& earnedCurrencyText, int& _earnedCurrency) const;
  // " <sprite=N>" for a real currency, empty for None.
  static std::string SpriteTag(CurrencyType type);

  void ProgressBarUI(float amount);
  void DisableGameplayButton();
  void TurnOnFinishShkala();
  void TurnOffFinishShkala();
  void SetFinishindicatorPercent(float amount);
  void ShowHoldToRun();
  void HideHoldToRun();
  void ShowTapToStep();
  void HideTapToStep();

  template <class Table>
  static void Fields(Table& t) {
    t.Field("currencyType", &UIManager::currencyType)
        .Meaning("the currency the game shows: None, Coins, Gems or Dollars");
    t.Field("ui_LaunchScreen", &UIManager::ui_LaunchScreen).Meaning("the launch screen");
    t.Field("ui_GameplayScreen", &UIManager::ui_GameplayScreen).Meaning("the gameplay screen");
    t.Field("ui_FinishScreen", &UIManager::ui_FinishScreen).Meaning("the finish screen");
    t.Field("ui_ScenesTransition", &UIManager::ui_ScenesTransition).Meaning("the fade between scenes");
    t.Field("ui_CreativesHand", &UIManager::ui_CreativesHand).Meaning("the hand overlay");
    t.Custom("allScreens", [](UIManager& m, const engine::json& j, engine::ReadContext& ctx) {
      m.allScreensSet = !j.is_null();
      return j.is_null() || engine::ReadValue(j, m.allScreens, ctx);
    }).Meaning("every screen, for what all of them are told; found below the manager when unset");
    t.Writes("allScreens", [](const UIManager& m, engine::WriteContext& ctx) {
      return m.allScreensSet ? engine::WriteValue(m.allScreens, ctx) : engine::ordered_json(nullptr);
    });
    t.Method("StartGameplayButtonPressed", &UIManager::StartGameplayButtonPressed);
    t.Method("GameplayButtonDown", &UIManager::GameplayButtonDown);
    t.Method("GameplayButtonUp", &UIManager::GameplayButtonUp);
    t.Method("RestartButton", &UIManager::RestartButton);
    t.Method("ReloadSceneButton", &UIManager::ReloadSceneButton);
  }

  // Adds the level's earnings to the saved total and writes the save file: as the finish is shown,
  // and for a level ended without its screen (a restart while the outcome was on its way).
  void SaveEarnedCurrency();
};

namespace engine {
template <>
struct EnumNames<UIManager::CurrencyType> {
  static constexpr std::array<std::pair<const char*, UIManager::CurrencyType>, 4> values{{
      {"None", UIManager::CurrencyType::None},
      {"Coins", UIManager::CurrencyType::Coins},
      {"Gems", UIManager::CurrencyType::Gems},
      {"Dollars", UIManager::CurrencyType::Dollars},
  }};
};
}  // namespace engine
