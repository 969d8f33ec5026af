#pragma once
// A named thing in the scene: a transform, a tag, a layer, an active flag and components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return activeSelf_; }
  // Destroy was called; the object goes at the end of the step.
  bool destroyQueued() const { return destroyQueued_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  // Bumped each time the object stops being active in the hierarchy; owned sequences watch it.
  std::uint32_t deactivationCount() const { return deactivationCount_; }
  // Marked to survive scene loads (roots only, as moving the root moves its children).
  bool persistent() const { return persistent_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    AttachComponent(std::move(owned));
    return ref;
  }
  // Adds the component switched off: it wakes, but gets no OnEnable until SetEnabled(true). Made
  // when the object is and switched on later, it takes no heap memory at that moment.
  template <class T, class... Args>
  T& AddDisabledComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    static_cast<Component&>(ref).enabled_ = false;
    AttachComponent(std::move(owned));
    return ref;
  }
  // Adds a component made elsewhere (the template loader) and runs its callbacks as usual.
  Component& AttachComponent(std::unique_ptr<Component> component);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) out.push_back(t);
  }
  // First component of the type on this object or below it, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children()) {
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents(out);
    for (Transform* child : transform_->children())
      child->gameObject().GetComponentsInChildren(out, includeInactive);
  }
  // First component of the type on this object or above it.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
      const GameObject& go = t->gameObject();
      if (!includeInactive && !go.activeInHierarchy()) continue;
      if (T* c = go.GetComponent<T>()) return c;
    }
    return nullptr;
  }

 private:
  friend class Scene;
  explicit GameObject(Scene& scene, std::string name);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool persistent_ = false;
  bool destroyQueued_ = false;
  std::uint32_t deactivationCount_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::size_t storeIndex_ = 0;
};

}  // namespace engine
