// The particle systems' quads for the renderer's billboard batch: one run a system with live
// particles in the pass asked for, in the order the systems were enabled.
#include <algorithm>
#include <cmath>

#include "engine/particles/particle_system.h"
#include "engine/render/particle_batch.h"

namespace engine {
namespace {

void FillBillboards(const BillboardView& view, ParticleBatch& batch) {
  for (const ParticleSystem* s : ParticleSystem::All()) {
    const int n = s->particleCount();
    if (n == 0 || s->renderer.overlay != view.overlay) continue;
    const bool flat = s->renderer.alignment == ParticleAlignment::Horizontal;
    // Flat quads span the world's x and z axes whatever the camera does.
    const glm::vec3 right = flat ? glm::vec3(1, 0, 0) : view.right, up = flat ? glm::vec3(0, 0, 1) : view.up;
    const float spin = glm::radians(s->renderer.spin);
    const auto& palette = s->renderer.colors;
    const Material* m = s->material.get();
    const glm::vec4 tint = m ? m->color() : glm::vec4(1.0f);
    BillboardVertex* v = batch.AddRun(m ? m->mainTexture() : nullptr, n);
    const Particle* ps = s->particles();
    for (int i = 0; i < n; ++i, v += 4) {
      const Particle& p = ps[i];
      const glm::vec3 c = s->ParticleWorldPosition(p);
      // Half the size, because the corners lie r and u to either side of the centre.
      const float h = s->ParticleSize(p) * 0.5f;
      glm::vec4 color = s->ParticleColor(p) * tint;
      // With 4 colours a seed of 0.6 gives 2.4, so entry 2; min keeps a product rounded up to the
      // palette size on the last entry.
      if (!palette.empty()) color *= palette[std::min(std::size_t(p.seed * float(palette.size())), palette.size() - 1)];
      glm::vec3 r = right * h, u = up * h;
      if (spin != 0.0f) {
        // Seed 0.5 stands still and 0 and 1 are the extremes: at 90 degrees a second, seed 0.75
        // has turned 90 degrees at age 2.
        const float a = (p.seed * 2.0f - 1.0f) * spin * p.age;
        // This c hides the particle's centre until the block ends.
        const float c = std::cos(a), sn = std::sin(a);
        // Kept apart because u still needs the unturned r.
        const glm::vec3 turnedR = r * c + u * sn;
        u = u * c - r * sn;
        r = turnedR;
      }
      v[0] = {c - r - u, {0, 0}, color};
      v[1] = {c + r - u, {1, 0}, color};
      v[2] = {c + r + u, {1, 1}, color};
      v[3] = {c - r + u, {0, 1}, color};
    }
  }
}

[[maybe_unused]] const bool registered = [] {
  ParticleBatch::AddFiller(&FillBillboards);
  return true;
}();

}  // namespace
}  // namespace engine
