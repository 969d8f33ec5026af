#pragma once
// Plain value types of the physics layer: force modes, query options, hits, bounds, joint drives
// and limits. Angles in content and in these records are degrees; angular velocities radians per
// second.
#include <array>
#include <limits>
#include <utility>

#include <glm/glm.hpp>

#include "engine/content/fields.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class ForceMode {
  Force,           // continuous, mass-dependent (newtons), spread over the fixed step
  Acceleration,    // continuous, mass-independent
  Impulse,         // instantaneous, mass-dependent (newton seconds)
  VelocityChange,  // instantaneous, mass-independent
};

// Whether a query sees trigger colliders; UseGlobal follows the world setting.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// How two colliders' friction or bounciness combine; of two different modes the later one in
// this list wins.
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

enum class ConfigurableJointMotion { Locked, Limited, Free };
enum class RotationDriveMode { XYAndZ, Slerp };
enum class JointProjectionMode { None, PositionAndRotation };

template <>
struct EnumNames<ForceMode> {
  static constexpr std::array<std::pair<const char*, ForceMode>, 4> values{{{"Force", ForceMode::Force},
                                                                            {"Acceleration", ForceMode::Acceleration},
                                                                            {"Impulse", ForceMode::Impulse},
                                                                            {"VelocityChange", ForceMode::VelocityChange}}};
};
template <>
struct EnumNames<PhysicMaterialCombine> {
  static constexpr std::array<std::pair<const char*, PhysicMaterialCombine>, 4> values{
      {{"Average", PhysicMaterialCombine::Average},
       {"Minimum", PhysicMaterialCombine::Minimum},
       {"Multiply", PhysicMaterialCombine::Multiply},
       {"Maximum", PhysicMaterialCombine::Maximum}}};
};
template <>
struct EnumNames<ConfigurableJointMotion> {
  static constexpr std::array<std::pair<const char*, ConfigurableJointMotion>, 3> values{
      {{"Locked", ConfigurableJointMotion::Locked},
       {"Limited", ConfigurableJointMotion::Limited},
       {"Free", ConfigurableJointMotion::Free}}};
};
template <>
struct EnumNames<RotationDriveMode> {
  static constexpr std::array<std::pair<const char*, RotationDriveMode>, 2> values{
      {{"XYAndZ", RotationDriveMode::XYAndZ}, {"Slerp", RotationDriveMode::Slerp}}};
};
template <>
struct EnumNames<JointProjectionMode> {
  static constexpr std::array<std::pair<const char*, JointProjectionMode>, 2> values{
      {{"None", JointProjectionMode::None}, {"PositionAndRotation", JointProjectionMode::PositionAndRotation}}};
};

// Bounds on what content may give the physics, far beyond any of our scenes, that keep Bullet's
// numbers finite: a mass of 1e30 or a collider of 1e30 units fills the world with NaN.
constexpr double kMaxMass = 1e5;           // kilograms
constexpr double kMaxLength = 1e4;         // collider sizes, radii and offsets, in units
constexpr double kMaxSpring = 1e7;         // drive and limit springs and dampers
constexpr double kMaxAngularSpeed = 1e4;   // radians a second
constexpr double kMaxDrag = 1e4;           // per second

// Layer masks: bit n stands for layer n.
namespace LayerMask {
constexpr int AllLayers = ~0;
constexpr int IgnoreRaycastLayer = 2;
// Everything except the "Ignore Raycast" layer 2, the default of every query.
constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
constexpr int Of(int layer) { return 1 << layer; }
}  // namespace LayerMask

// An axis-aligned box in world space.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }
  bool Contains(const glm::vec3& p) const {
    const glm::vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
};

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, if it has one
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Transform* transform() const;  // the body's transform if there is a body, else the collider's
};

// A spring-damper that turns a joint towards its target: torque = spring * angle error - damper *
// relative angular velocity, never more than maximumForce.
struct JointDrive {
  float positionSpring = 0.0f;
  float positionDamper = 0.0f;
  float maximumForce = std::numeric_limits<float>::max();

  template <class Table>
  static void Fields(Table& t) {
    t.Field("positionSpring", &JointDrive::positionSpring).Range(0, kMaxSpring);
    t.Field("positionDamper", &JointDrive::positionDamper).Range(0, kMaxSpring);
    t.Field("maximumForce", &JointDrive::maximumForce);
  }
};

// A limit: degrees for angular limits, units for the linear limit.
struct SoftJointLimit {
  float limit = 0.0f;
  float bounciness = 0.0f;       // 0..1, how much of the speed a hard limit gives back
  float contactDistance = 0.0f;  // accepted for content compatibility; Bullet's limits need none

  template <class Table>
  static void Fields(Table& t) {
    t.Field("limit", &SoftJointLimit::limit);
    t.Field("bounciness", &SoftJointLimit::bounciness);
    t.Field("contactDistance", &SoftJointLimit::contactDistance);
  }
};

// A spring of 0 makes the limit hard; otherwise the limit pulls back like this spring-damper.
struct SoftJointLimitSpring {
  float spring = 0.0f;
  float damper = 0.0f;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("spring", &SoftJointLimitSpring::spring).Range(0, kMaxSpring);
    t.Field("damper", &SoftJointLimitSpring::damper).Range(0, kMaxSpring);
  }
};

}  // namespace engine
