// Contacts: materials of new contact points, and the enter events after each step.
#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
using namespace physics_detail;

namespace {
// A pair starts touching once its closest points are this near (units); it keeps touching until
// Bullet drops the contact (a little further apart), so resting contacts do not flicker.
constexpr float kTouchDistance = 0.001f;

float Combine(float a, float b, PhysicMaterialCombine mode) {
  switch (mode) {
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
    default: return 0.5f * (a + b);
  }
}

std::uint64_t PairKey(std::uint32_t low, std::uint32_t high, bool trigger) {
  return (std::uint64_t(low) << 33) | (std::uint64_t(high) << 1) | (trigger ? 1u : 0u);
}

// Calls fn on every live, enabled component of the object while the other party lives;
// callbacks may destroy anything.
template <class Fn>
void Deliver(GameObject& object, const Ref<Collider>& other, Fn&& fn) {
  Ref<GameObject> alive(&object);
  for (std::size_t i = 0; alive && other && i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (c && c->isActiveAndEnabled()) fn(*c);
  }
}

// The object a collision reports as the other party: its body's, else its collider's.
GameObject& PartyObject(Collider& c) {
  Rigidbody* body = c.attachedRigidbody();
  return body ? body->gameObject() : c.gameObject();
}

// Events go to the collider's object and, when its body sits elsewhere, to the body's object.
template <class Fn>
void DeliverToParty(Collider& self, const Ref<Collider>& other, Fn&& fn) {
  Rigidbody* body = self.attachedRigidbody();
  GameObject* bodyObject = body ? &body->gameObject() : nullptr;
  Ref<GameObject> bodyAlive(bodyObject);
  GameObject& own = self.gameObject();
  Deliver(own, other, fn);
  if (bodyObject && bodyAlive && bodyObject != &own) Deliver(*bodyObject, other, fn);
}
}  // namespace

Collider* PhysicsWorld::ColliderFor(const PhysicsObject& object, int index) {
  if (object.kind == PhysicsObject::Kind::Collider) return object.collider;
  const auto& list = object.body->colliders_;
  const std::size_t i = index < 0 ? 0 : std::size_t(index);
  return i < list.size() ? list[i] : nullptr;
}

bool PhysicsWorld::ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                                const btCollisionObjectWrapper* b, int, int indexB) {
  const PhysicsObject* oa = ObjectOf(a->getCollisionObject());
  const PhysicsObject* ob = ObjectOf(b->getCollisionObject());
  if (!oa || !ob) return false;
  const Collider* ca = ColliderFor(*oa, indexA);
  const Collider* cb = ColliderFor(*ob, indexB);
  if (!ca || !cb) return false;
  point.m_combinedFriction =
      Combine(ca->friction_, cb->friction_, std::max(ca->frictionCombine_, cb->frictionCombine_));
  point.m_combinedRestitution =
      Combine(ca->bounciness_, cb->bounciness_, std::max(ca->bounceCombine_, cb->bounceCombine_));
  return false;
}

void PhysicsWorld::CollectContacts() {
  btCollisionDispatcher& dispatcher = bullet_->dispatcher;
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    const PhysicsObject* o0 = ObjectOf(manifold->getBody0());
    const PhysicsObject* o1 = ObjectOf(manifold->getBody1());
    if (!o0 || !o1) continue;
    const bool trigger = o0->trigger || o1->trigger;
    if (!trigger && !o0->dynamic && !o1->dynamic) continue;
    // Bullet keeps one manifold per pair of shapes, so one pair of colliders per manifold. A pair
    // touches when its closest points meet, or when the solver pushed them apart (a fast bounce
    // can turn round just before the surfaces meet).
    float closest = std::numeric_limits<float>::max();
    bool pushed = false;
    int index0 = -1, index1 = -1;
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& pt = manifold->getContactPoint(p);
      pushed = pushed || pt.getAppliedImpulse() > 0.0f;
      if (pt.getDistance() < closest) {
        closest = pt.getDistance();
        index0 = pt.m_index0;
        index1 = pt.m_index1;
      }
    }
    Collider* c0 = ColliderFor(*o0, index0);
    Collider* c1 = ColliderFor(*o1, index1);
    if (!c0 || !c1 || c0 == c1) continue;
    if (c0->id_ > c1->id_) std::swap(c0, c1);
    candidates_.push_back({PairKey(c0->id_, c1->id_, trigger), c0, c1, pushed || closest <= kTouchDistance});
  }
}

void PhysicsWorld::UpdateTouching() {
  std::sort(candidates_.begin(), candidates_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
  touching_.clear();
  auto before = [](const Pair& p, std::uint64_t key) { return p.key < key; };
  for (std::size_t i = 0; i < candidates_.size();) {
    Pair pair = candidates_[i];
    for (++i; i < candidates_.size() && candidates_[i].key == pair.key; ++i)
      pair.touching = pair.touching || candidates_[i].touching;
    auto found = std::lower_bound(previous_.begin(), previous_.end(), pair.key, before);
    const bool wasTouching = found != previous_.end() && found->key == pair.key;
    // A pair that touched stays touching while Bullet keeps its contact.
    if (!wasTouching && !pair.touching) continue;
    touching_.push_back(pair);
    if (!wasTouching) events_.push_back({Ref<Collider>(pair.a), Ref<Collider>(pair.b), (pair.key & 1u) != 0});
  }
  previous_.swap(touching_);
  candidates_.clear();
}

void PhysicsWorld::DispatchContacts() {
  for (std::size_t i = 0; i < events_.size(); ++i) {
    Collider* a = events_[i].a.get();
    Collider* b = events_[i].b.get();
    if (!a || !b) continue;
    if (events_[i].trigger) {
      DeliverToParty(*a, events_[i].b, [b](Component& c) { c.OnTriggerEnter(*b); });
      a = events_[i].a.get();
      b = events_[i].b.get();
      if (!a || !b) continue;
      DeliverToParty(*b, events_[i].a, [a](Component& c) { c.OnTriggerEnter(*a); });
    } else {
      Collision withB{b, b->attachedRigidbody(), &PartyObject(*b)};
      DeliverToParty(*a, events_[i].b, [&withB](Component& c) { c.OnCollisionEnter(withB); });
      a = events_[i].a.get();
      b = events_[i].b.get();
      if (!a || !b) continue;
      Collision withA{a, a->attachedRigidbody(), &PartyObject(*a)};
      DeliverToParty(*b, events_[i].a, [&withA](Component& c) { c.OnCollisionEnter(withA); });
    }
  }
  events_.clear();
}

}  // namespace engine
