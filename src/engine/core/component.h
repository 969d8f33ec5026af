#pragma once
// Base of every behaviour attached to a GameObject, with the lifecycle callbacks the frame calls.
#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Rigidbody;

// What OnCollisionEnter receives: the other party of the new contact.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // its body, if it has one
  GameObject* gameObject = nullptr;
};

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy, and awake.
  bool isActiveAndEnabled() const { return enableCalled_; }

  // Lifecycle, in the order the frame calls them (see Runtime).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnAnimatorIK(int /*layer*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;
  bool started_ = false;
  bool destroyQueued_ = false;
  bool wantsStart_ = false;
  std::size_t sceneIndex_ = 0;
};

}  // namespace engine
