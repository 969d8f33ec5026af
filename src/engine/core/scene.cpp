/*
 * Drives components through Awake, OnEnable, Start, the update passes, OnDisable and OnDestroy,
 * and keeps the lists this needs: the owning store, the roots and a flat list of components.
 * Activation calls Awake and OnEnable at once but queues Start, and the passes skip a component
 * until RunPendingStarts has started it. Destroy only queues; FlushDestroyed does the work and
 * then closes the gaps in the component list. Callbacks may create or destroy objects, so the
 * loops around them walk by index or recheck what they hold.
 */
#include "engine/core/scene.h"

#include <algorithm>

namespace engine {
namespace {
Scene* g_active = nullptr;
}

Scene::Scene() : previousActive_(g_active) {
  g_active = this;
  components_.reserve(1024);
  pendingStarts_.reserve(256);
  startsBuffer_.reserve(256);
}

Scene::~Scene() {
  // Destroy every object with its callbacks, so components can let go of what they hold.
  while (!roots_.empty()) DestroyNow(*roots_.back());
  if (g_active == this) g_active = previousActive_;
}

Scene* Scene::Active() { return g_active; }

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& object = *owned;
  object.storeIndex_ = store_.size();
  store_.push_back(std::move(owned));
  if (parent) {
    object.transform_->parent_ = parent;
    parent->children_.push_back(object.transform_);
  } else {
    roots_.push_back(&object);
  }
  return object;
}

void Scene::AddRoot(GameObject& object) { roots_.push_back(&object); }

void Scene::RemoveRoot(GameObject& object) {
  auto it = std::find(roots_.begin(), roots_.end(), &object);
  if (it != roots_.end()) roots_.erase(it);
}

void Scene::OnComponentAttached(Component& component) {
  // The index lets destruction blank this entry without a search; FlushDestroyed rewrites it when
  // entries move.
  component.sceneIndex_ = components_.size();
  components_.push_back(&component);
  // While a batch is open the callbacks are left to EndCreation.
  if (!creating() && component.gameObject().activeInHierarchy()) Activate(component);
}

void Scene::QueueStart(Component& component) {
  if (component.started_ || component.wantsStart_) return;
  component.wantsStart_ = true;
  // Held as a Ref, so a component destroyed before its Start is simply skipped.
  pendingStarts_.emplace_back(&component);
}

void Scene::Activate(Component& component) {
  if (component.destroyQueued_) return;
  if (!component.awoken_) {
    component.awoken_ = true;
    component.Awake();
    // Awake may have deactivated or destroyed what it belongs to.
    if (!component.IsAlive() || !component.gameObject().activeInHierarchy()) return;
  }
  if (component.enabled_ && !component.enableCalled_) {
    // Set before the callback, so a nested Activate from inside OnEnable does not call it a second
    // time.
    component.enableCalled_ = true;
    component.OnEnable();
    QueueStart(component);
  }
}

void Scene::Deactivate(Component& component) {
  // Pairs each OnDisable with an earlier OnEnable. The awoken_ and started_ flags stay set, so a
  // later Activate repeats OnEnable but not Awake or Start.
  if (!component.enableCalled_) return;
  component.enableCalled_ = false;
  component.OnDisable();
}

void Scene::SetSubtreeActive(GameObject& object, bool active) {
  if (!active) ++object.deactivationCount_;
  // Components may add or remove siblings while they run: walk by index over a stable count.
  const std::size_t count = object.components_.size();
  // Slot 0 is left out here and in DestroyNow, as the place of the transform. Components added
  // during the walk lie past count; OnComponentAttached has already dealt with them.
  for (std::size_t i = 1; i < count && i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (active)
      Activate(c);
    else
      Deactivate(c);
  }
  for (std::size_t i = 0; i < object.transform_->children_.size(); ++i) {
    GameObject& child = object.transform_->children_[i]->gameObject();
    // A child that is switched off itself was inactive before and stays so, with all below it.
    if (child.activeSelf_) SetSubtreeActive(child, active);
  }
}

