#include "engine/physics/principal_axes.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#if defined(__SSE__)
#include <xmmintrin.h>
#else
#include <LinearMath/btMatrix3x3.h>
#endif

namespace engine::physics_detail {

#if !defined(__SSE__)
// Without vector units (the browser's WebAssembly has none) four lanes are four times the work
// of the branches they replace: each matrix goes through Bullet's own search, one after another.
void FindPrincipalAxes(const glm::mat3* const* matrices, int count, float threshold, int maxSteps,
                       PrincipalAxes* out) {
  for (int k = 0; k < count; ++k) {
    const glm::mat3& g = *matrices[k];
    btMatrix3x3 m(g[0][0], g[1][0], g[2][0], g[0][1], g[1][1], g[2][1], g[0][2], g[1][2], g[2][2]);
    btMatrix3x3 rot;
    m.diagonalize(rot, threshold, maxSteps);
    for (int i = 0; i < 3; ++i) {
      out[k].values[i] = m[i][i];
      for (int row = 0; row < 3; ++row) out[k].directions[i][row] = rot[row][i];
    }
  }
}
#else

namespace {
// Four lanes, and their masks (every bit set where a comparison held).
using V = float __attribute__((vector_size(16)));
using M = std::int32_t __attribute__((vector_size(16)));

V Pick(M mask, V a, V b) { return (V)(((M)a & mask) | ((M)b & ~mask)); }
V Abs(V v) { return (V)((M)v & 0x7fffffff); }  // fabsf
V Sqrt(V v) { return (V)_mm_sqrt_ps((__m128)v); }  // correctly rounded, as sqrtf
bool Any(M mask) { return (mask[0] | mask[1] | mask[2] | mask[3]) != 0; }
}  // namespace

void FindPrincipalAxes(const glm::mat3* const* matrices, int count, float threshold, int maxSteps,
                       PrincipalAxes* out) {
  // m[row][col] as btMatrix3x3 holds it, rot starts as the identity.
  V m[3][3], rot[3][3];
  M active = {0, 0, 0, 0};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      m[row][col] = V{0, 0, 0, 0};
      rot[row][col] = V{0, 0, 0, 0} + (row == col ? 1.0f : 0.0f);
    }
  for (int k = 0; k < count; ++k) {
    active[k] = -1;
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) m[row][col][k] = (*matrices[k])[col][row];
  }
  const V zero = {0, 0, 0, 0};
  const float large = float(10 / FLT_EPSILON);
  for (int step = maxSteps; step > 0 && Any(active); step--) {
    // The off-diagonal element [p][q] of largest magnitude: (0, 1, r 2), (0, 2, r 1) or (1, 2, r 0).
    V max = Abs(m[0][1]);
    V v = Abs(m[0][2]);
    const M over01 = v > max;
    max = Pick(over01, v, max);
    v = Abs(m[1][2]);
    const M case2 = v > max;
    max = Pick(case2, v, max);
    const M case1 = over01 & ~case2;
    const M case0 = ~over01 & ~case2;

    const V t0 = threshold * (Abs(m[0][0]) + Abs(m[1][1]) + Abs(m[2][2]));
    const M small = max <= t0;
    active &= ~(small & (max <= FLT_EPSILON * t0));  // done: Bullet returns here
    const M last = small & active;                   // one more rotation, then done
    if (!Any(active)) break;

    // The Jacobi rotation that zeroes [p][q].
    const V mpq = Pick(case0, m[0][1], Pick(case1, m[0][2], m[1][2]));
    const V mqq = Pick(case0, m[1][1], m[2][2]);
    const V mpp = Pick(case2, m[1][1], m[0][0]);
    const V mrp = Pick(case0, m[2][0], Pick(case1, m[1][0], m[0][1]));
    const V mrq = Pick(case0, m[2][1], Pick(case1, m[1][2], m[0][2]));
    const V theta = (mqq - mpp) / (2.0f * mpq);
    const V theta2 = theta * theta;
    const M nearlyDiagonal = ~(theta2 * theta2 < large);  // Bullet's approximation for large theta
    const V root = Sqrt(1.0f + theta2);
    V t = 1.0f / Pick(theta >= 0.0f, theta + root, theta - root);
    V cos = 1.0f / Sqrt(1.0f + t * t);
    if (Any(nearlyDiagonal & active)) {
      const V tNear = 1.0f / (theta * (2.0f + 0.5f / theta2));
      const V cosNear = 1.0f - 0.5f * tNear * tNear;
      t = Pick(nearlyDiagonal, tNear, t);
      cos = Pick(nearlyDiagonal, cosNear, cos);
    }
    const V sin = cos * t;

    // this = J^T * this * J, in the lanes still at work.
    const V newPP = mpp - t * mpq;
    const V newQQ = mqq + t * mpq;
    const V rp = cos * mrp - sin * mrq;
    const V rq = cos * mrq + sin * mrp;
    const M a0 = active & case0, a1 = active & case1, a2 = active & case2;
    m[0][0] = Pick(a0 | a1, newPP, m[0][0]);
    m[1][1] = Pick(a0, newQQ, Pick(a2, newPP, m[1][1]));
    m[2][2] = Pick(a1 | a2, newQQ, m[2][2]);
    const V n01 = Pick(case0, zero, rp);
    const V n02 = Pick(case0, rp, Pick(case1, zero, rq));
    const V n12 = Pick(case2, zero, rq);
    m[0][1] = Pick(active, n01, m[0][1]);
    m[1][0] = Pick(active, n01, m[1][0]);
    m[0][2] = Pick(active, n02, m[0][2]);
    m[2][0] = Pick(active, n02, m[2][0]);
    m[1][2] = Pick(active, n12, m[1][2]);
    m[2][1] = Pick(active, n12, m[2][1]);
    // rot = rot * J
    for (int i = 0; i < 3; i++) {
      const V rowP = Pick(case2, rot[i][1], rot[i][0]);
      const V rowQ = Pick(case0, rot[i][1], rot[i][2]);
      const V newP = cos * rowP - sin * rowQ;
      const V newQ = cos * rowQ + sin * rowP;
      rot[i][0] = Pick(a0 | a1, newP, rot[i][0]);
      rot[i][1] = Pick(a0, newQ, Pick(a2, newP, rot[i][1]));
      rot[i][2] = Pick(a1 | a2, newQ, rot[i][2]);
    }
    active &= ~last;
  }
  for (int k = 0; k < count; ++k)
    for (int i = 0; i < 3; ++i) {
      out[k].values[i] = m[i][i][k];
      for (int row = 0; row < 3; ++row) out[k].directions[i][row] = rot[row][i][k];
    }
}

#endif

}  // namespace engine::physics_detail
