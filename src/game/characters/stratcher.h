#pragma once
// Stratcher: the bed the carriers carry. Its fields and behaviour are being built; for now it marks the object for the
// level's finders.
#include "engine/core/component.h"

class Stratcher : public engine::Component {
 public:
  template <class Table>
  static void Fields(Table&) {}
};
