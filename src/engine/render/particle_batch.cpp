/*
 * Packs quads into one vertex array and records where each run starts, counted in quads.
 */
#include "engine/render/particle_batch.h"

namespace engine {
namespace {
// The function-local static is built on first use, so static initialisers in other files can
// register fillers in any order.
std::vector<ParticleBatch::Filler>& FillerList() {
  static std::vector<ParticleBatch::Filler> fillers;
  return fillers;
}
}  // namespace

BillboardVertex* ParticleBatch::AddRun(const Texture* texture, int quads) {
  const std::size_t first = vertices_.size();
  // With 8 vertices stored, the new run's firstQuad is 2.
  runs_.push_back({texture, int(first / 4), quads});
  vertices_.resize(first + std::size_t(quads) * 4);
  return vertices_.data() + first;
}

void ParticleBatch::Clear() {
  vertices_.clear();
  runs_.clear();
}

void ParticleBatch::AddFiller(Filler filler) { FillerList().push_back(filler); }
const std::vector<ParticleBatch::Filler>& ParticleBatch::Fillers() { return FillerList(); }

}  // namespace engine
