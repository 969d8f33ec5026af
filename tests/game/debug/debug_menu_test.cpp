// The debug panel of the UI template, driven through its real widgets: taps on dropdowns and
// their options, typing into the text inputs, and the panel's own buttons.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/input/game_keys.h"
#include "engine/input/input.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "game/core/gameplay_settings.h"
#include "game/debug/ui_debug_dropdown.h"
#include "game/debug/ui_debug_input_field.h"
#include "game/debug/development_start.h"
#include "game/debug/ui_debug_menu.h"
#include "game/debug/ui_debug_panel_switch.h"
#include "game/ui/ui_rig.h"

using ui_test::UiRig;
using ControlType = GameplaySettings::ControlType;

namespace {

// Test cases open the panel on a scene built by UiRig, change its rows through queued taps, keys
// and text, then compare the result with the row markers, PlayerSavesData,
// GameplaySettings::Instance, the save file and the scene load count. Queued input takes effect
// when the rig runs a frame, so the helpers run frames before they check anything. Row edits stay
// in the panel until SaveButton is tapped; closing or cancelling drops them. The two cases at the
// end do without the fixture: one needs a start that is not a development start, the other calls
// the number parsers directly.
const glm::vec4 kGrey{0.84f, 0.84f, 0.84f, 1.0f};
const glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};

// The three presets have red, green and blue world colours, so a test can tell from a colour which
// preset an option stands for. All level entries share one template, because the tests depend on
// how many levels there are and not on what is in them.
std::shared_ptr<GameplaySettings> Settings(int mainLevels, int bonusLevels) {
  auto settings = std::make_shared<GameplaySettings>();
  auto level = std::make_shared<engine::Template>();
  for (int i = 0; i < mainLevels; ++i) settings->MainLevelsList.emplace_back("main.json", level);
  settings->MainLevelsList.emplace_back();  // an empty entry the panel must not count
  for (int i = 0; i < bonusLevels; ++i) settings->BonusLevelsList.emplace_back("bonus.json", level);
  for (const glm::vec4& world : {glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1), glm::vec4(0, 0, 1, 1)}) {
    SceneColors preset;
    preset.world = world;
    settings->sceneColors.push_back(preset);
  }
  settings->bonusLevelEvery = 3;
  // The speed row opens with this value as the text "0.5", and the typing tests append digits to
  // it.
  settings->speedIncrease = 0.5f;
  settings->controlType = ControlType::TapHold;
  return settings;
}

// The settings and the level scene must be in place before StartScene, which is why the
// constructor body runs in that order. Members are built in declaration order, so the development
// flag is on before the rig exists and goes off after the rig is destroyed.
class DebugMenuTest : public ::testing::Test {
 protected:
  DebugMenuTest() {
    rig.game.settings = Settings(12, 3);
    // A level scene of its own, so the reload has something to load.
    std::ofstream(sceneRoot.File("level_scene.json")) << R"({ "name": "Level Scene" })";
    // The scene is loaded by bare file name, so the content root has to point at the temporary
    // directory first.
    engine::Content::SetRoot(sceneRoot.path());
    rig.world.runtime().LoadSceneNow("level_scene.json");
    rig.StartScene();
    menu = rig.Object("DebugTools/Panel").GetComponent<UI_DebugMenu>();
    panelSwitch = rig.Object("DebugTools").GetComponent<UI_DebugPanelSwitch>();
  }

