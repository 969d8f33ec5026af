/*
 * Switches the panel object on and off, taking its own active flag as the only record of being
 * open. Showing an open panel does nothing, so edits in progress aren't initialized again.
 * Toggling closes the rows before hiding, which HidePanel alone does not do.
 */
#include "game/debug/ui_debug_panel_switch.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/input/game_keys.h"
#include "game/debug/development_start.h"
#include "game/debug/ui_debug_menu.h"

bool UI_DebugPanelSwitch::isOpen() const { return panel && panel->activeSelf(); }

void UI_DebugPanelSwitch::ShowPanel() {
  if (!panel || isOpen()) return;
  panel->SetActive(true);
  if (menu) menu->OpenDebugPanel();
}

void UI_DebugPanelSwitch::HidePanel() {
  if (panel) panel->SetActive(false);
}

void UI_DebugPanelSwitch::TogglePanel() {
  if (!isOpen()) {
    ShowPanel();
    return;
  }
  if (menu) menu->CloseDebugPanel();
  HidePanel();
}

void UI_DebugPanelSwitch::OnEnable() {
  // The corner button and F1 are for testers: a player's game has neither.
  if (button) button->SetActive(DevelopmentStart::enabled);
  if (DevelopmentStart::enabled)
    keyListener_ = engine::GameKeys::debugPanel().AddListener([this] { TogglePanel(); });
}

void UI_DebugPanelSwitch::OnDisable() {
  // The listener captures this object, so it must go before the switch does; 0 means none was
  // added.
  if (keyListener_) engine::GameKeys::debugPanel().RemoveListener(keyListener_);
  keyListener_ = 0;
}

BEDLAM_REGISTER_COMPONENT(UI_DebugPanelSwitch);
