// The drives' principal axes, four matrices at once, must be Bullet's own to the bit: the drives
// were tuned with btMatrix3x3::diagonalize, and any other last bit moves every playthrough.
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <LinearMath/btMatrix3x3.h>
#include <gtest/gtest.h>

#include "engine/physics/principal_axes.h"

using engine::physics_detail::FindPrincipalAxes;
using engine::physics_detail::PrincipalAxes;

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

btMatrix3x3 Turned(std::mt19937& rng, float a, float b, float c) {
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  btQuaternion q(u(rng), u(rng), u(rng), u(rng));
  q.normalize();
  const btMatrix3x3 r(q);
  return r * btMatrix3x3(a, 0, 0, 0, b, 0, 0, 0, c) * r.transpose();
}

// What the drives meet: sums of two bodies' turned inverse inertias (alike or not, one alone),
// and the odd cases: already diagonal, zero, a NaN, not quite symmetric.
std::vector<btMatrix3x3> Matrices() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> s(0.2f, 90.0f);
  std::vector<btMatrix3x3> out;
  for (int i = 0; i < 4000; ++i) {
    const float a = s(rng), b = s(rng), c = s(rng);
    switch (i % 8) {
      case 0: out.push_back(Turned(rng, a, b, c)); break;
      case 1: out.push_back(Turned(rng, a, a, c)); break;  // a capsule: two alike
      case 2: out.push_back(Turned(rng, a, a, a) + Turned(rng, b, c, c)); break;
      case 3: out.push_back(btMatrix3x3(a, 0, 0, 0, b, 0, 0, 0, c)); break;
      case 4: {
        btMatrix3x3 m = Turned(rng, a, b, c);
        m[1][2] += 1e-4f;  // the halves differ in their last bits
        out.push_back(m);
        break;
      }
      default: out.push_back(Turned(rng, a, b, c) + Turned(rng, s(rng), s(rng), s(rng)));
    }
  }
  out.push_back(btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0));
  out.push_back(btMatrix3x3(1, NAN, 0, NAN, 1, 0, 0, 0, 1));
  out.push_back(btMatrix3x3(1, 1e-30f, 0, 1e-30f, 1e30f, 0, 0, 0, 1));
  return out;
}

glm::mat3 ToGlm(const btMatrix3x3& m) {
  glm::mat3 out;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) out[col][row] = m[row][col];
  return out;
}

TEST(PrincipalAxesTest, EveryLaneGivesBulletsDiagonalisationToTheBit) {
  const std::vector<btMatrix3x3> matrices = Matrices();
  std::vector<glm::mat3> inputs;
  for (const btMatrix3x3& m : matrices) inputs.push_back(ToGlm(m));
  int mismatches = 0;
  // Batches of 1 to 4 lanes, so every lane count and every lane sees every kind of matrix.
  for (std::size_t first = 0; first < matrices.size();) {
    const int count = std::min<int>(1 + int(first % 4), int(matrices.size() - first));
    const glm::mat3* batch[4];
    for (int k = 0; k < count; ++k) batch[k] = &inputs[first + std::size_t(k)];
    PrincipalAxes found[4];
    FindPrincipalAxes(batch, count, btScalar(1e-7), 16, found);
    for (int k = 0; k < count; ++k) {
      btMatrix3x3 m = matrices[first + std::size_t(k)];
      btMatrix3x3 axes;
      m.diagonalize(axes, btScalar(1e-7), 16);
      for (int i = 0; i < 3; ++i) {
        bool same = SameBits(found[k].values[i], m[i][i]);
        for (int row = 0; row < 3; ++row) same = same && SameBits(found[k].directions[i][row], axes[row][i]);
        if (!same && ++mismatches <= 5)
          ADD_FAILURE() << "matrix " << first + std::size_t(k) << " (lane " << k << " of " << count << "), axis " << i;
      }
    }
    first += std::size_t(count);
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
