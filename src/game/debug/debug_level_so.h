#pragma once
// A settings asset that names one level template, for trying a level out during development.
// Nothing in the game reads it.
#include "engine/content/assets.h"
#include "engine/content/template.h"

class DebugLevelSO {
 public:
  engine::AssetRef<engine::Template> debugLevel;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("debugLevel", &DebugLevelSO::debugLevel).Meaning("the level the debug panel can jump to");
  }
};