  // A failed ASSERT in a helper leaves just that helper; the calling test records the failure and
  // runs on.
  void Open() {
    Tap(rig.Button("DebugTools/DebugButton"));
    ASSERT_TRUE(rig.Active("DebugTools/Panel"));
  }
  // The tap goes to a screen position and not to the widget itself, so a covered widget would not
  // be the one hit. Checking IsTappable first reports that under the widget's name.
  void Tap(engine::Selectable& widget) {
    ASSERT_TRUE(widget.IsTappable()) << widget.gameObject().name();
    engine::Input::QueueTap(widget.ScreenCenter());
    rig.world.Frames(1);
  }
  // Picking takes two taps, one to expand the list and one on the option's position. The option is
  // a zero-based index; in the Level, ColorPreset and Keys rows, 0 is the empty option that means
  // unchanged.
  void Choose(const std::string& row, int option) {
    engine::Dropdown& list = Dropdown(row);
    Tap(list);
    ASSERT_TRUE(list.isExpanded());
    engine::Input::QueueTap(list.OptionScreenCenter(option));
    rig.world.Frames(1);
    ASSERT_EQ(list.value(), option);
  }
  // Backspaces are applied before the new text, and both act at the end of what the field holds:
  // "0.5" with "25" typed becomes "0.525", and two backspaces then bring back "0.5".
  void Type(const std::string& row, const std::string& text, int backspaces = 0) {
    engine::InputField& field = Input(row);
    Tap(field);
    ASSERT_TRUE(field.isFocused());
    for (int i = 0; i < backspaces; ++i) {
      // Press and release get a frame each, so that repeated backspaces count as separate key
      // presses.
      engine::Input::QueueKey(engine::Key::Backspace, true);
      rig.world.Frames(1);
      engine::Input::QueueKey(engine::Key::Backspace, false);
      rig.world.Frames(1);
    }
    if (!text.empty()) engine::Input::QueueText(text);
    rig.world.Frames(1);
    field.DeactivateInputField();
  }

  // Dropdown("Keys") resolves to DebugTools/Panel/Keys/KeysWidget. The component pointer is
  // dereferenced unchecked, so the row must hold a dropdown; Input has the same condition for text
  // rows.
  engine::Dropdown& Dropdown(const std::string& row) {
    return *rig.Object("DebugTools/Panel/" + row + "/" + row + "Widget").GetComponent<engine::Dropdown>();
  }
  engine::InputField& Input(const std::string& row) {
    return *rig.Object("DebugTools/Panel/" + row + "/" + row + "Widget").GetComponent<engine::InputField>();
  }
  UI_DebugMenuComponent& Row(const std::string& row) {
    return *rig.Object("DebugTools/Panel/" + row).GetComponent<UI_DebugMenuComponent>();
  }
  // Besides returning the row's state, this checks that the name's colour and the cancel button
  // agree with it, so a call tests the visible markers even where the caller looks only at the
  // result.
  bool Changed(const std::string& row) {
    UI_DebugMenuComponent& r = Row(row);
    const bool green = r.ValueName->color == kGreen, cancel = rig.Active("DebugTools/Panel/" + row + "/" + row + "Cancel");
    EXPECT_EQ(green, r.ValueIsChanged()) << row;
    EXPECT_EQ(cancel, r.ValueIsChanged()) << row;
    if (!r.ValueIsChanged()) EXPECT_EQ(r.ValueName->color, kGrey) << row;
    return r.ValueIsChanged();
  }
  bool SaveEnabled() { return rig.Button("DebugTools/Panel/SaveButton").interactable; }
  PlayerSavesData& saves() { return *GameManager::playerSavesData; }
  // A reload comes some time after the save, so half a second is played before the count is read.
  // Callers take the count before tapping and compare: loads + 1 means one reload, loads means
  // none.
  int loadsAfterFade() {
    rig.world.Seconds(0.5);
    return rig.world.runtime().sceneLoadCount();
  }

  // The panel is a tester's: only a development start has it (set before the UI is made).
  struct DevelopmentStartOn {
    DevelopmentStartOn() { DevelopmentStart::enabled = true; }
    // The flag is static and outlives the fixture; unless it is reset here, the test of a player's
    // start would fail its opening assertion when run in the same process.
    ~DevelopmentStartOn() { DevelopmentStart::enabled = false; }
  } development;
  // Declared before the rig, so the directory is destroyed after it.
  testing_support::TempDir sceneRoot;
  UiRig rig;
  UI_DebugMenu* menu = nullptr;
  UI_DebugPanelSwitch* panelSwitch = nullptr;
};

TEST_F(DebugMenuTest, OpeningCollectsTheSixRowsInOrderStartsUnchangedAndDisablesSave) {
  Open();
  ASSERT_EQ(menu->DebugMenuComponents.size(), 6u);
  using V = UI_DebugMenu::DebugValues;
  const V order[] = {V::LevelNumber, V::ColorScheme, V::KeysAmount, V::CurrencyAmount, V::ControlType, V::FirstVariable};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(menu->DebugMenuComponents[i]->DebugValue, order[i]);
  for (const char* row : {"Level", "ColorPreset", "Keys", "Currency", "ControlType", "SpeedIncrease"})
    EXPECT_FALSE(Changed(row)) << row;
  EXPECT_FALSE(SaveEnabled());
  EXPECT_EQ(UI_DebugMenu::Instance.get(), menu);
}

