/*
 * Builds keyed curves and evaluates them as cubic Hermite pieces. Evaluate finds its piece by
 * binary search, so the keys must be in rising time order: FromPoints sorts its points, while
 * Linear and the constructor keep the order given.
 */
#include "engine/core/curve.h"

#include <algorithm>

namespace engine {

AnimationCurve AnimationCurve::FromPoints(const std::vector<std::pair<float, float>>& points) {
  std::vector<CurveKey> keys;
  keys.reserve(points.size());
  for (auto [t, v] : points) keys.push_back({t, v, 0.0f, 0.0f});
  std::sort(keys.begin(), keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // At either end the key stands in for its missing neighbour, giving a one-sided slope. Points
    // (0,0), (1,2), (3,3) get slopes 2, 1 and 0.5; a lone key gets 0.
    const CurveKey& prev = keys[i == 0 ? i : i - 1];
    const CurveKey& next = keys[i + 1 < keys.size() ? i + 1 : i];
    const float dt = next.time - prev.time;
    const float slope = dt > 0.0f ? (next.value - prev.value) / dt : 0.0f;
    keys[i].inTangent = keys[i].outTangent = slope;
  }
  return AnimationCurve(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const CurveKey& k) { return t < k.time; });
  const CurveKey& b = *it;
  const CurveKey& a = *(it - 1);
  const float dt = b.time - a.time;
  if (dt <= 0.0f) return b.value;
  const float s = (time - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are per unit of time while s runs from 0 to 1, hence the factor dt. Linear(0, 0, 2,
  // 4) at time 1 has s = 0.5 and gives 0 + 0.5 + 2 - 0.5 = 2.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
