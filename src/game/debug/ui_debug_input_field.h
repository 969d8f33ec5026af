#pragma once
// A debug panel row edited with a text input: the currency amount or the run's speed increase.
// A text that is not a number saves nothing: the row's name says so until the text changes.
//
//   { "type": "UI_DebugInputField", "DebugValue": "CurrencyAmount", "ValueName": "#Currency/Name:Text",
//     "CancelButton": "#Currency/Cancel:Button", "InputField": "#Currency/Input:InputField" }
#include <string>

#include "engine/ui/input_field.h"
#include "game/debug/ui_debug_menu_component.h"

class UI_DebugInputField : public UI_DebugMenuComponent {
 public:
  engine::Ref<engine::InputField> InputField;
  std::string InputfieldDefaultValue;

  void InitializeComponent() override;
  void ResetValue() override;
  void SaveValueToSavesData() override;
  void MenuClosed() override;
  bool CanSaveValue() override;

  // The text the speed-increase row shows for a value, and its reading back ("0.5" <-> 0.5).
  static std::string FormatNumber(float value);
  static bool ParseDecimal(const std::string& text, float& out);
  static bool ParseWhole(const std::string& text, int& out);

  template <class Table>
  static void Fields(Table& t) {
    RowFields<UI_DebugInputField>(t);
    t.Field("InputField", &UI_DebugInputField::InputField).Meaning("the text input that takes the value");
    t.Field("InputfieldDefaultValue", &UI_DebugInputField::InputfieldDefaultValue)
        .Meaning("the text shown when the panel opens");
  }

 private:
  void ValueChanged(const std::string& text);
  bool IsUnchanged(const std::string& text) const;
  void ShowNotANumber(bool show);
  std::string nameText_;
  bool showingNotANumber_ = false;
};
