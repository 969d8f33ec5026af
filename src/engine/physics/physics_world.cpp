/*
 * Owns the Bullet world and keeps it matched to the scene. Bodies, colliders and joints register
 * here, and their Bullet objects are made, moved between owners and deleted here. Step carries
 * transforms into Bullet, connects waiting joints, runs the substeps, writes the poses back and
 * last sends the contact events. Bodies and joints are listed by depth in the hierarchy, so that
 * parents come before children. Stored change counts tell a transform moved from outside apart
 * from one the physics wrote itself.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/drive_rows.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_object.h"
#include "engine/physics/rigidbody.h"

namespace engine {
using namespace physics_detail;

namespace {
// The most recently built world. Each world remembers the one before it and hands the role back
// when it dies, which works as a stack when worlds die in reverse order.
PhysicsWorld* g_current = nullptr;

// Counts the ancestors: a root has depth 0, its grandchild 2.
int DepthOf(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
  return depth;
}

// Keeps the order of the rest and does nothing when the value is absent. DetachCollider relies on
// that, as it tries lists the collider may not be in.
template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Bullet world

namespace physics_detail {

BulletWorld::BulletWorld(PhysicsWorld& o)
    : owner(o), dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
  filter.world = this;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Static and sleeping objects keep their boxes; we refresh moved ones ourselves.
  world.setForceUpdateAllAabbs(false);
  world.getSolverInfo().m_numIterations = 10;
}

BulletWorld::~BulletWorld() = default;

// Bullet asks this in place of its own group and mask test. An object without a PhysicsObject
// behind it pairs with nothing.
bool BulletWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  const PhysicsObject* a = ObjectOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
  const PhysicsObject* b = ObjectOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
  if (!a || !b) return false;
  return world->PairAllowed(*a, *b);
}

bool BulletWorld::PairAllowed(const PhysicsObject& a, const PhysicsObject& b) const {
  return owner.PairAllowed(a, b);
}

}  // namespace physics_detail

// The order of the tests matters: ignored layers and parts of one body are refused before the
// trigger rules apply. A solid kinematic body against a static collider is refused at the end,
// since neither is dynamic, while a trigger in the same place would be allowed.
bool PhysicsWorld::PairAllowed(const PhysicsObject& a, const PhysicsObject& b) const {
  if (!LayersCollide(a.layer, b.layer)) return false;
  // Keeps a body's own triggers from reporting its solid colliders. Two static colliders both have
  // a null body and must not match here.
  if (a.body && a.body == b.body) return false;
  if (a.trigger || b.trigger) {
    // Triggers report overlaps with bodies (simulated or kinematic), never static against static.
    if (!a.body && !b.body) return false;
    // Bodies held by a joint without collision do not trigger each other either.
    if (a.body && b.body && a.body->body_ && b.body->body_ && !a.body->body_->checkCollideWith(b.body->body_))
      return false;
    return true;
  }
  // Solid contacts need something that moves in response.
  return a.dynamic || b.dynamic;
}

// ---------------------------------------------------------------------------------------------
// Lifetime and settings

PhysicsWorld::PhysicsWorld() : previousCurrent_(g_current) {
  // One row of 32 bits per layer; all bits set means that every layer meets every other.
  for (auto& row : collisionMatrix_) row = ~0u;
  bullet_ = std::make_unique<BulletWorld>(*this);
  bullet_->world.setGravity(physics_detail::ToBt(gravity_));
  // Room made up front, so that ordinary steps can fill these lists without taking heap memory.
  candidates_.reserve(2048);
  touching_.reserve(512);
  previous_.reserve(512);
  events_.reserve(128);
  bodies_.reserve(256);
  joints_.reserve(256);
  staticColliders_.reserve(256);
  // This callback is a Bullet global, shared by all worlds. Bullet calls it for contacts of
  // objects that carry the custom material flag, which AddBody and AttachCollider set.
  gContactAddedCallback = &PhysicsWorld::ContactAdded;
  g_current = this;
}

// The order of the loops matters. Removing a body passes its colliders to a body above or makes
// them static, so once the bodies are gone the last loop finds every collider that is left.
PhysicsWorld::~PhysicsWorld() {
  // Anything still registered lets go of its Bullet objects before they go.
  while (!joints_.empty()) RemoveJoint(*joints_.back());
  while (!bodies_.empty()) RemoveBody(*bodies_.back());
  while (!staticColliders_.empty()) RemoveCollider(*staticColliders_.back());
  if (g_current == this) g_current = previousCurrent_;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() { return &bullet_->world; }

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  gravity_ = gravity;
  bullet_->world.setGravity(ToBt(gravity));
  // A sleeping body would stay where it rests under the old gravity, so the simulated bodies that
  // use gravity are woken.
  for (Rigidbody* b : bodies_)
    if (b->body_ && b->useGravity_ && !b->isKinematic_) b->body_->activate(true);
}

void PhysicsWorld::SetSolverIterations(int iterations) {
  solverIterations_ = iterations < 1 ? 1 : iterations;
  bullet_->world.getSolverInfo().m_numIterations = solverIterations_;
  for (Joint* j : joints_) j->ApplyLimits();
}

// Keeps the matrix symmetric: ignoring 4 and 8 clears bit 8 in row 4 and bit 4 in row 8. For a
// layer paired with itself both lines clear the same bit. Each accepted call re-adds the objects
// to Bullet, so it is costly in a full scene.
void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    Log::Warning("IgnoreLayerCollision: layers go from 0 to 31");
    return;
  }
  const std::uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
  if (ignore) {
    collisionMatrix_[layerA] &= ~bitB;
    collisionMatrix_[layerB] &= ~bitA;
  } else {
    collisionMatrix_[layerA] |= bitB;
    collisionMatrix_[layerB] |= bitA;
  }
  RefreshAllFilters();
}

// Layers out of range count as not ignored.
bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return !LayersCollide(layerA, layerB);
}

void PhysicsWorld::ResetSettings() {
  for (auto& row : collisionMatrix_) row = ~0u;
  queriesHitTriggers_ = true;
  substeps_ = 2;
  SetGravity(glm::vec3(0.0f, -9.81f, 0.0f));
  SetSolverIterations(10);
  RefreshAllFilters();
}

// Must run before the colliders of an old scene can be confused with new ones. With previous_
// empty, a pair that is still touching counts as new and sends its enter event again.
void PhysicsWorld::ForgetContacts() {
  candidates_.clear();
  touching_.clear();
  previous_.clear();
  events_.clear();
}

void PhysicsWorld::Reset() {
  ForgetContacts();
  // Move what survives into a fresh Bullet world, so every scene starts from the same state.
  for (Joint* j : joints_) {
    // Constraints leave before the bodies they refer to. The Bullet objects themselves are kept;
    // just their membership in the old world ends.
    if (j->constraint_) bullet_->world.removeConstraint(j->constraint_);
    if (j->driveRows_) bullet_->world.removeConstraint(j->driveRows_);
  }
  for (Rigidbody* b : bodies_) RemoveFromBullet(*b);
  for (Collider* c : staticColliders_) RemoveFromBullet(*c);
  for (Collider* c : attachedTriggers_) RemoveFromBullet(*c);
  // The old world may go only once it is empty, because objects inside it hold broadphase proxies
  // that belong to it.
  bullet_.reset();
  bullet_ = std::make_unique<BulletWorld>(*this);
  // Bodies enter before the constraints that join them, in depth order, so the new world is filled
  // the same way each time.
  for (Rigidbody* b : bodies_) AddToBullet(*b);
  for (Collider* c : staticColliders_) AddToBullet(*c);
  for (Collider* c : attachedTriggers_) AddToBullet(*c);
  for (Joint* j : joints_) {
    // Bullet's second argument switches off collision between the joined bodies, hence the
    // negation. The drive rows pass false and leave that choice to the main constraint.
    if (j->constraint_) bullet_->world.addConstraint(j->constraint_, !j->enableCollision_);
    if (j->driveRows_) bullet_->world.addConstraint(j->driveRows_, false);
  }
  // The new world starts with Bullet's own gravity, so the settings have to be written into it,
  // not just into the members.
  ResetSettings();
}

// ---------------------------------------------------------------------------------------------
// Bullet objects

void PhysicsWorld::AddToBullet(Rigidbody& body) {
  // Makes a second add harmless, as RebuildShape and RefreshFilter may both lead here.
  if (body.inBullet_) return;
  // The layer and the dynamic flag are set before the object enters, since PairAllowed reads them
  // when pairs form.
  body.object_->layer = body.layer_;
  body.object_->dynamic = !body.isKinematic_;
  // Group 1 and mask -1 let everything through; the real choice is made by PairFilter.
  bullet_->world.addRigidBody(body.body_, 1, -1);
  body.inBullet_ = true;
}

void PhysicsWorld::RemoveFromBullet(Rigidbody& body) {
  if (!body.inBullet_) return;
  bullet_->world.removeRigidBody(body.body_);
  body.inBullet_ = false;
}

// Unlike bodies, colliders keep no flag for being in the world, so the caller must have made
// object_ and must not add it twice.
void PhysicsWorld::AddToBullet(Collider& collider) {
  collider.physicsObject_->layer = collider.layer_;
  bullet_->world.addCollisionObject(collider.object_, 1, -1);
}

void PhysicsWorld::RemoveFromBullet(Collider& collider) { bullet_->world.removeCollisionObject(collider.object_); }

void PhysicsWorld::RefreshFilter(Rigidbody& body) {
  // Filters are asked when pairs form; re-adding the object asks again.
  RemoveFromBullet(body);
  AddToBullet(body);
}

void PhysicsWorld::RefreshFilter(Collider& collider) {
  RemoveFromBullet(collider);
  AddToBullet(collider);
}

void PhysicsWorld::RefreshAllFilters() {
  for (Rigidbody* b : bodies_) RefreshFilter(*b);
  for (Collider* c : staticColliders_) RefreshFilter(*c);
  for (Collider* c : attachedTriggers_) RefreshFilter(*c);
}

// ---------------------------------------------------------------------------------------------
// Registration

Rigidbody* PhysicsWorld::NearestBody(const Collider& collider, const Rigidbody* excluded) const {
  // Starts at the collider's own object and climbs to the root, so the closest registered body
  // wins. A body that has no Bullet body yet, or belongs to another world, is passed over.
  for (const Transform* t = &collider.transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      auto* body = dynamic_cast<Rigidbody*>(c.get());
      if (body && body != excluded && body->world_ == this && body->body_) return body;
    }
  }
  return nullptr;
}

// Builds the Bullet body around an empty compound, enters it in the sorted list, then takes over
// the colliders below it. Joints waiting for this body get another try at the next step.
void PhysicsWorld::AddBody(Rigidbody& body) {
  body.world_ = this;
  body.joints_.reserve(16);  // joints made in play (a grab, a get-up) find room
  body.object_ = new PhysicsObject;
  body.object_->kind = PhysicsObject::Kind::Body;
  body.object_->body = &body;
  body.layer_ = body.gameObject().layer();
  body.compound_ = new btCompoundShape(false, 0);
  btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, body.compound_, btVector3(1, 1, 1));
  info.m_linearDamping = 0.0f;  // drag is ours
  info.m_angularDamping = 0.0f;
  body.body_ = new btRigidBody(info);
  body.body_->setUserPointer(body.object_);
  body.body_->setCollisionFlags(body.body_->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  body.depth_ = DepthOf(body.transform());
  // Inserts after bodies of equal depth: into depths 0, 1, 1, 3 a body of depth 1 goes at index 3.
  // Bodies of one depth so keep their order of arrival.
  auto at = std::upper_bound(bodies_.begin(), bodies_.end(), body.depth_,
                             [](int d, const Rigidbody* b) { return d < b->depth_; });
  bodies_.insert(at, &body);
  // A body needs at most one node for itself and one for each ancestor: depth 3 adds 4.
  chainRoom_ += std::size_t(body.depth_) + 1;
  chain_.reserve(chainRoom_ + 64);  // room for a few deeper parents later
  chainsStale_ = true;

  // Colliders already in the world that now belong to this body move over to it.
  std::vector<Collider*> below;
  body.gameObject().GetComponentsInChildren(below, true);
  for (Collider* c : below) {
    // A collider with a nearer body of its own stays there. One that is not registered yet finds
    // its body later, through AddCollider.
    if (c->world_ != this || NearestBody(*c, nullptr) != &body) continue;
    DetachCollider(*c);
    AttachCollider(*c, &body);
  }
  body.UpdateBulletFlags();
  body.RebuildShape();  // also enters the Bullet world
  // Velocities given before the Bullet body existed take effect now.
  body.body_->setLinearVelocity(ToBt(body.pendingVelocity_));
  body.body_->setAngularVelocity(ToBt(body.pendingAngularVelocity_));
  // Takes the current counts as seen, so that the first sync does not treat the starting pose as a
  // move.
  body.syncedChange_ = body.transform().changeCount();
  body.syncedScale_ = body.transform().lossyScale();
  jointsPending_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  // Joints hold pointers to the Bullet body: they let go first.
  while (!body.joints_.empty()) {
    // Disconnect has to take the joint off this list, or the loop would not end. The pending mark
    // lets it connect again later.
    Joint* j = body.joints_.back();
    j->Disconnect();
    j->pending_ = true;
  }
  jointsPending_ = true;
  RemoveFromBullet(body);
  EraseValue(bodies_, &body);
  chainsStale_ = true;
  body.chainNode_ = -1;
  // Stops DetachCollider from rebuilding the shape for every collider of a body that is about to
  // go.
  body.removing_ = true;
  // A copy, because DetachCollider erases from the body's own lists.
  std::vector<Collider*> orphans = body.colliders_;
  orphans.insert(orphans.end(), body.triggers_.begin(), body.triggers_.end());
  for (Collider* c : orphans) DetachCollider(*c);
  // The Bullet body goes before the shape and the user data it points to.
  delete body.body_;
  body.body_ = nullptr;
  delete body.compound_;
  body.compound_ = nullptr;
  delete body.object_;
  body.object_ = nullptr;
  body.world_ = nullptr;
  body.removing_ = false;
  body.pendingVelocity_ = glm::vec3(0.0f);
  body.pendingAngularVelocity_ = glm::vec3(0.0f);
  // What the body held falls to the next body above, or stays behind as static colliders.
  for (Collider* c : orphans) AttachCollider(*c, NearestBody(*c, &body));
}

// Ids rise with each registration; the contact code orders the two colliders of a pair by them.
// The PhysicsObject must exist before AttachCollider, which fills it in.
void PhysicsWorld::AddCollider(Collider& collider) {
  collider.world_ = this;
  collider.id_ = nextColliderId_++;
  collider.physicsObject_ = new PhysicsObject;
  collider.physicsObject_->kind = PhysicsObject::Kind::Collider;
  collider.physicsObject_->collider = &collider;
  AttachCollider(collider, NearestBody(collider, nullptr));
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  DetachCollider(collider);
  delete collider.physicsObject_;
  collider.physicsObject_ = nullptr;
  collider.world_ = nullptr;
  // Forget its contacts, so that nothing refers to it any more.
  auto gone = [&](const Pair& p) { return p.a == &collider || p.b == &collider; };
  // Events already queued need no purge: they hold Refs, which DispatchContacts checks before use.
  std::erase_if(previous_, gone);
  std::erase_if(touching_, gone);
}

// Expects a collider that is detached, and builds its shape at the present scale. It then takes
// one of three forms: a solid on a body becomes part of that body's shape, a trigger on a body
// gets an object that follows it, and a collider without a body gets a static object.
void PhysicsWorld::AttachCollider(Collider& c, Rigidbody* body) {
  const glm::vec3 scale = c.transform().lossyScale();
  c.syncedScale_ = scale;
  c.shape_ = c.CreateShape(scale);
  c.shape_->setUserPointer(&c);
  c.volume_ = c.Volume(scale);
  c.unitInertia_ = c.UnitInertia(scale);
  c.layer_ = c.gameObject().layer();
  c.body_ = body;
  PhysicsObject& po = *c.physicsObject_;
  po.body = body;
  po.trigger = c.isTrigger_;
  po.dynamic = false;
  po.layer = c.layer_;

  auto makeObject = [&](const Pose& pose, bool follows) {
    c.object_ = new btCollisionObject;
    c.object_->setCollisionShape(c.shape_);
    c.object_->setUserPointer(&po);
    c.object_->setWorldTransform(ToBt(pose));
    c.object_->setInterpolationWorldTransform(ToBt(pose));
    c.object_->setFriction(c.friction_);
    c.object_->setRestitution(c.bounciness_);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Contacts are still found and can be reported, but nothing is pushed apart.
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (follows) {
      // Moves with its body; stays awake so that sleeping neighbours still see it.
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      c.object_->setActivationState(DISABLE_DEACTIVATION);
    } else {
      flags |= btCollisionObject::CF_STATIC_OBJECT;
      c.object_->setActivationState(ISLAND_SLEEPING);
    }
    c.object_->setCollisionFlags(flags);
    AddToBullet(c);
  };

  if (body) {
    // The collider's pose as seen from the body, without the body's own motion; FollowBodies and
    // RebuildShape place it from there.
    c.local_ = body->ObjectPose().Inverse() * c.WorldShapePose();
    if (&c.gameObject() != &body->gameObject()) {
      childColliders_.push_back(&c);
      // Stores the difference of the two counts. With the body at 40 and the child at 52 it is 12,
      // and it stays 12 while both count the same moves; a move of the child alone changes it.
      c.syncedChange_ = c.transform().changeCount() - body->transform().changeCount();
    }
    if (c.isTrigger_) {
      body->triggers_.push_back(&c);
      attachedTriggers_.push_back(&c);
      makeObject(c.WorldShapePose(), true);
    } else {
      body->colliders_.push_back(&c);
      body->RebuildShape();
    }
    // Room for each of the body's colliders on either list: one switched between solid and
    // trigger in play (hands letting go of the bed) then takes no heap memory.
    const std::size_t all = body->colliders_.size() + body->triggers_.size();
    body->colliders_.reserve(all);
    body->triggers_.reserve(all);
  } else {
    c.syncedChange_ = c.transform().changeCount();
    staticColliders_.push_back(&c);
    makeObject(c.WorldShapePose(), false);
  }
}

// Having an object of its own marks a static collider or a trigger; otherwise the collider is part
// of its body's shape. The shape is deleted last, after the object or the body has let go of it.
// The PhysicsObject stays for the next attach.
void PhysicsWorld::DetachCollider(Collider& c) {
  Rigidbody* body = c.body_;
  if (c.object_) {
    RemoveFromBullet(c);
    delete c.object_;
    c.object_ = nullptr;
    EraseValue(staticColliders_, &c);
    EraseValue(attachedTriggers_, &c);
    if (body) EraseValue(body->triggers_, &c);
  } else if (body) {
    EraseValue(body->colliders_, &c);
    if (!body->removing_) body->RebuildShape();  // drops the shape before it goes
  }
  EraseValue(childColliders_, &c);
  c.body_ = nullptr;
  if (c.physicsObject_) c.physicsObject_->body = nullptr;
  delete c.shape_;
  c.shape_ = nullptr;
}

// The joint is not connected here but at the next step, when the bodies it needs have had time to
// register.
void PhysicsWorld::AddJoint(Joint& joint) {
  joint.world_ = this;
  joint.depth_ = DepthOf(joint.transform());
  auto at = std::upper_bound(joints_.begin(), joints_.end(), joint.depth_,
                             [](int d, const Joint* j) { return d < j->depth_; });
  joints_.insert(at, &joint);
  joint.pending_ = true;
  jointsPending_ = true;
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
  joint.Disconnect();
  joint.pending_ = false;
  EraseValue(joints_, &joint);
  joint.world_ = nullptr;
}

void PhysicsWorld::SortBodies() {
  // Stable, so that bodies of equal depth keep their order and the solver sees them in the same
  // sequence.
  std::stable_sort(bodies_.begin(), bodies_.end(),
                   [](const Rigidbody* a, const Rigidbody* b) { return a->depth_ < b->depth_; });
  bodiesUnsorted_ = false;
  chainsStale_ = true;
}

void PhysicsWorld::ConnectPendingJoints() {
  if (!jointsPending_) return;
  // From here on joints are tried again only once the flag is set anew, as AddJoint, AddBody and
  // RemoveBody do.
  jointsPending_ = false;
  for (Joint* j : joints_)
    if (j->pending_ && !j->constraint_) j->Connect();
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::SyncTransforms() {
  if (bodiesUnsorted_) SortBodies();
  RefreshChains();
  CountChainChanges();
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody& b = *bodies_[i];
    const Transform& t = b.transform();
    const std::uint64_t change = chain_[std::size_t(b.chainNode_)].changeCount;
    // WriteBack stores the count after its own write, so a difference means that something else
    // moved the transform or one above it.
    if (change != b.syncedChange_) {
      const glm::vec3 scale = t.lossyScale();
      if (scale != b.syncedScale_) {
        // New sizes for every collider of the body.
        b.syncedScale_ = scale;
        // A copy, since detaching and attaching change both lists during the loop.
        std::vector<Collider*> mine = b.colliders_;
        mine.insert(mine.end(), b.triggers_.begin(), b.triggers_.end());
        for (Collider* c : mine) {
          DetachCollider(*c);
          AttachCollider(*c, &b);
        }
      }
      b.Teleport(b.ObjectPose());
      const int depth = DepthOf(t);
      if (depth != b.depth_) {
        b.depth_ = depth;
        // Only marked here, because sorting would disturb the loop over bodies_; the next sync
        // sorts.
        bodiesUnsorted_ = true;
      }
      b.syncedChange_ = t.changeCount();
    }
    // The layer is compared separately, as it is not part of the transform's change count.
    const int layer = b.gameObject().layer();
    if (layer != b.layer_) {
      b.layer_ = layer;
      RefreshFilter(b);
    }
  }
  for (std::size_t i = 0; i < childColliders_.size();) {
    Collider& c = *childColliders_[i];
    Rigidbody* body = c.body_;
    const std::uint64_t relative = c.transform().changeCount() - body->transform().changeCount();
    if (relative == c.syncedChange_) {
      ++i;
      continue;
    }
    c.syncedChange_ = relative;
    if (c.transform().lossyScale() != c.syncedScale_) {
      // New size: made again, which moves it to the end of the list.
      DetachCollider(c);
      AttachCollider(c, body);
      // The index stays: the collider has moved to the end and the next one has slid into this
      // place.
      continue;
    }
    c.local_ = body->ObjectPose().Inverse() * c.WorldShapePose();
    // A solid collider is built into the body's shape, which must be made again. For a trigger the
    // new local_ is enough, since FollowBodies places it below.
    if (!c.isTrigger_) body->RebuildShape();
    ++i;
  }
  for (std::size_t i = 0; i < staticColliders_.size();) {
    Collider& c = *staticColliders_[i];
    const std::uint64_t change = c.transform().changeCount();
    if (change != c.syncedChange_) {
      c.syncedChange_ = change;
      if (c.transform().lossyScale() != c.syncedScale_) {
        DetachCollider(c);
        AttachCollider(c, nullptr);
        continue;
      }
      const btTransform pose = ToBt(c.WorldShapePose());
      c.object_->setWorldTransform(pose);
      c.object_->setInterpolationWorldTransform(pose);
      // Bullet is told not to refresh every box by itself, so without this call the broadphase
      // would keep the old place.
      bullet_->world.updateSingleAabb(c.object_);
    }
    const int layer = c.gameObject().layer();
    if (layer != c.layer_) {
      c.layer_ = layer;
      RefreshFilter(c);
    }
    ++i;
  }
  for (Collider* c : attachedTriggers_) {
    const int layer = c->gameObject().layer();
    if (layer != c->layer_) {
      c->layer_ = layer;
      RefreshFilter(*c);
    }
  }
  FollowBodies();
}

// Events come last because their callbacks may destroy bodies and colliders, and by then the loops
// over them are done. The transforms are written before that, so callbacks see the new poses.
void PhysicsWorld::Step(float dt) {
  if (dt <= 0.0f) return;
  SyncTransforms();
  ConnectPendingJoints();
  const int n = substeps_;
  // A step of 0.02 with 2 substeps gives 0.01 for each.
  const float h = dt / float(n);
  for (Rigidbody* b : bodies_) b->BeginStep();
  for (int s = 0; s < n; ++s) {
    for (Rigidbody* b : bodies_) b->BeforeSubstep(s, n, h);
    Joint::ApplyTorques(joints_, h);
    // Zero as the maximum of substeps makes Bullet advance by exactly h, without saving up time or
    // interpolating.
    bullet_->world.stepSimulation(h, 0, h);
    RestNonFiniteBodies();  // each body's AfterSubstep too, while it is at hand
    // Collected in each substep, so a touch that ends before the last one still counts.
    // UpdateTouching merges the repeated pairs.
    CollectContacts();
  }
  // Cleared after the loop, so that forces act through all the substeps.
  for (Rigidbody* b : bodies_) b->ClearForces();
  for (Joint* j : joints_)
    if (j->constraint_ && j->projectionEnabled()) j->Project();
  WriteBack();
  FollowBodies();
  UpdateTouching();
  DispatchContacts();
}

namespace {
// NaN and infinity survive any sum, and finite numbers this large are already a fault.
bool Finite(const btRigidBody& body) {
  const btTransform& t = body.getWorldTransform();
  const btMatrix3x3& r = t.getBasis();
  // One test covers every number: opposite infinities add up to NaN, so they cannot cancel out.
  const btScalar sum = t.getOrigin().x() + t.getOrigin().y() + t.getOrigin().z() + r[0].x() + r[0].y() + r[0].z() +
                       r[1].x() + r[1].y() + r[1].z() + r[2].x() + r[2].y() + r[2].z() + body.getLinearVelocity().x() +
                       body.getLinearVelocity().y() + body.getLinearVelocity().z() + body.getAngularVelocity().x() +
                       body.getAngularVelocity().y() + body.getAngularVelocity().z();
  return std::isfinite(sum);
}
}  // namespace

// Runs after each substep. A healthy body records its pose; one with NaN or infinity goes back to
// its last good pose, at rest, before it can spread to others in the next substep.
void PhysicsWorld::RestNonFiniteBodies() {
  for (Rigidbody* b : bodies_) {
    btRigidBody& body = *b->body_;
    if (Finite(body)) {
      body.getWorldTransform().getOpenGLMatrix(b->lastFinite_);
      b->hasLastFinite_ = true;
      b->AfterSubstep();
      continue;
    }
    // One warning for each body, or a body that fails in every substep would flood the log.
    if (!b->reportedNonFinite_) {
      b->reportedNonFinite_ = true;
      Log::Warning("PHYSICS: \"" + b->gameObject().name() +
                   "\" left finite numbers (a mass, size, force or drive out of range?): put to rest");
    }
    // A body that never had a finite pose goes to the origin.
    btTransform pose = btTransform::getIdentity();
    if (b->hasLastFinite_) pose.setFromOpenGLMatrix(b->lastFinite_);
    body.setWorldTransform(pose);
    // Bullet keeps separate interpolation copies of pose and velocity; left alone they would still
    // hold the bad numbers.
    body.setInterpolationWorldTransform(pose);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    bullet_->world.updateSingleAabb(&body);
    b->movedThisStep_ = true;  // the transform takes the pose back, whatever Bullet thinks of the body
    b->AfterSubstep();
  }
}

void PhysicsWorld::WriteBack() {
  if (RefreshChains()) {
    WriteBackThroughChains();
    return;
  }
  // Ancestors first, so that a body below another lands where its own simulation put it.
  for (Rigidbody* b : bodies_) {
    Transform& t = b->transform();
    // Simulated bodies decide their transform. A kinematic one does so just in a step that moved
    // it; otherwise its transform leads.
    const bool owned = !b->isKinematic_ || b->movedThisStep_;
    if (owned) {
      // A sleeping body whose transform nobody touched is not written, which keeps its change
      // count still and avoids rounding drift.
      const bool undisturbed = !b->body_->isActive() && !b->movedThisStep_ && t.changeCount() == b->syncedChange_;
      if (!undisturbed) {
        // Bullet's pose is that of the centre of mass, so com_ is taken off again: with a centre 1
        // above the object and Bullet at height 5, unrotated, the object lands at 4.
        const Pose object = ToPose(b->body_->getWorldTransform()) * b->com_.Inverse();
        t.SetPositionAndRotation(object.position, object.rotation);
      }
    } else if (t.changeCount() != b->syncedChange_) {
      // A kinematic body carried along by a simulated one above it.
      b->Teleport(b->ObjectPose());
    }
    b->movedThisStep_ = false;
    // Read after the write, so that the next sync does not take it for a move from outside.
    b->syncedChange_ = t.changeCount();
  }
}

// Triggers on bodies have objects of their own that Bullet does not move along. Their pose is the
// body's Bullet pose, taken back from the centre of mass to the object, then out to the collider
// by local_.
void PhysicsWorld::FollowBodies() {
  for (Collider* c : attachedTriggers_) {
    const Rigidbody& b = *c->body_;
    const btTransform pose = ToBt(ToPose(b.body_->getWorldTransform()) * b.com_.Inverse() * c->local_);
    c->object_->setWorldTransform(pose);
    c->object_->setInterpolationWorldTransform(pose);
    bullet_->world.updateSingleAabb(c->object_);
  }
}

}  // namespace engine
