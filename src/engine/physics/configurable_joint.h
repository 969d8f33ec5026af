#pragma once
// A joint whose six degrees of freedom are each Locked, Limited or Free (changeable at any time),
// with limits, and drives that turn the body towards targetRotation.
//
// The drives are spring-damper torques worked out from the quaternion error between the bodies
// and applied every physics substep: with rotationDriveMode XYAndZ the angular X drive acts on the
// twist about the joint's x axis and the angular YZ drive on the swing; with Slerp the slerp drive
// acts on the whole error. A drive with spring and damper 0 does nothing (the joint is limp).
// The spring acts explicitly, so a steady load (gravity) bends a drive exactly as far as its
// stiffness says; the damper acts implicitly against the bodies' inertia, so no damper is too
// strong; a spring stiffer than the substep can keep stable with that damping (about
// 2 inertia / substep² + 2 damper / substep, for the least inertia of the two bodies about the
// anchor) acts like that bound.
//
// Limits (angles as joint.h defines them): the X angle between lowAngularXLimit and
// highAngularXLimit, the Y and Z angles within ±angularYLimit and ±angularZLimit (the Y angle
// cannot pass ±90°), Limited linear axes within ±linearLimit of the anchor (a box, per axis).
#include "engine/physics/joint.h"

namespace engine {

class ConfigurableJoint : public Joint {
 public:
  const glm::vec3& secondaryAxis() const { return secondaryAxisValue(); }
  void SetSecondaryAxis(const glm::vec3& axis) { SetSecondaryAxisValue(axis); }

  ConfigurableJointMotion xMotion() const { return motions_[0]; }
  ConfigurableJointMotion yMotion() const { return motions_[1]; }
  ConfigurableJointMotion zMotion() const { return motions_[2]; }
  ConfigurableJointMotion angularXMotion() const { return motions_[3]; }
  ConfigurableJointMotion angularYMotion() const { return motions_[4]; }
  ConfigurableJointMotion angularZMotion() const { return motions_[5]; }
  void SetXMotion(ConfigurableJointMotion m) { SetMotion(0, m); }
  void SetYMotion(ConfigurableJointMotion m) { SetMotion(1, m); }
  void SetZMotion(ConfigurableJointMotion m) { SetMotion(2, m); }
  void SetAngularXMotion(ConfigurableJointMotion m) { SetMotion(3, m); }
  void SetAngularYMotion(ConfigurableJointMotion m) { SetMotion(4, m); }
  void SetAngularZMotion(ConfigurableJointMotion m) { SetMotion(5, m); }

  const SoftJointLimit& linearLimit() const { return linearLimit_; }
  void SetLinearLimit(const SoftJointLimit& l) { linearLimit_ = l; LimitsChanged(); }
  const SoftJointLimitSpring& linearLimitSpring() const { return linearLimitSpring_; }
  void SetLinearLimitSpring(const SoftJointLimitSpring& s) { linearLimitSpring_ = s; LimitsChanged(); }
  const SoftJointLimit& lowAngularXLimit() const { return lowAngularXLimit_; }
  void SetLowAngularXLimit(const SoftJointLimit& l) { lowAngularXLimit_ = l; LimitsChanged(); }
  const SoftJointLimit& highAngularXLimit() const { return highAngularXLimit_; }
  void SetHighAngularXLimit(const SoftJointLimit& l) { highAngularXLimit_ = l; LimitsChanged(); }
  const SoftJointLimitSpring& angularXLimitSpring() const { return angularXLimitSpring_; }
  void SetAngularXLimitSpring(const SoftJointLimitSpring& s) { angularXLimitSpring_ = s; LimitsChanged(); }
  const SoftJointLimit& angularYLimit() const { return angularYLimit_; }
  void SetAngularYLimit(const SoftJointLimit& l) { angularYLimit_ = l; LimitsChanged(); }
  const SoftJointLimit& angularZLimit() const { return angularZLimit_; }
  void SetAngularZLimit(const SoftJointLimit& l) { angularZLimit_ = l; LimitsChanged(); }
  const SoftJointLimitSpring& angularYZLimitSpring() const { return angularYZLimitSpring_; }
  void SetAngularYZLimitSpring(const SoftJointLimitSpring& s) { angularYZLimitSpring_ = s; LimitsChanged(); }

  // The connected body's frame as seen from this body's frame that the drives aim for (see
  // joint.h): the drives turn the joint until CurrentRotation() == inverse(targetRotation).
  const glm::quat& targetRotation() const { return targetRotation_; }
  void SetTargetRotation(const glm::quat& q);
  RotationDriveMode rotationDriveMode() const { return rotationDriveMode_; }
  void SetRotationDriveMode(RotationDriveMode mode) { rotationDriveMode_ = mode; }
  const JointDrive& angularXDrive() const { return angularXDrive_; }
  void SetAngularXDrive(const JointDrive& d) { angularXDrive_ = d; }
  const JointDrive& angularYZDrive() const { return angularYZDrive_; }
  void SetAngularYZDrive(const JointDrive& d) { angularYZDrive_ = d; }
  const JointDrive& slerpDrive() const { return slerpDrive_; }
  void SetSlerpDrive(const JointDrive& d) { slerpDrive_ = d; }

