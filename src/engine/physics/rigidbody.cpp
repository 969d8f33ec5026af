/*
 * Keeps a game object's rigid body and its Bullet counterpart in step. Settings live in fields
 * that work without a Bullet body; once the world has supplied one, setters also push changes into
 * it. Bullet's frame sits at the centre of mass along the principal axes, so poses are converted
 * with com_ on the way in and out. Forces and move requests are only stored when called. A step
 * takes them up through BeginStep, then BeforeSubstep and AfterSubstep around each substep, and
 * ClearForces drops the forces at the end.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>
#include <string>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"

namespace engine {
using namespace physics_detail;

namespace {
// Inertia per unit of mass of a body without solid colliders: a ball of radius 0.5.
constexpr float kDefaultUnitInertia = 0.1f;

// One NaN or infinite component would stay in the summed forces or in Bullet's state and spread
// from there, so callers drop the whole vector.
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Rigidbody::Rigidbody() = default;

// Covers a body destroyed while still registered; the world must not keep a pointer to it.
Rigidbody::~Rigidbody() {
  if (world_) world_->RemoveBody(*this);
}

// A non-null world_ means already registered, so a repeated call adds nothing. Without a current
// world the body stays unsimulated, and its setters change fields and pending velocities.
void Rigidbody::OnEnable() {
  if (world_) return;
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

// ---------------------------------------------------------------------------------------------
// Settings

void Rigidbody::SetMass(float mass) {
  // Written as !(mass > 0) so that NaN is refused too. Zero must not get through, because Bullet
  // takes a mass of 0 to mean an immovable body and BeforeSubstep divides by the mass.
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    Log::Warning("Rigidbody on \"" + gameObject().name() + "\": a mass must be above 0; keeping " +
                 std::to_string(mass_));
    return;
  }
  mass_ = mass;
  // Inertia scales with mass, so a new mass needs the inertia worked out again, not just the mass
  // replaced.
  if (body_) RebuildShape();
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  if (body_) UpdateBulletFlags();
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  if (!body_) {
    isKinematic_ = kinematic;
    return;
  }
  // A move of the transform not yet taken over must not be lost by the switch.
  if (transform().changeCount() != syncedChange_) {
    // The pose is taken over while the body is still of the old kind, so a kinematic body also has
    // its velocities cleared here.
    Teleport(ObjectPose());
    syncedChange_ = transform().changeCount();
  }
  // Bullet sorts bodies into moving and non-moving when they are added, so the flags are changed
  // while the body is out of its world.
  world_->RemoveFromBullet(*this);
  isKinematic_ = kinematic;
  // A move requested under the old kind is dropped: travelling there and being put there are
  // different things.
  hasMovePosition_ = hasMoveRotation_ = false;
  UpdateBulletFlags();
  world_->AddToBullet(*this);
  for (Joint* j : joints_) j->ApplyLimits();
}

void Rigidbody::SetSolverIterations(int iterations) {
  solverIterations_ = iterations < 1 ? 1 : iterations;
  for (Joint* j : joints_) j->ApplyLimits();
}

void Rigidbody::SetSolverVelocityIterations(int iterations) {
  solverVelocityIterations_ = iterations < 0 ? 0 : iterations;
  for (Joint* j : joints_) j->ApplyLimits();
}

// Bullet has one iteration count where the settings have two, so they are summed: the defaults 6
// and 1 give 7.
int Rigidbody::JointIterations() const { return solverIterations_ + solverVelocityIterations_; }

void Rigidbody::UpdateBulletFlags() {
  int flags = body_->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (isKinematic_) {
    body_->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Mass 0 gives an inverse mass of 0, so forces and contacts cannot change the velocity.
    body_->setMassProps(0.0f, btVector3(0, 0, 0));
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body_->setCollisionFlags(flags);
    body_->setMassProps(mass_, ToBt(inertia_));
    // Forced, because the plain setter refuses to leave DISABLE_DEACTIVATION, and a body that was
    // kinematic would then never sleep.
    body_->forceActivationState(ACTIVE_TAG);
    body_->activate(true);
  }
  if (useGravity_ && !isKinematic_) {
    // Without the disable flag Bullet gives a body the world's gravity when it is added.
    // setGravity must follow setMassProps, since Bullet stores gravity as a force computed from
    // the mass.
    body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(ToBt(world_->gravity()));
  } else {
    body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(btVector3(0, 0, 0));
  }
  body_->updateInertiaTensor();
}

// ---------------------------------------------------------------------------------------------
// Shape and mass

void Rigidbody::RebuildShape() {
  // Child shapes, body frame and mass all change below, so the body is out of Bullet's world until
  // they agree again. The old frame and velocities are read first, because UpdateBulletFlags can
  // clear the velocities.
  world_->RemoveFromBullet(*this);
  const Pose object = ObjectPose();
  const Pose oldBody = ToPose(body_->getWorldTransform());
  const glm::vec3 v = ToGlm(body_->getLinearVelocity());
  const glm::vec3 w = ToGlm(body_->getAngularVelocity());

  while (compound_->getNumChildShapes() > 0) compound_->removeChildShapeByIndex(compound_->getNumChildShapes() - 1);
  btCollisionShape* shape = compound_;
  const std::size_t n = colliders_.size();
  if (n == 0) {
    com_ = Pose{};
    inertia_ = glm::vec3(kDefaultUnitInertia * mass_);
  } else if (n == 1) {
    // One collider: its own frame is the body's frame, no compound needed.
    const Collider& c = *colliders_[0];
    com_ = c.local_;
    inertia_ = c.unitInertia_ * mass_;
    shape = c.shape_;
  } else {
    // Mass is shared out by volume, or equally when the total volume is 0. Volumes 1 and 3 at x =
    // 0 and x = 4 get weights 0.25 and 0.75, which puts the centre at x = 3.
    float volume = 0.0f;
    for (const Collider* c : colliders_) volume += c->volume_;
    glm::vec3 centre(0.0f);
    for (const Collider* c : colliders_) {
      const float weight = volume > 0.0f ? c->volume_ / volume : 1.0f / float(n);
      centre += weight * c->local_.position;
    }
    glm::mat3 tensor(0.0f);
    for (const Collider* c : colliders_) {
      const float m = mass_ * (volume > 0.0f ? c->volume_ / volume : 1.0f / float(n));
      const glm::mat3 r = glm::mat3_cast(c->local_.rotation);
      const glm::mat3 own = r * glm::mat3(glm::vec3(c->unitInertia_.x * m, 0, 0), glm::vec3(0, c->unitInertia_.y * m, 0),
                                          glm::vec3(0, 0, c->unitInertia_.z * m)) *
                            glm::transpose(r);
      const glm::vec3 d = c->local_.position - centre;
      // Parallel axis theorem: a part's own inertia, turned into the object's axes, plus its mass
      // times its squared distance from each axis. For m = 2 and d = (3, 0, 0) the second term
      // adds 0 about x and 18 about y and z.
      tensor += own + m * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
    }
    // glm indexes column first and this constructor takes rows, hence the swapped indices.
    btMatrix3x3 bt(tensor[0][0], tensor[1][0], tensor[2][0], tensor[0][1], tensor[1][1], tensor[2][1], tensor[0][2],
                   tensor[1][2], tensor[2][2]);
    btMatrix3x3 axes;
    bt.diagonalize(axes, btScalar(1e-6), 32);
    // A negative determinant means a mirrored set of axes, which no quaternion can express.
    // Flipping one axis makes it a rotation, and the moment about that axis stays the same.
    if (axes.determinant() < 0) {
      for (int row = 0; row < 3; ++row) axes[row][2] = -axes[row][2];
    }
    btQuaternion q;
    axes.getRotation(q);
    com_ = Pose{centre, glm::normalize(ToGlm(q))};
    inertia_ = glm::vec3(bt[0][0], bt[1][1], bt[2][2]);
    // Children are stored relative to the new body frame, so each collider stays where it was on
    // the object.
    const Pose toBody = com_.Inverse();
    for (Collider* c : colliders_)
      compound_->addChildShape(ToBt(toBody * c->local_), c->shape_);
  }
  body_->setCollisionShape(shape);
  // A Bullet body has a single friction and restitution, so with several colliders the first one's
  // values stand for all.
  body_->setFriction(n > 0 ? colliders_[0]->friction_ : 0.6f);
  body_->setRestitution(n > 0 ? colliders_[0]->bounciness_ : 0.0f);
  // Comes after inertia_ is set, which it hands to Bullet, and before the velocities are restored.
  UpdateBulletFlags();

  const Pose newBody = BodyPose(object);
  body_->setWorldTransform(ToBt(newBody));
  body_->setInterpolationWorldTransform(ToBt(newBody));
  if (!isKinematic_) {
    // The object keeps moving as it did; only the point we track moved.
    body_->setLinearVelocity(ToBt(v + glm::cross(w, newBody.position - oldBody.position)));
    body_->setAngularVelocity(ToBt(w));
  }
  world_->AddToBullet(*this);
  // com_ may have changed, and with it the frame the joints are attached to.
  for (Joint* j : joints_) j->UpdateBulletFrames();
}

// ---------------------------------------------------------------------------------------------
// Pose

Rigidbody::Pose Rigidbody::ObjectPose() const { return {transform().position(), transform().rotation()}; }

// Puts the body at an object pose at once. A simulated body keeps its velocity, a kinematic one is
// stopped. Needs body_.
void Rigidbody::Teleport(const Pose& object) {
  const btTransform t = ToBt(BodyPose(object));
  body_->setWorldTransform(t);
  // Bullet derives a kinematic body's velocity from the difference between these two transforms,
  // so setting both keeps the jump from counting as motion.
  body_->setInterpolationWorldTransform(t);
  if (isKinematic_) {
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
  }
  body_->activate(true);
  if (inBullet_) world_->bullet_->world.updateSingleAabb(body_);
  // Triggers are separate Bullet objects placed from the object's pose, not from the centre of
  // mass frame.
  for (Collider* trigger : triggers_) {
    const btTransform pose = ToBt(object * trigger->local_);
    trigger->object_->setWorldTransform(pose);
    trigger->object_->setInterpolationWorldTransform(pose);
    world_->bullet_->world.updateSingleAabb(trigger->object_);
  }
}

glm::vec3 Rigidbody::position() const {
  if (!body_) return transform().position();
  // Undoes BodyPose: with the centre of mass 1 above the object's origin and an unrotated body
  // frame at height 5, the object is at height 4.
  return (ToPose(body_->getWorldTransform()) * com_.Inverse()).position;
}

glm::quat Rigidbody::rotation() const {
  if (!body_) return transform().rotation();
  return (ToPose(body_->getWorldTransform()) * com_.Inverse()).rotation;
}

void Rigidbody::MovePosition(const glm::vec3& position) {
  if (!Finite(position)) return;
  movePosition_ = position;
  hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
  moveRotation_ = glm::normalize(rotation);
  hasMoveRotation_ = true;
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  if (!body_) return ObjectPose().Apply(com_.position);
  return ToGlm(body_->getWorldTransform().getOrigin());
}

// ---------------------------------------------------------------------------------------------
// Velocities and forces

glm::vec3 Rigidbody::velocity() const { return body_ ? ToGlm(body_->getLinearVelocity()) : pendingVelocity_; }

// Before simulation the value waits in pendingVelocity_; on a simulated kinematic body the call
// has no effect.
void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (!Finite(v)) return;
  if (!body_) {
    pendingVelocity_ = v;
  } else if (!isKinematic_) {
    body_->setLinearVelocity(ToBt(v));
    body_->activate(true);
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  return body_ ? ToGlm(body_->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (!Finite(w)) return;
  if (!body_) {
    pendingAngularVelocity_ = w;
  } else if (!isKinematic_) {
    body_->setAngularVelocity(ToBt(w));
    body_->activate(true);
  }
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
  // Spin adds w × r: a spin of 2 about z at an offset of 1 along x adds 2 along y.
  return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
  if (!Finite(f)) return;
  switch (mode) {
    case ForceMode::Force: force_ += f; break;
    case ForceMode::Acceleration: acceleration_ += f; break;
    case ForceMode::Impulse: impulse_ += f; break;
    case ForceMode::VelocityChange: velocityChange_ += f; break;
  }
  hasForces_ = true;
}

void Rigidbody::AddRelativeForce(const glm::vec3& localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void Rigidbody::AddTorque(const glm::vec3& t, ForceMode mode) {
  if (!Finite(t)) return;
  switch (mode) {
    case ForceMode::Force: torque_ += t; break;
    case ForceMode::Acceleration: angularAcceleration_ += t; break;
    case ForceMode::Impulse: angularImpulse_ += t; break;
    case ForceMode::VelocityChange: angularVelocityChange_ += t; break;
  }
  hasForces_ = true;
}

void Rigidbody::AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode) {
  AddTorque(rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& f, const glm::vec3& worldPosition, ForceMode mode) {
  if (!Finite(f) || !Finite(worldPosition)) return;
  // A push at a point is a push at the centre of mass plus a turn about it.
  const bool continuous = mode == ForceMode::Force || mode == ForceMode::Acceleration;
  // The modes that ignore mass are scaled to real forces first, so that force and turn share
  // units: an acceleration of 3 on a mass of 2 becomes a force of 6.
  const glm::vec3 force = (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? f * mass_ : f;
  const glm::vec3 turn = glm::cross(worldPosition - worldCenterOfMass(), force);
  AddForce(force, continuous ? ForceMode::Force : ForceMode::Impulse);
  AddTorque(turn, continuous ? ForceMode::Force : ForceMode::Impulse);
}

bool Rigidbody::IsSleeping() const { return body_ && !isKinematic_ && !body_->isActive(); }

void Rigidbody::WakeUp() {
  if (body_) body_->activate(true);
}

void Rigidbody::Sleep() {
  if (body_ && !isKinematic_) {
    // Cleared first, so that the body does not carry on at its old speed when woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
  }
}

// ---------------------------------------------------------------------------------------------
// The step

void Rigidbody::BeginStep() {
  movingKinematic_ = false;
  if (!hasMovePosition_ && !hasMoveRotation_) return;
  const Pose current = ToPose(body_->getWorldTransform()) * com_.Inverse();
  // A part that was not requested keeps its present value, so MovePosition alone leaves the
  // rotation as it is.
  const Pose target{hasMovePosition_ ? movePosition_ : current.position,
                    hasMoveRotation_ ? moveRotation_ : current.rotation};
  hasMovePosition_ = hasMoveRotation_ = false;
  movedThisStep_ = true;
  if (isKinematic_) {
    moveStart_ = current;
    moveTarget_ = target;
    movingKinematic_ = true;
  } else {
    Teleport(target);
  }
}

void Rigidbody::BeforeSubstep(int substep, int substeps, float h) {
  if (isKinematic_) {
    if (movingKinematic_) {
      // Bullet works out the kinematic velocity from each substep's move, so it pushes smoothly.
      const float t = float(substep + 1) / float(substeps);
      const Pose p{glm::mix(moveStart_.position, moveTarget_.position, t),
                   glm::slerp(moveStart_.rotation, moveTarget_.rotation, t)};
      body_->setWorldTransform(ToBt(BodyPose(p)));
    }
    return;
  }
  // A sleeping body is left alone unless forces are waiting, which wake it below.
  if (!hasForces_ && !body_->isActive()) return;
  btVector3 v = body_->getLinearVelocity();
  btVector3 w = body_->getAngularVelocity();
  if (hasForces_) {
    // Impulses act once a step; added in each substep they would grow with the substep count.
    if (substep == 0) {
      v += ToBt(impulse_ / mass_ + velocityChange_);
      w += body_->getInvInertiaTensorWorld() * ToBt(angularImpulse_) + ToBt(angularVelocityChange_);
    }
    // Accelerations add up over the substeps: 10 over four substeps of 0.005 s gives 0.2.
    v += ToBt(acceleration_ * h);
    w += ToBt(angularAcceleration_ * h);
    body_->applyCentralForce(ToBt(force_));
    body_->applyTorque(ToBt(torque_));
    body_->activate(true);
  }
  // Dividing cannot reverse the motion however large the drag: 20 with h = 0.005 divides by 1.1.
  v /= btScalar(1.0f + drag_ * h);
  w /= btScalar(1.0f + angularDrag_ * h);
  body_->setLinearVelocity(v);
  body_->setAngularVelocity(w);
}

void Rigidbody::AfterSubstep() {
  if (isKinematic_ || !body_->isActive()) return;
  const btVector3 w = body_->getAngularVelocity();
  const btScalar speed = w.length();
  // Scales the length and keeps the axis. A speed of 0 never passes the test, so there is no
  // division by zero even with a limit of 0.
  if (speed > maxAngularVelocity_) body_->setAngularVelocity(w * (maxAngularVelocity_ / speed));
}

void Rigidbody::ClearForces() {
  if (!hasForces_) return;
  force_ = acceleration_ = impulse_ = velocityChange_ = glm::vec3(0.0f);
  torque_ = angularAcceleration_ = angularImpulse_ = angularVelocityChange_ = glm::vec3(0.0f);
  hasForces_ = false;
}

}  // namespace engine

using engine::Rigidbody;
BEDLAM_REGISTER_COMPONENT(Rigidbody);
