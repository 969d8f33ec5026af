/*
 * Runs a debug row whose value is picked from a dropdown, and writes the pick to the save record
 * or the gameplay settings. InitializeComponent prepares the options and attaches the listeners.
 * Each pick goes through ValueChanged, which either marks the row changed or resets it, and
 * SaveValueToSavesData writes nothing for a row that is not marked. MenuClosed must run before the
 * next opening, or the listeners would pile up.
 */
#include "game/debug/ui_debug_dropdown.h"

#include <string>

#include "engine/content/registry.h"
#include "engine/render/texture.h"
#include "engine/ui/dropdown.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"

using DebugValues = UI_DebugMenu::DebugValues;

void UI_DebugDropdown::InitializeComponent() {
  engine::Dropdown* list = DropdownList.get();
  GameplaySettings* settings = GameplaySettings::Instance.get();
  if (list && settings) {
    switch (DebugValue) {
      case DebugValues::LevelNumber: {
        // Clearing drops the options of the last opening, and with them their images.
        list->ClearOptions();
        // The blank first option means no change, so real entries begin at 1. Main levels come
        // first and bonus levels after them, an order that saving relies on.
        std::vector<engine::DropdownOption> options{engine::DropdownOption("")};
        const std::size_t mainCount = settings->GetMainLevelsList().size();
        const std::size_t bonusCount = settings->GetBonusLevelsList().size();
        for (std::size_t i = 1; i <= mainCount; ++i) options.emplace_back("Level " + std::to_string(i));
        for (std::size_t i = 1; i <= bonusCount; ++i) options.emplace_back("Bonus Level " + std::to_string(i));
        list->AddOptions(options);
        break;
      }
      case DebugValues::ColorScheme: {
        list->ClearOptions();
        std::vector<engine::DropdownOption> options{engine::DropdownOption("")};
        // The label stays empty: a one-pixel sprite in the preset's world colour stands for it.
        // Option k is preset k - 1.
        for (const SceneColors& preset : settings->sceneColors)
          options.emplace_back("", engine::Sprite::Create(engine::Texture::Solid(1, 1, preset.world)));
        list->AddOptions(options);
        break;
      }
      case DebugValues::ControlType: {
        list->ClearOptions();
        std::vector<engine::DropdownOption> options;
        for (const auto& [name, type] : engine::EnumNames<GameplaySettings::ControlType>::values)
          options.emplace_back(name);
        list->AddOptions(options);
        // Replaces any default read from the asset with the setting now in force. The value is set
        // before this opening's listener is attached, so it does not count as a pick.
        DropdownDefaultValue = settings->controlType != GameplaySettings::ControlType::TapHold ? 1 : 0;
        list->SetValue(DropdownDefaultValue);
        break;
      }
      default:
        break;
    }
  }
  if (list) list->onValueChanged.AddListener([this](int value) { ValueChanged(value); });
  if (CancelButton) CancelButton->onClick.AddListener([this] { ResetValue(); });
}

bool UI_DebugDropdown::IsUnchanged(int value) const {
  // The control type list has no blank entry, so its resting option is the one in force at
  // opening.
  return DebugValue == DebugValues::ControlType ? value == DropdownDefaultValue : value == 0;
}

void UI_DebugDropdown::ValueChanged(int value) {
  if (IsUnchanged(value)) {
    ResetValue();
    return;
  }
  valueIsChanged_ = true;
  ReportChanged();
}

void UI_DebugDropdown::ResetValue() {
  valueIsChanged_ = false;
  if (DebugValue == DebugValues::ControlType) {
    if (DropdownList) DropdownList->SetValue(DropdownDefaultValue);
    ReportReset();
  } else if (DropdownList) {
    ReportReset(*DropdownList);
  } else {
    ReportReset();
  }
}

void UI_DebugDropdown::SaveValueToSavesData() {
  if (!valueIsChanged_ || !DropdownList) return;
  PlayerSavesData* saves = GameManager::playerSavesData.get();
  GameplaySettings* settings = GameplaySettings::Instance.get();
  if (!saves || !settings) return;
  // Except for the control type, k is at least 1 here, because picking the blank entry resets the
  // row and clears valueIsChanged_. That keeps k - 1 from going negative.
  const int k = DropdownList->value();
  switch (DebugValue) {
    case DebugValues::LevelNumber: {
      const int mainCount = int(settings->GetMainLevelsList().size());
      // With 30 main levels, option 5 stores 4 in both main level fields, while option 32 is
      // "Bonus Level 2" and stores 32 - 30 - 1 = 1 completed bonus level.
      if (k <= mainCount) {
        saves->Completed_Standard_Levels_Count = k - 1;
        saves->Current_Level_Index = k - 1;
        // The chosen level starts afresh with its own colours, not those kept for the level left.
        saves->Color_Preset_Selected = false;
        saves->Previous_Color_Preset_Index = -1;
      } else {
        saves->Standard_Levels_Completed_After_Bonus = settings->bonusLevelEvery;
        saves->Completed_Bonus_Levels_Count = k - mainCount - 1;
      }
      break;
    }
    case DebugValues::ColorScheme:
      saves->Current_Color_Preset_Index = k - 1;
      // Kept for the next level even when the level row chose a new one in the same save.
      saves->Color_Preset_Selected = true;
      break;
    case DebugValues::KeysAmount:
      saves->Collected_Keys = k - 1;
      break;
    case DebugValues::ControlType:
      // This goes to the shared settings object, not to the save record.
      settings->controlType =
          k == 0 ? GameplaySettings::ControlType::TapHold : GameplaySettings::ControlType::TapHold_Plus_SingleTap;
      break;
    default:
      break;
  }
}

void UI_DebugDropdown::MenuClosed() {
  if (DropdownList) DropdownList->onValueChanged.RemoveAllListeners();
  if (CancelButton) CancelButton->onClick.RemoveAllListeners();
}

BEDLAM_REGISTER_COMPONENT(UI_DebugDropdown);
