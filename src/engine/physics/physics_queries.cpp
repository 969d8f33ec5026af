// Ray casts and box overlaps into the caller's buffers. Nothing here allocates.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
using namespace physics_detail;

namespace {
// Bullet needs a finite ray; this is far beyond any level.
constexpr float kLongestRay = 100000.0f;

// Tests two convex shapes at their world poses. The offset between their origins is the first
// direction the solver searches. A false result from Distance means it found no gap between the
// cores, which counts as an overlap.
bool Overlapping(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
  btGjkEpaSolver2::sResults result;
  // Distance works on the shapes' cores; the margins are the rest of them.
  if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), result)) return true;
  // The gap is measured between cores, so both margins are added back: a box with margin 0 and a
  // shape with margin 0.04 overlap at a core distance of 0.03, but not at 0.05. The small extra
  // lets shapes that just touch count.
  return result.distance <= a.getMargin() + b.getMargin() + 1e-5f;
}

// Bit n of the mask admits layer n: mask 8 admits layer 3, since 8 >> 3 is 1, and refuses layer 2,
// since 8 >> 2 is 2, whose lowest bit is 0. The layer must lie from 0 to 31 for the shift to be
// valid.
bool InMask(int mask, const Collider& c) { return (mask >> c.gameObject().layer()) & 1; }
}  // namespace

// A hit on a child collider leads to the transform of the body that carries it. A default hit,
// with neither body nor collider, gives null.
Transform* RaycastHit::transform() const {
  if (rigidbody) return &rigidbody->transform();
  return collider ? &collider->transform() : nullptr;
}

// A buffer of one makes the collector keep just the nearest hit. On a miss, hit keeps whatever the
// caller had in it.
bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
  return RaycastNonAlloc(origin, direction, std::span<RaycastHit>(&hit, 1), maxDistance, layerMask, triggers) > 0;
}

// Returns how many hits were written, nearest first; entries beyond that count are left as they
// were.
int PhysicsWorld::RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> results,
                                  float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  const float length = glm::length(direction);
  // The comparisons are negated so that NaN is refused too. A direction too short to normalize
  // finds nothing.
  if (results.empty() || !(length > 1e-8f) || !(maxDistance > 0.0f)) return 0;
  const glm::vec3 dir = direction / length;
  const float reach = std::min(maxDistance, kLongestRay);
  const bool seeTriggers = triggers == QueryTriggerInteraction::Collide ||
                           (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);

  // Bullet calls needsCollision for an object whose box the ray meets, then addSingleResult for a
  // hit on its shape. The hits go straight into the caller's span.
  struct Collector : btCollisionWorld::RayResultCallback {
    std::span<RaycastHit> out;
    int count = 0;
    int mask = 0;
    bool seeTriggers = false;
    float reach = 0.0f;
    glm::vec3 from{0.0f}, dir{0.0f};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const PhysicsObject* o = ObjectOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      if (!o) return false;
      if (o->kind == PhysicsObject::Kind::Collider) {
        if (o->trigger && !seeTriggers) return false;
        return InMask(mask, *o->collider);
      }
      return true;  // a body's colliders are tested one by one below
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      const PhysicsObject* o = ObjectOf(r.m_collisionObject);
      if (!o) return m_closestHitFraction;
      // For a compound shape Bullet passes the child's index as the triangle index. Without shape
      // info, -1 makes ColliderFor take the body's first collider.
      Collider* c = ColliderFor(*o, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
      // The mask is tested here as well because needsCollision lets bodies through whole.
      // Returning the unchanged fraction keeps the ray at its length, so a refused collider does
      // not hide what lies behind it.
      if (!c || !InMask(mask, *c)) return m_closestHitFraction;
      RaycastHit hit;
      hit.collider = c;
      hit.rigidbody = c->attachedRigidbody();
      // The fraction runs from 0 to 1 along the clamped ray: 0.25 of a reach of 40 is 10 units.
      hit.distance = r.m_hitFraction * reach;
      hit.point = from + dir * hit.distance;
      const btVector3 n =
          normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      hit.normal = glm::normalize(ToGlm(n));
      // Keep the nearest hits, in order.
      const int capacity = int(out.size());
      // Insertion from the far end. With room for two, hits at 3 and 7 and a new one at 5, the
      // slot becomes 1 and 7 is overwritten; with room for three, 7 first moves to slot 2. A hit
      // at an equal distance goes after the earlier one.
      int at = count;
      while (at > 0 && out[std::size_t(at - 1)].distance > hit.distance) --at;
      if (at >= capacity) return m_closestHitFraction;
      const int last = std::min(count, capacity - 1);
      for (int i = last; i > at; --i) out[std::size_t(i)] = out[std::size_t(i - 1)];
      out[std::size_t(at)] = hit;
      if (count < capacity) ++count;
      // Once full, nothing beyond the farthest kept hit matters.
      if (count == capacity) m_closestHitFraction = out[std::size_t(capacity - 1)].distance / reach;
      return m_closestHitFraction;
    }
  };
  Collector collector;
  collector.out = results;
  collector.mask = layerMask;
  collector.seeTriggers = seeTriggers;
  collector.reach = reach;
  collector.from = origin;
  collector.dir = dir;
  bullet_->world.rayTest(ToBt(origin), ToBt(origin + dir * reach), collector);
  return collector.count;
}

