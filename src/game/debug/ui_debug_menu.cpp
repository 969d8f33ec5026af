/*
 * Drives the debug panel's rows through one cycle: opening gathers and initializes them, their
 * edits report back here, and saving or closing ends with each row reset. The panel keeps no
 * changed state of its own; the save button goes off only once no row says it is changed. Rows
 * reach the panel through Instance, so opening fills that slot before it initializes a row.
 */
#include "game/debug/ui_debug_menu.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/input/game_keys.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "game/core/game_manager.h"
#include "game/core/save_system.h"
#include "game/debug/ui_debug_menu_component.h"
#include "game/ui/ui_manager.h"

void UI_DebugMenu::OpenDebugPanel() {
  if (GameContext* context = GameContext::Current()) context->debugMenu = this;
  if (saveChangesButton) saveChangesButton->interactable = false;
  std::vector<UI_DebugMenuComponent*> rows;
  gameObject().GetComponentsInChildren(rows, true);
  DebugMenuComponents.assign(rows.begin(), rows.end());
  for (auto& row : DebugMenuComponents)
    if (row) row->InitializeComponent();
}

void UI_DebugMenu::CloseDebugPanel() {
  for (auto& row : DebugMenuComponents) {
    if (!row) continue;
    row->ResetValue();
    row->MenuClosed();
  }
}

void UI_DebugMenu::SaveChangesButtonWasPressed() {
  bool allReadable = true;
  // The loop runs on after a refusal, so every row that can't be saved gets to say so, not just
  // the first. Nothing is written until all have agreed.
  for (auto& row : DebugMenuComponents)
    if (row && !row->CanSaveValue()) allReadable = false;
  if (!allReadable) return;
  for (auto& row : DebugMenuComponents)
    if (row) row->SaveValueToSavesData();
  GameManager::SavePlayer();
  if (UIManager::Instance) UIManager::Instance->ReloadSceneButton();
  CloseDebugPanel();
  onChangesSaved.Invoke();
}

void UI_DebugMenu::KeepReplayButtonWasPressed() { engine::GameKeys::keepReplay().Invoke(); }

void UI_DebugMenu::ResetButtonWasPressed() {
  SaveSystem::DeleteSaves();
  if (UIManager::Instance) UIManager::Instance->ReloadSceneButton();
  CloseDebugPanel();
}

void UI_DebugMenu::ValueWasChanges(engine::Text& valueName, engine::GameObject& cancelButton) {
  valueName.color = kChangedColor;
  cancelButton.SetActive(true);
  if (saveChangesButton) saveChangesButton->interactable = true;
}

void UI_DebugMenu::ValuesWasReseted(engine::Text& valueName, engine::GameObject& cancelButton) {
  valueName.color = defaultDebugColor;
  cancelButton.SetActive(false);
  // A row must clear its changed flag before it reports a reset, or the check in here finds that
  // same row still changed and leaves the button on.
  DisableSaveChangesButton();
}

void UI_DebugMenu::ValuesWasReseted(engine::Dropdown& dropdown, engine::Text& valueName,
                                    engine::GameObject& cancelButton) {
  dropdown.SetValue(0);
  ValuesWasReseted(valueName, cancelButton);
}

void UI_DebugMenu::ValuesWasReseted(engine::InputField& inputField, engine::Text& valueName,
                                    engine::GameObject& cancelButton) {
  // The field is emptied before the label and button are put back, so a change report set off by
  // the new text can't leave the row green.
  inputField.SetText("");
  ValuesWasReseted(valueName, cancelButton);
}

void UI_DebugMenu::DisableSaveChangesButton() {
  for (auto& row : DebugMenuComponents)
    if (row && row->ValueIsChanged()) return;
  if (saveChangesButton) saveChangesButton->interactable = false;
}

BEDLAM_REGISTER_COMPONENT(UI_DebugMenu);