TEST_F(DebugMenuTest, TwelveMainAndThreeBonusLevelsGiveSixteenOptionsAndTheFirstBonusWritesTheBonusCounters) {
  Open();
  engine::Dropdown& list = Dropdown("Level");
  // 1 empty option + 12 main + 3 bonus = 16; the blank entry in MainLevelsList adds none. The
  // first bonus level is therefore option 1 + 12 = 13.
  ASSERT_EQ(list.options.size(), 16u);
  EXPECT_EQ(list.options[0].text, "");
  EXPECT_EQ(list.options[1].text, "Level 1");
  EXPECT_EQ(list.options[12].text, "Level 12");
  EXPECT_EQ(list.options[13].text, "Bonus Level 1");
  EXPECT_EQ(list.options[15].text, "Bonus Level 3");

  // Starts at 2 so that the 0 expected after saving must come from the save.
  saves().Completed_Bonus_Levels_Count = 2;
  Choose("Level", 13);
  EXPECT_TRUE(Changed("Level"));
  EXPECT_TRUE(SaveEnabled());
  const int loads = rig.world.runtime().sceneLoadCount();
  Tap(rig.Button("DebugTools/Panel/SaveButton"));
  EXPECT_EQ(saves().Standard_Levels_Completed_After_Bonus, 3);
  EXPECT_EQ(saves().Completed_Bonus_Levels_Count, 0);
  EXPECT_FALSE(rig.Active("DebugTools/Panel")) << "saving hides the panel";
  EXPECT_FALSE(Changed("Level"));
  EXPECT_EQ(loadsAfterFade(), loads + 1);
  // Reads the file back, since the checks above see just the data in memory.
  auto file = SaveSystem::LoadPlayer();
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->Completed_Bonus_Levels_Count, 0);
}

TEST_F(DebugMenuTest, AMainLevelOptionWritesTheStandardCounters) {
  Open();
  Choose("Level", 5);
  Tap(rig.Button("DebugTools/Panel/SaveButton"));
  // Option 5 is "Level 5": four levels come before it, and its zero-based index is 4.
  EXPECT_EQ(saves().Completed_Standard_Levels_Count, 4);
  EXPECT_EQ(saves().Current_Level_Index, 4);
}

// A jump to another level forgets the preset kept for the level left (and the one to avoid), so
// the chosen level shows its own colours; a preset chosen in the same save is still kept.
TEST_F(DebugMenuTest, ALevelJumpDropsTheKeptPresetUnlessAPresetIsChosenToo) {
  struct Case {
    int presetOption;  // 0: the colour row unchanged
    bool selected;
    int current;
  };
  // With the colour row untouched, the selected flag is cleared but the index stays at the seeded
  // 2. With option 2 chosen, the flag stays set and the index becomes 2 - 1 = 1.
  for (const Case c : {Case{0, false, 2}, Case{2, true, 1}}) {
    // Seeded again on each pass, because the save in the previous pass has overwritten these
    // values.
    saves().Color_Preset_Selected = true;
    saves().Current_Color_Preset_Index = 2;
    saves().Previous_Color_Preset_Index = 1;
    Open();
    Choose("Level", 5);
    if (c.presetOption) Choose("ColorPreset", c.presetOption);
    Tap(rig.Button("DebugTools/Panel/SaveButton"));
    EXPECT_EQ(saves().Color_Preset_Selected, c.selected) << c.presetOption;
    EXPECT_EQ(saves().Current_Color_Preset_Index, c.current) << c.presetOption;
    EXPECT_EQ(saves().Previous_Color_Preset_Index, -1) << c.presetOption;
    // Lets the reload from this save play out before the next pass opens the panel.
    rig.world.Seconds(1.0);
  }
}

TEST_F(DebugMenuTest, TheEmptyOptionAgainMakesARowUnchangedAndSaveGoesBackToDisabled) {
  Open();
  // These rows have an empty option 0 to go back to; ControlType has none and is covered by its
  // own test.
  for (const char* row : {"Level", "ColorPreset", "Keys"}) {
    Choose(row, 2);
    EXPECT_TRUE(Changed(row)) << row;
    EXPECT_TRUE(SaveEnabled());
    Choose(row, 0);
    EXPECT_FALSE(Changed(row)) << row;
    EXPECT_FALSE(SaveEnabled()) << row;
  }
  // Save stays enabled while another row is still changed.
  Choose("Keys", 3);
  Choose("Level", 1);
  Choose("Level", 0);
  EXPECT_TRUE(SaveEnabled());
  // The cancel button undoes its row.
  Tap(rig.Button("DebugTools/Panel/Keys/KeysCancel"));
  EXPECT_EQ(Dropdown("Keys").value(), 0);
  EXPECT_FALSE(Changed("Keys"));
  EXPECT_FALSE(SaveEnabled());
}

