#pragma once
// Stratcher: the bed the carriers carry, one rigid body held by one configurable joint per held
// hand. This holds what level designers author on the bed and the state its behaviour keeps; the
// connecting, loosening and releasing of the hand joints and the braking in water come with the
// bed's own work, so no operation is offered yet.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"

class Player;

class Stratcher : public engine::Component {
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

  template <class Table>
  static void Fields(Table& t) {
    t.Field("colliders", &Stratcher::colliders);
    t.Field("handJoints", &Stratcher::handJoints);
    t.Field("handRigies", &Stratcher::handRigies);
  }
};
