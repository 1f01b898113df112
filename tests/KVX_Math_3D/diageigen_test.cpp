/*
 * Checks the eigenvalues and eigenvectors of symmetric 3x3 matrices from matrix_diageigen.
 * Eigenvectors are the columns of the result, column k belonging to value k, and the values come
 * in no sorted order. Exact comparisons are used where no rotation takes place or where two runs
 * must agree; elsewhere the helpers test orthonormal columns and A v = lambda v, which hold
 * whatever sign or order the vectors have.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "KVX_Math_3D.h"

using namespace kvx_math_3d;

namespace {

constexpr float r2 = 0.70710678f;

void expect_orthonormal(const mat3<float>& v) {
  for (int p = 0; p < 3; ++p)
    for (int q = 0; q < 3; ++q) {
      float s = 0.0f;
      // Sums over the rows k, so this is the dot product of columns p and q.
      for (int k = 0; k < 3; ++k) s += v[k][p] * v[k][q];
      EXPECT_NEAR(s, p == q ? 1.0f : 0.0f, 2.0e-6f) << p << "," << q;
    }
}

// A v_k = lambda_k v_k for every column, A the symmetric matrix of a's upper triangle.
void expect_eigenpairs(const mat3<float>& a, const vec3<float>& val, const mat3<float>& v,
                       float tol) {
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) {
      float s = 0.0f;
      // Reads the upper triangle only: element (2, 0) is taken from a[0][2], just as the routine
      // under test sees the matrix.
      for (int j = 0; j < 3; ++j) s += (i <= j ? a[i][j] : a[j][i]) * v[j][k];
      EXPECT_NEAR(s, val[k] * v[i][k], tol) << "column " << k << " row " << i;
    }
}

}  // namespace

TEST(DiagEigen, DiagonalMatrixKeepsDiagonalOrder) {
  const mat3<float> a = {{{3, 0, 0}, {0, 1, 0}, {0, 0, 2}}};
  vec3<float> val{};
  mat3<float> vec{};
  // An error left from before, to show that a successful call clears it.
  kvx_base::set_error(err_math3d, err_math3d_mess, "stale");
  matrix_diageigen(a, val, vec);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(val, (vec3<float>{3, 1, 2}));
  EXPECT_EQ(vec, (mat3<float>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
}

TEST(DiagEigen, EqualDiagonalEntriesAreRotated) {
  const mat3<float> a = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 2}}};
  vec3<float> val{};
  mat3<float> v{};
  matrix_diageigen(a, val, v);
  EXPECT_FALSE(err_math3d);
  const float ev[3] = {1, 1, 2};
  // Each row here is one eigenvector, so it is compared with a column of v, with the indices
  // swapped.
  const float cols[3][3] = {{r2, r2, 0}, {r2, -r2, 0}, {0, 0, 1}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(val[k], ev[k], 1.0e-6f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i][k], cols[k][i], 1.0e-6f);
  }
  // The identity gives an orthonormal basis other than the identity.
  const mat3<float> id = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  matrix_diageigen(id, val, v);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(val[k], 1.0f, 1.0e-6f);
  expect_orthonormal(v);
  // Shows that the first two axes really were mixed, as the identity would have 0 here.
  EXPECT_GT(std::fabs(v[1][0]), 0.1f);
}

TEST(DiagEigen, ZeroMatrixReturnsAtOnce) {
  const mat3<float> a{};
  vec3<float> val = {9, 9, 9};
  mat3<float> v{};
  matrix_diageigen(a, val, v);
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(val, (vec3<float>{0, 0, 0}));
  // Unlike the identity matrix above, the zero matrix gives the unrotated axes.
  EXPECT_EQ(v, (mat3<float>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
}

TEST(DiagEigen, KnownSpectra) {
  struct Case {
    mat3<float> a;
    float expected[3];  // eigenvalues, ascending
  };
  const float s2 = std::sqrt(2.0f);
  const Case cases[] = {
      // tridiagonal (-1, 2, -1): 2 - sqrt2, 2, 2 + sqrt2
      {{{{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}}}, {2 - s2, 2, 2 + s2}},
      // negative eigenvalue passed through: 3, -1, 0
      {{{{1, 2, 0}, {2, 1, 0}, {0, 0, 0}}}, {-1, 0, 3}},
      // all ones: 3, 0, 0
      {{{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}}, {0, 0, 3}},
      // a displacement tensor in A^2: diag(0.02, 0.03, 0.05) turned by 30 deg about z:
      // U11 = 0.02 c^2 + 0.03 s^2, U22 = 0.02 s^2 + 0.03 c^2, U12 = (0.02 - 0.03) c s
      {{{{0.0225f, -0.0043301270f, 0}, {-0.0043301270f, 0.0275f, 0}, {0, 0, 0.05f}}},
       {0.02f, 0.03f, 0.05f}},
  };
  for (const auto& c : cases) {
    vec3<float> val{};
    mat3<float> v{};
    matrix_diageigen(c.a, val, v);
    EXPECT_FALSE(err_math3d);
    // Only a copy is sorted, since val must stay matched to the columns of v for
    // expect_eigenpairs.
    vec3<float> sorted = val;
    std::sort(sorted.begin(), sorted.end());
    // Ties the tolerance to the size of the eigenvalues: for the displacement tensor the scale is
    // 0.02 + 0.05 = 0.07, so values must agree to 1.4e-7, where a fixed 1e-6 would be looser.
    const float scale = std::fabs(c.expected[0]) + std::fabs(c.expected[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sorted[k], c.expected[k], 2.0e-6f * scale);
    expect_orthonormal(v);
    expect_eigenpairs(c.a, val, v, 4.0e-6f * scale);
  }
}

TEST(DiagEigen, LowerTriangleIgnored) {
  // The entries 100, -7 and 55 contradict the upper triangle. The results must equal those of the
  // symmetric matrix bit for bit, so any use of them would show.
  const mat3<float> a = {{{2, -1, 0}, {100, 2, -1}, {-7, 55, 2}}};
  const mat3<float> s = {{{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}}};
  vec3<float> va{}, vs{};
  mat3<float> ma{}, ms{};
  matrix_diageigen(a, va, ma);
  matrix_diageigen(s, vs, ms);
  EXPECT_EQ(va, vs);
  EXPECT_EQ(ma, ms);
}
