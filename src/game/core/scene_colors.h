#pragma once
// One colour preset of the world: the fog colour (also the camera's background, so the horizon
// melts into the sky) and the colour of the shared world materials.
#include <glm/glm.hpp>

#include "engine/content/assets.h"

namespace engine {
class Texture;
}  // namespace engine

struct SceneColors {
  // A number for people editing the presets; the game never reads it.
  int id = 0;
  // The preset's icon: the game manager's green icon while this preset is applied, its gray icon
  // otherwise. Set every time a preset is applied, so it is state rather than content.
  engine::AssetRef<engine::Texture> Curr;
  glm::vec4 fog{0.5f, 0.5f, 0.5f, 1.0f};
  glm::vec4 world{0.5f, 0.5f, 0.5f, 1.0f};

  template <class Table>
  static void Fields(Table& t) {
    t.Field("id", &SceneColors::id);
    t.Field("fog", &SceneColors::fog);
    t.Field("world", &SceneColors::world);
  }
};
