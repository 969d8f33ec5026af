#pragma once
// Scene-wide look: fog and ambient light. The game sets these in code (the colour presets give the
// fog its colour); a scene may set its starting values with a SceneRenderSettings component:
//
//   { "type": "SceneRenderSettings", "fog": true, "fogMode": "Linear", "fogColor": [0.6, 0.8, 1, 1],
//     "fogStartDistance": 20, "fogEndDistance": 120, "ambientLight": [0.45, 0.45, 0.5, 1],
//     "ambientGroundLight": [0.3, 0.28, 0.25, 1] }
#include <glm/glm.hpp>

#include "engine/content/fields.h"
#include "engine/core/component.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

template <>
struct EnumNames<FogMode> {
  static constexpr std::array<std::pair<const char*, FogMode>, 3> values{{{"Linear", FogMode::Linear},
                                                                            {"Exponential", FogMode::Exponential},
                                                                            {"ExponentialSquared", FogMode::ExponentialSquared}}};
};

struct RenderSettings {
  static inline bool fog = false;
  static inline glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  static inline FogMode fogMode = FogMode::ExponentialSquared;
  static inline float fogDensity = 0.01f;
  static inline float fogStartDistance = 0.0f;
  static inline float fogEndDistance = 300.0f;
  static inline glm::vec4 ambientLight{0.21f, 0.23f, 0.26f, 1.0f};
  // The ambient light from below, on faces that look down (ambientLight is the sky's, on faces
  // that look up; faces between get a mix).
  static inline glm::vec4 ambientGroundLight{0.21f, 0.23f, 0.26f, 1.0f};
  // Blob shadows under the objects that have them (off only to measure what they cost).
  static inline bool contactShadows = true;
  // Samples a pixel of the 3D view and the UI has (1: no multisampling; fewer where the GL
  // context offers fewer). 0 chooses: kAutomaticSamples on a GPU, 1 on a software rasteriser
  // (llvmpipe, SwiftShader), where every sample is CPU work.
  static constexpr int kAutomaticSamples = 4;
  static inline int multisampleCount = 0;

  // Back to the defaults (a new runtime).
  static void Reset();
  // How much of a surface's own colour survives at a distance (1 = no fog).
  static float FogFactor(float distance);
};

class SceneRenderSettings : public Component {
 public:
  bool fog = RenderSettings::fog;
  glm::vec4 fogColor = RenderSettings::fogColor;
  FogMode fogMode = RenderSettings::fogMode;
  float fogDensity = RenderSettings::fogDensity;
  float fogStartDistance = RenderSettings::fogStartDistance;
  float fogEndDistance = RenderSettings::fogEndDistance;
  glm::vec4 ambientLight = RenderSettings::ambientLight;
  glm::vec4 ambientGroundLight = RenderSettings::ambientGroundLight;

  void Awake() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("fog", &SceneRenderSettings::fog).Meaning("true: distant things fade into the fog colour");
    t.Field("fogColor", &SceneRenderSettings::fogColor).Meaning("the colour distant things fade into");
    t.Field("fogMode", &SceneRenderSettings::fogMode)
        .Meaning("how fog grows with distance: linearly between the distances, or by density");
    t.Field("fogDensity", &SceneRenderSettings::fogDensity).Unit("1/m").Meaning("how thick the exponential fogs are");
    t.Field("fogStartDistance", &SceneRenderSettings::fogStartDistance).Unit("m").Meaning("where linear fog begins");
    t.Field("fogEndDistance", &SceneRenderSettings::fogEndDistance)
        .Unit("m").Meaning("where linear fog hides everything");
    t.Field("ambientLight", &SceneRenderSettings::ambientLight)
        .Meaning("the sky's ambient light, on faces that look up");
    t.Field("ambientGroundLight", &SceneRenderSettings::ambientGroundLight)
        .Meaning("the ground's ambient light, on faces that look down");
  }
};

}  // namespace engine
