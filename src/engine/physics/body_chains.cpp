// The bodies' chains of transforms, flattened parents first (see chain_ in physics_world.h), and
// the pose write-back through them.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
using namespace physics_detail;

namespace {
// Deeper chains than this write back through the transforms' own walks (no level has them).
constexpr int kMaxChainDepth = 64;

int IndexOf(const std::vector<ChainNode>& chain, const Transform* t) {
  for (std::size_t i = 0; i < chain.size(); ++i)
    if (chain[i].transform == t) return int(i);
  return -1;
}
}  // namespace

bool PhysicsWorld::RefreshChains() {
  if (chainsStale_ || chainsHierarchy_ != Transform::hierarchyChanges()) BuildChains();
  // While bodies wait to be sorted, the chains' order of bodies is not theirs.
  return !bodiesUnsorted_;
}

void PhysicsWorld::BuildChains() {
  // Only when bodies or parents changed; linear searches over a hundred or so nodes, and no
  // allocation: AddBody reserved the room.
  chain_.clear();
  for (Rigidbody* b : bodies_) {
    for (Transform* t = &b->transform(); t && IndexOf(chain_, t) < 0; t = t->parent()) {
      ChainNode node;
      node.transform = t;
      node.order = int(chain_.size());
      for (const Transform* p = t->parent(); p; p = p->parent()) ++node.depth;
      chain_.push_back(node);
    }
  }
  // Parents first; within a depth in the order found, which is the order of bodies_ for the
  // bodies (an earlier body is never below a later one), so that they write back in that order.
  std::sort(chain_.begin(), chain_.end(), [](const ChainNode& a, const ChainNode& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
  });
  for (ChainNode& node : chain_) {
    node.parent = IndexOf(chain_, node.transform->parent());
    if (node.parent >= 0) chain_[std::size_t(node.parent)].hasChildren = true;
  }
  for (Rigidbody* b : bodies_) {
    b->chainNode_ = IndexOf(chain_, &b->transform());
    chain_[std::size_t(b->chainNode_)].body = b;
  }
  chainsStale_ = false;
  chainsHierarchy_ = Transform::hierarchyChanges();
}

void PhysicsWorld::CountChainChanges() {
  for (ChainNode& node : chain_) {
    const std::uint64_t own = node.transform->ownChangeCount();
    node.changeCount = node.parent < 0 ? own : own + chain_[std::size_t(node.parent)].changeCount;
  }
}

void PhysicsWorld::WriteBackThroughChains() {
  for (ChainNode& node : chain_) {
    Transform& t = *node.transform;
    const ChainNode* parent = node.parent < 0 ? nullptr : &chain_[std::size_t(node.parent)];
    if (node.body) WriteBack(*node.body, t, parent);
    if (!node.hasChildren) continue;  // a hand, a head: nothing below needs its values
    // What its children need, now that it has its pose of this step: Transform::rotation() is
    // the parent's rotation times the local one, as here.
    node.rotation = parent ? parent->rotation * t.localRotation() : t.localRotation();
    node.inverseLocal = glm::inverse(t.localRotation());
    node.localPosition = t.localPosition();
    node.localScale = t.localScale();
    node.unitScale = node.localScale == glm::vec3(1.0f);
    const std::uint64_t own = t.ownChangeCount();
    node.changeCount = parent ? own + parent->changeCount : own;
  }
}

// PhysicsWorld::WriteBack for one body, its ancestors' nodes already of this step.
void PhysicsWorld::WriteBack(Rigidbody& b, const Transform& transform, const ChainNode* parent) {
  Transform& t = const_cast<Transform&>(transform);
  const std::uint64_t above = parent ? parent->changeCount : 0;
  const bool owned = !b.isKinematic_ || b.movedThisStep_;
  if (owned) {
    const bool undisturbed =
        !b.body_->isActive() && !b.movedThisStep_ && t.ownChangeCount() + above == b.syncedChange_;
    if (!undisturbed) {
      const Pose object = ToPose(b.body_->getWorldTransform()) * b.com_.Inverse();
      const int depth = chain_[std::size_t(b.chainNode_)].depth;
      if (depth > kMaxChainDepth) {
        t.SetPositionAndRotation(object.position, object.rotation);
      } else {
        // Transform::SetPosition: the parent's InverseTransformPoint, which takes the point
        // through every ancestor from the root down.
        int path[kMaxChainDepth];
        int n = 0;
        for (int i = b.chainNode_; chain_[std::size_t(i)].parent >= 0; i = chain_[std::size_t(i)].parent)
          path[n++] = chain_[std::size_t(i)].parent;
        glm::vec3 local = object.position;
        while (n > 0) {
          const ChainNode& a = chain_[std::size_t(path[--n])];
          local = a.inverseLocal * (local - a.localPosition);
          if (!a.unitScale) local = local / a.localScale;
        }
        t.SetLocalPosition(local);
        // Transform::SetRotation.
        t.SetLocalRotation(parent ? glm::inverse(parent->rotation) * object.rotation : object.rotation);
      }
    }
  } else if (t.ownChangeCount() + above != b.syncedChange_) {
    // A kinematic body carried along by a simulated one above it.
    b.Teleport(b.ObjectPose());
  }
  b.movedThisStep_ = false;
  b.syncedChange_ = t.ownChangeCount() + above;
}

}  // namespace engine