  // Projection puts the body back when the joint has drifted further than these (units, degrees).
  JointProjectionMode projectionMode() const { return projectionMode_; }
  void SetProjectionMode(JointProjectionMode mode) { projectionMode_ = mode; }
  float projectionDistance() const override { return projectionDistance_; }
  void SetProjectionDistance(float d) { projectionDistance_ = d; }
  float projectionAngle() const { return projectionAngle_; }
  void SetProjectionAngle(float degrees) { projectionAngle_ = degrees; }

  template <class Table>
  static void Fields(Table& t) {
    BaseFields(t);
    AxisFields(t, "secondaryAxis", "the joint's second axis in this object's own space; the third is across both");
    const char* motionNames[6] = {"xMotion", "yMotion", "zMotion", "angularXMotion", "angularYMotion", "angularZMotion"};
    for (int i = 0; i < 6; ++i) {
      t.Custom(motionNames[i], [i](ConfigurableJoint& j, const json& v, ReadContext& ctx) {
        return ReadValue(v, j.motions_[i], ctx);
      })
          .Type(ContentTypeOf<ConfigurableJointMotion>::Get())
          .Meaning("whether the body may move (x, y, z) or turn (angular) along that axis: Locked, Limited or Free");
      t.Writes(motionNames[i], [i](const ConfigurableJoint& j, WriteContext& ctx) { return WriteValue(j.motions_[i], ctx); });
    }
    t.Field("linearLimitSpring", &ConfigurableJoint::linearLimitSpring_)
        .Meaning("spring and damper that soften the linear limit; 0 makes it hard");
    t.Field("linearLimit", &ConfigurableJoint::linearLimit_)
        .Unit("m").Meaning("how far a Limited linear motion may go from the anchor");
    t.Field("angularXLimitSpring", &ConfigurableJoint::angularXLimitSpring_)
        .Meaning("spring and damper that soften the x rotation limits; 0 makes them hard");
    t.Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit_)
        .Unit("degrees").Meaning("how far a Limited body may turn one way about the x axis");
    t.Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit_)
        .Unit("degrees").Meaning("how far a Limited body may turn the other way about the x axis");
    t.Field("angularYZLimitSpring", &ConfigurableJoint::angularYZLimitSpring_)
        .Meaning("spring and damper that soften the y and z rotation limits; 0 makes them hard");
    t.Field("angularYLimit", &ConfigurableJoint::angularYLimit_)
        .Unit("degrees").Meaning("how far a Limited body may turn about the y axis, either way");
    t.Field("angularZLimit", &ConfigurableJoint::angularZLimit_)
        .Unit("degrees").Meaning("how far a Limited body may turn about the z axis, either way");
    t.Field("targetRotation", &ConfigurableJoint::targetRotation_)
        .Unit("degrees").Meaning("the rotation the drives turn the body towards, relative to its starting pose");
    t.Field("rotationDriveMode", &ConfigurableJoint::rotationDriveMode_)
        .Meaning("XYAndZ: angularXDrive and angularYZDrive turn the body; Slerp: slerpDrive alone");
    t.Field("angularXDrive", &ConfigurableJoint::angularXDrive_)
        .Meaning("the spring that turns the body about the x axis towards the target (XYAndZ)");
    t.Field("angularYZDrive", &ConfigurableJoint::angularYZDrive_)
        .Meaning("the spring that turns the body about the y and z axes towards the target (XYAndZ)");
    t.Field("slerpDrive", &ConfigurableJoint::slerpDrive_)
        .Meaning("the spring that turns the body towards the target about any axis (Slerp)");
    t.Field("projectionMode", &ConfigurableJoint::projectionMode_)
        .Meaning("PositionAndRotation: a joint pulled too far apart is snapped back within the projection distance and angle");
    t.Field("projectionDistance", &ConfigurableJoint::projectionDistance_)
        .Unit("m").Meaning("how far apart the joint may be pulled before projection snaps it back");
    t.Field("projectionAngle", &ConfigurableJoint::projectionAngle_)
        .Unit("degrees").Meaning("how far the joint may be twisted out before projection snaps it back");
  }

 protected:
  AxisSettings Axis(int index) const override;
  bool projectionEnabled() const override { return projectionMode_ == JointProjectionMode::PositionAndRotation; }
  float projectionAngleDegrees() const override { return projectionAngle_; }
  bool SupportsDrive() const override { return true; }
  bool HasDrive() const override;
  void Drive(const glm::quat& rotation, DriveTerms& terms) const override;

 private:
  void SetMotion(int index, ConfigurableJointMotion motion);

  ConfigurableJointMotion motions_[6] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                         ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                         ConfigurableJointMotion::Free, ConfigurableJointMotion::Free};
  SoftJointLimitSpring linearLimitSpring_;
  SoftJointLimit linearLimit_;
  SoftJointLimitSpring angularXLimitSpring_;
  SoftJointLimit lowAngularXLimit_;
  SoftJointLimit highAngularXLimit_;
  SoftJointLimitSpring angularYZLimitSpring_;
  SoftJointLimit angularYLimit_;
  SoftJointLimit angularZLimit_;
  glm::quat targetRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  RotationDriveMode rotationDriveMode_ = RotationDriveMode::XYAndZ;
  JointDrive angularXDrive_;
  JointDrive angularYZDrive_;
  JointDrive slerpDrive_;
  JointProjectionMode projectionMode_ = JointProjectionMode::None;
  float projectionDistance_ = 0.1f;
  float projectionAngle_ = 180.0f;
};

}  // namespace engine
