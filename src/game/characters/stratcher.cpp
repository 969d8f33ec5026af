/*
 * Ties the bed to the carriers' hands and lets it go again. Awake pairs joints with hand bodies by
 * index and groups the joints by carrier, and a delayed InitJoints connects them. Later calls free
 * or destroy them: CarCollision works by carrier through the groups, the others on the whole joint
 * list.
 */
#include "game/characters/stratcher.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "game/characters/player.h"
#include "game/core/gameplay_settings.h"
#include "game/core/morvask_extensions.h"

using engine::ConfigurableJointMotion;

void Stratcher::Awake() {
  _rigidbody = gameObject().GetComponent<engine::Rigidbody>();
  if (handJoints.size() != handRigies.size()) engine::Log::Warning("BED " + gameObject().name() + ": " + std::to_string(handJoints.size()) + " HAND JOINTS AND " +
                         std::to_string(handRigies.size()) + " HAND BODIES DO NOT PAIR UP!");
  // Linked to the bed so that a bed destroyed within the delay is not touched afterwards.
  engine::Tweens::DelayedCall(0.2f, [this] { InitJoints(); }, engine::TweenStep::Fixed).SetLink(gameObject());
  // Two carriers with two hands each give two entries of two joints. A hand without a Player above
  // it goes into an entry with a null carrier, which CarCollision never matches, so its joint is
  // only freed.
  for (std::size_t i = 0; i < handRigies.size() && i < handJoints.size(); ++i) {
    Player* carrier = handRigies[i] ? handRigies[i]->gameObject().GetComponentInParent<Player>() : nullptr;
    bool matched = false;
    for (auto& entry : _playerBedJointsList) {
      if (entry.player.get() == carrier) {
        entry.bedJoins.push_back(handJoints[i]);
        matched = true;
      }
    }
    if (!matched) _playerBedJointsList.push_back({carrier, {handJoints[i]}});
  }
}

// The bed becomes dynamic last, once its colliders are on and its joints are connected; released
// earlier, it could fall before the hands hold it.
void Stratcher::InitJoints() {
  for (auto& collider : colliders)
    if (collider) collider->SetEnabled(true);
  for (std::size_t i = 0; i < handJoints.size() && i < handRigies.size(); ++i)
    if (handJoints[i]) handJoints[i]->SetConnectedBody(handRigies[i].get());
  if (_rigidbody) _rigidbody->SetKinematic(false);
}

// Only rotation is freed; the linear motions stay as they were, so the hand keeps its hold while
// the bed turns in it.
void Stratcher::FreeAngular(engine::ConfigurableJoint& joint) {
  joint.SetAngularXMotion(ConfigurableJointMotion::Free);
  joint.SetAngularYMotion(ConfigurableJointMotion::Free);
  joint.SetAngularZMotion(ConfigurableJointMotion::Free);
}

void Stratcher::FreeAngularJoints() {
  for (auto& joint : handJoints)
    if (joint) FreeAngular(*joint);
}

// The throw scales only the bed's x velocity: at a scale of 0.5, 4 becomes 2.
void Stratcher::DestroyHandsJoints() {
  for (auto& joint : handJoints)
    if (joint) engine::DestroyJoint(*joint);
  if (_rigidbody) Morvask::Extensions::SetXVelocity(*_rigidbody, _rigidbody->velocity().x * GameplaySettings::Instance->bedThrowVelocityScale);
}

// The carrier that was hit loses its hold on the bed, while the others keep theirs with rotation
// freed, so the bed can tip.
void Stratcher::CarCollision(Player& _player) {
  for (auto& entry : _playerBedJointsList) {
    for (auto& joint : entry.bedJoins) {
      if (!joint) continue;
      if (entry.player.get() == &_player)
        engine::DestroyJoint(*joint);
      else
        FreeAngular(*joint);
    }
  }
}

void Stratcher::OnWaterEnter(float, float, float) {
  if (!_rigidbody) return;
  _rigidbody->SetDrag(8.0f);
  _rigidbody->SetAngularDrag(10.0f);
}

BEDLAM_REGISTER_COMPONENT(Stratcher);