TEST_F(DebugMenuTest, ColourOptionsShowEachPresetsWorldColourAndAreMadeAnewAtEachOpening) {
  Open();
  engine::Dropdown& list = Dropdown("ColorPreset");
  ASSERT_EQ(list.options.size(), 4u);
  EXPECT_FALSE(list.options[0].image);
  // A weak pointer lets the test see the image being released without keeping it alive itself.
  std::weak_ptr<engine::Sprite> first = list.options[2].image.shared();
  ASSERT_FALSE(first.expired());
  EXPECT_EQ(list.options[2].image->texture()->width(), 1);
  EXPECT_EQ(list.options[2].image->pivot(), glm::vec2(0.5f));
  // Option 2 shows the second preset, green, because option 0 is the empty one.
  EXPECT_EQ(list.options[2].image->texture()->GetPixel(0, 0), glm::vec4(0, 1, 0, 1));

  Choose("ColorPreset", 3);
  Tap(rig.Button("DebugTools/Panel/SaveButton"));
  EXPECT_EQ(saves().Current_Color_Preset_Index, 2);
  Open();
  EXPECT_TRUE(first.expired()) << "the images of the last opening are released";
  EXPECT_EQ(list.options.size(), 4u) << "the options are rebuilt, not added again";
}

TEST_F(DebugMenuTest, TheControlTypeRowOpensOnThePresentTypeAndComingBackIsUnchanged) {
  for (ControlType present : {ControlType::TapHold, ControlType::TapHold_Plus_SingleTap}) {
    // Set before opening, since the row takes its starting option from the present type when the
    // panel opens.
    GameplaySettings::Instance->controlType = present;
    Open();
    engine::Dropdown& list = Dropdown("ControlType");
    ASSERT_EQ(list.options.size(), 2u);
    EXPECT_EQ(list.options[0].text, "TapHold");
    EXPECT_EQ(list.options[1].text, "TapHold_Plus_SingleTap");
    const int presentIndex = int(present);
    EXPECT_EQ(list.value(), presentIndex);
    EXPECT_FALSE(Changed("ControlType"));
    // There are two types, listed in the order of their enum values, so 1 - presentIndex is the
    // other one.
    Choose("ControlType", 1 - presentIndex);
    EXPECT_TRUE(Changed("ControlType"));
    Choose("ControlType", presentIndex);
    EXPECT_FALSE(Changed("ControlType"));
    EXPECT_FALSE(SaveEnabled());
    Choose("ControlType", 1 - presentIndex);
    Tap(rig.Button("DebugTools/Panel/SaveButton"));
    EXPECT_EQ(GameplaySettings::Instance->controlType, present == ControlType::TapHold ? ControlType::TapHold_Plus_SingleTap
                                                                                         : ControlType::TapHold);
    GameplaySettings::Instance->controlType = present;
  }
}

TEST_F(DebugMenuTest, AnEmptyCurrencyTextIsUnchangedAndZeroSavesZero) {
  // A nonzero amount makes the later 0 a visible change, and shows that the row opens empty
  // instead of with the saved amount.
  saves().Currency_Amount = 250;
  Open();
  EXPECT_EQ(Input("Currency").text(), "");
  Type("Currency", "7");
  EXPECT_TRUE(Changed("Currency"));
  Type("Currency", "", 1);
  EXPECT_EQ(Input("Currency").text(), "");
  EXPECT_FALSE(Changed("Currency"));
  EXPECT_FALSE(SaveEnabled());
  Type("Currency", "0");
  EXPECT_TRUE(Changed("Currency"));
  Tap(rig.Button("DebugTools/Panel/SaveButton"));
  // Zero is a value to write, unlike an empty text, which leaves the row unchanged.
  EXPECT_EQ(saves().Currency_Amount, 0);
  EXPECT_EQ(SaveSystem::LoadPlayer()->Currency_Amount, 0);
}

