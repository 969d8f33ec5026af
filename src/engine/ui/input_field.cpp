/*
 * Edits the text of a one-line entry and keeps at most one field focused. Typing and deleting
 * build a changed copy and hand it to SetText, which stores it, refreshes the display and raises
 * the change event. Focus moves through one shared slot, and GameKeys is switched in step with it.
 */
#include "engine/ui/input_field.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/input/game_keys.h"
#include "engine/ui/graphic.h"

using engine::InputField;
BEDLAM_REGISTER_COMPONENT(InputField);

namespace engine {
namespace {
Ref<InputField>& FocusSlot() {
  static Ref<InputField> focused;
  return focused;
}
}  // namespace

InputField* InputField::Focused() { return FocusSlot().get(); }
bool InputField::isFocused() const { return Focused() == this; }

void InputField::SetTextWithoutNotify(const std::string& text) {
  text_ = text;
  SyncDisplay();
}

void InputField::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  SyncDisplay();
  onValueChanged.Invoke(text_);
}

bool InputField::Accepts(InputContentType type, const std::string& current, char c) {
  switch (type) {
    case InputContentType::Standard:
      return static_cast<unsigned char>(c) >= 32 && c != 127;
    case InputContentType::IntegerNumber:
      return (c >= '0' && c <= '9') || (c == '-' && current.empty());
    case InputContentType::DecimalNumber:
      if (c >= '0' && c <= '9') return true;
      // A minus is taken only as the first character: after "12" it is refused, as is a second
      // point after "1.5".
      if (c == '-') return current.empty();
      if (c == '.') return current.find('.') == std::string::npos;
      return false;
  }
  return false;
}

void InputField::Type(const std::string& utf8) {
  std::string next = text_;
  for (char c : utf8) {
    if (characterLimit > 0 && int(next.size()) >= characterLimit) break;
    // Bytes of multi-byte characters pass in standard fields and never in number fields.
    if (static_cast<unsigned char>(c) >= 0x80 ? contentType == InputContentType::Standard
                                              : Accepts(contentType, next, c))
      next += c;
  }
  SetText(next);
}

void InputField::Backspace() {
  if (text_.empty()) return;
  std::string next = text_;
  // Remove one whole UTF-8 character.
  std::size_t cut = next.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(next[cut]) & 0xC0) == 0x80) --cut;
  // For "a" followed by a two-byte character C3 A9, cut steps back from A9 to C3, so both bytes go
  // and "a" stays.
  next.erase(cut);
  SetText(next);
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || isFocused()) return;
  // The old field must let go before the slot changes; later it would find itself unfocused and
  // skip its onEndEdit.
  if (InputField* other = Focused()) other->DeactivateInputField();
  FocusSlot() = this;
  GameKeys::SetTextEntryActive(true);
  SyncDisplay();
}

void InputField::DeactivateInputField() {
  if (!isFocused()) return;
  // Cleared before SyncDisplay, which reads the focus to hide the caret, and before onEndEdit, so
  // a listener may already focus another field.
  FocusSlot() = nullptr;
  GameKeys::SetTextEntryActive(false);
  SyncDisplay();
  onEndEdit.Invoke(text_);
}

// Drops the focus without raising onEndEdit, unlike DeactivateInputField.
void InputField::OnDisable() {
  if (isFocused()) {
    FocusSlot() = nullptr;
    GameKeys::SetTextEntryActive(false);
  }
  if (Text* t = textComponent.get()) t->showCaret = false;
  Selectable::OnDisable();
}

void InputField::SyncDisplay() {
  if (Text* t = textComponent.get()) {
    if (t->text != text_) t->text = text_;
    t->richText = false;  // what the player typed is shown as typed
    t->showCaret = isFocused();
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty() && !isFocused());
}

}  // namespace engine
