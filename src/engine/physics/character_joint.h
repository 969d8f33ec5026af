/*
 * Keeps the twist and swing limits, their springs and the projection settings of a rig joint, and
 * hands them to the base Joint through virtual overrides. The axes live in the base: the swing
 * axis is its secondary axis. Setters for limits and springs store the value first and then call
 * LimitsChanged, while the projection setters only store. Fields describes the same members to a
 * table, so loaded data and setters fill the same storage.
 */
#pragma once
// A joint for rigs: linear motion locked, twist and swing limited.
#include "engine/physics/joint.h"

namespace engine {

// Swing and twist limits for rigs: twist about the axis between lowTwistLimit and highTwistLimit,
// swing about the swing axis within ±swing1Limit and about axis × swingAxis within ±swing2Limit.
// Springs of 0 make the limits hard. Linear motion is locked.
class CharacterJoint : public Joint {
 public:
  const glm::vec3& swingAxis() const { return secondaryAxisValue(); }
  // The base class keeps this vector, so the call goes through its setter and no copy here can
  // drift from it.
  void SetSwingAxis(const glm::vec3& axis) { SetSecondaryAxisValue(axis); }
  const SoftJointLimitSpring& twistLimitSpring() const { return twistLimitSpring_; }
  // The new value must be in place before LimitsChanged, since Axis builds its ranges from these
  // members.
  void SetTwistLimitSpring(const SoftJointLimitSpring& s) { twistLimitSpring_ = s; LimitsChanged(); }
  const SoftJointLimit& lowTwistLimit() const { return lowTwistLimit_; }
  void SetLowTwistLimit(const SoftJointLimit& l) { lowTwistLimit_ = l; LimitsChanged(); }
  const SoftJointLimit& highTwistLimit() const { return highTwistLimit_; }
  void SetHighTwistLimit(const SoftJointLimit& l) { highTwistLimit_ = l; LimitsChanged(); }
  const SoftJointLimitSpring& swingLimitSpring() const { return swingLimitSpring_; }
  void SetSwingLimitSpring(const SoftJointLimitSpring& s) { swingLimitSpring_ = s; LimitsChanged(); }
  const SoftJointLimit& swing1Limit() const { return swing1Limit_; }
  void SetSwing1Limit(const SoftJointLimit& l) { swing1Limit_ = l; LimitsChanged(); }
  const SoftJointLimit& swing2Limit() const { return swing2Limit_; }
  void SetSwing2Limit(const SoftJointLimit& l) { swing2Limit_ = l; LimitsChanged(); }
  bool enableProjection() const { return enableProjection_; }
  // Projection is not part of what Axis returns, and setting it does not call LimitsChanged; the
  // base sees the value through projectionEnabled.
  void SetEnableProjection(bool value) { enableProjection_ = value; }
  float projectionDistance() const override { return projectionDistance_; }
  void SetProjectionDistance(float d) { projectionDistance_ = d; }
  float projectionAngle() const { return projectionAngle_; }
  void SetProjectionAngle(float degrees) { projectionAngle_ = degrees; }

  // A template, so that any table type with a matching Field call can walk the members. The base
  // fields go first, and the base's secondary axis appears here under the name swingAxis.
  template <class Table>
  static void Fields(Table& t) {
    BaseFields(t);
    AxisFields(t, "swingAxis", "the swing axis in this object's own space, across the main axis");
    t.Field("twistLimitSpring", &CharacterJoint::twistLimitSpring_)
        .Meaning("spring and damper that soften the twist limits; 0 makes them hard");
    // Signed, unlike the swing limits: this is the lower end of the twist range, so a turn to the
    // negative side needs a negative number.
    t.Field("lowTwistLimit", &CharacterJoint::lowTwistLimit_)
        .Unit("degrees").Meaning("how far the body may twist one way about the axis");
    t.Field("highTwistLimit", &CharacterJoint::highTwistLimit_)
        .Unit("degrees").Meaning("how far the body may twist the other way about the axis");
    t.Field("swingLimitSpring", &CharacterJoint::swingLimitSpring_)
        .Meaning("spring and damper that soften the swing limits; 0 makes them hard");
    t.Field("swing1Limit", &CharacterJoint::swing1Limit_)
        .Unit("degrees").Meaning("how far the body may swing about the swing axis, either way");
    t.Field("swing2Limit", &CharacterJoint::swing2Limit_)
        .Unit("degrees").Meaning("how far the body may swing about the third axis, either way");
    t.Field("enableProjection", &CharacterJoint::enableProjection_)
        .Meaning("true: a joint pulled too far apart is snapped back within the projection distance and angle");
    t.Field("projectionDistance", &CharacterJoint::projectionDistance_)
        .Unit("m").Meaning("how far apart the joint may be pulled before projection snaps it back");
    t.Field("projectionAngle", &CharacterJoint::projectionAngle_)
        .Unit("degrees").Meaning("how far the joint may be twisted out before projection snaps it back");
  }

 protected:
  // Indices 0 to 2 are linear, 3 is twist, 4 is the first swing and anything else the second.
  AxisSettings Axis(int index) const override;
  bool projectionEnabled() const override { return enableProjection_; }
  float projectionAngleDegrees() const override { return projectionAngle_; }

 private:
  SoftJointLimitSpring twistLimitSpring_;
  // With the high limit below, the default twist runs from -20 to 70 degrees, a range of 90 that
  // is not centred on the rest pose.
  SoftJointLimit lowTwistLimit_{-20.0f, 0.0f, 0.0f};
  SoftJointLimit highTwistLimit_{70.0f, 0.0f, 0.0f};
  SoftJointLimitSpring swingLimitSpring_;
  // Half of the range: 40 allows -40 to 40 degrees, 80 in all.
  SoftJointLimit swing1Limit_{40.0f, 0.0f, 0.0f};
  SoftJointLimit swing2Limit_{40.0f, 0.0f, 0.0f};
  bool enableProjection_ = false;
  float projectionDistance_ = 0.1f;
  float projectionAngle_ = 180.0f;
};

}  // namespace engine
