#pragma once
// Position, rotation and scale of a GameObject, local to its parent, and the hierarchy itself.
// Euler angles are in degrees, y up and z forward, applied z first, then x, then y.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"

namespace engine {

// Euler conversions used by transforms, templates and tools alike.
glm::quat QuatFromEuler(const glm::vec3& degrees);
// Angles in [0, 360), as a transform reports them.
glm::vec3 EulerFromQuat(const glm::quat& rotation);
// The rotation that turns +z onto `direction` with +y as near `up` as it goes; identity for a
// zero direction. A direction along `up` keeps +x as the side axis.
glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up = glm::vec3(0, 1, 0));

class Transform : public Component {
 public:
  Transform* parent() const { return parent_; }
  // Keeps the world pose by default, as moving an object under another should.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int index) const { return children_[std::size_t(index)]; }
  // Room for `count` children, made when the object is: a child parented to it later, inside a
  // step, then takes no heap memory.
  void ReserveChildren(std::size_t count) { children_.reserve(count); }
  // Descendant by a path of names ("Hips/Spine/Chest"); null if there is none.
  Transform* Find(std::string_view path) const;
  Transform* root();
  bool IsChildOf(const Transform& ancestor) const;

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  glm::mat4 localMatrix() const;
  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
  glm::vec3 TransformVector(const glm::vec3& v) const;

  void Translate(const glm::vec3& worldOffset) { SetPosition(position() + worldOffset); }
  // Rotates by Euler degrees in local space.
  void Rotate(const glm::vec3& degrees) { SetLocalRotation(localRotation_ * QuatFromEuler(degrees)); }
  void LookAt(const glm::vec3& worldPoint, const glm::vec3& up = glm::vec3(0, 1, 0));

  // Bumped by every change to this transform or one above it; lets others notice moves cheaply.
  std::uint64_t changeCount() const;
  // This transform's own part of changeCount(), without its ancestors': who keeps the counts of
  // a whole chain adds them up parents first instead of walking up from every child.
  std::uint64_t ownChangeCount() const { return changeCount_; }
  // Bumped whenever any transform changes its parent: who keeps flattened chains of ancestors
  // knows when to build them again.
  static std::uint64_t hierarchyChanges() { return hierarchyChanges_; }

 private:
  friend class GameObject;
  friend class Scene;
  void Touch() { ++changeCount_; }

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  std::uint64_t changeCount_ = 0;
  static inline std::uint64_t hierarchyChanges_ = 0;
};

}  // namespace engine
