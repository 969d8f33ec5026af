#include "engine/physics/joint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/drive_rows.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/principal_axes.h"
#include "engine/physics/rigidbody.h"

namespace engine {
using namespace physics_detail;

namespace {
constexpr float kInfinite = std::numeric_limits<float>::infinity();
// The Y angle of Bullet's x-y-z angle decomposition cannot pass ±90°.
constexpr float kMaxYAngle = glm::half_pi<float>() - 0.01f;
// A drive further than this from its target (radians) wakes sleeping bodies.
constexpr float kWakeAngle = 0.003f;

// The stiffest spring a substep of length h keeps stable on a body of this inertia when the spring
// acts explicitly (semi-implicit Euler is stable below 2 inertia / h²), with room for inertia
// estimates somewhat too high.
float StableSpring(float inertia, float h) { return 0.8f * inertia / (h * h); }

glm::mat3 ToGlm(const btMatrix3x3& m) {
  glm::mat3 out;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) out[col][row] = m[row][col];
  return out;
}

// Inverse inertia of a body about its centre of mass, world space; zero for bodies that do not
// move.
glm::mat3 InverseInertia(const btRigidBody& body, bool moves) {
  if (!moves || body.getInvMass() == 0.0f) return glm::mat3(0.0f);
  return ToGlm(body.getInvInertiaTensorWorld());
}

// A spring-damper on one degree of freedom with inertia `inertia`, as this step applies it: the
// spring explicitly (so a steady load bends it exactly as far as its stiffness says) and no
// stiffer than the step keeps stable, the damper implicitly (so no damper is too strong).
// offset: how far the spring is stretched towards positive.
float SpringDamperForce(float inertia, float spring, float damper, float offset, float rate, float h) {
  if (!std::isfinite(inertia) || inertia <= 0.0f) return spring * offset - damper * rate;
  spring = std::min(spring, StableSpring(inertia, h));
  return spring * offset - damper * rate / (1.0f + h * damper / inertia);
}
}  // namespace

Joint::~Joint() {
  if (world_) world_->RemoveJoint(*this);
}

void Joint::OnEnable() {
  if (world_) return;
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddJoint(*this);
}

void Joint::OnDisable() {
  if (world_) world_->RemoveJoint(*this);
}

// ---------------------------------------------------------------------------------------------
// Settings

void Joint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  FrameChanged();
}

void Joint::SetAnchor(const glm::vec3& anchor) {
  anchor_ = anchor;
  FrameChanged();
}

void Joint::SetConnectedAnchor(const glm::vec3& anchor) {
  connectedAnchor_ = anchor;
  FrameChanged();
}

void Joint::SetAutoConfigureConnectedAnchor(bool value) {
  autoConfigureConnectedAnchor_ = value;
  FrameChanged();
}

void Joint::SetAxis(const glm::vec3& axis) {
  axis_ = axis;
  FrameChanged();
}

void Joint::SetSecondaryAxisValue(const glm::vec3& axis) {
  secondaryAxis_ = axis;
  FrameChanged();
}

void Joint::SetEnableCollision(bool value) {
  if (value == enableCollision_) return;
  enableCollision_ = value;
  if (constraint_) {
    btDiscreteDynamicsWorld& w = world_->bullet_->world;
    w.removeConstraint(constraint_);
    w.addConstraint(constraint_, !enableCollision_);
  }
}

void Joint::FrameChanged() {
  if (!world_) return;
  Disconnect();
  pending_ = true;
  world_->JointsNeedConnecting();
}

void Joint::LimitsChanged() {
  if (constraint_) ApplyLimits();
}

// ---------------------------------------------------------------------------------------------
// Connecting

