#pragma once
// The icons that rich text shows for <sprite=N>, in order: for this game coin, gem, dollar.
//
//   { "asset": "SpriteSet", "sprites": ["ui_assets/icons/coin.png", ...] }
#include <memory>
#include <vector>

#include "engine/content/assets.h"
#include "engine/content/fields.h"
#include "engine/render/texture.h"

namespace engine {

struct SpriteSet {
  std::vector<AssetRef<Sprite>> sprites;

  // Null when the index is outside the set.
  const Sprite* Get(int index) const {
    return index >= 0 && index < int(sprites.size()) ? sprites[std::size_t(index)].get() : nullptr;
  }
  // "ui_assets/currency_sprites.json"; null if the content has none.
  static std::shared_ptr<SpriteSet> Default();

  template <class Table>
  static void Fields(Table& t) {
    t.Field("sprites", &SpriteSet::sprites).Meaning("the icons that <sprite=n> shows, in order");
  }
};

}  // namespace engine
