/*
 * Reads animation clips from JSON, checks them and samples them. The JSON readers fill the bone
 * tracks and curves, and OnLoaded checks their key times against the clip's length, because
 * sampling relies on keys in rising order. A caller turns a playing time into a clip time with
 * LocalTime and hands that to a sampler. The samplers share Locate, which picks the keys around
 * the time, and differ in how they blend them: as quaternions, as vectors or as plain floats.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/content/json_asset.h"
#include "engine/core/hash.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Tolerance in seconds for a key at the clip's end, so that rounding neither rejects the key nor
// stops it from counting as the wrap point.
constexpr float kTimeEpsilon = 1e-5f;

// The keys around a playing time: j-1, j, j+1, j+2 on the playing timeline. In a looping track
// the neighbours wrap around the clip; at the ends of a clamped track they do not exist.
struct Neighbourhood {
  // Indices into the track's keys, with their times beside them. In a looping track a time may lie
  // before 0 or past the length, so that differences between neighbours are real spacings.
  int key[4] = {0, 0, 0, 0};
  float time[4] = {0, 0, 0, 0};
  // False at the matching end of a clamped track, which makes Hermite use a zero tangent there.
  bool hasBefore = false;
  bool hasAfter = false;
  // How far the time lies from key[1] to key[2], from 0 to 1.
  float u = 0.0f;
  int only = -1;  // >= 0: the time lies on or outside one key; that key's value is the answer
};

// Needs at least one key and rising key times; the samplers return early on an empty track for
// this reason.
template <class Key>
Neighbourhood Locate(const std::vector<Key>& keys, float t, bool loop, float length) {
  Neighbourhood nb;
  const int n = int(keys.size());
  if (n == 1) {
    nb.only = 0;
    return nb;
  }
  if (!loop) {
    if (t <= keys.front().time) {
      nb.only = 0;
      return nb;
    }
    if (t >= keys.back().time) {
      nb.only = n - 1;
      return nb;
    }
    // Finds the first key later than t, so a time exactly on a key starts the segment at that key.
    // The two tests above leave t strictly between the first and last key, so j and j + 1 both
    // exist.
    const auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const int j = int(it - keys.begin()) - 1;
    // A missing outer neighbour is replaced by the nearest real key, so the samplers can read all
    // four indices without a check.
    nb.key[0] = std::max(j - 1, 0);
    nb.key[1] = j;
    nb.key[2] = j + 1;
    nb.key[3] = std::min(j + 2, n - 1);
    for (int i = 0; i < 4; ++i) nb.time[i] = keys[std::size_t(nb.key[i])].time;
    nb.hasBefore = j > 0;
    nb.hasAfter = j + 2 < n;
  } else {
    // A key at the clip's end repeats the one at its start.
    int m = n;
    // Drops the repeated key from the search; otherwise the wrap from the last key to the first
    // would be a segment of no length. Keys at 0, 0.5 and 1 in a clip of 1 second leave m = 2.
    if (keys.back().time >= length - kTimeEpsilon && keys.front().time <= kTimeEpsilon) m = n - 1;
    if (m == 1) {
      nb.only = 0;
      return nb;
    }
    const auto end = keys.begin() + m;
    const auto it = std::upper_bound(keys.begin(), end, t, [](float v, const Key& k) { return v < k.time; });
    const int j = int(it - keys.begin()) - 1;  // -1: before the first key, wrapping from the last
    for (int i = 0; i < 4; ++i) {
      const int v = j - 1 + i;
      // Division that rounds down for negative v too, where plain integer division rounds towards
      // zero. With m = 2, v = -1 gives cycle -1 and base 1: the last key, one clip length earlier.
      const int cycle = v >= 0 ? v / m : -((-v + m - 1) / m);
      const int base = v - cycle * m;
      nb.key[i] = base;
      // With keys at 0 and 0.5, length 1 and t = 0.75, j is 1 and the four times are 0, 0.5, 1 and
      // 1.5; u below is then (0.75 - 0.5) / 0.5 = 0.5.
      nb.time[i] = keys[std::size_t(base)].time + float(cycle) * length;
    }
    nb.hasBefore = nb.hasAfter = true;
  }
  const float h = nb.time[2] - nb.time[1];
  // The clamp takes up rounding at the segment's ends, and a segment without length gives 0
  // instead of dividing by zero.
  nb.u = h > 0.0f ? std::clamp((t - nb.time[1]) / h, 0.0f, 1.0f) : 0.0f;
  return nb;
}

// Cubic Hermite with Catmull-Rom tangents over uneven key spacing; flat at a clamped track's ends.
template <class V>
V Hermite(const V p[4], const Neighbourhood& nb) {
  // The tangents are slopes per second; multiplying them by h below fits them to the segment's 0
  // to 1 range.
  const float h = nb.time[2] - nb.time[1];
  const V m1 = nb.hasBefore ? (p[2] - p[0]) / (nb.time[2] - nb.time[0]) : V(0.0f);
  const V m2 = nb.hasAfter ? (p[3] - p[1]) / (nb.time[3] - nb.time[1]) : V(0.0f);
  const float u = nb.u, u2 = u * u, u3 = u2 * u;
  // At u = 0 only h00 is non-zero and at u = 1 only h01, so the curve passes through both keys. At
  // u = 0.5 the values weigh 0.5 each and the tangents 0.125 and -0.125.
  const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  return h00 * p[1] + h10 * h * m1 + h01 * p[2] + h11 * h * m2;
}

// q and -q are the same rotation, but blending between opposite signs would turn the long way
// round.
glm::quat SameHemisphere(const glm::quat& q, const glm::quat& reference) {
  return glm::dot(q, reference) < 0.0f ? -q : q;
}

bool ReadKeyTime(const json& k, float& time, ReadContext& ctx) {
  auto scope = ctx.At(std::size_t(0));
  return ReadValue(k[0], time, ctx);
}

// A malformed key is reported and skipped so that later keys are still checked, except that a
// quaternion with a non-number ends the read. Good keys stay in out even when the result is false.
bool ReadRotationKeys(const json& j, std::vector<RotationKey>& out, ReadContext& ctx) {
  if (!j.is_array() || j.empty()) {
    ctx.Error("an array of rotation keys [time, [x, y, z] degrees or [x, y, z, w]]", j);
    return false;
  }
  bool ok = true;
  for (std::size_t i = 0; i < j.size(); ++i) {
    auto scope = ctx.At(i);
    const json& k = j[i];
    if (!k.is_array() || k.size() != 2 || !k[1].is_array() || (k[1].size() != 3 && k[1].size() != 4)) {
      ctx.Error("a rotation key [time, [x, y, z] degrees or [x, y, z, w]]", k);
      ok = false;
      continue;
    }
    RotationKey key;
    if (!ReadKeyTime(k, key.time, ctx)) {
      ok = false;
      continue;
    }
    auto valueScope = ctx.At(std::size_t(1));
    if (k[1].size() == 3) {
      if (!ReadValue(k[1], key.value, ctx)) {
        ok = false;
        continue;
      }
    } else {
      glm::vec4 xyzw;
      for (int c = 0; c < 4; ++c) {
        if (!IsFloat(k[1][std::size_t(c)])) {
          ctx.Error("a quaternion [x, y, z, w]", k[1]);
          return false;
        }
        xyzw[c] = k[1][std::size_t(c)].get<float>();
      }
      // Tested before normalising, which would divide by a length close to zero.
      if (glm::length(xyzw) < 1e-6f) {
        ctx.Error("a quaternion of non-zero length", k[1]);
        ok = false;
        continue;
      }
      // The constructor takes w first, while the JSON array has it last.
      key.value = glm::normalize(glm::quat(xyzw.w, xyzw.x, xyzw.y, xyzw.z));
    }
    out.push_back(key);
  }
  return ok;
}

bool ReadPositionKeys(const json& j, std::vector<PositionKey>& out, ReadContext& ctx) {
  if (!j.is_array() || j.empty()) {
    ctx.Error("an array of position keys [time, [x, y, z]]", j);
    return false;
  }
  bool ok = true;
  for (std::size_t i = 0; i < j.size(); ++i) {
    auto scope = ctx.At(i);
    const json& k = j[i];
    if (!k.is_array() || k.size() != 2) {
      ctx.Error("a position key [time, [x, y, z]]", k);
      ok = false;
      continue;
    }
    PositionKey key;
    if (!ReadKeyTime(k, key.time, ctx)) {
      ok = false;
      continue;
    }
    auto valueScope = ctx.At(std::size_t(1));
    if (!ReadValue(k[1], key.value, ctx)) {
      ok = false;
      continue;
    }
    out.push_back(key);
  }
  return ok;
}

// Both members are tested together, so a bad one is reported against the whole key.
bool ReadFloatKeys(const json& j, std::vector<FloatKey>& out, ReadContext& ctx) {
  if (!j.is_array() || j.empty()) {
    ctx.Error("an array of curve keys [time, value]", j);
    return false;
  }
  bool ok = true;
  for (std::size_t i = 0; i < j.size(); ++i) {
    auto scope = ctx.At(i);
    const json& k = j[i];
    if (!k.is_array() || k.size() != 2 || !IsFloat(k[0]) || !IsFloat(k[1])) {
      ctx.Error("a curve key [time, value]", k);
      ok = false;
      continue;
    }
    out.push_back({k[0].get<float>(), k[1].get<float>()});
  }
  return ok;
}

// Keys must run forwards in time and stay inside the clip.
template <class Key>
void CheckKeyTimes(const std::vector<Key>& keys, float length, ReadContext& ctx) {
  // Equal times count as out of order: 0, 0.5, 0.5 reports the third key. A key that is both
  // outside the clip and out of order gets only the range message.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const float t = keys[i].time;
    const bool inside = t >= 0.0f && t <= length + kTimeEpsilon;
    const bool ordered = i == 0 || t > keys[i - 1].time;
    if (inside && ordered) continue;
    auto scope = ctx.At(i);
    auto timeScope = ctx.At(std::size_t(0));
    if (!inside)
      ctx.ErrorText("a key time from 0 to the clip's length " + std::to_string(length), DescribeJson(t));
    else
      ctx.ErrorText("a key time after the previous key's " + std::to_string(keys[i - 1].time), DescribeJson(t));
  }
}

}  // namespace

float AnimationClip::LocalTime(float time) const {
  // Written as a negation so that a NaN length also gives 0, and fmod below never gets a zero
  // divisor.
  if (!(length > 0.0f)) return 0.0f;
  if (loop) {
    // fmod keeps the sign of the time: -0.25 in a clip of 1 second stays -0.25 and becomes 0.75 by
    // adding the length.
    float t = std::fmod(time, length);
    if (t < 0.0f) t += length;
    // A tiny negative remainder plus the length can round to the length itself, which must not
    // leave the half-open range.
    return t >= length ? 0.0f : t;
  }
  return std::clamp(time, 0.0f, length);
}

glm::quat AnimationClip::SampleRotation(const BoneTrack& track, float localTime, const glm::quat& fallback) const {
  const auto& keys = track.rotation;
  if (keys.empty()) return fallback;
  const Neighbourhood nb = Locate(keys, localTime, loop, length);
  if (nb.only >= 0) return keys[std::size_t(nb.only)].value;
  const glm::quat q1 = keys[std::size_t(nb.key[1])].value;
  // Signs are matched outwards from q1, with q3 following the already matched q2, so that the four
  // keys form one continuous run for the spline.
  const glm::quat q2 = SameHemisphere(keys[std::size_t(nb.key[2])].value, q1);
  if (interpolation == ClipInterpolation::Linear) return glm::normalize(glm::slerp(q1, q2, nb.u));
  const glm::quat q0 = SameHemisphere(keys[std::size_t(nb.key[0])].value, q1);
  const glm::quat q3 = SameHemisphere(keys[std::size_t(nb.key[3])].value, q2);
  const glm::vec4 p[4] = {{q0.x, q0.y, q0.z, q0.w}, {q1.x, q1.y, q1.z, q1.w}, {q2.x, q2.y, q2.z, q2.w}, {q3.x, q3.y, q3.z, q3.w}};
  const glm::vec4 v = Hermite(p, nb);
  // The spline treats the quaternion as four plain numbers and so leaves unit length; dividing by
  // len makes it a rotation again. If the numbers nearly cancel out there is no direction left,
  // and slerp between the two middle keys takes over.
  const float len = glm::length(v);
  if (len < 1e-6f) return glm::normalize(glm::slerp(q1, q2, nb.u));
  return glm::quat(v.w / len, v.x / len, v.y / len, v.z / len);
}

glm::vec3 AnimationClip::SamplePosition(const BoneTrack& track, float localTime, const glm::vec3& fallback) const {
  const auto& keys = track.position;
  if (keys.empty()) return fallback;
  const Neighbourhood nb = Locate(keys, localTime, loop, length);
  if (nb.only >= 0) return keys[std::size_t(nb.only)].value;
  const glm::vec3 p[4] = {keys[std::size_t(nb.key[0])].value, keys[std::size_t(nb.key[1])].value,
                          keys[std::size_t(nb.key[2])].value, keys[std::size_t(nb.key[3])].value};
  if (interpolation == ClipInterpolation::Linear) return glm::mix(p[1], p[2], nb.u);
  return Hermite(p, nb);
}

float AnimationClip::SampleCurve(const ClipCurve& curve, float localTime) const {
  const auto& keys = curve.keys;
  if (keys.empty()) return 0.0f;
  const Neighbourhood nb = Locate(keys, localTime, loop, length);
  if (nb.only >= 0) return keys[std::size_t(nb.only)].value;
  const float a = keys[std::size_t(nb.key[1])].value, b = keys[std::size_t(nb.key[2])].value;
  return a + (b - a) * nb.u;
}

const BoneTrack* AnimationClip::FindBone(std::string_view bone) const {
  // The first match wins. The pointer leads into the bones vector, so it lasts only as long as
  // that vector is unchanged.
  for (const auto& b : bones)
    if (b.bone == bone) return &b;
  return nullptr;
}

const ClipCurve* AnimationClip::FindCurve(std::string_view name) const {
  for (const auto& c : curves)
    if (c.name == name) return &c;
  return nullptr;
}

bool AnimationClip::ReadBones(AnimationClip& clip, const json& j, ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("an object of bone tracks by bone name", j);
    return false;
  }
  clip.bones.clear();
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    auto scope = ctx.At(it.key());
    const json& track = it.value();
    if (!track.is_object() || track.empty()) {
      ctx.Error("a bone track {\"rotation\": [...], \"position\": [...]}", track);
      ok = false;
      continue;
    }
    BoneTrack bone;
    bone.bone = it.key();
    for (auto member = track.begin(); member != track.end(); ++member) {
      auto memberScope = ctx.At(member.key());
      if (member.key() == "rotation") {
        // The reader stands before "&& ok" so that it runs, and reports its errors, even after an
        // earlier failure.
        ok = ReadRotationKeys(member.value(), bone.rotation, ctx) && ok;
      } else if (member.key() == "position") {
        ok = ReadPositionKeys(member.value(), bone.position, ctx) && ok;
      } else {
        ctx.ErrorText("\"rotation\" or \"position\"", "the unknown member \"" + member.key() + "\"");
        ok = false;
      }
    }
    clip.bones.push_back(std::move(bone));
  }
  return ok;
}

bool AnimationClip::ReadCurves(AnimationClip& clip, const json& j, ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("an object of float curves by name", j);
    return false;
  }
  clip.curves.clear();
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    auto scope = ctx.At(it.key());
    ClipCurve curve;
    curve.name = it.key();
    curve.hash = AnimatorHash(curve.name);
    ok = ReadFloatKeys(it.value(), curve.keys, ctx) && ok;
    clip.curves.push_back(std::move(curve));
  }
  return ok;
}

void AnimationClip::OnLoaded(ReadContext& ctx) {
  // Stops here on a bad length, since each key time would be measured against it.
  if (!(length > 0.0f) || !std::isfinite(length)) {
    auto scope = ctx.At("length");
    ctx.ErrorText("a clip length above 0 seconds", DescribeJson(length));
    return;
  }
  {
    // The block closes the "bones" scope before "curves" is opened, so that the one does not nest
    // in the other.
    auto scope = ctx.At("bones");
    for (const auto& bone : bones) {
      auto boneScope = ctx.At(bone.bone);
      {
        auto keysScope = ctx.At("rotation");
        CheckKeyTimes(bone.rotation, length, ctx);
      }
      auto keysScope = ctx.At("position");
      CheckKeyTimes(bone.position, length, ctx);
    }
  }
  auto scope = ctx.At("curves");
  for (const auto& curve : curves) {
    auto curveScope = ctx.At(curve.name);
    CheckKeyTimes(curve.keys, length, ctx);
  }
}

}  // namespace engine

using engine::AnimationClip;
BEDLAM_REGISTER_JSON_ASSET(AnimationClip);
