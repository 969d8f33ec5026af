#pragma once
// The simulation of one scene: a Bullet dynamics world, the bodies, colliders and joints in it,
// its settings, and the contacts it reports. The physics module owns one per runtime and gives it
// a fresh Bullet world whenever a scene is loaded; game code reaches it through Physics
// (physics.h).
//
// A fixed step of length dt:
//   1. transforms moved since the last step teleport their bodies and colliders; changed layers
//      and collider poses are taken over;
//   2. joints waiting for their bodies connect;
//   3. `substeps` Bullet steps of dt / substeps, each after applying the gathered forces, drag
//      and the joints' drives (see configurable_joint.h) and soft limits;
//   4. joint projection, then every simulated body writes its pose to its transform, parents
//      before children;
//   5. pairs of colliders that started touching during the step raise OnCollisionEnter (solid
//      pairs with at least one simulated body) or OnTriggerEnter (a trigger and something with a
//      body) on the enabled components of both colliders' objects, and of their bodies' objects
//      where those differ; a pair touching on raises nothing more until it has separated.
// Nothing in a step allocates once the scene has settled (contact buffers grow only when more
// pairs touch than ever before).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/physics/physics_types.h"

class btDiscreteDynamicsWorld;
class btManifoldPoint;
struct btCollisionObjectWrapper;

namespace engine {

class Rigidbody;
class Collider;
class Transform;
class Joint;
namespace physics_detail {
struct BulletWorld;
struct PhysicsObject;
}  // namespace physics_detail

namespace physics_detail {
// One transform of the bodies' chains, with what this pass has worked out of it.
struct ChainNode {
  Transform* transform = nullptr;
  Rigidbody* body = nullptr;  // the body on it, if any
  int parent = -1;            // its index in the chain, -1 for a root
  int depth = 0;
  int order = 0;              // when it was found, which keeps bodies of one depth in their order
  bool hasChildren = false;   // only a parent's pass values are ever read
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // as Transform::rotation()
  glm::quat inverseLocal{1.0f, 0.0f, 0.0f, 0.0f};  // glm::inverse(localRotation())
  glm::vec3 localPosition{0.0f};
  glm::vec3 localScale{1.0f};
  bool unitScale = true;  // x / 1 is x: the division by the scale can be left out
  std::uint64_t changeCount = 0;  // as Transform::changeCount()
};
}  // namespace physics_detail

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of the live runtime; null when there is none.
  static PhysicsWorld* Current();
  // Where the physics module runs among the runtime's modules (lower first).
  static constexpr int kModulePriority = 100;

