#pragma once
// A curve of (time, value) keys, evaluated with smooth (Hermite) interpolation between keys and
// clamped outside them. Tangents default to the slope of the neighbouring keys.
#include <vector>

namespace engine {

struct CurveKey {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {}
  // Keys from (time, value) pairs with tangents set for a smooth curve.
  static AnimationCurve FromPoints(const std::vector<std::pair<float, float>>& points);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;
  const std::vector<CurveKey>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace engine
