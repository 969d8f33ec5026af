#pragma once
// Feeds the hand pointer overlay from the real pointer, for recording a playthrough video: while
// it is switched on, every press of the mouse or a finger shows the hand pressing at that point
// and every release lifts it. Off unless the UI template switches it on; the H key switches it
// in a running game.
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class UI_CreativesHand;

class CreativesHandPointerFeed : public engine::Component {
 public:
  engine::Ref<UI_CreativesHand> hand;
  bool followPointer = false;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("hand", &CreativesHandPointerFeed::hand).Meaning("the hand overlay that follows the pointer");
    t.Field("followPointer", &CreativesHandPointerFeed::followPointer)
        .Meaning("true: the hand follows the pointer and presses with it (for recording videos)");
  }

 private:
  std::uint32_t toggleId_ = 0;
};
