#pragma once
// Victim: the sleeping character on the bed. Its fields and behaviour are being built; for now it
// marks the object for the level's finders.
#include "engine/core/component.h"

class Victim : public engine::Component {
 public:
  template <class Table>
  static void Fields(Table&) {}
};
