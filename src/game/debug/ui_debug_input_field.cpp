/*
 * Runs a debug row whose value is typed as text: a decimal setting or a whole currency amount.
 * InitializeComponent attaches the listeners, and each edit goes through ValueChanged, which marks
 * the row changed or resets it. CanSaveValue tests the text and flags a bad number in the row's
 * name. SaveValueToSavesData parses again by itself, so text that does not parse leaves the old
 * value in place even if that test was skipped.
 */
#include "game/debug/ui_debug_input_field.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/content/registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"

using DebugValues = UI_DebugMenu::DebugValues;

namespace {
const glm::vec4 kNotANumberColor{1.0f, 0.25f, 0.2f, 1.0f};

// The plain decimal forms a tester types and FormatNumber writes, [-]digits[.digits][e[+-]digits]
// with a digit on at least one side of the point: no spaces, no '+' in front, no hex, no "inf".
bool IsPlainDecimal(const std::string& t) {
  // One cursor is shared by all the steps, and the text passes only if it ends at the very end.
  // "-1.5e3" brings it to 6 of 6; "1.5x" leaves it at 3 of 4 and fails.
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i - from;
  };
  if (i < t.size() && t[i] == '-') ++i;
  std::size_t mantissa = digits();
  if (i < t.size() && t[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // Turns down "", "-" and ".", while "5." and ".5" pass.
  if (mantissa == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == t.size();
}
}  // namespace

// The default float format is the shortest text that reads back as the same float: 0.1f gives
// "0.1", not "0.100000001".
std::string UI_DebugInputField::FormatNumber(float value) { return fmt::format("{}", value); }

bool UI_DebugInputField::ParseDecimal(const std::string& text, float& out) {
  // Read by strtof once the form is known good: the browser build's standard library has no
  // std::from_chars for floats. The game never changes the C locale, so the point is '.'.
  if (!IsPlainDecimal(text)) return false;
  const float value = std::strtof(text.c_str(), nullptr);
  if (!std::isfinite(value)) return false;  // too large for a float
  out = value;
  return true;
}

bool UI_DebugInputField::ParseWhole(const std::string& text, int& out) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12a" yields 12 with ptr short of
  // the end. A number too big for int sets ec instead. In each case out keeps its old value.
  if (text.empty() || ec != std::errc() || ptr != end) return false;
  out = value;
  return true;
}

void UI_DebugInputField::InitializeComponent() {
  if (ValueName) nameText_ = ValueName->text;
  showingNotANumber_ = false;
  if (DebugValue == DebugValues::CurrencyAmount) {
    if (InputField) ReportReset(*InputField);
    else ReportReset();
  } else if (DebugValue == DebugValues::FirstVariable && InputField && GameplaySettings::Instance) {
    InputField->SetText(FormatNumber(GameplaySettings::Instance->speedIncrease));
    // Read back from the field, so that IsUnchanged compares with what the field really holds.
    InputfieldDefaultValue = InputField->text();
  }
  if (InputField) InputField->onValueChanged.AddListener([this](std::string text) { ValueChanged(text); });
  if (CancelButton) CancelButton->onClick.AddListener([this] { ResetValue(); });
}

bool UI_DebugInputField::IsUnchanged(const std::string& text) const {
  // For the first variable an emptied field counts as a change, and CanSaveValue then rejects it
  // as not a number.
  return DebugValue == DebugValues::FirstVariable ? text == InputfieldDefaultValue : text.empty();
}

void UI_DebugInputField::ValueChanged(const std::string& text) {
  ShowNotANumber(false);
  if (IsUnchanged(text)) {
    ResetValue();
    return;
  }
  valueIsChanged_ = true;
  ReportChanged();
}

void UI_DebugInputField::ResetValue() {
  // Cleared before ShowNotANumber, which would otherwise paint the name in the changed colour.
  valueIsChanged_ = false;
  ShowNotANumber(false);
  if (DebugValue == DebugValues::FirstVariable) {
    if (InputField) InputField->SetText(InputfieldDefaultValue);
    ReportReset();
  } else if (InputField) {
    ReportReset(*InputField);
  } else {
    ReportReset();
  }
}

bool UI_DebugInputField::CanSaveValue() {
  // A row with nothing to write passes, whatever its text.
  if (!valueIsChanged_ || !InputField) return true;
  float decimal = 0;
  int whole = 0;
  bool ok = true;
  if (DebugValue == DebugValues::FirstVariable) ok = ParseDecimal(InputField->text(), decimal);
  if (DebugValue == DebugValues::CurrencyAmount) ok = ParseWhole(InputField->text(), whole);
  ShowNotANumber(!ok);
  return ok;
}

void UI_DebugInputField::SaveValueToSavesData() {
  if (!valueIsChanged_ || !InputField) return;
  if (DebugValue == DebugValues::FirstVariable && GameplaySettings::Instance) {
    float value = 0;
    if (ParseDecimal(InputField->text(), value)) GameplaySettings::Instance->speedIncrease = value;
  } else if (DebugValue == DebugValues::CurrencyAmount && GameManager::playerSavesData) {
    int value = 0;
    if (ParseWhole(InputField->text(), value)) GameManager::playerSavesData->Currency_Amount = value;
  }
}

void UI_DebugInputField::ShowNotANumber(bool show) {
  // Acts only when the state flips, so repeated calls do not touch the label again. The text is
  // always rebuilt from nameText_, which keeps the suffix from being added twice.
  if (!ValueName || show == showingNotANumber_) return;
  showingNotANumber_ = show;
  ValueName->text = show ? nameText_ + ": not a number!" : nameText_;
  if (show)
    ValueName->color = kNotANumberColor;
  else if (valueIsChanged_)
    ValueName->color = UI_DebugMenu::kChangedColor;
}

void UI_DebugInputField::MenuClosed() {
  // Without this, the next opening would add a second set of listeners and each edit would be
  // handled twice.
  if (InputField) InputField->onValueChanged.RemoveAllListeners();
  if (CancelButton) CancelButton->onClick.RemoveAllListeners();
}

BEDLAM_REGISTER_COMPONENT(UI_DebugInputField);
