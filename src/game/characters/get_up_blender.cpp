/*
 * Returns a fallen character from physics to its animator. SetRagdolled(false) freezes the bodies
 * and stores the fallen pose in world space; LateUpdate then works from that snapshot, first
 * placing the root by it, then fading the bones out of it. The transform list is built once in
 * Awake, and both the snapshot and the fade walk it. state_ gates the work: a blend starts only
 * from ragdolled and runs only in blendToAnim.
 */
#include "game/characters/get_up_blender.h"

#include <algorithm>
#include <cmath>


#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "game/core/game_manager.h"

namespace {

// Walks depth first, so a parent is listed ahead of its children. The fade writes world rotations
// in this order; the other way round, turning a parent would carry along children already set.
void CollectBodyParts(engine::Transform& t, const engine::GameObject& self, std::vector<GetUpBlender::BodyPart>& parts,
                      std::vector<engine::Ref<engine::Rigidbody>>& bodies) {
  if (!t.gameObject().activeInHierarchy()) return;
  parts.push_back({&t, t.position(), t.rotation()});
  // The body on the character's own object is left out, so SetKinematic does not touch it.
  if (&t.gameObject() != &self)
    if (auto* body = t.gameObject().GetComponent<engine::Rigidbody>()) bodies.emplace_back(body);
  for (engine::Transform* child : t.children()) CollectBodyParts(*child, self, parts, bodies);
}

// Horizontal direction, or zero when it has no horizontal length to speak of.
glm::vec3 Flat(glm::vec3 v) {
  v.y = 0.0f;
  const float length = glm::length(v);
  return length > 1e-4f ? v / length : glm::vec3(0.0f);
}

}  // namespace

void GetUpBlender::Awake() {
  _animator = gameObject().GetComponent<engine::Animator>();
  rigidbodies_.clear();
  rigidbodies_.reserve(11);
  bodyParts.clear();
  CollectBodyParts(transform(), gameObject(), bodyParts, rigidbodies_);
  state_ = RagdollState::ragdolled;
  using engine::HumanBone;
  for (HumanBone bone : {HumanBone::Hips, HumanBone::Head, HumanBone::LeftFoot, HumanBone::RightFoot,
                         HumanBone::LeftToes, HumanBone::RightToes}) {
    if (!Bone(bone)) {
      engine::Log::Warning("GET-UP BLENDER ON " + gameObject().name() + " NEEDS A HUMANOID RIG WITH HIPS, HEAD, FEET AND TOES!");
      break;
    }
  }
}

engine::Transform* GetUpBlender::Bone(engine::HumanBone bone) const {
  return _animator ? _animator->GetBoneTransform(bone) : nullptr;
}

void GetUpBlender::SetKinematic(bool newValue) {
  for (auto& body : rigidbodies_)
    if (body) body->SetKinematic(newValue);
}

void GetUpBlender::SetRagdolled(bool value) {
  if (value) {
    SetKinematic(false);
    if (_animator) _animator->SetEnabled(false);
    state_ = RagdollState::ragdolled;
    return;
  }
  // A repeated false must not retake the snapshot in mid-fade, when the bones are already partly
  // animated.
  if (state_ != RagdollState::ragdolled) return;
  using engine::HumanBone;
  engine::Transform* hips = Bone(HumanBone::Hips);
  engine::Transform* head = Bone(HumanBone::Head);
  engine::Transform* leftToes = Bone(HumanBone::LeftToes);
  engine::Transform* rightToes = Bone(HumanBone::RightToes);
  // Leaving here, before anything is changed, keeps the character ragdolled with its bodies still
  // simulated.
  if (!_animator || !hips || !head || !leftToes || !rightToes) return;  // warned when created

  SetKinematic(true);
  ragdollingEndTime = engine::Time::time();
  alignPending_ = true;
  _animator->SetEnabled(true);
  state_ = RagdollState::blendToAnim;
  for (BodyPart& part : bodyParts) {
    if (!part.transform) continue;
    part.storedRotation = part.transform->rotation();
    part.storedPosition = part.transform->position();
  }
  ragdolledFeetPosition = 0.5f * (leftToes->position() + rightToes->position());
  ragdolledHeadPosition = head->position();
  ragdolledHipPosition = hips->position();
  if (withGetUpAnimation) {
    if (hips->right().y > 0.0f)
      _animator->SetBool(GameManager::HASH_ANIM_GetUpFromBack, true);
    else
      _animator->SetBool(GameManager::HASH_ANIM_GetUpFromBelly, true);
  }
}

