// Text fields: focus by tap, typing filtered by content type, change events only on real change.
#include <gtest/gtest.h>

#include "engine/input/game_keys.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "ui_fixture.h"

using namespace engine;
using testing_support::UiTest;

namespace {

// Builds a 600 by 100 field whose text component and placeholder are its own two children. The
// events go to "#:UiEventLog", the log SpawnCanvas puts on the canvas root, which is where the
// tests read them. contentType is pasted between the raw string pieces unescaped, so it must hold
// no quotes.
std::string FieldJson(const char* contentType) {
  return std::string(R"({ "name": "Field", "components": [
    { "type": "RectTransform", "sizeDelta": [600, 100] },
    { "type": "Image" },
    { "type": "InputField", "contentType": ")") +
         contentType + R"(", "textComponent": "#Field/Text:Text", "placeholder": "#Field/Hint:Text",
      "onValueChanged": [ { "target": "#:UiEventLog", "method": "TextChanged" } ],
      "onEndEdit": [ { "target": "#:UiEventLog", "method": "EditEnded" } ] } ],
  "children": [
    { "name": "Text", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
    { "name": "Hint", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "Amount" } ] } ] })";
}

class InputFieldTest : public UiTest {
 protected:
  // Must run before a test touches field or root, which are null until then. The frame at the end
  // lays the field out, so that ScreenCenter gives a usable place to tap.
  InputField& Make(const char* contentType) {
    root = &SpawnCanvas(FieldJson(contentType));
    field = root->transform().Find("Field")->gameObject().GetComponent<InputField>();
    Frame();
    return *field;
  }
  // Sends the whole string in one step. The characters reach a field only if it already has the
  // focus, so tests tap first.
  void Type(const std::string& s) {
    Input::QueueText(s);
    Frame();
  }
  GameObject* root = nullptr;
  InputField* field = nullptr;
};

// The first SetText("") meets an already empty field and logs nothing, and neither does the second
// "0.5". Clearing at the end is a real change: its entry is "text " with a trailing blank, because
// the log adds its prefix to an empty string.
TEST_F(InputFieldTest, SettingTheTextFromCodeNotifiesOnlyOnARealChange) {
  Make("Standard");
  field->SetText("");
  field->SetText("0.5");
  field->SetText("0.5");
  field->SetText("");
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"text 0.5", "text "}));
}

// No frame runs between SetText and the checks, so the shown text and the placeholder must follow
// at once, not on the next Update.
TEST_F(InputFieldTest, TheTextComponentShowsTheTextAndThePlaceholderOnlyWhenEmpty) {
  Make("Standard");
  auto* shown = root->transform().Find("Field/Text")->gameObject().GetComponent<Text>();
  auto* hint = root->transform().Find("Field/Hint")->gameObject().GetComponent<Text>();
  EXPECT_TRUE(hint->enabled());
  field->SetText("abc");
  EXPECT_EQ(shown->text, "abc");
  EXPECT_FALSE(hint->enabled());
}

struct TypingCase {
  const char* contentType;
  const char* typed;
  const char* result;
};

class Typing : public InputFieldTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(Typing, TypedCharactersAreFilteredByContentType) {
  const TypingCase& c = GetParam();
  Make(c.contentType);
  // The tap is only queued here; the focus arrives in the step that Frame runs. Without it the
  // typed text would have nowhere to go, hence the ASSERT before typing.
  Input::QueueTap(field->ScreenCenter());
  Frame();
  ASSERT_TRUE(field->isFocused());
  Type(c.typed);
  EXPECT_EQ(field->text(), c.result) << c.contentType << " typed \"" << c.typed << "\"";
}

// A refused character is dropped alone and the rest still goes in. "4-2" loses its minus because
// that is not in first place, giving "42"; "-1.5.2x" keeps its first point, loses the second and
// the x, and gives "-1.52".
INSTANTIATE_TEST_SUITE_P(Cases, Typing,
                         ::testing::Values(TypingCase{"Standard", "Hi 5!", "Hi 5!"},
                                           TypingCase{"IntegerNumber", "-12a3", "-123"},
                                           TypingCase{"IntegerNumber", "4-2", "42"},
                                           TypingCase{"DecimalNumber", "-1.5.2x", "-1.52"},
                                           TypingCase{"DecimalNumber", "0.25", "0.25"}));

TEST_F(InputFieldTest, EachAcceptedKeystrokeIsOneChangeAndRefusedOnesAreNone) {
  Make("IntegerNumber");
  Input::QueueTap(field->ScreenCenter());
  Frame();
  Type("1");
  Type("x");  // refused: no change
  Type("2");
  // Backspace on "12" leaves "1" and counts as one more change. The release gets a frame of its
  // own and must add nothing, as the log is compared whole.
  Input::QueueKey(Key::Backspace, true);
  Frame();
  Input::QueueKey(Key::Backspace, false);
  Frame();
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"text 1", "text 12", "text 1"}));
}

TEST_F(InputFieldTest, EnterOrAPressElsewhereEndsTheEdit) {
  Make("Standard");
  Input::QueueTap(field->ScreenCenter());
  Frame();
  Type("ok");
  Input::QueueKey(Key::Return, true);
  Frame();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(Log(*root).back(), "end ok");
  Input::QueueTap(field->ScreenCenter());
  Frame();
  ASSERT_TRUE(field->isFocused());
  // The field covers x 120 to 420 and y 455 to 505 in pixels (600 by 100 units at half scale
  // around the centre), so (20, 20) is well outside it.
  Input::QueueTap({20, 20});
  Frame();
  EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, WhileTypingTheKeyboardMapIsQuietSoLettersDoNotRestart) {
  Make("Standard");
  int restarts = 0;
  GameKeys::restart().AddListener([&] { ++restarts; });
  Input::QueueTap(field->ScreenCenter());
  Frame();
  // One real key press delivers both a key event and a character, so both are queued for the same
  // step: the field takes the character and the map must ignore the key.
  Input::QueueKey(Key::R, true);
  Input::QueueText("r");
  Frame();
  EXPECT_EQ(restarts, 0);
  EXPECT_EQ(field->text(), "r");
  // With the focus gone, R is still held from before. Restart fires on a key going down, so the
  // key must be released and pressed again to count once.
  field->DeactivateInputField();
  Input::QueueKey(Key::R, false);
  Frame();
  Input::QueueKey(Key::R, true);
  Frame();
  EXPECT_EQ(restarts, 1);
}

// The content type rules typed characters only. SetText stores a number in exponent form
// unchanged, where filtering could alter its value.
TEST_F(InputFieldTest, TextSetByCodeIsKeptAsGiven) {
  Make("DecimalNumber");
  field->SetText("1E-05");
  EXPECT_EQ(field->text(), "1E-05");
}

// The flag is cleared after the field is built and laid out, so it has to be read when the tap
// arrives.
TEST_F(InputFieldTest, ANonInteractableFieldTakesNoFocus) {
  Make("Standard");
  field->interactable = false;
  Input::QueueTap(field->ScreenCenter());
  Frame();
  EXPECT_FALSE(field->isFocused());
}

}  // namespace
