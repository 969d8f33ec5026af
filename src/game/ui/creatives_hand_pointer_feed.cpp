/*
 * Passes real pointer presses and releases on to the on-screen hand while following is switched
 * on. A key listener, present only while the component is enabled, flips the switch; Update then
 * forwards each frame's events.
 */
#include "game/ui/creatives_hand_pointer_feed.h"

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/input/game_keys.h"
#include "engine/input/input.h"
#include "game/ui/ui_creatives_hand.h"

void CreativesHandPointerFeed::OnEnable() {
  toggleId_ = engine::GameKeys::creativesHand().AddListener([this] {
    followPointer = !followPointer;
    // A hand left pressed when the feed goes off would stay on screen.
    if (!followPointer && hand) hand->TapUp();
    engine::Log::Info(followPointer ? "the hand follows the pointer" : "the hand no longer follows the pointer");
  });
}

// The listener captures `this`, so it must not outlast the enabled component.
void CreativesHandPointerFeed::OnDisable() { engine::GameKeys::creativesHand().RemoveListener(toggleId_); }

void CreativesHandPointerFeed::Update() {
  if (!followPointer || !hand) return;
  // Goes through all of the frame's events in order, so a press and release within one frame both
  // reach the hand.
  for (const engine::PointerEvent& e : engine::Input::pointerEvents()) {
    if (e.type == engine::PointerEvent::Type::Down) hand->TapDown(e.position);
    if (e.type == engine::PointerEvent::Type::Up) hand->TapUp();
  }
}

BEDLAM_REGISTER_COMPONENT(CreativesHandPointerFeed);
