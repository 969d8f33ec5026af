#pragma once
// Shows and hides the debug panel: F1 and the small corner button open it, its close, save and
// reset buttons hide it (bound in the UI template after the panel's own operations). Opening runs
// the panel's OpenDebugPanel; hiding only hides, the bound operations close the rows. The button
// shows and F1 works only in a development start (DevelopmentStart).
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/debug/ui_debug_menu.h"

class UI_DebugPanelSwitch : public engine::Component {
 public:
  engine::Ref<engine::GameObject> panel;
  engine::Ref<UI_DebugMenu> menu;
  engine::Ref<engine::GameObject> button;  // the corner button that opens the panel

  bool isOpen() const;
  void ShowPanel();
  void HidePanel();
  // F1: opens a hidden panel, closes (rows back to unchanged) and hides an open one.
  void TogglePanel();

  void OnEnable() override;
  void OnDisable() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("panel", &UI_DebugPanelSwitch::panel).Meaning("the debug panel it opens and closes");
    t.Field("menu", &UI_DebugPanelSwitch::menu).Meaning("the debug menu that fills the panel");
    t.Field("button", &UI_DebugPanelSwitch::button).Meaning("the corner button that opens the panel");
    t.Method("ShowPanel", &UI_DebugPanelSwitch::ShowPanel);
    t.Method("HidePanel", &UI_DebugPanelSwitch::HidePanel);
    t.Method("TogglePanel", &UI_DebugPanelSwitch::TogglePanel);
  }

 private:
  std::uint32_t keyListener_ = 0;
};
