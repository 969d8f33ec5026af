#pragma once
// An animation clip: per-bone local rotation (and optional position) keys and named float curves,
// stored as a JSON asset:
//
//   { "asset": "AnimationClip", "length": 1.0, "loop": true, "interpolation": "Smooth",
//     "bones": {
//       "LeftUpperLeg": { "rotation": [[0, [-25, 0, 0]], [0.5, [25, 0, 0]]] },
//       "Hips": { "rotation": [[0, [0, 0, 0, 1]]], "position": [[0, [0, 0.95, 0]], [0.25, [0, 0.92, 0]]] } },
//     "curves": { "LeftLegOnFloor": [[0, 1], [0.4, 1], [0.5, 0]] } }
//
// Keys are [time in seconds, value]. A rotation value of three numbers is Euler degrees (the
// transform's convention); four numbers are a quaternion written [x, y, z, w]. Bones are found by
// object name below the animator. In a looping clip the keys wrap around: a key at the clip's
// length is the same moment as time 0 (the key at 0 wins). Bone keys are interpolated smoothly
// (Catmull-Rom) or linearly; float curves are always linear, so a curve that steps between 0 and 1
// never overshoots.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/fields.h"

namespace engine {

enum class ClipInterpolation { Smooth, Linear };

template <>
struct EnumNames<ClipInterpolation> {
  static constexpr std::array<std::pair<const char*, ClipInterpolation>, 2> values{
      {{"Smooth", ClipInterpolation::Smooth}, {"Linear", ClipInterpolation::Linear}}};
};

struct RotationKey {
  float time = 0.0f;
  glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct PositionKey {
  float time = 0.0f;
  glm::vec3 value{0.0f};
};

struct FloatKey {
  float time = 0.0f;
  float value = 0.0f;
};

struct BoneTrack {
  std::string bone;
  std::vector<RotationKey> rotation;  // may be empty: the clip does not turn this bone
  std::vector<PositionKey> position;  // may be empty: the clip does not move this bone
};

struct ClipCurve {
  std::string name;
  std::int32_t hash = 0;  // AnimatorHash(name): the parameter it drives
  std::vector<FloatKey> keys;
};

class AnimationClip {
 public:
  float length = 1.0f;
  bool loop = false;
  ClipInterpolation interpolation = ClipInterpolation::Smooth;
  std::vector<BoneTrack> bones;
  std::vector<ClipCurve> curves;

  // Clip time for a playing time: wrapped into [0, length) when looping, clamped otherwise.
  float LocalTime(float time) const;
  // Samples at a clip time (as LocalTime gives it). A track without keys gives its fallback.
  glm::quat SampleRotation(const BoneTrack& track, float localTime, const glm::quat& fallback) const;
  glm::vec3 SamplePosition(const BoneTrack& track, float localTime, const glm::vec3& fallback) const;
  float SampleCurve(const ClipCurve& curve, float localTime) const;

  const BoneTrack* FindBone(std::string_view bone) const;
  const ClipCurve* FindCurve(std::string_view name) const;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("length", &AnimationClip::length).Unit("s").Meaning("how long the clip lasts");
    t.Field("loop", &AnimationClip::loop).Meaning("true: the clip starts again when it ends");
    t.Field("interpolation", &AnimationClip::interpolation)
        .Meaning("Smooth: curves between keys; Linear: straight lines");
    t.Custom("bones", &AnimationClip::ReadBones).Meaning("each bone's keys of position and rotation over time");
    t.Custom("curves", &AnimationClip::ReadCurves).Meaning("other animated values over time, by property");
  }
  // Checks what the fields alone cannot: positive length, keys in order and inside the clip.
  void OnLoaded(ReadContext& ctx);

 private:
  static bool ReadBones(AnimationClip& clip, const json& j, ReadContext& ctx);
  static bool ReadCurves(AnimationClip& clip, const json& j, ReadContext& ctx);
};

}  // namespace engine
