#pragma once
// Player: a carrier, on the top object of each carrier template (its animated copy, ragdoll,
// stabiliser and bed-shake rig lie below it). This holds what level designers author on a carrier
// and the state its behaviour keeps; the walk, the step, the bed shake, the reactions and the car
// hit come with the carrier's walking and stepping work, so no operation is offered yet.
#include <array>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/animator.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tween.h"

class Player : public engine::Component {
 public:
  // The leg that the next step lifts.
  enum class UpLegType { Left = 0, Right = 1 };

  // Set in the template.
  engine::Ref<engine::Animator> ragdollCharAnimator;
  engine::Ref<engine::Animator> bedShakeAnimator;
  std::vector<engine::Ref<engine::Collider>> collidersToTriggers;
  engine::Ref<engine::Transform> ragdollHips;
  engine::Ref<engine::Transform> ragdollRoot;
  engine::Ref<engine::Rigidbody> stabilazer;
  engine::Ref<engine::ConfigurableJoint> stabilazerJoint;
  // The obstacle probe box, aligned with the world axes: its centre's offset from the hips and
  // its half extents.
  glm::vec3 raycastBoxOffset{0.0f, -0.5f, 0.5f};
  glm::vec3 raycastBoxSize{0.25f, 0.5f, 0.25f};

  // Run-time state.
  // The animated copy's animator, the first animator in the carrier's own hierarchy.
  engine::Ref<engine::Animator> animCharAnimator;
  bool walkAnimationIsOn = false;
  // Hit buffers of the ice and obstacle probes, made once with the carrier.
  std::array<engine::RaycastHit, 5> raycastResults{};
  std::array<engine::Collider*, 5> raycastColliders{};
  static constexpr int raycastPropsMask = engine::LayerMask::Of(11);  // obstacles
  static constexpr int raycastIceMask = engine::LayerMask::Of(13);    // ice
  engine::Tween stabilazerDragTween;
  UpLegType currentUpLegType = UpLegType::Left;
  engine::SequenceHandle stabilazerExtraMoving;
  engine::SequenceHandle bedShakeCoroutine;
  bool playerCanThrowVictim = false;
  std::function<void()> throwVictimCallBack;
  std::function<void()> stepCompleteAction;
  std::function<void()> completeStepAction;

  // The obstacle walk blend, 0..1; the carrier's IK reads it.
  float walkAnimationPercent() const { return walkAnimationPercent_; }

  template <class Table>
  static void Fields(Table& t) {
    t.Field("ragdollCharAnimator", &Player::ragdollCharAnimator);
    t.Field("bedShakeAnimator", &Player::bedShakeAnimator);
    t.Field("collidersToTriggers", &Player::collidersToTriggers);
    t.Field("ragdollHips", &Player::ragdollHips);
    t.Field("ragdollRoot", &Player::ragdollRoot);
    t.Field("stabilazer", &Player::stabilazer);
    t.Field("stabilazerJoint", &Player::stabilazerJoint);
    t.Field("raycastBoxOffset", &Player::raycastBoxOffset);
    t.Custom("raycastBoxSize", &Player::ReadRaycastBoxSize);
    t.Writes("raycastBoxSize", &Player::raycastBoxSize);
  }

 private:
  // Half extents must not be negative: a turned-inside-out box finds nothing and says nothing.
  static bool ReadRaycastBoxSize(Player& player, const engine::json& j, engine::ReadContext& ctx);

  float walkAnimationPercent_ = 0.0f;
};

template <>
struct engine::EnumNames<Player::UpLegType> {
  static constexpr std::array<std::pair<const char*, Player::UpLegType>, 2> values{
      {{"Left", Player::UpLegType::Left}, {"Right", Player::UpLegType::Right}}};
};
