#pragma once
// Player: a carrier, on the top object of each carrier template. Below it lie the animated copy
// (its animator plays the walk, IKManager places hands and feet), the driven ragdoll that copies
// that pose physically (ActiveRagdollBehaviour), the stabiliser body whose drag is the carrier's
// brake and whose joint keeps the ragdoll upright, and the bed-shake rig.
//
// Nothing here pushes the carrier during the run: the walk animation, reproduced by the ragdoll
// and carried along by the stabiliser's walk drive (StabilizerWalkDrive), moves it; the run speed
// reaches it only as the animator's "WalkSpeed"; the stabiliser's drag holds it back.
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
#include "game/characters/get_up_blender.h"
#include "game/core/collision_layers.h"

class IKManager;
class ActiveRagdollBehaviour;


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
  engine::Ref<GetUpBlender> ragdollBlender;
  engine::Ref<engine::Rigidbody> stabilazer;
  engine::Ref<engine::ConfigurableJoint> stabilazerJoint;
  // The obstacle probe box, aligned with the world axes: its centre's offset from the hips and
  // its half extents.
  glm::vec3 raycastBoxOffset{0.0f, -0.5f, 0.5f};
  glm::vec3 raycastBoxSize{0.25f, 0.5f, 0.25f};

  // Run-time state.
  // The animated copy's animator, the first animator in the carrier's own hierarchy.
  engine::Ref<engine::Animator> animCharAnimator;
  engine::Ref<IKManager> _ikManager;
  engine::Ref<ActiveRagdollBehaviour> _activeRagdollBehaviour;
  bool walkAnimationIsOn = false;
  // Hit buffers of the ice and obstacle probes, made once with the carrier.
  std::array<engine::RaycastHit, 5> raycastResults{};
  std::array<engine::Collider*, 5> raycastColliders{};
  static constexpr int raycastPropsMask = CollisionLayers::ObstaclesMask;
  static constexpr int raycastIceMask = CollisionLayers::IceMask;
  engine::Tween stabilazerDragTween;
  UpLegType currentUpLegType = UpLegType::Left;
  engine::SequenceHandle stabilazerExtraMoving;
  engine::SequenceHandle bedShakeCoroutine;
  bool playerCanThrowVictim = false;
  std::function<void()> throwVictimCallBack;
  std::function<void()> stepCompleteAction;
  std::function<void()> completeStepAction;

  // The fright when the victim gets up angry; it frightens every spectator as well.
  void EnableFearAnimation();

  // The obstacle walk blend, 0..1; the carrier's IK reads it.
  float walkAnimationPercent() const { return walkAnimationPercent_; }

  // The walk.
  void StartWalk();
  void StopWalk();
  void SetNormalWalk();
  void SetWalkAnimationSpeed(float amount);
  // The stabiliser's drag: released (0) on a press, braking (20) on a release unless over ice,
  // braking at the finish.
  void GameplayButtonDown();
  void GameplayButtonUp();
  void DragStab();
  // The hands let the bed turn in them: their colliders become triggers.
  void RelaxHands();
  // One step: the next leg along its path, the stabiliser pushed forward briefly; the callback,
  // if any, runs once when the step completes (a newer tap's callback replaces it).
  void SingleTap(std::function<void()> _completeAction);
  // A car hit: the carrier collapses, drops the bed, and the level is lost.
  void CarCollision();
  // The finish: the bed shake leans the bed with the gauge; once armed, the carrier swings the bed
  // and asks for the throw at the release point; after the throw it lets go and laughs.
  void PlayBedShakeAnimation();
  // The level hands the gauge (0..1) to its carriers while it runs and once more when it ends.
  void SetFinishGauge(float percent);
  void PlayerCanThrowVictim(std::function<void()> _throwVictimCallBack);
  void BedWasThrown();

  void Awake() override;
  void FixedUpdate() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("ragdollCharAnimator", &Player::ragdollCharAnimator)
        .Meaning("the animator of the carrier's ragdoll character");
    t.Field("bedShakeAnimator", &Player::bedShakeAnimator).Meaning("the animator that swings the bed at the finish");
    t.Field("collidersToTriggers", &Player::collidersToTriggers)
        .Meaning("colliders that become triggers once the team stops at the finish, so the bed swings free");
    t.Field("ragdollHips", &Player::ragdollHips)
        .Meaning("the ragdoll's hips bone: where the ice and obstacle probes start");
    t.Field("ragdollRoot", &Player::ragdollRoot).Meaning("the root of the carrier's ragdoll");
    t.Field("ragdollBlender", &Player::ragdollBlender).Meaning("the blender that stands the ragdoll up again");
    t.Field("stabilazer", &Player::stabilazer)
        .Meaning("the body that holds the carrier upright and carries it forward");
    t.Field("stabilazerJoint", &Player::stabilazerJoint)
        .Meaning("the joint that ties the carrier to its stabiliser; a car hit breaks it");
    t.Field("raycastBoxOffset", &Player::raycastBoxOffset)
        .Unit("m").Meaning("the obstacle probe box's centre, from the hips");
    t.Custom("raycastBoxSize", &Player::ReadRaycastBoxSize)
        .Unit("m").Meaning("the obstacle probe box's half size along the world's x, y and z");
    t.Writes("raycastBoxSize", &Player::raycastBoxSize);
  }

 private:
  // Half extents must not be negative: a turned-inside-out box finds nothing and says nothing.
  static bool ReadRaycastBoxSize(Player& player, const engine::json& j, engine::ReadContext& ctx);

  void StepCompleteAction();
  void TweenStabilizerDrag(float target);
  bool OverIce();
  void ObstacleProbe();
  float GetHighestObstacle(int hitsCount) const;
  engine::Sequence _StabExtraMove();
  engine::Sequence _BedShake();
  engine::Sequence _TurnAndLaugh();

  float walkAnimationPercent_ = 0.0f;
  float finishGauge_ = 0.0f;  // as the level last handed it
};

template <>
struct engine::EnumNames<Player::UpLegType> {
  static constexpr std::array<std::pair<const char*, Player::UpLegType>, 2> values{
      {{"Left", Player::UpLegType::Left}, {"Right", Player::UpLegType::Right}}};
};
