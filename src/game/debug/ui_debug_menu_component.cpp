/*
 * Forwards a row's change or reset to the panel, choosing the panel's overload by control, so a
 * dropdown also returns to entry 0 and an input field to empty text. Nothing here touches
 * valueIsChanged_: the row sets it before reporting, since the panel reads it to settle the save
 * button.
 */
#include "game/debug/ui_debug_menu_component.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

void UI_DebugMenuComponent::ReportChanged() {
  if (UI_DebugMenu::Instance && ValueName && CancelButton)
    UI_DebugMenu::Instance->ValueWasChanges(*ValueName, CancelButton->gameObject());
}

void UI_DebugMenuComponent::ReportReset() {
  if (UI_DebugMenu::Instance && ValueName && CancelButton)
    UI_DebugMenu::Instance->ValuesWasReseted(*ValueName, CancelButton->gameObject());
}

void UI_DebugMenuComponent::ReportReset(engine::Dropdown& dropdown) {
  if (UI_DebugMenu::Instance && ValueName && CancelButton)
    UI_DebugMenu::Instance->ValuesWasReseted(dropdown, *ValueName, CancelButton->gameObject());
}

void UI_DebugMenuComponent::ReportReset(engine::InputField& inputField) {
  if (UI_DebugMenu::Instance && ValueName && CancelButton)
    UI_DebugMenu::Instance->ValuesWasReseted(inputField, *ValueName, CancelButton->gameObject());
}
