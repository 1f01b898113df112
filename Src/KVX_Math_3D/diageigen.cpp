// Eigenvalues and eigenvectors of a symmetric 3x3 matrix by cyclic Jacobi
// reflections, in single precision.
#include <cmath>

#include "KVX_Math_3D.h"

namespace kvx_math_3d {

void matrix_diageigen(const mat3<float>& a, vec3<float>& eigval, mat3<float>& eigvec) {
  init_err_math3d();
  // Working copy: diagonal and upper triangle of a; the lower triangle stays 0.
  mat3<float> e{};
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j) e[i][j] = a[i][j];
  eigvec = mat3<float>{};
  for (int i = 0; i < 3; ++i) eigvec[i][i] = 1.0f;

  bool zero = true;
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j)
      if (e[i][j] != 0.0f) zero = false;
  if (zero) {
    // Nothing to rotate; the sum of squares would stay 0 and never converge.
    eigval = {0.0f, 0.0f, 0.0f};
    return;
  }

  auto diag_sq = [&] { return e[0][0] * e[0][0] + e[1][1] * e[1][1] + e[2][2] * e[2][2]; };
  float sprev = diag_sq();
  constexpr int max_sweeps = 50;
  constexpr float tiny = 1.0e-7f;
  constexpr int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};

  for (int sweep = 1; sweep <= max_sweeps; ++sweep) {
    for (const auto& pr : pairs) {
      const int i = pr[0];
      const int j = pr[1];
      const float d = e[i][i] - e[j][j];
      float c;
      float s;
      if (std::fabs(d) <= tiny) {
        // Equal diagonal entries: a 45-degree rotation, whatever e(i,j).
        c = 0.70710677f;
        s = 0.70710677f;
      } else if (std::fabs(e[i][j]) <= tiny) {
        e[i][j] = 0.0f;
        continue;
      } else {
        const float g = 2.0f * e[i][j] * (d > 0.0f ? 1.0f : -1.0f);
        const float v = std::sqrt(d * d + g * g);
        c = std::sqrt((1.0f + std::fabs(d) / v) / 2.0f);
        s = g / (2.0f * c * v);
      }
      // Reflection R (R(i,i) = c, R(i,j) = R(j,i) = s, R(j,j) = -c):
      // E = R E R on the full symmetric matrix, rows first (the old row i
      // held in u), then columns; the upper triangle is kept.
      mat3<float> f{};
      for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q) f[p][q] = p <= q ? e[p][q] : e[q][p];
      vec3<float> u{};
      for (int k = 0; k < 3; ++k) {
        u[k] = f[i][k];
        f[i][k] = c * u[k] + s * f[j][k];
        f[j][k] = s * u[k] - c * f[j][k];
      }
      for (int k = 0; k < 3; ++k) {
        const float t = f[k][i];
        f[k][i] = c * t + s * f[k][j];
        f[k][j] = s * t - c * f[k][j];
      }
      for (int p = 0; p < 3; ++p)
        for (int q = p; q < 3; ++q) e[p][q] = f[p][q];
      for (int k = 0; k < 3; ++k) {
        const float vi = eigvec[k][i];
        const float vj = eigvec[k][j];
        eigvec[k][i] = c * vi + s * vj;
        eigvec[k][j] = s * vi - c * vj;
      }
      e[i][j] = 0.0f;
    }
    const float ssum = diag_sq();
    if (ssum == 0.0f || 1.0f - sprev / ssum <= tiny) {
      eigval = {e[0][0], e[1][1], e[2][2]};
      return;
    }
    sprev = ssum;
  }
  eigval = {e[0][0], e[1][1], e[2][2]};
  kvx_base::set_error(err_math3d, err_math3d_mess, " Convergence not reached in diagonalization ");
}

}  // namespace kvx_math_3d
