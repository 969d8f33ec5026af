#pragma once
// Puts its object on an edge or the centre of its parent's rendered bounds: x on the left edge,
// the centre or the right edge, y on the top or the bottom; z stays. An object without a parent,
// or whose parent draws nothing, is reported and left where it is.
#include <array>

#include "engine/content/fields.h"
#include "engine/core/component.h"

class SetMeshEdgePosition : public engine::Component {
 public:
  enum class Vertical { Up = 0, Down = 1 };
  enum class Horizontal { Left = 0, Center = 1, Right = 2 };

  Vertical verticalAligment = Vertical::Up;
  Horizontal horizontalAligment = Horizontal::Left;

  void SetEdgePosition();

  template <class Table>
  static void Fields(Table& t) {
    t.Field("verticalAligment", &SetMeshEdgePosition::verticalAligment)
        .Meaning("which edge of the mesh the pivot moves to: Up or Down");
    t.Field("horizontalAligment", &SetMeshEdgePosition::horizontalAligment)
        .Meaning("which side of the mesh the pivot moves to: Left, Center or Right");
  }
};

namespace engine {
template <>
struct EnumNames<SetMeshEdgePosition::Vertical> {
  static constexpr std::array<std::pair<const char*, SetMeshEdgePosition::Vertical>, 2> values{
      {{"Up", SetMeshEdgePosition::Vertical::Up}, {"Down", SetMeshEdgePosition::Vertical::Down}}};
};
template <>
struct EnumNames<SetMeshEdgePosition::Horizontal> {
  static constexpr std::array<std::pair<const char*, SetMeshEdgePosition::Horizontal>, 3> values{
      {{"Left", SetMeshEdgePosition::Horizontal::Left},
       {"Center", SetMeshEdgePosition::Horizontal::Center},
       {"Right", SetMeshEdgePosition::Horizontal::Right}}};
};
}  // namespace engine
