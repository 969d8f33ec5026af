#pragma once
// StabilizerWalkDrive: carries a carrier's stabiliser, a kinematic body that holds the ragdoll's
// hips through the stabiliser joint, along the ground at the pace of the walk.
//
// While the animated copy plays its walk, its planted foot moves backwards at the clip's ground
// speed times the animator's "WalkSpeed"; a real walker is carried forwards at that speed by the
// grip of its feet. The driven ragdoll's own feet slip too much to do that reliably (and pushing
// the team with forces made the joint chain of carriers and bed unstable), so the stabiliser is
// moved instead: every fixed step its speed rises towards the walk's ground speed by at most
// `acceleration`, falls by the stabiliser's own drag (the carrier's brake) and, when the walk
// asks for less than it has, by `friction`; then the body is moved that far along its forward
// axis. So the run speed, the drag and the step (which moves the same body) decide how the team
// moves, and a released carrier over ice, whose drag stays low, slides on.
#include <cstdint>
#include <string>

#include "engine/anim/animator.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"

class StabilizerWalkDrive : public engine::Component {
 public:
  // Set in the template.
  engine::Ref<engine::Animator> walkAnimator;  // the animated copy's animator
  std::string walkState = "Walk";              // the state that walks
  std::string speedParameter = "WalkSpeed";    // its playback speed
  float groundSpeed = 1.2f;                    // units per second of the planted foot at speed 1
  float acceleration = 4.0f;                   // units per second², towards the walk's speed
  float friction = 0.5f;                       // units per second², when the walk asks for less

  // The speed the walk asks for now, units per second (0 unless the walk state plays).
  float WalkGroundSpeed() const;
  // The speed at which the stabiliser is carried now.
  float speed() const { return speed_; }

  void Awake() override;
  void FixedUpdate() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("walkAnimator", &StabilizerWalkDrive::walkAnimator)
        .Meaning("the animated copy's animator, whose walk sets the pace");
    t.Field("walkState", &StabilizerWalkDrive::walkState).Meaning("the animator state that walks");
    t.Field("speedParameter", &StabilizerWalkDrive::speedParameter)
        .Meaning("the animator parameter that sets the walk's playback speed");
    t.Field("groundSpeed", &StabilizerWalkDrive::groundSpeed).AtLeast(0)
        .Unit("m/s").Meaning("how fast the planted foot moves at a walk speed of 1");
    t.Field("acceleration", &StabilizerWalkDrive::acceleration).AtLeast(0)
        .Unit("m/s²").Meaning("how fast the carrier speeds up towards the walk's pace");
    t.Field("friction", &StabilizerWalkDrive::friction).AtLeast(0)
        .Unit("m/s²").Meaning("how fast the carrier slows down when the walk asks for less");
  }

 private:
  engine::Ref<engine::Rigidbody> body_;
  std::int32_t walkStateHash_ = 0;
  std::int32_t speedParameterHash_ = 0;
  float speed_ = 0.0f;
};
