// Dropdowns report a change only when the value really changes, by the player or by code.
#include <gtest/gtest.h>

#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "ui_fixture.h"

using namespace engine;
using testing_support::UiTest;

namespace {

// A 600 x 100 dropdown at the canvas centre (300 x 50 pixels around (270, 480)); its list of
// 100-unit options opens below it, 50 pixels per option.
const char* kDropdown = R"({ "name": "Choice", "components": [
    { "type": "RectTransform", "sizeDelta": [600, 100] },
    { "type": "Image" },
    { "type": "Dropdown", "options": [ { "text": "" }, { "text": "Level 1" }, { "text": "Level 2" } ],
      "captionText": "#Choice/Label:Text",
      "onValueChanged": [ { "target": "#:UiEventLog", "method": "IntChanged" } ] } ],
  "children": [ { "name": "Label", "components": [
    { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
    { "type": "Text" } ] } ] })";

class DropdownTest : public UiTest {
 protected:
  // The dropdown and its caption are looked up by path below the spawned root. One frame runs
  // before the test starts, so the tests begin with the control in place.
  void SetUp() override {
    UiTest::SetUp();
    root = &SpawnCanvas(kDropdown);
    dropdown = root->transform().Find("Choice")->gameObject().GetComponent<Dropdown>();
    caption = root->transform().Find("Choice/Label")->gameObject().GetComponent<Text>();
    Frame();
  }
  glm::vec2 OptionCenter(int i) { return {270, 480 - 25 - 50 - 50 * i}; }
  // Borrowed from the scene, like the two component pointers below.
  GameObject* root = nullptr;
  Dropdown* dropdown = nullptr;
  Text* caption = nullptr;
};

// The dropdown starts at 0, so of the four calls only the second and the fourth change anything.
// The caption must follow the last value.
TEST_F(DropdownTest, SettingTheValueFromCodeNotifiesOnlyOnARealChange) {
  dropdown->SetValue(0);  // already 0
  dropdown->SetValue(2);
  dropdown->SetValue(2);
  dropdown->SetValue(1);
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"value 2", "value 1"}));
  EXPECT_EQ(caption->text, "Level 1");
}

// With three options the range is 0 to 2. 7 becomes 2 and is reported; 9 becomes 2 again and is
// not; -3 becomes 0 and is. The comparison must therefore come after the clamping, not before.
TEST_F(DropdownTest, ValuesOutsideTheOptionsAreClampedAndAClampedRepeatIsNoChange) {
  dropdown->SetValue(7);
  dropdown->SetValue(9);
  dropdown->SetValue(-3);
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"value 2", "value 0"}));
}

TEST_F(DropdownTest, SettingWithoutNotifyChangesQuietly) {
  // Only the notification is left out: the value and the caption both change as they do with
  // SetValue.
  dropdown->SetValueWithoutNotify(2);
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_TRUE(Log(*root).empty());
  EXPECT_EQ(caption->text, "Level 2");
}

TEST_F(DropdownTest, ThePlayerOpensTheListAndPicksAnOption) {
  Input::QueueTap({270, 480});
  Frame();
  // An ASSERT, because the next tap only means something while the list is open.
  ASSERT_TRUE(dropdown->isExpanded());
  Input::QueueTap(OptionCenter(2));
  Frame();
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"value 2"}));
  // Picking the shown option again is no change.
  Input::QueueTap({270, 480});
  Frame();
  Input::QueueTap(OptionCenter(2));
  Frame();
  // The log still holds the one entry from the first pick, so choosing the current option closes
  // nothing but the list and reports nothing.
  EXPECT_EQ(Log(*root).size(), 1u);
}

TEST_F(DropdownTest, APressOutsideTheOpenListClosesItWithoutChoosing) {
  Input::QueueTap({270, 480});
  Frame();
  // This point is outside the dropdown, which spans x 120 to 420, and far from the list under it.
  Input::QueueTap({50, 900});
  Frame();
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_TRUE(Log(*root).empty());
}

TEST_F(DropdownTest, ANonInteractableDropdownDoesNotOpen) {
  dropdown->interactable = false;
  Input::QueueTap({270, 480});
  Frame();
  EXPECT_FALSE(dropdown->isExpanded());
}

TEST_F(DropdownTest, RebuildingTheOptionsKeepsTheValueInRange) {
  dropdown->SetValue(2);
  // Drops the entry from the SetValue above, so that the final check sees only what the rebuilding
  // and the last SetValue report.
  Log(*root).clear();
  // Clearing leaves no options for a moment, yet the value 2 is still there once four new ones are
  // added. The caption then shows the new third option, and neither call notifies.
  dropdown->ClearOptions();
  dropdown->AddOptions(std::vector<std::string>{"A", "B", "C", "D"});
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(caption->text, "C");
  dropdown->SetValue(0);
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"value 0"}));
}

TEST_F(DropdownTest, OptionsMayCarryImages) {
  auto swatch = Sprite::Create(Texture::Solid(1, 1, {1, 0, 0, 1}), {0, 0, 1, 1}, {0.5f, 0.5f});
  dropdown->ClearOptions();
  dropdown->AddOptions({DropdownOption(""), DropdownOption("", swatch)});
  // Compares the pointers, so the option must hold the very sprite it was given and not a copy.
  EXPECT_EQ(dropdown->options[1].image.get(), swatch.get());
}

}  // namespace