TEST_F(DebugMenuTest, TypingTheSpeedValueBackMakesTheRowUnchangedAndANewValueSaves) {
  Open();
  EXPECT_EQ(Input("SpeedIncrease").text(), "0.5");
  Type("SpeedIncrease", "25");
  EXPECT_EQ(Input("SpeedIncrease").text(), "0.525");
  EXPECT_TRUE(Changed("SpeedIncrease"));
  Type("SpeedIncrease", "", 2);
  EXPECT_FALSE(Changed("SpeedIncrease"));
  EXPECT_FALSE(SaveEnabled());
  // The field is back at "0.5" here, so the appended digits give "0.575".
  Type("SpeedIncrease", "75");
  Tap(rig.Button("DebugTools/Panel/SaveButton"));
  EXPECT_FLOAT_EQ(GameplaySettings::Instance->speedIncrease, 0.575f);
}

TEST_F(DebugMenuTest, ANonNumericTextSavesNothingAndSaysSoOnTheRow) {
  saves().Currency_Amount = 250;
  Open();
  // A valid change next to the bad one: Keys must stay unwritten too, as one unreadable row stops
  // the whole save.
  Choose("Keys", 4);
  Type("Currency", "-");  // a sign alone gets through the whole-number filter
  ASSERT_EQ(Input("Currency").text(), "-");
  const int loads = rig.world.runtime().sceneLoadCount();
  Tap(rig.Button("DebugTools/Panel/SaveButton"));
  EXPECT_EQ(saves().Collected_Keys, 0) << "no row was written";
  EXPECT_EQ(saves().Currency_Amount, 250);
  EXPECT_FALSE(SaveSystem::LoadPlayer().has_value()) << "no save file was written";
  EXPECT_EQ(loadsAfterFade(), loads) << "no reload";
  EXPECT_TRUE(rig.Active("DebugTools/Panel")) << "the panel stays open to fix the row";
  EXPECT_EQ(Row("Currency").ValueName->text, "Currency: not a number!");
  // Mending the text clears the message; the save goes through.
  Type("Currency", "12", 1);
  EXPECT_EQ(Row("Currency").ValueName->text, "Currency");
  EXPECT_TRUE(Changed("Currency"));
  Tap(rig.Button("DebugTools/Panel/SaveButton"));
  EXPECT_EQ(saves().Currency_Amount, 12);
  // The choice made before the refused save is still there: option 4 stands for 3 keys, as option
  // 0 is empty and option 1 is zero.
  EXPECT_EQ(saves().Collected_Keys, 3);
}

TEST_F(DebugMenuTest, ResetDeletesTheSaveAndReloadsWithNoRowChanged) {
  // Puts a save file on disk first, so that its absence after the reset proves a deletion.
  GameManager::SavePlayer();
  ASSERT_TRUE(SaveSystem::LoadPlayer().has_value());
  Open();
  const int loads = rig.world.runtime().sceneLoadCount();
  Tap(rig.Button("DebugTools/Panel/ResetButton"));
  EXPECT_FALSE(SaveSystem::LoadPlayer().has_value());
  EXPECT_EQ(loadsAfterFade(), loads + 1);
}

TEST_F(DebugMenuTest, ClosingReturnsEveryRowToUnchangedAndUnhooksEveryListener) {
  Open();
  Choose("Level", 3);
  Choose("ControlType", 1);
  Type("Currency", "5");
  Type("SpeedIncrease", "1");
  Tap(rig.Button("DebugTools/Panel/CloseButton"));
  EXPECT_FALSE(rig.Active("DebugTools/Panel"));
  for (const char* row : {"Level", "ColorPreset", "Keys", "Currency", "ControlType", "SpeedIncrease"}) {
    EXPECT_FALSE(Changed(row)) << row;
    const std::string base = "DebugTools/Panel/" + std::string(row) + "/" + row;
    EXPECT_EQ(rig.Object(base + "Cancel").GetComponent<engine::Button>()->onClick.listenerCount(), 0u) << row;
    engine::GameObject& widget = rig.Object(base + "Widget");
    // A row's widget is either a dropdown or an input field, so both are looked up and the one
    // found is checked.
    if (auto* d = widget.GetComponent<engine::Dropdown>()) EXPECT_EQ(d->onValueChanged.listenerCount(), 0u) << row;
    if (auto* f = widget.GetComponent<engine::InputField>()) EXPECT_EQ(f->onValueChanged.listenerCount(), 0u) << row;
  }
  // This row returns to the present type, TapHold at index 0, and not to an empty option.
  EXPECT_EQ(Dropdown("ControlType").value(), 0);
  EXPECT_EQ(Input("SpeedIncrease").text(), "0.5");
  EXPECT_EQ(saves().Current_Level_Index, 0) << "closing saves nothing";
  // Reopening hooks them once again.
  Open();
  // Exactly one listener shows that closing and reopening does not stack them; the option count
  // below shows the same for the list.
  EXPECT_EQ(Dropdown("Level").onValueChanged.listenerCount(), 1u);
  EXPECT_EQ(Dropdown("Level").options.size(), 16u);
}

