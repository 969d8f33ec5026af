#pragma once
// Joints hold the body on their own object to a connected body, or to the world when there is
// none. They sit on an object with a Rigidbody.
//
// The joint frame: x = axis, y = the secondary axis made perpendicular to x, z = x × y, given in
// the local space of the joint's object, placed at the anchor. When the joint connects, the
// connected body gets a frame that coincides with it in world space; that is the joint's zero.
// The joint's rotation is this body's frame as seen from the connected body's frame,
// Q = F_connected⁻¹ · F_body: turning the body by +θ about the axis gives an X angle of +θ. The
// angular limits bound the X, Y and Z angles of Q (Q = Rx · Ry · Rz), and Locked holds an angle at
// zero. A ConfigurableJoint's targetRotation is written the other way round, as the connected
// body's frame seen from this body's, F_body⁻¹ · F_connected: its drives turn the joint until
// Q = targetRotation⁻¹. With the body's object a child of the connected body's object, this makes
// targetRotation = J⁻¹ · T⁻¹ · S · J turn the body to the local rotation T from its local rotation
// S at connection (J: the joint frame).
//
// Connecting happens at the first physics step after the joint is enabled or its connected body,
// anchors or axes change, once both bodies are in the simulation; so bodies made in the same
// template, in any order, are all there. Destroying or disabling the joint frees its bodies at once.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/pose.h"
#include "engine/physics/rigidbody.h"

class btGeneric6DofSpring2Constraint;

namespace engine::physics_detail {
class DriveRows;
struct PrincipalAxes;
}

namespace engine {

class PhysicsWorld;

class Joint : public Component {
 public:
  ~Joint() override;

