#pragma once
// A debug panel row edited with a dropdown: the level to play next, the colour preset, the
// collected keys or the control type.
//
//   { "type": "UI_DebugDropdown", "DebugValue": "LevelNumber", "ValueName": "#Level/Name:Text",
//     "CancelButton": "#Level/Cancel:Button", "DropdownList": "#Level/List:Dropdown" }
#include <cstdint>

#include "engine/ui/dropdown.h"
#include "game/debug/ui_debug_menu_component.h"

class UI_DebugDropdown : public UI_DebugMenuComponent {
 public:
  engine::Ref<engine::Dropdown> DropdownList;
  int DropdownDefaultValue = 0;

  void InitializeComponent() override;
  void ResetValue() override;
  void SaveValueToSavesData() override;
  void MenuClosed() override;

  template <class Table>
  static void Fields(Table& t) {
    RowFields<UI_DebugDropdown>(t);
    t.Field("DropdownList", &UI_DebugDropdown::DropdownList).Meaning("the dropdown that picks the value");
    t.Field("DropdownDefaultValue", &UI_DebugDropdown::DropdownDefaultValue)
        .Meaning("the option chosen when the panel opens");
  }

 private:
  void ValueChanged(int value);
  bool IsUnchanged(int value) const;
};
