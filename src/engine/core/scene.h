#pragma once
// Owns every GameObject, runs their components' lifecycle and answers the finders.
// One scene is live at a time; a scene load replaces everything but the persistent roots.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

// The base of the one object a game keeps for a scene load (its managers, settings and save):
// the engine holds it for the game and never looks inside.
class SceneContext {
 protected:
  SceneContext() = default;
  ~SceneContext() = default;
};

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The live scene (the runtime's); null when none exists.
  static Scene* Active();

  GameObject& CreateObject(std::string name, Transform* parent = nullptr);

  // Takes effect at the end of the current step (fixed step or frame).
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Takes effect at once: for tools and tests.
  void DestroyImmediate(GameObject& object);
  void DestroyImmediate(Component& component);
  void FlushDestroyed();

  void DontDestroyOnLoad(GameObject& object);
  // Destroys every root not marked persistent, at once.
  void DestroyNonPersistent();

  // Objects made while a creation batch is open get their callbacks when the batch closes:
  // a template's objects all exist before the first Awake runs.
  void BeginCreation() { ++creationDepth_; }
  void EndCreation(GameObject& root);
  // Closes a batch whose objects were never meant to run (content validation, failed loads).
  void CancelCreation() { --creationDepth_; }
  bool creating() const { return creationDepth_ > 0; }

  // The game's context of the current load; null when none is set. Not owned: its owner (an
  // object of the loaded scene, so the context goes with it) sets it and clears it before it goes.
  SceneContext* context() const { return context_; }
  void SetContext(SceneContext* context) { context_ = context; }

  const std::vector<GameObject*>& roots() const { return roots_; }
  std::size_t objectCount() const { return store_.size(); }

  // Finders. Hierarchy order: roots in creation order, each depth first. The two name finders
  // see only active objects that are not queued for destruction.
  GameObject* FindWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view name) const;
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (GameObject* root : roots_) root->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* root : roots_)
      if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  // The frame's component passes.
  void RunPendingStarts();
  void CallFixedUpdate();
  void CallUpdate();
  void CallLateUpdate();
  // Every live component, in creation order; entries may be null after DestroyImmediate.
  const std::vector<Component*>& allComponents() const { return components_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  void OnComponentAttached(Component& component);
  void Activate(Component& component);
  void Deactivate(Component& component);
  void SetSubtreeActive(GameObject& object, bool active);
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void RemoveRoot(GameObject& object);
  void AddRoot(GameObject& object);
  void QueueStart(Component& component);

  std::vector<std::unique_ptr<GameObject>> store_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;
  bool componentsHaveHoles_ = false;
  std::vector<Ref<GameObject>> pendingObjectDestroys_;
  std::vector<Ref<Component>> pendingComponentDestroys_;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<Component>> startsBuffer_;
  int creationDepth_ = 0;
  SceneContext* context_ = nullptr;
  Scene* previousActive_ = nullptr;
};

// Shorthands for the live scene.
void Destroy(GameObject* object);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
void DontDestroyOnLoad(GameObject& object);

}  // namespace engine