TEST_F(DebugMenuTest, F1OpensAndClosesThePanelAboveEveryScreen) {
  // Invoking the key's action opens the panel within the call, so no frame is needed before the
  // check.
  engine::GameKeys::debugPanel().Invoke();
  EXPECT_TRUE(rig.Active("DebugTools/Panel"));
  EXPECT_EQ(menu->DebugMenuComponents.size(), 6u);
  // Above the screens: the launch screen's start button is covered while the panel shows.
  EXPECT_FALSE(rig.Button("LaunchScreen/StartButton").IsTappable());
  Choose("Keys", 2);
  engine::GameKeys::debugPanel().Invoke();
  EXPECT_FALSE(rig.Active("DebugTools/Panel"));
  EXPECT_FALSE(Changed("Keys"));
}

// Built without the fixture, whose member would switch the development start on; the rest of the
// setup is repeated by hand.
TEST(DebugPanelSwitch, APlayersGameHasNoCornerButtonAndF1OpensNothing) {
  ASSERT_FALSE(DevelopmentStart::enabled);
  UiRig rig;
  rig.game.settings = Settings(12, 3);
  testing_support::TempDir root;
  std::ofstream(root.File("level_scene.json")) << R"({ "name": "Level Scene" })";
  engine::Content::SetRoot(root.path());
  rig.world.runtime().LoadSceneNow("level_scene.json");
  rig.StartScene();
  EXPECT_FALSE(rig.Active("DebugTools/DebugButton"));
  engine::GameKeys::debugPanel().Invoke();
  rig.world.Frames(1);
  EXPECT_FALSE(rig.Active("DebugTools/Panel"));
}

// Compared exactly, not within a tolerance, so FormatNumber has to write enough digits to restore
// the same float, from 1e20 down to 3e-40, which is below the smallest normal float.
TEST(DebugInputFieldNumbers, ShownTextReadsBackToTheSameNumber) {
  for (float v : {0.5f, 2.0f, 0.1f, 12.75f, 1e-5f, -3.25f, 1e20f, 3e-40f}) {
    // -1 is not among the tested values, so an output left unwritten would show.
    float back = -1;
    ASSERT_TRUE(UI_DebugInputField::ParseDecimal(UI_DebugInputField::FormatNumber(v), back)) << v;
    EXPECT_EQ(back, v);
  }
  float f = 0;
  int i = 0;
  // Some of these are forms that common parsers accept, such as "nan", " 1", "+1" and "0x10"; the
  // row must refuse them. "1e40" is well formed but exceeds the largest float, about 3.4e38.
  for (const char* bad : {"", "-", ".", "1.2.3", "1e", "1e+", "abc", "nan", "inf", "-inf", " 1", "1 ", "+1", "0x10",
                          "1e40", "1,5"})
    EXPECT_FALSE(UI_DebugInputField::ParseDecimal(bad, f)) << bad;
  for (auto [typed, value] : {std::pair{".5", 0.5f}, {"5.", 5.0f}, {"-0.25", -0.25f}, {"2E3", 2000.0f}, {"1e-3", 0.001f}}) {
    ASSERT_TRUE(UI_DebugInputField::ParseDecimal(typed, f)) << typed;
    EXPECT_EQ(f, value) << typed;
  }
  // "99999999999" has digits alone but does not fit a 32-bit int, and "12a" must fail as a whole
  // instead of being read as 12.
  for (const char* bad : {"", "-", "12a", "99999999999", "1.5"}) EXPECT_FALSE(UI_DebugInputField::ParseWhole(bad, i)) << bad;
}

}  // namespace