void GetUpBlender::AlignRootToRagdoll() {
  using engine::HumanBone;
  engine::Transform& root = transform();
  engine::Transform* hips = Bone(HumanBone::Hips);
  engine::Transform* head = Bone(HumanBone::Head);
  engine::Transform* leftFoot = Bone(HumanBone::LeftFoot);
  engine::Transform* rightFoot = Bone(HumanBone::RightFoot);
  if (!hips || !head || !leftFoot || !rightFoot) return;

  // Shifts the root by the gap between the two hips: root x 2, animated hips 2.1 and ragdoll hips
  // 5 give 4.9, which brings the hips to 5.
  const glm::vec3 newRoot = root.position() + (ragdolledHipPosition - hips->position());
  const int hits = engine::Physics::RaycastNonAlloc(newRoot + glm::vec3(0, 1, 0), glm::vec3(0, -1, 0),
                                                    raycastGroundResults, 10.0f, raycastFloorMask);
  // The highest hit wins, whatever order the hits come in, but never below 0: hits at 0.2 and -1
  // give 0.2, and no hit gives 0.
  float groundHeight = 0.0f;
  for (int i = 0; i < hits; ++i) groundHeight = std::max(groundHeight, raycastGroundResults[std::size_t(i)].point.y);
  root.SetPosition({newRoot.x, groundHeight, newRoot.z});

  const glm::vec3 ragdolled = Flat(ragdolledHeadPosition - ragdolledFeetPosition);
  const glm::vec3 animated = Flat(head->position() - 0.5f * (leftFoot->position() + rightFoot->position()));
  // A body standing straight up has no direction to turn to.
  if (ragdolled == glm::vec3(0.0f) || animated == glm::vec3(0.0f)) return;
  // Both directions are level, so the shortest turn between them is about the vertical.
  const float angle = std::atan2(glm::cross(animated, ragdolled).y, glm::dot(animated, ragdolled));
  // The angle is signed: animated along +z and ragdolled along +x give atan2(1, 0), a quarter turn
  // from +z to +x. Multiplied on the right, it turns about the root's own up axis, which is the
  // vertical while the root is upright.
  root.SetRotation(root.rotation() * glm::angleAxis(angle, glm::vec3(0, 1, 0)));
}

void GetUpBlender::LateUpdate() {
  if (withGetUpAnimation && _animator) {
    _animator->SetBool(GameManager::HASH_ANIM_GetUpFromBelly, false);
    _animator->SetBool(GameManager::HASH_ANIM_GetUpFromBack, false);
  }
  if (state_ != RagdollState::blendToAnim) return;

  const double now = engine::Time::time();
  // The first pass after leaving the ragdoll always aligns: without it the animated pose would
  // start wherever the root was left, far from where the body lies.
  if (alignPending_ || now <= ragdollingEndTime + animationToGetUpTransitionTime) AlignRootToRagdoll();
  alignPending_ = false;

  // With a blend time of 0.5 s, the weight of the stored pose is 1 up to 0.05 s after the ragdoll
  // ended, 0.5 at 0.3 s and 0 from 0.55 s.
  const float blend = std::clamp(
      1.0f - float(now - ragdollingEndTime - animationToGetUpTransitionTime) / ragdollToAnimationBlendTime, 0.0f, 1.0f);
  engine::Transform* hips = Bone(engine::HumanBone::Hips);
  const engine::Transform* root = &transform();
  for (BodyPart& part : bodyParts) {
    engine::Transform* bone = part.transform.get();
    if (!bone || bone == root) continue;
    // Only the hips take a stored position; the other bones follow through the hierarchy and keep
    // their lengths. The root is skipped, as fading it would undo the alignment.
    if (bone == hips) bone->SetPosition(glm::mix(bone->position(), part.storedPosition, blend));
    bone->SetRotation(glm::slerp(bone->rotation(), part.storedRotation, blend));
  }
  // The exact comparison holds because clamp returns its lower bound itself.
  if (blend == 0.0f) state_ = RagdollState::animated;
}

BEDLAM_REGISTER_COMPONENT(GetUpBlender);
