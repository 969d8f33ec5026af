#include "engine/render/blob_shadow.h"

#include <algorithm>

#include "engine/content/registry.h"

using engine::BlobShadow;
BEDLAM_REGISTER_COMPONENT(BlobShadow);

namespace engine {
namespace {
std::vector<BlobShadow*>& Shadows() {
  static std::vector<BlobShadow*> v;
  return v;
}
}  // namespace

const std::vector<BlobShadow*>& BlobShadow::All() { return Shadows(); }

int BlobShadow::layerMask() const {
  int mask = 0;
  for (int layer : layers)
    if (layer >= 0 && layer < 32) mask |= 1 << layer;
  return mask;
}

void BlobShadow::OnEnable() { Shadows().push_back(this); }
void BlobShadow::OnDisable() { std::erase(Shadows(), this); }

BlobShadowShape ShapeAtHeight(const BlobShadow& shadow, float height) {
  const float lift = std::max(height - shadow.restHeight, 0.0f);
  const float t = shadow.fadeHeight > 0.0f ? std::clamp(lift / shadow.fadeHeight, 0.0f, 1.0f) : 1.0f;
  // A high object's shadow shrinks to half and fades out: both say how far it is above the ground.
  return {shadow.size * (1.0f - 0.5f * t), shadow.strength * (1.0f - t) * (1.0f - t)};
}

}  // namespace engine