bool Joint::Connect() {
  Rigidbody* a = nullptr;
  for (const auto& c : gameObject().components())
    if ((a = dynamic_cast<Rigidbody*>(c.get()))) break;
  if (!a || !a->body_) {
    if (!a && !warnedNoBody_) {
      Log::Warning("joint on \"" + gameObject().name() + "\" needs a Rigidbody on its object; it holds nothing");
      warnedNoBody_ = true;
    }
    return false;
  }
  Rigidbody* b = connectedBody_.get();
  if (connectedBody_.WasSet() && !b) {
    // The connected body is gone: the joint holds nothing until it gets a new one.
    pending_ = false;
    return false;
  }
  if (b == a) {
    if (!warnedSelf_) {
      Log::Warning("joint on \"" + gameObject().name() + "\" is connected to its own body; it holds nothing");
      warnedSelf_ = true;
    }
    return false;
  }
  if (b && !b->body_) return false;  // waits until the connected body is simulated

  // Both frames from the transforms as they stand: they coincide now.
  const Pose objectA = a->ObjectPose();
  const glm::vec3 worldAnchor = transform().TransformPoint(anchor_);
  const glm::quat frame = JointFrameRotation(axis_, secondaryAxis_);
  frameA_ = {glm::inverse(objectA.rotation) * (worldAnchor - objectA.position), frame};
  const glm::quat worldFrame = objectA.rotation * frame;
  if (autoConfigureConnectedAnchor_)
    connectedAnchor_ = b ? b->transform().InverseTransformPoint(worldAnchor) : worldAnchor;
  const glm::vec3 worldConnected = b ? b->transform().TransformPoint(connectedAnchor_) : connectedAnchor_;
  if (b) {
    const Pose objectB = b->ObjectPose();
    const glm::quat inv = glm::inverse(objectB.rotation);
    frameB_ = {inv * (worldConnected - objectB.position), glm::normalize(inv * worldFrame)};
  } else {
    frameB_ = {worldConnected, worldFrame};
  }

  body_ = a;
  other_ = b;
  btRigidBody& rbB = b ? *b->body_ : btTypedConstraint::getFixedBody();
  constraint_ = new btGeneric6DofSpring2Constraint(*a->body_, rbB, btTransform::getIdentity(), btTransform::getIdentity(),
                                                    RO_XYZ);
  if (SupportsDrive()) driveRows_ = new DriveRows(*a->body_, rbB);
  UpdateBulletFrames();
  ApplyLimits();
  world_->bullet_->world.addConstraint(constraint_, !enableCollision_);
  if (driveRows_) world_->bullet_->world.addConstraint(driveRows_, false);
  a->joints_.push_back(this);
  if (b) b->joints_.push_back(this);
  pending_ = false;
  a->body_->activate(true);
  if (b) b->body_->activate(true);
  return true;
}

void Joint::Disconnect() {
  if (!constraint_) return;
  world_->bullet_->world.removeConstraint(constraint_);
  delete constraint_;
  constraint_ = nullptr;
  if (driveRows_) {
    world_->bullet_->world.removeConstraint(driveRows_);
    delete driveRows_;
    driveRows_ = nullptr;
  }
  for (Rigidbody* r : {body_, other_}) {
    if (!r) continue;
    auto it = std::find(r->joints_.begin(), r->joints_.end(), this);
    if (it != r->joints_.end()) r->joints_.erase(it);
    if (r->body_) r->body_->activate(true);
  }
  body_ = other_ = nullptr;
}

void Joint::UpdateBulletFrames() {
  if (!constraint_) return;
  const Pose a = body_->com_.Inverse() * frameA_;
  const Pose b = other_ ? other_->com_.Inverse() * frameB_ : frameB_;
  constraint_->setFrames(ToBt(a), ToBt(b));
}

