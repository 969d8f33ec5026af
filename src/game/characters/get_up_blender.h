#pragma once
// GetUpBlender: takes a ragdoll character out of physics and back into animation. It sits on the
// root of a ragdoll character (a carrier's ragdoll, the victim's ragdoll) next to its animator.
// Every character starts ragdolled: the template leaves the bodies simulated and the animator off.
// Writing Ragdolled = false freezes the bodies, turns the animator on, and, after animation every
// frame, first (for 0.05 s) moves and turns the root so that the animated pose starts where the
// ragdoll lies, on the floor below it, then fades every bone from its last ragdoll pose into the
// animated pose over ragdollToAnimationBlendTime. A character with get-up animations is told
// whether it lies on its back or on its belly, for one animation pass.
#include <array>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "game/core/collision_layers.h"

class GetUpBlender : public engine::Component {
 public:
  enum class RagdollState {
    animated = 0,     // the animator drives the bones; the blend has ended
    ragdolled = 1,    // physics drives the bones; the animator is off
    blendToAnim = 2,  // the animator drives the bones while the last ragdoll pose fades out
  };

  struct BodyPart {
    engine::Ref<engine::Transform> transform;
    glm::vec3 storedPosition{0.0f};
    glm::quat storedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  // How long the root is still re-aligned after leaving the ragdoll, and the delay of the fade.
  static constexpr float animationToGetUpTransitionTime = 0.05f;

  RagdollState state() const { return state_; }
  void SetState(RagdollState value) { state_ = value; }

  // Set in the template.
  float ragdollToAnimationBlendTime = 0.5f;
  bool withGetUpAnimation = false;

  // Run-time state.
  double ragdollingEndTime = -100.0;  // game time at which the character last left the ragdoll
  glm::vec3 ragdolledHipPosition{0.0f};
  glm::vec3 ragdolledHeadPosition{0.0f};
  glm::vec3 ragdolledFeetPosition{0.0f};  // midpoint of the toes
  std::vector<BodyPart> bodyParts;        // every transform of the character, the root first
  std::array<engine::RaycastHit, 5> raycastGroundResults{};
  static constexpr int raycastFloorMask = CollisionLayers::FloorMask;

  const std::vector<engine::Ref<engine::Rigidbody>>& rigidbodies() const { return rigidbodies_; }

  // true: back to physics (bodies simulated, animator off). false: into the blend towards the
  // animation, only from the ragdoll state; a second false changes nothing.
  void SetRagdolled(bool value);

  void Awake() override;
  void LateUpdate() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("ragdollToAnimationBlendTime", &GetUpBlender::ragdollToAnimationBlendTime)
        .Unit("s").Meaning("how long the fade from the ragdoll's pose into the animation lasts");
    t.Field("withGetUpAnimation", &GetUpBlender::withGetUpAnimation)
        .Meaning("true: the character plays a get-up animation from its back or belly");
  }

 private:
  void SetKinematic(bool newValue);
  engine::Transform* Bone(engine::HumanBone bone) const;
  // Moves the root so that the animated hips lie over the ragdoll's, on the floor, and turns it
  // so that the animated body points the way the ragdoll lies.
  void AlignRootToRagdoll();

  RagdollState state_ = RagdollState::ragdolled;
  bool alignPending_ = false;
  std::vector<engine::Ref<engine::Rigidbody>> rigidbodies_;
  engine::Ref<engine::Animator> _animator;
};
