/*
 * Stores position, rotation and scale relative to the parent and works out world values by walking
 * up the parent links on each call. World setters convert into the parent's space and end in the
 * local setters, which call Touch. Reparenting also keeps the scene's root list and the
 * components' activity in step with the new place in the tree.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

glm::quat QuatFromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // Turns about z first, then x, then y. EulerFromQuat takes the matrix apart in this same order,
  // so the two must change together.
  return qy * qx * qz;
}

namespace {
// Brings an angle into [0, 360): -90 gives 270. Results within 0.0001 of a full turn become 0, so
// a tiny negative rounding error does not read as almost 360.
float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}
}  // namespace

glm::vec3 EulerFromQuat(const glm::quat& rotation) {
  // M = Ry * Rx * Rz; glm matrices are column-major: m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  const float m12 = m[2][1];  // row 1, column 2
  // Rounding can push the entry slightly past 1, where asin would give NaN.
  const float sx = std::clamp(-m12, -1.0f, 1.0f);
  float x, y, z;
  if (std::abs(sx) < 0.99999f) {
    // asin keeps x within 90 degrees of level, so other angles may come back for the same
    // rotation: (120, 0, 0) reads as about (60, 180, 180).
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put all of the remaining turn into y.
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    // With x at 90 degrees, y and z turn about the same axis and only their difference is left:
    // (90, 50, 20) reads as (90, 30, 0).
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

Transform& Component::transform() const { return gameObject_->transform(); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a loop
  // The world pose is read before the links change, because these getters follow parent_.
  const glm::vec3 p = position();
  const glm::quat q = rotation();
  const glm::vec3 s = lossyScale();
  Scene& scene = gameObject().scene();
  const bool wasActive = gameObject().activeInHierarchy();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  } else {
    scene.RemoveRoot(gameObject());
  }
  parent_ = parent;
  ++hierarchyChanges_;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    scene.AddRoot(gameObject());
  }
  if (worldPositionStays) {
    SetPositionAndRotation(p, q);
    const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    // Divides out the new parent's scale per axis: world scale 2 below a parent of scale 4 gives a
    // local 0.5. The parent's scale must not be 0 on any axis.
    SetLocalScale(s / ps);
  }
  Touch();
  const bool isActive = gameObject().activeInHierarchy();
  // Runs last, so callbacks see the finished tree, and only if the move changed whether the object
  // is active.
  if (wasActive != isActive && !scene.creating()) scene.SetSubtreeActive(gameObject(), isActive);
}

// Takes the first child with a matching name at each level and never goes back to try a namesake.
// Inactive children count too. An empty path gives this transform, and "a/" gives the same as "a".
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* child : current->children_) {
      if (child->gameObject().name() == name) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  Touch();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  Touch();
}

glm::mat4 Transform::localMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
  return parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
}

glm::vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
  // A plain product per axis that ignores rotation. Below a parent scaled (2, 1, 1), a child
  // turned 90 degrees about z still reports 2 on x, though its x axis lies along the parent's
  // unscaled y.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  // Scale, then rotation, then translation, matching localMatrix.
  const glm::vec3 local = localPosition_ + localRotation_ * (localScale_ * p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  // Undoes the outermost ancestor first and this transform last, in the reverse order of
  // TransformPoint. The scale must be nonzero on every axis.
  const glm::vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  return (glm::inverse(localRotation_) * (inParent - localPosition_)) / localScale_;
}

glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
  const glm::vec3 local = localRotation_ * (localScale_ * v);
  return parent_ ? parent_->TransformVector(local) : local;
}

void Transform::SetPosition(const glm::vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const glm::quat& q) {
  // Chosen so that the parent's rotation times the local one gives q again.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up) {
  if (glm::length(direction) < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 f = glm::normalize(direction);
  glm::vec3 r = glm::cross(up, f);
  // When up is parallel to direction the cross product vanishes, so x serves as the right-hand
  // axis.
  if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  // The columns are the images of x, y and z, so the result turns +z onto direction.
  return glm::quat_cast(glm::mat3(r, glm::cross(f, r), f));
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& up) {
  const glm::vec3 dir = worldPoint - position();
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(LookRotation(dir, up));
}

std::uint64_t Transform::changeCount() const {
  std::uint64_t total = 0;
  // Summing along the chain lets a change counted on an ancestor show here without that ancestor
  // visiting its children.
  for (const Transform* t = this; t; t = t->parent_) total += t->changeCount_;
  return total;
}

}  // namespace engine