void Joint::ApplyLimits() {
  if (!constraint_) return;
  hasSoftLimits_ = false;
  for (int i = 0; i < 6; ++i) {
    const AxisSettings s = Axis(i);
    float lo = 1.0f, hi = -1.0f;  // free
    if (s.motion == ConfigurableJointMotion::Locked) {
      lo = hi = 0.0f;
    } else if (s.motion == ConfigurableJointMotion::Limited) {
      if (s.spring > 0.0f) {
        hasSoftLimits_ = true;  // our own spring holds it; Bullet leaves the axis free
      } else {
        lo = std::min(s.low, s.high);
        hi = std::max(s.low, s.high);
        if (i == 4) {
          lo = std::max(lo, -kMaxYAngle);
          hi = std::min(hi, kMaxYAngle);
        }
      }
    }
    constraint_->setLimit(i, lo, hi);
    constraint_->setBounce(i, std::clamp(s.bounce, 0.0f, 1.0f));
    // Hold locked and limited axes firmly.
    constraint_->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, i);
  }
  int iterations = std::max(world_->solverIterations(), body_->JointIterations());
  if (other_) iterations = std::max(iterations, other_->JointIterations());
  constraint_->setOverrideNumSolverIterations(iterations);
  if (driveRows_) driveRows_->setOverrideNumSolverIterations(iterations);
}

// ---------------------------------------------------------------------------------------------
// Drives and soft limits, every substep

glm::quat Joint::CurrentRotation() const {
  if (!constraint_) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const btRigidBody& a = *body_->body_;
  const glm::quat frameA = ToGlm(a.getWorldTransform().getRotation() * constraint_->getFrameOffsetA().getRotation());
  const btQuaternion qb = other_ ? other_->body_->getWorldTransform().getRotation() : btQuaternion::getIdentity();
  const glm::quat frameB = ToGlm(qb * constraint_->getFrameOffsetB().getRotation());
  return glm::normalize(glm::inverse(frameB) * frameA);
}

glm::vec3 Joint::CurrentAngles() const {
  if (!constraint_) return glm::vec3(0.0f);
  constraint_->calculateTransforms();
  return glm::degrees(glm::vec3(constraint_->getAngle(0), constraint_->getAngle(1), constraint_->getAngle(2)));
}

