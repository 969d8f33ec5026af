#pragma once
// Spectator: a bystander who laughs and takes fright. Its fields and behaviour are being built; for now it marks the object for the
// level's finders.
#include "engine/core/component.h"

class Spectator : public engine::Component {
 public:
  template <class Table>
  static void Fields(Table&) {}
};