void Scene::EndCreation(GameObject& root) {
  // Batches nest, and only the outermost close activates anything. It reaches just the root it is
  // given, so objects of an inner batch must hang below that root to get their callbacks here.
  if (--creationDepth_ > 0) return;
  if (root.activeInHierarchy()) SetSubtreeActive(root, true);
}

void Scene::Destroy(GameObject& object) {
  if (object.destroyQueued_) return;
  object.destroyQueued_ = true;
  pendingObjectDestroys_.emplace_back(&object);
}

void Scene::Destroy(Component& component) {
  // An object keeps its transform for life, so a request to destroy that component alone is
  // ignored.
  if (component.destroyQueued_ || &component == &component.transform()) return;
  component.destroyQueued_ = true;
  pendingComponentDestroys_.emplace_back(&component);
}

void Scene::DestroyImmediate(GameObject& object) { DestroyNow(object); }

void Scene::DestroyImmediate(Component& component) {
  if (&component == &component.transform()) return;
  DestroyComponentNow(component);
}

void Scene::FlushDestroyed() {
  // Destroy callbacks may queue more destruction; keep going until nothing is left.
  while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
    // Indexed because a callback may append to this vector and move its storage. Entries already
    // destroyed read as null through their Ref.
    for (std::size_t i = 0; i < pendingComponentDestroys_.size(); ++i)
      if (Component* c = pendingComponentDestroys_[i].get()) DestroyComponentNow(*c);
    pendingComponentDestroys_.clear();
    for (std::size_t i = 0; i < pendingObjectDestroys_.size(); ++i)
      if (GameObject* o = pendingObjectDestroys_[i].get()) DestroyNow(*o);
    pendingObjectDestroys_.clear();
  }
  // Entries are only blanked during destruction, so a running pass keeps its place, and the gaps
  // close here: [A, null, B] becomes [A, B] and B's index goes from 2 to 1. Calling this from
  // inside a pass would shift entries under its index.
  if (componentsHaveHoles_) {
    std::size_t out = 0;
    for (Component* c : components_) {
      if (!c) continue;
      c->sceneIndex_ = out;
      components_[out++] = c;
    }
    components_.resize(out);
    componentsHaveHoles_ = false;
  }
}

void Scene::DestroyComponentNow(Component& component) {
  GameObject& owner = component.gameObject();
  Deactivate(component);
  // A component that never ran Awake gets no OnDestroy either.
  if (component.awoken_) component.OnDestroy();
  components_[component.sceneIndex_] = nullptr;
  componentsHaveHoles_ = true;
  auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                         [&](const auto& c) { return c.get() == &component; });
  if (it != owner.components_.end()) owner.components_.erase(it);
}

void Scene::DestroyNow(GameObject& object) {
  if (!object.IsAlive()) return;
  // Leave the hierarchy first, so callbacks see a consistent tree and nothing runs twice.
  if (object.activeInHierarchy()) SetSubtreeActive(object, false);
  // Children go before their parent.
  while (!object.transform_->children_.empty()) DestroyNow(object.transform_->children_.back()->gameObject());
  // Last attached goes first. The components are still owned by the object here, so each can reach
  // its siblings from OnDestroy.
  for (std::size_t i = object.components_.size(); i-- > 1;) {
    Component& c = *object.components_[i];
    if (c.awoken_) c.OnDestroy();
  }
  for (auto& c : object.components_) {
    if (c.get() != object.transform_) {
      components_[c->sceneIndex_] = nullptr;
      componentsHaveHoles_ = true;
    }
  }
  if (Transform* parent = object.transform_->parent_) {
    auto& siblings = parent->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), object.transform_));
  } else {
    RemoveRoot(object);
  }
  // Read only now, since the callbacks above may have destroyed other objects and so moved this
  // one within the store. Removal fills the slot with the last entry: taking index 1 out of five
  // moves the object at 4 to 1. The store is therefore not in creation order, unlike roots_.
  const std::size_t index = object.storeIndex_;
  std::unique_ptr<GameObject> doomed = std::move(store_[index]);
  if (index + 1 != store_.size()) {
    store_[index] = std::move(store_.back());
    store_[index]->storeIndex_ = index;
  }
  store_.pop_back();
  // Freed last, when neither the store nor the hierarchy refers to the object any more.
  doomed.reset();
}