  // None means the world. A body that was set and is later destroyed leaves the joint holding
  // nothing until another body is set.
  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody* body);
  const glm::vec3& anchor() const { return anchor_; }
  void SetAnchor(const glm::vec3& anchor);
  // In the connected body's local space (world space without one). With
  // autoConfigureConnectedAnchor it is worked out from the anchor when the joint connects.
  const glm::vec3& connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const glm::vec3& anchor);
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool value);
  const glm::vec3& axis() const { return axis_; }
  void SetAxis(const glm::vec3& axis);
  // Whether the two bodies still collide with each other.
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool value);
  // Kept for content made for engines with a joint preprocessing stage; Bullet has none, so it
  // changes nothing.
  bool enablePreprocessing() const { return enablePreprocessing_; }
  void SetEnablePreprocessing(bool value) { enablePreprocessing_ = value; }

  // Whether the joint holds its bodies now.
  bool connected() const { return constraint_ != nullptr; }
  // The joint's rotation Q (see above) as the bodies stand now, and its X, Y, Z angles in
  // degrees; identity and zeros when not connected.
  glm::quat CurrentRotation() const;
  glm::vec3 CurrentAngles() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  using Pose = physics_detail::Pose;
  // One degree of freedom: 0..2 the linear x, y, z axes, 3..5 the angular ones.
  struct AxisSettings {
    ConfigurableJointMotion motion = ConfigurableJointMotion::Locked;
    float low = 0.0f, high = 0.0f;  // radians for angular axes, units for linear ones
    float spring = 0.0f, damper = 0.0f;  // a soft limit when spring > 0
    float bounce = 0.0f;
  };
  virtual AxisSettings Axis(int index) const = 0;
  // A limited range with its soft-limit spring, as the joint types build their axes.
  static AxisSettings LimitedRange(ConfigurableJointMotion motion, float low, float high,
                                   const SoftJointLimitSpring& spring, float bounce) {
    return {motion, low, high, spring.spring, spring.damper, bounce};
  }
  virtual bool projectionEnabled() const { return false; }
  virtual float projectionDistance() const { return 0.1f; }
  virtual float projectionAngleDegrees() const { return 180.0f; }

  // A drive as a spring-damper in the joint frame: the turn still to make (a rotation vector in
  // the joint frame), spring and damper per joint axis, and the torque limits. How the joint
  // applies it: configurable_joint.h.
  struct DriveTerms {
    glm::vec3 error{0.0f};
    glm::vec3 spring{0.0f};
    glm::vec3 damper{0.0f};
    bool slerp = false;       // one limit for the whole torque, else x and yz apart
    float maxTorque = 0.0f;   // slerp
    float maxTwist = 0.0f;    // about x
    float maxSwing = 0.0f;    // in y-z
  };
  virtual bool SupportsDrive() const { return false; }
  virtual bool HasDrive() const { return false; }
  // rotation: F_body⁻¹ · F_connected now, the space of a target rotation.
  virtual void Drive(const glm::quat& /*rotation*/, DriveTerms& /*terms*/) const {}

  const glm::vec3& secondaryAxisValue() const { return secondaryAxis_; }
  void SetSecondaryAxisValue(const glm::vec3& axis);
  // Motions or limits changed: the simulation takes them at once.
  void LimitsChanged();

  template <class Table>
  static void BaseFields(Table& t) {
    t.Field("connectedBody", &Joint::connectedBody_)
        .Meaning("the body the joint holds this one to; none: a fixed point in the world");
    t.Field("anchor", &Joint::anchor_).Unit("m").Meaning("where the joint sits, in this object's own space");
    t.Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor_)
        .Meaning("true: the connected anchor is worked out so the bodies stay where they start");
    t.Field("connectedAnchor", &Joint::connectedAnchor_)
        .Unit("m").Meaning("where the joint sits in the connected body's space (when not worked out)");
    t.Field("enableCollision", &Joint::enableCollision_)
        .Meaning("true: the two joined bodies still collide with each other");
    t.Field("enablePreprocessing", &Joint::enablePreprocessing_)
        .Meaning("true: the solver steadies a joint it cannot satisfy; false can help stiff chains");
  }
  template <class Table>
  static void AxisFields(Table& t, const char* secondaryName, const char* secondaryMeaning) {
    t.Field("axis", &Joint::axis_)
        .Meaning("the joint's main axis in this object's own space (a character joint twists about it)");
    t.Field(secondaryName, &Joint::secondaryAxis_).Meaning(secondaryMeaning);
  }

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  // Tries to connect; false while a body is missing.
  bool Connect();
  void Disconnect();
  void ApplyLimits();
  void UpdateBulletFrames();
  // Drives and soft limits of every connected joint, in their order, for a substep of length h.
  static void ApplyTorques(const std::vector<Joint*>& joints, float h);
  // The steps of ApplyTorques, over the two bodies as this step sees them: BeginTorques only
  // reads the bodies, so several joints can begin before they finish in order; the principal
  // axes of their drives are found in between, four at a time.
  struct StepPair;
  struct TorqueStep;
  bool BeginTorques(TorqueStep& step);
  void FinishTorques(const TorqueStep& step, const physics_detail::PrincipalAxes* axes, float h);
  bool MeasurePair(StepPair& pair) const;
  bool WakeForNewTarget(const StepPair& pair, bool drive, const DriveTerms& terms);
  void AddDriveTorque(const StepPair& pair, const DriveTerms& terms, const physics_detail::PrincipalAxes& axes,
                      float h, glm::vec3& torque);
  void AddAngularLimitTorque(const StepPair& pair, float h, glm::vec3& torque) const;
  void ApplyLinearLimitForces(const StepPair& pair, float h) const;
  void Project();
  void FrameChanged();

  Ref<Rigidbody> connectedBody_;
  glm::vec3 anchor_{0.0f};
  glm::vec3 connectedAnchor_{0.0f};
  glm::vec3 axis_{1.0f, 0.0f, 0.0f};
  glm::vec3 secondaryAxis_{0.0f, 1.0f, 0.0f};
  bool autoConfigureConnectedAnchor_ = true;
  bool enableCollision_ = false;
  bool enablePreprocessing_ = true;

  PhysicsWorld* world_ = nullptr;
  btGeneric6DofSpring2Constraint* constraint_ = nullptr;
  physics_detail::DriveRows* driveRows_ = nullptr;  // the stiff part of the drive, for the solver
  Rigidbody* body_ = nullptr;
  Rigidbody* other_ = nullptr;  // null: the world
  Pose frameA_;                 // joint frame in this body's object space
  Pose frameB_;                 // joint frame in the connected body's object space (or world)
  bool pending_ = false;
  bool hasSoftLimits_ = false;
  // The drive's error at the last step the bodies were awake: asleep, they wake only when the
  // error moves away from it (a new target), not because their resting pose misses the target.
  glm::vec3 awakeError_{0.0f};
  bool warnedNoBody_ = false;
  bool warnedSelf_ = false;
  int depth_ = 0;
};

// Holds two bodies together as they stood when it connected.
class FixedJoint : public Joint {
 public:
  template <class Table>
  static void Fields(Table& t) {
    BaseFields(t);
  }

 protected:
  AxisSettings Axis(int) const override { return {}; }
};

// Destroys a joint so that its bodies are free from the very next physics step: it is switched off
// at once, as a plain Destroy takes effect only at the end of the current step.
void DestroyJoint(Joint& joint);

}  // namespace engine
