/*
 * Shows the tap-to-step hint when a collider on the carriers' layer first enters, and hides it
 * again after a delay.
 */
#include "game/ui/tutorial_trigger.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "game/core/collision_layers.h"
#include "game/ui/ui_manager.h"

void TutorialTrigger::Awake() { _trigger = gameObject().GetComponent<engine::Collider>(); }

void TutorialTrigger::OnTriggerEnter(engine::Collider& other) {
  // The flag turns away a second body part whose enter event still arrives after the collider was
  // switched off.
  if (triggered || other.gameObject().layer() != CollisionLayers::Carriers) return;
  if (_trigger) _trigger->SetEnabled(false);
  triggered = true;
  if (UIManager::Instance) UIManager::Instance->ShowTapToStep();
  // Linked to the trigger: a reload within the 2.5 s kills it with the level.
  engine::Tweens::DelayedCall(
      kHintSeconds, [] { if (UIManager::Instance) UIManager::Instance->HideTapToStep(); }, engine::TweenStep::Fixed)
      .SetLink(gameObject());
}

BEDLAM_REGISTER_COMPONENT(TutorialTrigger);