// Fills the buffer in the order the broadphase reports objects, not by distance. Once it is full,
// further colliders are passed over.
int PhysicsWorld::OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents, std::span<Collider*> results,
                                     const glm::quat& orientation, int layerMask, QueryTriggerInteraction triggers) {
  if (results.empty()) return 0;
  const bool seeTriggers = triggers == QueryTriggerInteraction::Collide ||
                           (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
  btBoxShape box(ToBt(glm::abs(halfExtents)));
  // Without a margin the box's core is its full size, so Overlapping adds just the other shape's
  // margin.
  box.setMargin(0.0f);
  const btTransform boxPose(ToBt(glm::normalize(orientation)), ToBt(center));
  btVector3 lo, hi;
  box.getAabb(boxPose, lo, hi);

  struct Tester : btBroadphaseAabbCallback {
    std::span<Collider*> out;
    int count = 0;
    int mask = 0;
    bool seeTriggers = false;
    const btBoxShape* box = nullptr;
    const btTransform* boxPose = nullptr;

    void Test(Collider& c, const btTransform& pose) {
      if (count >= int(out.size()) || !InMask(mask, c)) return;
      if (Overlapping(*box, *boxPose, *c.shape_, pose)) out[std::size_t(count++)] = &c;
    }
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const PhysicsObject* o = ObjectOf(object);
      if (!o) return true;
      if (o->kind == PhysicsObject::Kind::Collider) {
        if (!o->trigger || seeTriggers) Test(*o->collider, object->getWorldTransform());
        return true;
      }
      const Rigidbody& body = *o->body;
      const btTransform& pose = object->getWorldTransform();
      // With a single collider the object's pose is taken as the collider's own; otherwise a child
      // transform is applied on top. That needs child i of the compound to belong to
      // colliders_[i].
      if (body.colliders_.size() == 1) {
        Test(*body.colliders_[0], pose);
      } else {
        const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
        for (int i = 0; i < compound->getNumChildShapes() && i < int(body.colliders_.size()); ++i)
          Test(*body.colliders_[std::size_t(i)], pose * compound->getChildTransform(i));
      }
      return true;
    }
  };
  Tester tester;
  tester.out = results;
  tester.mask = layerMask;
  tester.seeTriggers = seeTriggers;
  tester.box = &box;
  tester.boxPose = &boxPose;
  bullet_->broadphase.aabbTest(lo, hi, tester);
  return tester.count;
}

}  // namespace engine
