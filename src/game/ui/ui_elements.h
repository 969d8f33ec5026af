#pragma once
// Showing and hiding screen elements by their objects' active flags. A reference the UI template
// left empty is skipped: the screen then simply lacks that element.
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace ui_elements {

template <class T>
void SetActive(const engine::Ref<T>& element, bool active) {
  if (!element) return;
  if constexpr (std::is_same_v<T, engine::GameObject>)
    element->SetActive(active);
  else
    element->gameObject().SetActive(active);
}

// Into the label's own string: a text that fits what it held before takes no heap memory.
inline void SetText(const engine::Ref<engine::Text>& label, std::string_view text) {
  if (label) label->text.assign(text);
}

}  // namespace ui_elements
