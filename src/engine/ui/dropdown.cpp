/*
 * Keeps the chosen index of a dropdown, shows that option in the caption, and works out where the
 * options of the open list lie. One slot shared by all dropdowns records which list is open, so
 * opening one closes another. Option rectangles are computed on demand from the widget's own
 * rectangle, and both the hit test and the centre lookup use that one calculation, so they agree.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

using engine::Dropdown;
BEDLAM_REGISTER_COMPONENT(Dropdown);

namespace engine {
namespace {
// A Ref reads as null once its object is destroyed, so the slot cannot hand out a dangling
// dropdown.
Ref<Dropdown>& OpenSlot() {
  static Ref<Dropdown> open;
  return open;
}
}  // namespace

Dropdown* Dropdown::OpenList() { return OpenSlot().get(); }

// With three options, 7 becomes 2. With none, only negatives are raised to 0, so an index may be
// chosen before the options are added.
int Dropdown::Clamp(int v) const { return options.empty() ? std::max(v, 0) : std::clamp(v, 0, int(options.size()) - 1); }

void Dropdown::SetValueWithoutNotify(int value) {
  value_ = Clamp(value);
  RefreshShownValue();
}

void Dropdown::SetValue(int value) {
  const int v = Clamp(value);
  // Compared after clamping: with three options and value 2, SetValue(9) changes nothing and
  // notifies nobody. Listeners run last and so see the new value and caption.
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  onValueChanged.Invoke(value_);
}

void Dropdown::ClearOptions() {
  // value_ is kept, so refilling the list shows the same index again if it is in range.
  options.clear();
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<DropdownOption>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.emplace_back(t);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  const DropdownOption* shown =
      value_ >= 0 && value_ < int(options.size()) ? &options[std::size_t(value_)] : nullptr;
  if (Text* t = captionText.get()) t->text = shown ? shown->text : std::string();
  if (Image* i = captionImage.get()) {
    i->sprite = shown ? shown->image : AssetRef<Sprite>();
    // An image without a sprite is switched off instead of being drawn blank.
    i->SetEnabled(bool(i->sprite));
  }
}

void Dropdown::Show() {
  if (!IsInteractable()) return;
  if (Dropdown* other = OpenList(); other && other != this) other->Hide();
  OpenSlot() = this;
}

void Dropdown::Hide() {
  // Clears the slot only when it is this dropdown's, so hiding a closed one leaves another's list
  // open.
  if (OpenList() == this) OpenSlot() = nullptr;
}

void Dropdown::OnPointerClick() {
  if (isExpanded())
    Hide();
  else
    Show();
}

void Dropdown::OnDisable() {
  // Otherwise a disabled dropdown would still count as the open one.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::OptionRect(int index, glm::vec2& min, glm::vec2& max) const {
  const RectTransform* rt = rectTransform();
  const glm::vec2 size = rt ? rt->size() : glm::vec2(0.0f);
  const glm::vec2 rmin = rt ? rt->rectMin() : glm::vec2(0.0f);
  const float h = itemHeight > 0.0f ? itemHeight : size.y;
  // Below the widget, unless the canvas has no room there; then above it.
  bool below = true;
  if (rt && rt->canvas()) {
    // Canvas y runs up from 0 at the bottom edge. With the widget's bottom at 100, three options
    // of 40 would reach -20, so the list goes above.
    const float bottomOnCanvas = (rt->canvasMatrix() * glm::vec3(rmin, 1.0f)).y;
    below = bottomOnCanvas - h * float(options.size()) >= 0.0f;
  }
  if (below) {
    max = glm::vec2(rmin.x + size.x, rmin.y - h * float(index));
    min = glm::vec2(rmin.x, max.y - h);
  } else {
    // Option 0 stays on top here too: with a top edge at 20 and three options of 40, option 0
    // starts at 100 and option 2 at 20.
    min = glm::vec2(rmin.x, rmin.y + size.y + h * float(options.size() - 1 - std::size_t(index)));
    max = glm::vec2(rmin.x + size.x, min.y + h);
  }
}

int Dropdown::OptionAtScreenPoint(const glm::vec2& screenPixels) const {
  const RectTransform* rt = rectTransform();
  if (!rt || !rt->canvas()) return -1;
  const glm::mat3& m = rt->canvasMatrix();
  // A matrix flattened by a zero scale has no inverse, so no point can hit.
  if (std::abs(glm::determinant(m)) < 1e-12f) return -1;
  // Pixels become canvas units, then the widget's local units, in which OptionRect answers.
  const glm::vec2 p = glm::vec2(glm::inverse(m) * glm::vec3(screenPixels / rt->canvas()->scaleFactor(), 1.0f));
  for (int i = 0; i < int(options.size()); ++i) {
    glm::vec2 mn, mx;
    OptionRect(i, mn, mx);
    // Edges are inclusive; on a shared edge the lower index wins.
    if (p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y) return i;
  }
  return -1;
}

glm::vec2 Dropdown::OptionScreenCenter(int index) const {
  const RectTransform* rt = rectTransform();
  if (!rt || !rt->canvas()) return glm::vec2(0.0f);
  glm::vec2 mn, mx;
  OptionRect(index, mn, mx);
  return glm::vec2(rt->canvasMatrix() * glm::vec3((mn + mx) * 0.5f, 1.0f)) * rt->canvas()->scaleFactor();
}

}  // namespace engine
