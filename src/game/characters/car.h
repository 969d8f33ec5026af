#pragma once
// Car: a car that crosses the track. Its fields and behaviour are being built; for now it marks the object for the
// level's finders.
#include "engine/core/component.h"

class Car : public engine::Component {
 public:
  template <class Table>
  static void Fields(Table&) {}
};
