#pragma once
// Shows a particle effect on a UI canvas: the particles of a system that simulates in its own
// space, read as canvas units around this element's centre, are drawn as images of the effect's
// icon over the screens. It can also keep a force field on another element (the currency label
// that currency particles fly to), wherever the layout has put that element.
//
// The images are made once, when this element first becomes active; every frame only moves,
// sizes and colours them, and parks the unused ones at alpha 0.
#include <memory>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/particles/particle_system.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

class UIParticlesView : public engine::Component {
 public:
  // The effect shown; the one on this object unless set.
  engine::Ref<engine::ParticleSystem> particles;
  // The force field kept on `attractTo`'s centre (optional).
  engine::Ref<engine::ParticleSystemForceField> attractor;
  engine::Ref<engine::RectTransform> attractTo;
  // At most this many particles show at once.
  int imageCount = 32;

  // The icon every particle shows (the effect's texture); null draws plain squares.
  void SetIcon(const std::shared_ptr<engine::Texture>& texture);
  // The images' rectangles, for tests that check where particles show.
  const std::vector<engine::Ref<engine::Image>>& images() const { return images_; }
  // The attractor's target in the effect's space, as of the last frame.
  glm::vec2 AttractorPosition() const;

  void Awake() override;
  void LateUpdate() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("particles", &UIParticlesView::particles)
        .Meaning("the effect shown on the UI; the one on this object when unset");
    t.Field("attractor", &UIParticlesView::attractor).Meaning("a force field kept on attractTo's centre (optional)");
    t.Field("attractTo", &UIParticlesView::attractTo).Meaning("the UI element the particles fly towards");
    t.Field("imageCount", &UIParticlesView::imageCount).Range(0, 1000).Meaning("the most particles shown at once");
  }

 private:
  void PlaceAttractor();

  engine::RectTransform* ownRect_ = nullptr;
  std::vector<engine::Ref<engine::Image>> images_;
  std::shared_ptr<engine::Sprite> icon_;
  int shown_ = 0;
};
