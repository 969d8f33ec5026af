#pragma once
// Principal axes of up to four symmetric 3×3 matrices at once, for the joint drives. This is
// btMatrix3x3::diagonalize (its Jacobi rotations, operation for operation) run in the four lanes
// of a vector where the CPU has vector units (elsewhere Bullet's own, a matrix at a time): one matrix's rotations are a long chain of divisions and roots that each wait on
// the last, and side by side four chains overlap. Each lane gives exactly Bullet's result, bit
// for bit (the same IEEE operations in the same order; a lane that is done keeps its values), so
// the drives act as they did with Bullet's own. Internal to the physics layer.
#include <glm/glm.hpp>

namespace engine::physics_detail {

struct PrincipalAxes {
  glm::vec3 values{0.0f};      // btMatrix3x3::diagonalize's diagonal: m[i][i]
  glm::mat3 directions{1.0f};  // its rotation's columns: directions[i] belongs to values[i]
};

// matrices[k] (glm, column-major) for k < count, count at most 4; threshold and steps as
// btMatrix3x3::diagonalize takes them.
void FindPrincipalAxes(const glm::mat3* const* matrices, int count, float threshold, int maxSteps,
                       PrincipalAxes* out);

}  // namespace engine::physics_detail
