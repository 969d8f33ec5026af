#pragma once
// The scene's sun: a directional light shining along its transform's +z. The renderer uses the
// first enabled one; ambient light comes from RenderSettings.
//
//   { "type": "Light", "color": [1, 0.95, 0.85, 1], "intensity": 1.1 }
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class Light : public Component {
 public:
  glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;

  // The first enabled light, or null.
  static Light* main();
  glm::vec3 direction() const;

  void OnEnable() override;
  void OnDisable() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("color", &Light::color).Meaning("the colour of the sunlight");
    t.Field("intensity", &Light::intensity).Unit("×").Meaning("how bright the sunlight is");
  }
};

}  // namespace engine
