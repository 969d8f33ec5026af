#pragma once
// Stratcher: the bed the carriers carry, one rigid body held by one configurable joint per held
// hand, whose connected bodies are the carriers' ragdoll hand bodies. It connects the joints
// shortly after the level starts, loosens them at the finish line, releases them at the throw,
// cuts or loosens them on a car hit, and brakes the bed in water.
//
// The template gives the waiting state: a kinematic bed, the listed colliders off and the hand
// joints unconnected; InitJoints, 0.2 s after creation, makes it a held, simulated bed.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/water/iwaterable.h"

class Player;

class Stratcher : public engine::Component, public IWaterable {
 public:
  // The bed's hand joints that hold one carrier's hands, in handJoints order.
  struct PlayerBedJoints {
    engine::Ref<Player> player;  // empty when a hand body has no carrier above it
    std::vector<engine::Ref<engine::ConfigurableJoint>> bedJoins;
  };

  // Set in the template. handJoints[i] holds the hand body handRigies[i].
  std::vector<engine::Ref<engine::Collider>> colliders;
  std::vector<engine::Ref<engine::ConfigurableJoint>> handJoints;
  std::vector<engine::Ref<engine::Rigidbody>> handRigies;

  // Run-time state.
  // The bed's own body, the rigid body on the bed's object.
  engine::Ref<engine::Rigidbody> _rigidbody;
  std::vector<PlayerBedJoints> _playerBedJointsList;

  // The three angular motions of every remaining hand joint become Free.
  void FreeAngularJoints();
  // Every hand joint is destroyed and the bed's sideways speed scaled by the throw setting.
  void DestroyHandsJoints();
  // The hit carrier's joints are destroyed, every other remaining joint turns freely.
  void CarCollision(Player& _player);
  // In water: the bed brakes hard (the water's own values do not matter to it).
  void OnWaterEnter(float waterTopLevel, float buoyancyStrength, float bobbingDamp) override;

  void Awake() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("colliders", &Stratcher::colliders)
        .Meaning("the bed's colliders, switched on when the carriers' hands hold it");
    t.Field("handJoints", &Stratcher::handJoints)
        .Meaning("the joints that tie the bed to the carriers' hands, one a hand");
    t.Field("handRigies", &Stratcher::handRigies)
        .Meaning("the hand bodies the joints hold, in the same order as handJoints");
  }

 private:
  void InitJoints();
  static void FreeAngular(engine::ConfigurableJoint& joint);
};