  // Settings. A fresh scene starts from the defaults: gravity (0, -9.81, 0), queries see
  // triggers, every layer collides with every layer, 2 substeps (100 Hz at the default 50 Hz
  // step), 10 solver iterations.
  glm::vec3 gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& gravity);
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool value) { queriesHitTriggers_ = value; }
  int substeps() const { return substeps_; }
  void SetSubsteps(int substeps) { substeps_ = substeps < 1 ? 1 : substeps; }
  int solverIterations() const { return solverIterations_; }
  void SetSolverIterations(int iterations);
  // The collision matrix: whether bodies and colliders on the two layers collide (and trigger).
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  void ResetSettings();

  // One fixed step of the simulation.
  void Step(float dt);
  // Takes over transforms moved since the last step now (queries otherwise see them only after
  // the next step).
  void SyncTransforms();
  // Starts a new Bullet world for a new scene, keeping whatever is still registered (objects
  // that survive scene loads), and forgets every contact.
  void Reset();
  void ForgetContacts();

  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
               int layerMask, QueryTriggerInteraction triggers);
  // Every hit along the ray, nearest first, at most results.size() of them (the nearest ones).
  int RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> results,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers);
  // Colliders overlapping a box (centre, half extents, rotation), at most results.size().
  int OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents, std::span<Collider*> results,
                         const glm::quat& orientation, int layerMask, QueryTriggerInteraction triggers);

  // For measurements: the Bullet world itself and how many things it holds.
  btDiscreteDynamicsWorld* bulletWorld();
  std::size_t bodyCount() const { return bodies_.size(); }
  std::size_t jointCount() const { return joints_.size(); }
  std::size_t staticColliderCount() const { return staticColliders_.size(); }

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class Joint;
  using PhysicsObject = physics_detail::PhysicsObject;
  using ChainNode = physics_detail::ChainNode;

  // Registration, called by the components when they are enabled and disabled.
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddJoint(Joint& joint);
  void RemoveJoint(Joint& joint);
  void JointsNeedConnecting() { jointsPending_ = true; }

  Rigidbody* NearestBody(const Collider& collider, const Rigidbody* excluded) const;
  void AttachCollider(Collider& collider, Rigidbody* body);
  void DetachCollider(Collider& collider);
  // Adds or removes a Bullet object with the filter its PhysicsObject asks for.
  void AddToBullet(Rigidbody& body);
  void RemoveFromBullet(Rigidbody& body);
  void AddToBullet(Collider& collider);
  void RemoveFromBullet(Collider& collider);
  void RefreshFilter(Rigidbody& body);
  void RefreshFilter(Collider& collider);
  void RefreshAllFilters();
  void SortBodies();
  void ConnectPendingJoints();
  // The bodies' chains (below), built again when they may have changed; whether they can be used.
  bool RefreshChains();
  void BuildChains();
  // Every chain node's change count, as Transform::changeCount() would give it.
  void CountChainChanges();
  void WriteBack();
  // The same, through the chains: each ancestor's world rotation, inverse local rotation and
  // change count are worked out once from its parent's, in the very operations the transforms'
  // own walks up the parents do, so the results are the same to the bit.
  void WriteBackThroughChains();
  void WriteBack(Rigidbody& body, const Transform& transform, const ChainNode* parent);
  void FollowBodies();
  // Puts a body whose state is no longer finite back where it last was finite, at rest, so that
  // the numbers do not spread through contacts and joints to the others; then runs each body's
  // AfterSubstep in the same pass over the bodies (each touches only its own body).
  void RestNonFiniteBodies();
  // Contacts of the substep just done, then the pairs that started touching in the whole step.
  void CollectContacts();
  void UpdateTouching();
  void DispatchContacts();
  // The collider a contact point or ray hit of a Bullet object stands for (index: compound child).
  static Collider* ColliderFor(const PhysicsObject& object, int index);
  // Bullet's hook for new contact points: friction and bounciness of the two colliders.
  static bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* a, int partA, int indexA,
                           const btCollisionObjectWrapper* b, int partB, int indexB);
  bool LayersCollide(int a, int b) const { return (collisionMatrix_[a] >> b) & 1u; }
  bool PairAllowed(const PhysicsObject& a, const PhysicsObject& b) const;

  std::unique_ptr<physics_detail::BulletWorld> bullet_;
  std::vector<Rigidbody*> bodies_;  // ancestors before descendants
  std::vector<Collider*> staticColliders_;
  std::vector<Collider*> attachedTriggers_;
  std::vector<Collider*> childColliders_;  // attached to a body on another object
  std::vector<Joint*> joints_;
  // Every body's object and all its ancestors, each once, parents before children and the bodies
  // in the order of bodies_: the write-back and the change check take each node's world rotation
  // and change count from its parent's in one pass, where walking up from every body would
  // redo its ancestors' once per body below them. Built again when bodies come, go or are
  // sorted, or any transform changes parent.
  std::vector<ChainNode> chain_;
  std::size_t chainRoom_ = 0;  // nodes the chains can need: reserved as bodies come, so building allocates nothing
  bool chainsStale_ = true;
  std::uint64_t chainsHierarchy_ = 0;  // Transform::hierarchyChanges() when they were built
  bool bodiesUnsorted_ = false;
  bool jointsPending_ = false;
  std::uint32_t nextColliderId_ = 1;

  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers_ = true;
  int substeps_ = 2;
  int solverIterations_ = 10;
  std::uint32_t collisionMatrix_[32];

  // Contact pairs: this step's and the last step's, sorted by key.
  struct Pair {
    std::uint64_t key;
    Collider* a;
    Collider* b;
    bool touching;
  };
  std::vector<Pair> candidates_;
  std::vector<Pair> touching_;
  std::vector<Pair> previous_;
  struct PendingEvent {
    Ref<Collider> a;
    Ref<Collider> b;
    bool trigger;
  };
  std::vector<PendingEvent> events_;

  PhysicsWorld* previousCurrent_ = nullptr;
  friend struct physics_detail::BulletWorld;
};

}  // namespace engine
