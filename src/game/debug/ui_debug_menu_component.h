#pragma once
// The base of a debug panel row: which value it edits, its name label (grey while unchanged,
// green while changed) and its cancel button (shown only while changed).
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/debug/ui_debug_menu.h"

class UI_DebugMenuComponent : public engine::Component {
 public:
  UI_DebugMenu::DebugValues DebugValue = UI_DebugMenu::DebugValues::LevelNumber;
  engine::Ref<engine::Text> ValueName;
  engine::Ref<engine::Button> CancelButton;

  bool ValueIsChanged() const { return valueIsChanged_; }

  virtual void InitializeComponent() {}
  virtual void ResetValue() {}
  virtual void SaveValueToSavesData() {}
  virtual void MenuClosed() {}
  // Whether SaveValueToSavesData can write this row's change; a row that cannot says so on itself.
  // The panel asks every row before it writes anything, so a bad row never leaves a half-done save.
  virtual bool CanSaveValue() { return true; }

  template <class T, class Table>
  static void RowFields(Table& t) {
    t.Field("DebugValue", &T::DebugValue).Meaning("which value the row shows and changes");
    t.Field("ValueName", &T::ValueName).Meaning("the text that names the row");
    t.Field("CancelButton", &T::CancelButton).Meaning("the button that puts the row's value back");
  }

 protected:
  // Calls on the panel last opened, with this row's label and cancel button (rows without them do nothing).
  void ReportChanged();
  void ReportReset();
  void ReportReset(engine::Dropdown& dropdown);
  void ReportReset(engine::InputField& inputField);
  bool valueIsChanged_ = false;
};
