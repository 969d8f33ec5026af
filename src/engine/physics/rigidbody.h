#pragma once
// A simulated body. Its colliders are the enabled colliders on its object and on objects below
// it that have no body of their own; its centre of mass and inertia follow from their shapes.
//
// Drag is a per-second rate applied once per physics substep of length h, just before Bullet
// integrates: v <- v / (1 + drag * h) (and the same for the angular velocity with angularDrag).
// So a drag of 20 brings a sliding body to rest in a fraction of a second, and 0 leaves it alone.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/pose.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class PhysicsWorld;
class Joint;
namespace physics_detail {
struct PhysicsObject;
}

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);
  float drag() const { return drag_; }
  void SetDrag(float drag) { drag_ = drag < 0.0f ? 0.0f : drag; }
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag) { angularDrag_ = drag < 0.0f ? 0.0f : drag; }
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // A kinematic body is moved by its transform (or MovePosition) and pushes others; forces,
  // gravity and contacts do not move it. Switchable at any time.
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  // Radians per second; the body's spin is clamped to it after every substep.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float value) { maxAngularVelocity_ = value < 0.0f ? 0.0f : value; }
  // Iterations of the joints on this body: position plus velocity iterations, never fewer than
  // the world's own solver iterations (which contacts use).
  int solverIterations() const { return solverIterations_; }
  void SetSolverIterations(int iterations);
  int solverVelocityIterations() const { return solverVelocityIterations_; }
  void SetSolverVelocityIterations(int iterations);

  // Velocity of the centre of mass, and spin, in world space.
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& w);
  glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

  // Forces are applied during the next physics step; Force and Acceleration act over the whole
  // fixed step, Impulse and VelocityChange at its start.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPosition, ForceMode mode = ForceMode::Force);

  // The pose the simulation has for the body's object.
  glm::vec3 position() const;
  glm::quat rotation() const;
  // Moves the body during the next step: a kinematic body travels there (pushing what is in the
  // way), a simulated one is put there, keeping its velocity.
  void MovePosition(const glm::vec3& position);
  void MoveRotation(const glm::quat& rotation);

  // Centre of mass relative to the object (in its rotated frame) and in world space.
  glm::vec3 centerOfMass() const { return com_.position; }
  glm::vec3 worldCenterOfMass() const;
  // Principal moments of inertia and the rotation of their axes relative to the object.
  glm::vec3 inertiaTensor() const { return inertia_; }
  glm::quat inertiaTensorRotation() const { return com_.rotation; }

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  // Whether the body is in the simulation now (enabled on an active object, with a physics world).
  bool simulated() const { return body_ != nullptr; }

  template <class Table>
  static void Fields(Table& t) {
    t.Field("mass", &Rigidbody::mass_).Above(0).AtMost(kMaxMass).Unit("kg")
        .Unit("kg").Meaning("how heavy the body is");
    t.Field("drag", &Rigidbody::drag_).Range(0, kMaxDrag).Unit("1/s")
        .Unit("1/s").Meaning("how fast the body loses speed on its own, as in air");
    t.Field("angularDrag", &Rigidbody::angularDrag_).Range(0, kMaxDrag).Unit("1/s")
        .Unit("1/s").Meaning("how fast the body loses spin on its own");
    t.Field("useGravity", &Rigidbody::useGravity_).Meaning("true: gravity pulls the body");
    t.Field("isKinematic", &Rigidbody::isKinematic_)
        .Meaning("true: the body is moved by code and animation only, never pushed by physics");
    t.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_).Range(0, kMaxAngularSpeed).Unit("radians/s")
        .Unit("radians/s").Meaning("the fastest the body may spin");
    t.Field("solverIterations", &Rigidbody::solverIterations_).AtLeast(1)
        .Meaning("the solver passes of this body's contacts and joints a step; more is stiffer");
    t.Field("solverVelocityIterations", &Rigidbody::solverVelocityIterations_).AtLeast(0)
        .Meaning("the velocity solver passes of this body a step");
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  friend class Joint;
  using Pose = physics_detail::Pose;

  // The object's pose (position and rotation) as the transform has it.
  Pose ObjectPose() const;
  // Bullet's body frame (centre of mass, principal axes) for an object pose.
  Pose BodyPose(const Pose& object) const { return object * com_; }
  void Teleport(const Pose& object);
  // Shape, centre of mass and inertia from the colliders, keeping the object where it is.
  void RebuildShape();
  // Mass, kinematic and gravity flags as the fields say.
  void UpdateBulletFlags();
  int JointIterations() const;
  // The physics step's parts for this body.
  void BeginStep();
  void BeforeSubstep(int substep, int substeps, float h);
  void AfterSubstep();
  void ClearForces();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  float maxAngularVelocity_ = 7.0f;
  int solverIterations_ = 6;
  int solverVelocityIterations_ = 1;

  // Simulation state (valid while registered with a world).
  PhysicsWorld* world_ = nullptr;
  btRigidBody* body_ = nullptr;
  btCompoundShape* compound_ = nullptr;  // used with none or several colliders
  physics_detail::PhysicsObject* object_ = nullptr;
  std::vector<Collider*> colliders_;  // solid colliders, in the order of the shape's children
  std::vector<Collider*> triggers_;   // trigger colliders that move with the body
  std::vector<Joint*> joints_;        // joints holding this body, on either side
  Pose com_;                          // body frame relative to the object's pose
  glm::vec3 inertia_{0.1f};
  std::uint64_t syncedChange_ = 0;    // the transform's change count when we last agreed with it
  glm::vec3 syncedScale_{1.0f};
  int depth_ = 0;                     // number of ancestors: parents write their pose first
  int chainNode_ = -1;                // its transform's node in the world's chains
  int layer_ = 0;
  bool inBullet_ = false;
  bool removing_ = false;
  bool movedThisStep_ = false;
  // Bullet's pose of the body after the last step that left it finite (its matrix as Bullet keeps
  // it, copied without a conversion each substep), and whether one was had and a non-finite state
  // was reported (once a body, so a recurring fault does not flood the log).
  float lastFinite_[16] = {};
  bool hasLastFinite_ = false;
  bool reportedNonFinite_ = false;

  // Velocities while not simulated, handed over when the body enters the world.
  glm::vec3 pendingVelocity_{0.0f};
  glm::vec3 pendingAngularVelocity_{0.0f};
  // Forces gathered for the next step.
  glm::vec3 force_{0.0f}, acceleration_{0.0f}, impulse_{0.0f}, velocityChange_{0.0f};
  glm::vec3 torque_{0.0f}, angularAcceleration_{0.0f}, angularImpulse_{0.0f}, angularVelocityChange_{0.0f};
  bool hasForces_ = false;
  bool hasMovePosition_ = false, hasMoveRotation_ = false;
  glm::vec3 movePosition_{0.0f};
  glm::quat moveRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool movingKinematic_ = false;
  Pose moveStart_, moveTarget_;
  bool massWarned_ = false;
};

}  // namespace engine
