#pragma once
// A one-line text entry. A click focuses it; typed characters are filtered by the content type
// (standard text, whole numbers, decimal numbers); Backspace deletes; Enter or a press elsewhere
// ends the edit. The value-changed event fires only when the text really changes, whether the
// player typed or code set it. Text set by code is taken as it is.
//
//   { "type": "InputField", "contentType": "IntegerNumber", "textComponent": "#Text:Text",
//     "placeholder": "#Placeholder:Text", "onValueChanged": [...], "onEndEdit": [...] }
#include <string>

#include "engine/ui/selectable.h"

namespace engine {

class Graphic;
class Text;

enum class InputContentType { Standard, IntegerNumber, DecimalNumber };

template <>
struct EnumNames<InputContentType> {
  static constexpr std::array<std::pair<const char*, InputContentType>, 3> values{
      {{"Standard", InputContentType::Standard},
       {"IntegerNumber", InputContentType::IntegerNumber},
       {"DecimalNumber", InputContentType::DecimalNumber}}};
};

class InputField : public Selectable {
 public:
  InputContentType contentType = InputContentType::Standard;
  int characterLimit = 0;  // 0: no limit
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);

  bool isFocused() const;
  void ActivateInputField();
  void DeactivateInputField();
  // The focused field, or null.
  static InputField* Focused();

  // Typing, as the UI delivers it: characters the content type refuses are dropped.
  void Type(const std::string& utf8);
  void Backspace();
  // Whether `c` may follow `current` in a field of this content type.
  static bool Accepts(InputContentType type, const std::string& current, char c);

  void OnPointerClick() override { ActivateInputField(); }
  void Start() override { SyncDisplay(); }
  void OnDisable() override;
  void SyncDisplay();

  template <class Table>
  static void Fields(Table& t) {
    SelectableFields<InputField>(t);
    t.Field("text", &InputField::text_).Meaning("the text at start");
    t.Field("contentType", &InputField::contentType)
        .Meaning("what may be typed: any text, a whole number or a decimal number");
    t.Field("characterLimit", &InputField::characterLimit).Range(0, 100000)
        .Meaning("the most characters the field takes; 0: no limit");
    t.Field("textComponent", &InputField::textComponent).Meaning("the text that shows what is typed");
    t.Field("placeholder", &InputField::placeholder).Meaning("the graphic shown while the field is empty");
    t.Field("onValueChanged", &InputField::onValueChanged).Meaning("operations called with the text at every change");
    t.Field("onEndEdit", &InputField::onEndEdit).Meaning("operations called with the text when editing ends");
  }

 private:
  std::string text_;
};

}  // namespace engine
