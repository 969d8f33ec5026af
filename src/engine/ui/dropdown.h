#pragma once
// A choice among options (text and image each). A click opens the list below the widget; a click
// on an option selects it and closes the list; a press anywhere else closes it. The value-changed
// event fires only when the value really changes, whether the player or code changed it.
//
//   { "type": "Dropdown", "options": [{ "text": "Level 1" }, { "text": "", "image": "x.png" }],
//     "value": 0, "captionText": "#Label:Text", "captionImage": "#Icon:Image",
//     "onValueChanged": [{ "target": "#:Row", "method": "Changed" }] }
#include <memory>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/render/texture.h"
#include "engine/ui/selectable.h"

namespace engine {

class Image;
class Text;

struct DropdownOption {
  std::string text;
  AssetRef<Sprite> image;

  DropdownOption() = default;
  DropdownOption(std::string t) : text(std::move(t)) {}
  DropdownOption(std::string t, std::shared_ptr<Sprite> i) : text(std::move(t)), image("", std::move(i)) {}

  template <class Table>
  static void Fields(Table& t) {
    t.Field("text", &DropdownOption::text);
    t.Field("image", &DropdownOption::image);
  }
};

class Dropdown : public Selectable {
 public:
  std::vector<DropdownOption> options;
  Ref<Text> captionText;
  Ref<Image> captionImage;
  // Height of one option in the open list, canvas units; 0 uses the widget's own height.
  float itemHeight = 0.0f;
  Event<int> onValueChanged;

  int value() const { return value_; }
  // Clamped to the options; notifies only on a real change.
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  void ClearOptions();
  void AddOptions(const std::vector<DropdownOption>& more);
  void AddOptions(const std::vector<std::string>& texts);
  // Shows the current option in the caption text and image.
  void RefreshShownValue();

  bool isExpanded() const { return OpenList() == this; }
  void Show();
  void Hide();
  // The one open list, or null.
  static Dropdown* OpenList();

  // The open list's geometry: option `index`'s rectangle in this widget's own rectangle
  // coordinates (relative to its pivot), and the option under a screen point (-1 for none).
  void OptionRect(int index, glm::vec2& min, glm::vec2& max) const;
  int OptionAtScreenPoint(const glm::vec2& screenPixels) const;
  // The centre of option `index` of the open list in screen pixels (scripts and tests tap it).
  glm::vec2 OptionScreenCenter(int index) const;

  void OnPointerClick() override;
  void Start() override { RefreshShownValue(); }
  void OnDisable() override;

  template <class Table>
  static void Fields(Table& t) {
    SelectableFields<Dropdown>(t);
    t.Field("options", &Dropdown::options).Meaning("the options of the list, each a text and an optional image");
    t.Field("value", &Dropdown::value_).Meaning("the index of the option chosen at start");
    t.Field("captionText", &Dropdown::captionText).Meaning("the text that shows the chosen option's text");
    t.Field("captionImage", &Dropdown::captionImage).Meaning("the image that shows the chosen option's image");
    t.Field("itemHeight", &Dropdown::itemHeight)
        .Unit("canvas units").Meaning("the height of one option in the open list; 0 uses the widget's own height");
    t.Field("onValueChanged", &Dropdown::onValueChanged)
        .Meaning("operations called with the new index when another option is chosen");
  }

 private:
  int Clamp(int v) const;
  int value_ = 0;
};

}  // namespace engine
