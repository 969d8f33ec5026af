#pragma once
// Where a value sits in JSON text, by its JSON pointer: the line and column an editor jumps to.
#include <optional>
#include <string_view>

namespace engine {

struct TextPosition {
  int line = 1;    // from 1
  int column = 1;  // from 1, in characters (UTF-8 sequences count once)
};

// The start of the value at `pointer` in `text`; for a pointer to a member or element that is
// not there, the start of the deepest value on its way (the object that lacks the member).
// Nothing for text that is not JSON.
std::optional<TextPosition> FindJsonPosition(std::string_view text, std::string_view pointer);

}  // namespace engine
