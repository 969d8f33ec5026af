#include "engine/tween/path_shape.h"

#include <algorithm>

namespace engine {
namespace {

// Samples per curved segment: plenty for the even-speed table of short authored paths.
constexpr int kCurveSamples = 16;

glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

}  // namespace

void PathShape::Build(const std::vector<glm::vec3>& points, PathType type) {
  samples_.clear();
  lengths_.clear();
  if (points.empty()) return;
  const std::size_t n = points.size();
  if (type == PathType::Linear || n < 3) {
    samples_.assign(points.begin(), points.end());
  } else {
    // The ends are extended by mirroring, so the curve starts and ends on the first and last points.
    auto point = [&](std::ptrdiff_t i) {
      if (i < 0) return 2.0f * points[0] - points[1];
      if (i >= std::ptrdiff_t(n)) return 2.0f * points[n - 1] - points[n - 2];
      return points[std::size_t(i)];
    };
    samples_.push_back(points[0]);
    for (std::ptrdiff_t s = 0; s + 1 < std::ptrdiff_t(n); ++s) {
      for (int k = 1; k <= kCurveSamples; ++k) {
        const float t = float(k) / float(kCurveSamples);
        samples_.push_back(k == kCurveSamples ? points[std::size_t(s + 1)]
                                              : CatmullRom(point(s - 1), point(s), point(s + 1), point(s + 2), t));
      }
    }
  }
  lengths_.reserve(samples_.size());
  float total = 0.0f;
  lengths_.push_back(0.0f);
  for (std::size_t i = 1; i < samples_.size(); ++i) {
    total += glm::distance(samples_[i - 1], samples_[i]);
    lengths_.push_back(total);
  }
}

glm::vec3 PathShape::At(float progress) const {
  if (samples_.empty()) return glm::vec3(0.0f);
  const float total = length();
  if (progress <= 0.0f || total <= 0.0f) return samples_.front();
  if (progress >= 1.0f) return samples_.back();
  const float wanted = progress * total;
  // The first sample at or beyond the wanted length; the one before it starts the piece.
  const auto it = std::lower_bound(lengths_.begin() + 1, lengths_.end(), wanted);
  const std::size_t i = std::size_t(std::min(it, lengths_.end() - 1) - lengths_.begin());
  const float piece = lengths_[i] - lengths_[i - 1];
  const float f = piece > 0.0f ? (wanted - lengths_[i - 1]) / piece : 1.0f;
  return samples_[i - 1] + (samples_[i] - samples_[i - 1]) * f;
}

}  // namespace engine