void Scene::DontDestroyOnLoad(GameObject& object) {
  // The mark goes on the root because DestroyNonPersistent looks at roots only; the whole tree
  // around the object survives with it.
  object.transform_->root()->gameObject().persistent_ = true;
}

void Scene::DestroyNonPersistent() {
  for (std::size_t i = roots_.size(); i-- > 0;) {
    // Destroying one root may run callbacks that remove others, so the index can lie past the end
    // by now.
    if (i >= roots_.size()) continue;
    if (!roots_[i]->persistent_) DestroyNow(*roots_[i]);
  }
  pendingObjectDestroys_.clear();
  pendingComponentDestroys_.clear();
  // Both queues are empty here, so this call only closes the gaps in components_.
  FlushDestroyed();
}

namespace {
// The first object in hierarchy order (roots in creation order, each depth first) that is
// active, not queued for destruction (nor below one that is) and accepted by `match`.
template <class Match>
GameObject* FindInHierarchy(const std::vector<GameObject*>& roots, const Match& match) {
  for (GameObject* root : roots) {
    if (!root->activeSelf() || root->destroyQueued()) continue;
    std::vector<Transform*> open;  // an explicit stack: hierarchies of any depth
    auto push = [&](Transform* t) { open.push_back(t); };
    push(&root->transform());
    while (!open.empty()) {
      GameObject& object = open.back()->gameObject();
      open.pop_back();
      if (match(object)) return &object;
      const auto& children = object.transform().children();
      // Pushed in reverse so that the first child is popped first: with children A and B, A and
      // everything below it are tested before B.
      for (std::size_t i = children.size(); i-- > 0;) {
        GameObject& child = children[i]->gameObject();
        if (child.activeSelf() && !child.destroyQueued()) push(children[i]);
      }
    }
  }
  return nullptr;
}
}  // namespace

GameObject* Scene::FindWithTag(std::string_view tag) const {
  return FindInHierarchy(roots_, [tag](const GameObject& o) { return o.tag() == tag; });
}

GameObject* Scene::Find(std::string_view name) const {
  return FindInHierarchy(roots_, [name](const GameObject& o) { return o.name() == name; });
}

void Scene::RunPendingStarts() {
  // A Start may create components that want their own Start before the same update.
  while (!pendingStarts_.empty()) {
    // Starts queued by a Start land in the other vector, so this loop's storage stays put.
    // Swapping also lets both keep their capacity.
    startsBuffer_.swap(pendingStarts_);
    for (auto& ref : startsBuffer_) {
      Component* c = ref.get();
      if (!c) continue;
      // Cleared before the checks, so a component disabled while it waited can be queued again
      // when it is next enabled.
      c->wantsStart_ = false;
      if (c->started_ || !c->enableCalled_) continue;
      // Set before the call, so QueueStart ignores the component if Start disables and enables it
      // again.
      c->started_ = true;
      c->Start();
    }
    startsBuffer_.clear();
  }
}

void Scene::CallFixedUpdate() {
  // The size is read anew each turn: components attached during the pass are reached but skipped,
  // as their Start has not run. Blank entries belong to destroyed components. The other two passes
  // work the same way.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && c->enableCalled_ && c->started_) c->FixedUpdate();
  }
}

void Scene::CallUpdate() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && c->enableCalled_ && c->started_) c->Update();
  }
}

void Scene::CallLateUpdate() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && c->enableCalled_ && c->started_) c->LateUpdate();
  }
}

void Destroy(GameObject* object) {
  // Goes through the object's own scene, whichever one is active; null is ignored.
  if (object) object->scene().Destroy(*object);
}
void Destroy(Component* component) {
  if (component) component->gameObject().scene().Destroy(*component);
}
void DestroyImmediate(GameObject* object) {
  if (object) object->scene().DestroyImmediate(*object);
}
void DontDestroyOnLoad(GameObject& object) { object.scene().DontDestroyOnLoad(object); }

}  // namespace engine
