/*
 * Keeps an object's active flag and its components' enabled flags, and tells the scene when a
 * change to one takes effect. While the scene is creating objects, both setters only store the
 * flag.
 */
#include "engine/core/game_object.h"

#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  // Put straight into the list, without AttachComponent, so the scene gets no attach call for it.
  auto transform = std::make_unique<Transform>();
  transform->gameObject_ = this;
  transform_ = transform.get();
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
  // Components go first so their Refs turn false while the object still reads as it was.
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) it->reset();
}

void GameObject::SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Below an inactive ancestor the object stays inactive either way, so only its own flag changes
  // and the scene is not called.
  const bool parentActive = !transform_->parent() || transform_->parent()->gameObject().activeInHierarchy();
  activeSelf_ = active;
  if (parentActive && !scene_->creating()) scene_->SetSubtreeActive(*this, active);
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  scene_->OnComponentAttached(c);
  return c;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Scene& scene = gameObject_->scene();
  if (!awoken_ || scene.creating()) return;
  // Switching on under an inactive object just stores the flag; switching off reaches the scene
  // whether or not the object is active.
  if (enabled && gameObject_->activeInHierarchy()) {
    scene.Activate(*this);
  } else if (!enabled) {
    scene.Deactivate(*this);
  }
}

}  // namespace engine
