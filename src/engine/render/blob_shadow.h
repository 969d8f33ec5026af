#pragma once
// A soft round contact shadow under an object: every frame the renderer casts a ray straight down
// from the object, onto the first collider of `layers` (ground, road, water surface, ...), and
// draws a dark disc there, lying on the surface it hit. The further the object is above its rest
// height, the smaller and fainter the disc; past `fadeHeight` it is gone.
//
//   { "type": "BlobShadow", "size": [0.7, 0.7], "softness": 0.6, "strength": 0.5,
//     "restHeight": 0.95, "fadeHeight": 5, "layers": [8, 4, 11, 13] }
//
// Put it on the part that moves (a ragdoll's hips), so the shadow follows it as it falls.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class BlobShadow : public Component {
 public:
  glm::vec2 size{0.8f, 0.8f};  // across (object's x) and along (object's z), metres
  float softness = 0.6f;       // 0: a hard edge; 1: dark only at the very centre
  float strength = 0.45f;      // how dark the centre is at rest, 0..1
  float restHeight = 0.0f;     // the object's height above the surface when it stands on it
  float fadeHeight = 5.0f;     // height above rest at which the shadow has faded out
  std::vector<int> layers{8};  // what the shadow may fall on

  // Enabled shadows on active objects.
  static const std::vector<BlobShadow*>& All();
  int layerMask() const;

  void OnEnable() override;
  void OnDisable() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("size", &BlobShadow::size)
        .Unit("m").Meaning("the shadow's width (along the object's x) and length (along its z)");
    t.Field("softness", &BlobShadow::softness).Meaning("0: a hard edge; 1: dark only at the very centre");
    t.Field("strength", &BlobShadow::strength)
        .Meaning("how dark the centre is when the object rests on the surface, 0 to 1");
    t.Field("restHeight", &BlobShadow::restHeight)
        .Unit("m").Meaning("the object's height above the surface when it stands on it");
    t.Field("fadeHeight", &BlobShadow::fadeHeight)
        .Unit("m").Meaning("the height above rest at which the shadow has faded out");
    t.Field("layers", &BlobShadow::layers).Meaning("the physics layers the shadow may fall on");
  }
};

// Where and how a shadow lies: the disc's size and darkness for an object `height` metres above
// the surface it falls on (pure; the renderer and the tests share it).
struct BlobShadowShape {
  glm::vec2 size{0.0f};
  float alpha = 0.0f;
};
BlobShadowShape ShapeAtHeight(const BlobShadow& shadow, float height);

}  // namespace engine
