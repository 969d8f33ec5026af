// The UI's part of the frame: pointer events in the input pass, layout just before drawing.
// Registered for every runtime, so widgets behave the same headless. Pointers hit what the last
// frame showed, so the input pass lays out again only when it has pointer events to place (a
// canvas shown since then, a screen resized) and the frame's one layout is the one before drawing.
#include <algorithm>
#include <array>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/game_keys.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_pointer.h"

namespace engine {
namespace {

constexpr int kMaxPointers = 11;  // the mouse and ten fingers

struct PointerSlot {
  Ref<Selectable> pressed;
  Ref<Dropdown> listPressed;  // a press on an open dropdown list
  int option = -1;
};

struct UiState {
  std::array<PointerSlot, kMaxPointers> pointers;
  std::vector<Gui::Label_> labels;
  std::size_t labelCount = 0;
};

UiState& S() {
  static UiState s;
  return s;
}

PointerSlot* Slot(int id) { return id >= 0 && id < kMaxPointers ? &S().pointers[std::size_t(id)] : nullptr; }

class UiModule : public EngineModule {
 public:
  UiModule() { UiPointer::Reset(); }
  ~UiModule() override { UiPointer::Reset(); }
  void InputEvents() override {
    Gui::BeginFrame();
    if (!Input::pointerEvents().empty()) Canvas::LayoutAll();
    for (const PointerEvent& e : Input::pointerEvents()) UiPointer::Handle(e);
    UiPointer::HandleKeyboard();
    UiPointer::UpdateStates();
  }
  void Render() override {
    // Final positions, after every update and tween of the frame.
    Canvas::LayoutAll();
    UiPointer::UpdateStates();
  }
};

[[maybe_unused]] const bool registered = [] {
  Runtime::RegisterModule(300, [] { return std::make_unique<UiModule>(); });
  return true;
}();

}  // namespace

Selectable* UiPointer::Raycast(const glm::vec2& p, Graphic** hit) {
  if (hit) *hit = nullptr;
  const auto& canvases = Canvas::DrawOrder();
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    const auto& graphics = (*c)->graphics();
    for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
      Graphic* graphic = *g;
      if (!graphic->raycastTarget || !graphic->isActiveAndEnabled()) continue;
      RectTransform* rt = graphic->rectTransform();
      if (!rt || !rt->ContainsScreenPoint(p)) continue;
      if (hit) *hit = graphic;
      return graphic->gameObject().GetComponentInParent<Selectable>();
    }
  }
  return nullptr;
}

void UiPointer::Handle(const PointerEvent& e) {
  PointerSlot* slot = Slot(e.pointerId);
  if (!slot) return;
  if (e.type == PointerEvent::Type::Move) return;
  if (e.type == PointerEvent::Type::Down) {
    // An open list takes the press: on an option it is remembered, anywhere else it closes the list.
    if (Dropdown* open = Dropdown::OpenList()) {
      const int option = open->OptionAtScreenPoint(e.position);
      if (option >= 0) {
        slot->listPressed = open;
        slot->option = option;
        return;
      }
      open->Hide();
      Selectable* under = Raycast(e.position);
      if (under == open) return;  // a press on the widget itself just closes it
    }
    Selectable* target = Raycast(e.position);
    if (InputField* focused = InputField::Focused(); focused && focused != target) focused->DeactivateInputField();
    if (target && target->IsInteractable()) {
      slot->pressed = target;
      // One press for the widget however many fingers hold it: a second finger adds no press.
      if (target->pressCount_++ == 0) target->OnPointerDown();
    }
    return;
  }
  // Up.
  if (Dropdown* list = slot->listPressed.get()) {
    const int option = slot->option;
    slot->listPressed = nullptr;
    slot->option = -1;
    if (list->isExpanded() && list->OptionAtScreenPoint(e.position) == option) {
      list->Hide();
      list->SetValue(option);
    }
    return;
  }
  Selectable* pressed = slot->pressed.get();
  slot->pressed = nullptr;
  if (!pressed) return;
  pressed->pressCount_ = std::max(0, pressed->pressCount_ - 1);
  // A widget switched off while held gets no release; one made non-interactable gets no click.
  if (!pressed->isActiveAndEnabled()) return;
  // Held while any finger that pressed it is still down: only the last one releases it.
  if (pressed->pressCount_ > 0) return;
  pressed->OnPointerUp();
  if (pressed->IsInteractable() && Raycast(e.position) == pressed) pressed->OnPointerClick();
}

void UiPointer::HandleKeyboard() {
  InputField* field = InputField::Focused();
  if (!field) return;
  if (!Input::inputString().empty()) field->Type(Input::inputString());
  if (Input::GetKeyDown(Key::Backspace)) field->Backspace();
  if (Input::GetKeyDown(Key::Return)) field->DeactivateInputField();
}

void UiPointer::UpdateStates() {
  for (Selectable* s : Selectable::All()) s->UpdateTint();
}

void UiPointer::Reset() {
  for (PointerSlot& p : S().pointers) p = PointerSlot{};
  if (InputField* f = InputField::Focused()) f->DeactivateInputField();
  if (Dropdown* d = Dropdown::OpenList()) d->Hide();
  GameKeys::SetTextEntryActive(false);
  S().labelCount = 0;
}

void Gui::Label(const GuiRect& rect, const std::string& text, const GuiStyle& style) {
  UiState& s = S();
  if (s.labelCount == s.labels.size()) s.labels.emplace_back();
  Label_& l = s.labels[s.labelCount++];
  l.rect = rect;
  l.text = text;  // reuses the slot's capacity from earlier frames
  l.style = style;
}

const std::vector<Gui::Label_>& Gui::Labels() { return S().labels; }
std::size_t Gui::LabelCount() { return S().labelCount; }
void Gui::BeginFrame() { S().labelCount = 0; }

}  // namespace engine