// Both bodies, their joint frames, relative spin and lever arms at the pivot, at this step.
struct Joint::StepPair {
  btRigidBody* a = nullptr;
  btRigidBody* b = nullptr;  // null: the world
  bool aMoves = false, bMoves = false;
  glm::quat frameA{1.0f, 0.0f, 0.0f, 0.0f}, frameB{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 spin{0.0f};  // this body's spin less the connected one's
  glm::vec3 armA{0.0f}, armB{0.0f};
  // How the relative spin answers a pair of opposite torques: the bodies' inverse inertias about
  // their centres add up (the least inertia the pair can show, whatever else holds them).
  glm::mat3 mobility{0.0f};
  // Bodies held by several joints answer to all of them at once; the explicit part counts on its
  // share only.
  float shares = 1.0f;
};

// False when neither body moves.
bool Joint::MeasurePair(StepPair& p) const {
  btRigidBody& a = *body_->body_;
  btRigidBody* b = other_ ? other_->body_ : nullptr;
  p.a = &a;
  p.b = b;
  p.aMoves = !body_->isKinematic_;
  p.bMoves = b && !other_->isKinematic_;
  if (!p.aMoves && !p.bMoves) return false;
  const btTransform anchorA = a.getWorldTransform() * constraint_->getFrameOffsetA();
  const btTransform anchorB =
      b ? b->getWorldTransform() * constraint_->getFrameOffsetB() : constraint_->getFrameOffsetB();
  p.frameA = glm::normalize(ToGlm(anchorA.getRotation()));
  p.frameB = glm::normalize(ToGlm(anchorB.getRotation()));
  const glm::vec3 spinA = ToGlm(a.getAngularVelocity());
  const glm::vec3 spinB = b ? ToGlm(b->getAngularVelocity()) : glm::vec3(0.0f);
  const glm::vec3 pivot = ToGlm(anchorA.getOrigin());
  p.armA = pivot - ToGlm(a.getWorldTransform().getOrigin());
  p.armB = b ? pivot - ToGlm(b->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
  p.mobility = InverseInertia(a, p.aMoves) + (b ? InverseInertia(*b, p.bMoves) : glm::mat3(0.0f));
  p.spin = spinA - spinB;
  p.shares = float(std::max<std::size_t>(
      {std::size_t(1), body_->joints_.size(), other_ ? other_->joints_.size() : std::size_t(1)}));
  return true;
}

// False when the pair sleeps on. Asleep, only a new target (a pose they were not resting at) wakes
// them. A pose that rests short of its target (a limb on the ground) stays asleep: waking it again
// each time it fell asleep would keep it twitching for ever.
bool Joint::WakeForNewTarget(const StepPair& p, bool drive, const DriveTerms& terms) {
  if (!p.a->isActive() && !(p.b && p.b->isActive())) {
    if (!drive || glm::length(terms.error) < kWakeAngle || glm::length(terms.error - awakeError_) < kWakeAngle)
      return false;
    p.a->activate(true);
    if (p.b) p.b->activate(true);
  }
  awakeError_ = terms.error;
  return true;
}

// Along each principal direction of the pair's inertia the drive is a spring-damper of its own:
// where it is stiff against that inertia, a soft row of Bullet's solver (implicit, solved with
// everything else, exact under load); where it is soft, an explicit torque (always stable there,
// and free of the solver's extra stiffness).
void Joint::AddDriveTorque(const StepPair& p, const DriveTerms& terms, const PrincipalAxes& axes, float h,
                           glm::vec3& torque) {
  const glm::vec3 error = p.frameA * terms.error;
  const glm::mat3 frame = glm::mat3_cast(p.frameA);
  const glm::mat3& directions = axes.directions;
  for (int i = 0; i < 3; ++i) {
    const float turnability = axes.values[i];
    if (!(turnability > 1e-9f)) continue;
    const glm::vec3 v = glm::normalize(directions[i]);
    const float inertia = 1.0f / turnability;
    float k = 0.0f, c = 0.0f, cap = 0.0f;
    for (int j = 0; j < 3; ++j) {
      const float share = glm::dot(v, frame[j]) * glm::dot(v, frame[j]);
      k += terms.spring[j] * share;
      c += terms.damper[j] * share;
      cap += std::sqrt(share) * (terms.slerp ? terms.maxTorque : (j == 0 ? terms.maxTwist : terms.maxSwing));
    }
    const float stiffness = h * (c + h * k);
    if (!(stiffness > 0.0f)) continue;
    const float angle = glm::dot(v, error);
    if (stiffness >= 1.25f * inertia && driveRows_) {
      driveRows_->Add({ToBt(v), k * angle / (c + h * k), inertia / stiffness, std::min(cap, 1e30f) * h});
    } else {
      const float spring = std::min(k, StableSpring(inertia / p.shares, h));
      const float damping = c * glm::dot(v, p.spin) / (1.0f + p.shares * h * c / inertia);
      torque += v * std::clamp(spring * angle - damping, -cap, cap);
    }
  }
}

// Soft angular limits: past a limit a spring-damper turns the angle back (never further in).
void Joint::AddAngularLimitTorque(const StepPair& p, float h, glm::vec3& torque) const {
  for (int i = 3; i < 6; ++i) {
    const AxisSettings s = Axis(i);
    if (s.motion != ConfigurableJointMotion::Limited || s.spring <= 0.0f) continue;
    const float angle = constraint_->getAngle(i - 3);
    const float lo = std::min(s.low, s.high), hi = std::max(s.low, s.high);
    if (angle >= lo && angle <= hi) continue;
    const glm::vec3 axis = glm::normalize(ToGlm(constraint_->getAxis(i - 3)));
    const float turnability = glm::dot(axis, p.mobility * axis);
    const float inertia = turnability > 0.0f ? 1.0f / (turnability * p.shares) : kInfinite;
    const float rate = glm::dot(p.spin, axis);  // how fast the angle grows
    const float excess = angle > hi ? angle - hi : angle - lo;
    float push = SpringDamperForce(inertia, s.spring, s.damper, -excess, rate, h);  // positive makes it grow
    push = angle > hi ? std::min(push, 0.0f) : std::max(push, 0.0f);
    torque += axis * push;  // the angle grows as this body turns about the axis
  }
}

// Soft linear limits: past a limit a spring-damper pulls the pivots back together, on both bodies.
void Joint::ApplyLinearLimitForces(const StepPair& p, float h) const {
  btRigidBody& a = *p.a;
  btRigidBody* b = p.b;
  const btVector3 velA = a.getVelocityInLocalPoint(ToBt(p.armA));
  const btVector3 velB = b ? b->getVelocityInLocalPoint(ToBt(p.armB)) : btVector3(0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    const AxisSettings s = Axis(i);
    if (s.motion != ConfigurableJointMotion::Limited || s.spring <= 0.0f) continue;
    const float offset = constraint_->getRelativePivotPosition(i);
    const float limit = std::max(std::abs(s.low), std::abs(s.high));
    if (std::abs(offset) <= limit) continue;
    const glm::vec3 axis = ToGlm(constraint_->getCalculatedTransformA().getBasis().getColumn(i));
    const float freedom = (p.aMoves ? a.getInvMass() : 0.0f) + (p.bMoves ? b->getInvMass() : 0.0f);
    const float mass = freedom > 0.0f ? 1.0f / (freedom * p.shares) : kInfinite;
    const float rate = glm::dot(ToGlm(velB - velA), axis);
    const float excess = offset > 0.0f ? offset - limit : offset + limit;
    float pull = SpringDamperForce(mass, s.spring, s.damper, -excess, rate, h);  // on the connected body
    pull = offset > 0.0f ? std::min(pull, 0.0f) : std::max(pull, 0.0f);
    const glm::vec3 force = axis * pull;
    if (p.bMoves) {
      b->applyForce(ToBt(force), ToBt(p.armB));
      b->activate(true);
    }
    if (p.aMoves) {
      a.applyForce(ToBt(-force), ToBt(p.armA));
      a.activate(true);
    }
  }
}

// One joint's part of a substep, between BeginTorques and FinishTorques.
struct Joint::TorqueStep {
  Joint* joint = nullptr;
  StepPair pair;
  DriveTerms terms;
  bool drive = false;
  int axes = -1;  // its drive's principal axes in the batch
};

bool Joint::BeginTorques(TorqueStep& s) {
  if (driveRows_) driveRows_->Clear();
  s.drive = HasDrive();
  if (!s.drive && !hasSoftLimits_) return false;
  if (!MeasurePair(s.pair)) return false;
  if (s.drive) Drive(glm::normalize(glm::inverse(s.pair.frameA) * s.pair.frameB), s.terms);
  return true;
}

void Joint::ApplyTorques(const std::vector<Joint*>& joints, float h) {
  // Finishing (waking bodies, pushing them) changes nothing that beginning reads, so a batch of
  // joints begins, their drives' axes are found side by side, and they finish in their order:
  // the same as one joint after the other.
  constexpr int kLanes = 4, kBatch = 8;
  TorqueStep steps[kBatch];
  const glm::mat3* mobilities[kLanes];
  PrincipalAxes axes[kLanes];
  int count = 0, lanes = 0;
  auto finish = [&] {
    FindPrincipalAxes(mobilities, lanes, btScalar(1e-7), 16, axes);
    for (int i = 0; i < count; ++i)
      steps[i].joint->FinishTorques(steps[i], steps[i].axes >= 0 ? &axes[steps[i].axes] : nullptr, h);
    count = lanes = 0;
  };
  for (Joint* j : joints) {
    if (!j->constraint_) continue;
    TorqueStep& s = steps[count];
    s = TorqueStep{};
    s.joint = j;
    if (!j->BeginTorques(s)) continue;
    if (s.drive) {
      s.axes = lanes;
      mobilities[lanes++] = &s.pair.mobility;
    }
    if (++count == kBatch || lanes == kLanes) finish();
  }
  if (count > 0) finish();
}

void Joint::FinishTorques(const TorqueStep& s, const PrincipalAxes* axes, float h) {
  const StepPair& pair = s.pair;
  const DriveTerms& terms = s.terms;
  const bool drive = s.drive;
  if (!WakeForNewTarget(pair, drive, terms)) return;

  glm::vec3 torque(0.0f);  // on this body, world space
  if (drive) AddDriveTorque(pair, terms, *axes, h, torque);
  if (hasSoftLimits_) {
    constraint_->calculateTransforms();
    AddAngularLimitTorque(pair, h, torque);
    ApplyLinearLimitForces(pair, h);
  }
  if (glm::dot(torque, torque) < 1e-12f) return;
  if (pair.aMoves) {
    pair.a->applyTorque(ToBt(torque));
    pair.a->activate(true);
  }
  if (pair.bMoves) {
    pair.b->applyTorque(ToBt(-torque));
    pair.b->activate(true);
  }
}

// ---------------------------------------------------------------------------------------------
// Projection: puts this body back when the joint has drifted too far

void Joint::Project() {
  if (body_->isKinematic_) return;
  btRigidBody& a = *body_->body_;
  btRigidBody* b = other_ ? other_->body_ : nullptr;
  const btTransform offsetA = constraint_->getFrameOffsetA();
  const btTransform anchorB = b ? b->getWorldTransform() * constraint_->getFrameOffsetB() : constraint_->getFrameOffsetB();
  btTransform anchorA = a.getWorldTransform() * offsetA;
  bool moved = false;

  // Rotation first: limits by the x-y-z angles of F_connected⁻¹ · F_body.
  constraint_->calculateTransforms();
  glm::vec3 angles(0.0f), clamped(0.0f);
  bool anyAngular = false;
  for (int i = 0; i < 3; ++i) {
    const AxisSettings s = Axis(3 + i);
    angles[i] = constraint_->getAngle(i);
    clamped[i] = angles[i];
    if (s.motion == ConfigurableJointMotion::Locked) {
      clamped[i] = 0.0f;
    } else if (s.motion == ConfigurableJointMotion::Limited && s.spring <= 0.0f) {
      clamped[i] = std::clamp(angles[i], std::min(s.low, s.high), std::max(s.low, s.high));
    }
    anyAngular = anyAngular || s.motion != ConfigurableJointMotion::Free;
  }
  const float worst = glm::length(angles - clamped);
  if (anyAngular && worst > glm::radians(projectionAngleDegrees())) {
    const glm::quat r = glm::angleAxis(clamped.x, glm::vec3(1, 0, 0)) * glm::angleAxis(clamped.y, glm::vec3(0, 1, 0)) *
                        glm::angleAxis(clamped.z, glm::vec3(0, 0, 1));
    const glm::quat frameA = ToGlm(anchorB.getRotation()) * r;
    anchorA.setRotation(ToBt(glm::normalize(frameA)));  // turns about the anchor, which stays put
    moved = true;
  }

  // Then position, in this body's joint frame.
  const glm::quat frameA = ToGlm(anchorA.getRotation());
  const glm::vec3 offset = glm::inverse(frameA) * (ToGlm(anchorB.getOrigin()) - ToGlm(anchorA.getOrigin()));
  glm::vec3 allowed = offset;
  for (int i = 0; i < 3; ++i) {
    const AxisSettings s = Axis(i);
    if (s.motion == ConfigurableJointMotion::Locked) {
      allowed[i] = 0.0f;
    } else if (s.motion == ConfigurableJointMotion::Limited && s.spring <= 0.0f) {
      const float limit = std::max(std::abs(s.low), std::abs(s.high));
      allowed[i] = std::clamp(offset[i], -limit, limit);
    }
  }
  const glm::vec3 error = offset - allowed;
  if (glm::length(error) > projectionDistance()) {
    anchorA.setOrigin(anchorA.getOrigin() + ToBt(frameA * error));
    moved = true;
  }
  if (!moved) return;
  const btTransform pose = anchorA * offsetA.inverse();
  a.setWorldTransform(pose);
  a.setInterpolationWorldTransform(pose);
  a.activate(true);
}

void DestroyJoint(Joint& joint) {
  joint.SetEnabled(false);
  Destroy(&joint);
}

}  // namespace engine

using engine::FixedJoint;
BEDLAM_REGISTER_COMPONENT(FixedJoint);
