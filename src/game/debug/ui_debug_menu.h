#pragma once
// The testers' debug panel: rows that edit the next level, the colour preset, the collected keys,
// the currency, the control type and the run's speed increase. A changed row shows its name in
// green and a cancel button; the save button, enabled while any row is changed, writes the changes
// into the saves record or the settings, saves and reloads the scene; reset deletes the save file
// and reloads. The panel's buttons are bound to these operations in the UI template; showing and
// hiding the panel is UI_DebugPanelSwitch's job.
#include <glm/glm.hpp>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "game/core/game_context.h"

namespace engine {
class Button;
class Dropdown;
class GameObject;
class InputField;
class Text;
}  // namespace engine
class UI_DebugMenuComponent;

class UI_DebugMenu : public engine::Component {
 public:
  enum class DebugValues {
    LevelNumber = 0,
    ColorScheme = 1,
    KeysAmount = 2,
    CurrencyAmount = 3,
    ControlType = 4,
    FirstVariable = 5,
  };

  engine::Ref<engine::Button> saveChangesButton;
  // The panel last opened (each scene's context takes it over from the scene before).
  static constexpr ContextSlot<&GameContext::debugMenu> Instance{};
  const glm::vec4 defaultDebugColor{0.84f, 0.84f, 0.84f, 1.0f};
  static inline const glm::vec4 kChangedColor{0.0f, 1.0f, 0.0f, 1.0f};
  // Filled when the panel opens.
  std::vector<engine::Ref<UI_DebugMenuComponent>> DebugMenuComponents;
  // Raised once the changes are saved (the template hides the panel with it); a save that a row
  // refused raises nothing, so the panel stays open on that row.
  engine::Event<> onChangesSaved;

  void OpenDebugPanel();
  void CloseDebugPanel();
  void SaveChangesButtonWasPressed();
  void ResetButtonWasPressed();
  // Keeps the replay of the level being played under a name of its own, as the K key does.
  void KeepReplayButtonWasPressed();

  // What the rows call on Instance.
  void ValueWasChanges(engine::Text& valueName, engine::GameObject& cancelButton);
  void ValuesWasReseted(engine::Text& valueName, engine::GameObject& cancelButton);
  void ValuesWasReseted(engine::Dropdown& dropdown, engine::Text& valueName, engine::GameObject& cancelButton);
  void ValuesWasReseted(engine::InputField& inputField, engine::Text& valueName, engine::GameObject& cancelButton);

  template <class Table>
  static void Fields(Table& t) {
    t.Field("saveChangesButton", &UI_DebugMenu::saveChangesButton)
        .Meaning("the button that applies and saves the panel's changes");
    t.Field("onChangesSaved", &UI_DebugMenu::onChangesSaved)
        .Meaning("operations called once the changes are saved (the panel hides with it)");
    t.Method("OpenDebugPanel", &UI_DebugMenu::OpenDebugPanel);
    t.Method("CloseDebugPanel", &UI_DebugMenu::CloseDebugPanel);
    t.Method("SaveChangesButtonWasPressed", &UI_DebugMenu::SaveChangesButtonWasPressed);
    t.Method("ResetButtonWasPressed", &UI_DebugMenu::ResetButtonWasPressed);
    t.Method("KeepReplayButtonWasPressed", &UI_DebugMenu::KeepReplayButtonWasPressed);
  }

 private:
  void DisableSaveChangesButton();
};

namespace engine {
template <>
struct EnumNames<UI_DebugMenu::DebugValues> {
  static constexpr std::array<std::pair<const char*, UI_DebugMenu::DebugValues>, 6> values{{
      {"LevelNumber", UI_DebugMenu::DebugValues::LevelNumber},
      {"ColorScheme", UI_DebugMenu::DebugValues::ColorScheme},
      {"KeysAmount", UI_DebugMenu::DebugValues::KeysAmount},
      {"CurrencyAmount", UI_DebugMenu::DebugValues::CurrencyAmount},
      {"ControlType", UI_DebugMenu::DebugValues::ControlType},
      {"FirstVariable", UI_DebugMenu::DebugValues::FirstVariable},
  }};
};
}  // namespace engine
