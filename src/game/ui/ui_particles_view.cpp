/*
 * Draws a particle system inside a UI canvas by copying its live particles onto a fixed pool of
 * images. Awake builds the pool, and LateUpdate first places the attractor and then copies each
 * particle's position, size and colour. The count shown last frame is kept, so only images that
 * lost their particle are made transparent.
 */
#include "game/ui/ui_particles_view.h"

#include <algorithm>
#include <string>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace {
// An element's centre in canvas units, as of the last layout.
glm::vec2 CanvasCentre(const engine::RectTransform& rect) {
  // The third component of 1 makes the matrix apply its translation as well.
  return glm::vec2(rect.canvasMatrix() * glm::vec3(rect.rectMin() + rect.size() * 0.5f, 1.0f));
}
}  // namespace

void UIParticlesView::SetIcon(const std::shared_ptr<engine::Texture>& texture) {
  // Kept as well as applied, so an icon set before Awake reaches the images created there; a null
  // texture clears the sprite.
  icon_ = texture ? engine::Sprite::Create(texture) : nullptr;
  for (auto& image : images_)
    if (image) image->SetSprite(icon_);
}

void UIParticlesView::Awake() {
  if (!particles) particles = gameObject().GetComponent<engine::ParticleSystem>();
  ownRect_ = gameObject().GetComponent<engine::RectTransform>();
  // LateUpdate uses particle positions as offsets within this element, which is only right for
  // local simulation.
  if (particles && particles->main.simulationSpace != engine::ParticleSimulationSpace::Local)
    engine::Log::Warning("UI PARTICLES MUST SIMULATE IN LOCAL SPACE: " + gameObject().name() + "!");
  engine::Scene& scene = gameObject().scene();
  // A negative count cast to size_t would become a huge reservation; the loop below then creates
  // nothing.
  images_.reserve(std::size_t(std::max(imageCount, 0)));
  for (int i = 0; i < imageCount; ++i) {
    engine::GameObject& object = scene.CreateObject("Particle " + std::to_string(i), &transform());
    object.AddComponent<engine::RectTransform>().sizeDelta = glm::vec2(0.0f);
    auto& image = object.AddComponent<engine::Image>();
    // Keeps the particles from catching presses meant for the buttons beneath them.
    image.raycastTarget = false;
    image.color = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
    image.preserveAspect = true;
    image.SetSprite(icon_);
    images_.emplace_back(image);
  }
}

glm::vec2 UIParticlesView::AttractorPosition() const {
  return attractor ? glm::vec2(attractor->transform().localPosition()) : glm::vec2(0.0f);
}

void UIParticlesView::PlaceAttractor() {
  if (!attractor || !attractTo || !ownRect_ || !attractTo->canvas()) return;
  // Worked out every frame so the attractor follows a moving target: centres at (300, 500) and
  // (100, 200) give an offset of (200, 300).
  const glm::vec2 offset = CanvasCentre(*attractTo) - CanvasCentre(*ownRect_);
  attractor->transform().SetLocalPosition(glm::vec3(offset, 0.0f));
}

void UIParticlesView::LateUpdate() {
  PlaceAttractor();
  const engine::ParticleSystem* system = particles.get();
  // Particles beyond the pool are not drawn: 30 particles with 20 images show 20.
  const int live = system ? std::min(system->particleCount(), int(images_.size())) : 0;
  const engine::Particle* ps = system ? system->particles() : nullptr;
  for (int i = 0; i < live; ++i) {
    engine::Image* image = images_[std::size_t(i)].get();
    if (!image) continue;
    const engine::Particle& p = ps[i];
    engine::RectTransform* rect = image->rectTransform();
    rect->anchoredPosition = glm::vec2(p.position);
    rect->sizeDelta = glm::vec2(system->ParticleSize(p));
    image->color = system->ParticleColor(p);
  }
  // If 12 were shown last frame and 9 are live now, images 9 to 11 turn transparent; they stay in
  // the pool for reuse.
  for (int i = live; i < shown_; ++i)
    if (engine::Image* image = images_[std::size_t(i)].get()) image->color.a = 0.0f;
  shown_ = live;
}

BEDLAM_REGISTER_COMPONENT(UIParticlesView);
