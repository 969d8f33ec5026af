#pragma once
// Humanoid bones: the names a character's template maps onto its own bone objects, so that code
// can ask an animator for "the left foot" whatever the rig calls it.
//
//   "humanoid": { "Hips": "#Hips", "LeftFoot": "#Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot", ... }
#include <array>

#include "engine/content/fields.h"
#include "engine/core/transform.h"

namespace engine {

enum class HumanBone {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  LeftToes,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
  RightToes,
};

inline constexpr int kHumanBoneCount = int(HumanBone::RightToes) + 1;

inline constexpr std::array<const char*, kHumanBoneCount> kHumanBoneNames{
    "Hips",          "Spine",         "Chest",     "Neck",         "Head",          "LeftUpperArm", "LeftLowerArm",
    "LeftHand",      "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg", "LeftLowerLeg", "LeftFoot",
    "LeftToes",      "RightUpperLeg", "RightLowerLeg", "RightFoot", "RightToes"};

// The bone map of a character: each humanoid bone is a reference to one of its objects, or none.
struct HumanoidBoneMap {
  std::array<Ref<Transform>, kHumanBoneCount> bones;

  Transform* Get(HumanBone bone) const { return bones[std::size_t(bone)].get(); }

  template <class Table>
  static void Fields(Table& t) {
    for (int i = 0; i < kHumanBoneCount; ++i)
      t.Custom(kHumanBoneNames[std::size_t(i)], [i](HumanoidBoneMap& map, const json& j, ReadContext& ctx) {
        return ReadValue(j, map.bones[std::size_t(i)], ctx);
      });
    for (int i = 0; i < kHumanBoneCount; ++i)
      t.Writes(kHumanBoneNames[std::size_t(i)], [i](const HumanoidBoneMap& map, WriteContext& ctx) {
        return WriteValue(map.bones[std::size_t(i)], ctx);
      });
  }
};

}  // namespace engine
