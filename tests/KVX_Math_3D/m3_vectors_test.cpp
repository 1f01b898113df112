// Module state of kvx_math_3d and the operations on 3-vectors and 3x3 matrices.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "KVX_Math_3D.h"
#include "KVX_Math_Gen.h"

namespace m3 = kvx_math_3d;
using kvx_base::mat3;
using kvx_base::vec3;
using cf = std::complex<float>;
using cd = std::complex<double>;

namespace {
// Compares two matrices element by element within an absolute tolerance; a failure names the
// element by one-based row and column.
template <class T>
void expect_mat_near(const mat3<T>& a, const mat3<T>& b, double tol) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[i][j], b[i][j], tol) << i + 1 << "," << j + 1;
}
}  // namespace

// eps and the error pair are plain module variables that callers can write directly. The test
// dirties each of them first, so that the two reset functions have something to undo.
TEST(Math3dState, EpsAndErrorPair) {
  EXPECT_EQ(m3::eps, 1.0e-5f);
  m3::set_eps(0.01f);
  EXPECT_EQ(m3::eps, 0.01f);
  m3::set_eps_default();
  EXPECT_EQ(m3::eps, 1.0e-5f);
  m3::err_math3d = true;
  m3::err_math3d_mess = "something";
  m3::init_err_math3d();
  EXPECT_FALSE(m3::err_math3d);
  EXPECT_EQ(kvx_base::trim_len(m3::err_math3d_mess), 0);
}

// The integer and real cases compare exactly, since their products are small and exactly
// representable. By hand, (1, 2, 3) x (4, 5, 6) = (12 - 15, 12 - 6, 5 - 8) = (-3, 6, -3).
TEST(CrossProduct, AllKinds) {
  EXPECT_EQ(m3::cross_product_in({1, 0, 0}, {0, 1, 0}), (vec3<int32_t>{0, 0, 1}));
  EXPECT_EQ(m3::cross_product_in({1, 2, 3}, {4, 5, 6}), (vec3<int32_t>{-3, 6, -3}));
  EXPECT_EQ(m3::cross_product_sp({1.5f, 2, 3}, {4, 5, 6}), (vec3<float>{-3, 3, -0.5f}));
  EXPECT_EQ(m3::cross_product_dp({0, 1, 0}, {1, 0, 0}), (vec3<double>{0, 0, -1}));
  EXPECT_EQ(m3::cross_product(vec3<float>{0, 0, 1}, vec3<float>{1, 0, 0}), (vec3<float>{0, 1, 0}));
  // No conjugation: i x i along z gives i*i = -1.
  const vec3<cf> w = m3::cross_product_cmpl_sp({cf(0, 1), 0, 0}, {0, cf(0, 1), 0});
  EXPECT_EQ(w, (vec3<cf>{0, 0, cf(-1, 0)}));
  // (1 + i) * 2i = -2 + 2i; conjugating either factor would change the result.
  const vec3<cd> wd = m3::cross_product_cmpl_dp({cd(1, 1), 0, 0}, {0, cd(0, 2), 0});
  EXPECT_EQ(wd, (vec3<cd>{0, 0, cd(-2, 2)}));
  // The integer member wraps instead of overflowing: 65536 * 65536 = 2^32 = 0 mod 2^32.
  EXPECT_EQ(m3::cross_product_in({65536, 0, 0}, {0, 65536, 0}), (vec3<int32_t>{0, 0, 0}));
}

// The matrix stands for the cross product with a as the second factor, so its signs are opposite
// to those of the matrix for a cross x. Swapping the convention would negate each off-diagonal
// element.
TEST(MatCross, MatrixOfTheCrossProduct) {
  const mat3<float> m = m3::mat_cross_sp({1, 2, 3});
  EXPECT_EQ(m, (mat3<float>{{{0, 3, -2}, {-3, 0, 1}, {2, -1, 0}}}));
  // M x = x cross a.
  const vec3<float> x{1, 0, 0};
  vec3<float> mx{};
  for (int i = 0; i < 3; ++i) mx[i] = m[i][0] * x[0] + m[i][1] * x[1] + m[i][2] * x[2];
  EXPECT_EQ(mx, (vec3<float>{0, -3, 2}));
  EXPECT_EQ(mx, m3::cross_product_sp(x, {1, 2, 3}));
  EXPECT_EQ(m3::mat_cross_in({1, 2, 3}), (mat3<int32_t>{{{0, 3, -2}, {-3, 0, 1}, {2, -1, 0}}}));
  // Element [2][1] is minus the first component. Negating INT_MIN has no int32_t result, so the
  // expected value is the one modulo 2^32, which is INT_MIN again.
  EXPECT_EQ(m3::mat_cross_in({INT_MIN, 0, 0})[2][1], INT_MIN);
  EXPECT_EQ(m3::mat_cross_dp({0, 0, 1})[0][1], 1.0);
  EXPECT_EQ(m3::mat_cross_cmpl_sp({0, 0, cf(0, 1)})[1][0], cf(0, -1));
  EXPECT_EQ(m3::mat_cross_cmpl_dp({cd(2, 0), 0, 0})[2][1], cd(-2, 0));
}

// Element [i][j] is a[i] * b[j], so the first vector selects the row. In the real case the second
// row is -1 times (2, 0, 1); its middle element may come out as -0, which still compares equal to
// 0.
TEST(TensorProduct, OuterProducts) {
  EXPECT_EQ(m3::tensor_product_in({1, 2, 3}, {4, 5, 6}),
            (mat3<int32_t>{{{4, 5, 6}, {8, 10, 12}, {12, 15, 18}}}));
  EXPECT_EQ(m3::tensor_product_sp({0.5f, -1, 2}, {2, 0, 1}),
            (mat3<float>{{{1, 0, 0.5f}, {-2, 0, -1}, {4, 0, 2}}}));
  EXPECT_EQ(m3::tensor_product_dp({1, 0, 0}, {1, 2, 3})[0][2], 3.0);
  // No conjugate in the complex members.
  EXPECT_EQ(m3::tensor_product_cmpl_sp({cf(0, 1), 0, 0}, {cf(0, 1), 0, 0})[0][0], cf(-1, 0));
  EXPECT_EQ(m3::tensor_product_cmpl_dp({cd(1, 1), 0, 0}, {cd(1, -1), 1, 0})[0][1], cd(1, 1));
}

TEST(Determinants, MatrixAndTripleProduct) {
  struct Case { mat3<int32_t> a; int32_t det; };
  // The third determinant expands along its first row as 2 * (3 * -2 - 4 * 5) + 1 * (1 * -2 - 4 *
  // 0) = -52 - 2 = -54. The second is the identity with two rows exchanged, which flips the sign.
  const Case cases[] = {{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1},
                        {{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}, -1},
                        {{{{2, -1, 0}, {1, 3, 4}, {0, 5, -2}}}, -54},
                        {{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}, 0},
                        {{{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(m3::determ_a_i(c.a), c.det);
    mat3<float> r{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[i][j] = static_cast<float>(c.a[i][j]);
    // Small integers are exact in float, so the real version can be compared without a tolerance.
    EXPECT_EQ(m3::determ_a_r(r), static_cast<float>(c.det));
    // Triple product of the columns.
    const vec3<int32_t> a{c.a[0][0], c.a[1][0], c.a[2][0]}, b{c.a[0][1], c.a[1][1], c.a[2][1]},
        d{c.a[0][2], c.a[1][2], c.a[2][2]};
    EXPECT_EQ(m3::determ_v_i(a, b, d), c.det);
  }
  EXPECT_EQ(m3::determ_v_r({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1.0f);
  EXPECT_EQ(m3::determ_v_r({0, 1, 0}, {1, 0, 0}, {0, 0, 1}), -1.0f);
  EXPECT_NEAR(m3::determ_a_r({{{0.5f, 0.1f, 0}, {0, 2, 0}, {0.3f, 0, 4}}}), 4.0f, 1e-6f);
  // Large entries wrap modulo 2^32 rather than overflow: det diag(65536, 65536, 1) = 2^32 = 0.
  EXPECT_EQ(m3::determ_a_i({{{65536, 0, 0}, {0, 65536, 0}, {0, 0, 1}}}), 0);
  // INT_MIN * -1 is 2^31, which wraps back to INT_MIN.
  EXPECT_EQ(m3::determ_a_i({{{INT_MIN, 0, 0}, {0, -1, 0}, {0, 0, 1}}}), INT_MIN);
}

// These functions return the inverse by value and answer a singular matrix with the zero matrix.
// They leave the error flag alone, so a caller has to test the result itself.
TEST(Inversion, InvertMembers) {
  const mat3<float> a{{{2, 0, 0}, {0, 4, 0}, {1, 0, 1}}};
  expect_mat_near(m3::invert_sp(a), mat3<float>{{{0.5f, 0, 0}, {0, 0.25f, 0}, {-0.5f, 0, 1}}}, 1e-7);
  const mat3<double> b{{{1, 2, 0}, {3, 4, 0}, {0, 0, 2}}};
  expect_mat_near(m3::invert_dp(b), mat3<double>{{{-2, 1, 0}, {1.5, -0.5, 0}, {0, 0, 0.5}}}, 1e-15);
  const mat3<float> zero{};
  EXPECT_EQ(m3::invert_sp({{{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}}), zero);
  EXPECT_EQ(m3::invert_dp({{{1, 2, 3}, {4, 5, 6}, {0, 0, 0}}}), mat3<double>{});
  // det 1e-21 is still above the smallest normal float.
  const mat3<float> tiny{{{1e-7f, 0, 0}, {0, 1e-7f, 0}, {0, 0, 1e-7f}}};
  // Near 1e7 neighbouring floats are 1 apart, so a tolerance of 2.0 allows an error of two steps.
  expect_mat_near(m3::invert_sp(tiny), mat3<float>{{{1e7f, 0, 0}, {0, 1e7f, 0}, {0, 0, 1e7f}}}, 2.0);
  m3::init_err_math3d();
  (void)m3::invert_sp({});
  EXPECT_FALSE(m3::err_math3d);
}

// Unlike the invert members, this function reports through ifail and the error pair, and on a
// singular matrix it still fills b.
TEST(Inversion, MatrixInverse) {
  mat3<float> b{};
  // Neither -1 nor the stale error flag set below is a valid outcome of the first call, so both
  // must be overwritten by it.
  int32_t ifail = -1;
  const mat3<float> id{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  m3::err_math3d = true;
  m3::matrix_inverse(id, b, ifail);
  EXPECT_EQ(b, id);
  EXPECT_EQ(ifail, 0);
  EXPECT_FALSE(m3::err_math3d);
  EXPECT_EQ(kvx_base::trim_len(m3::err_math3d_mess), 0);

  // A hexagonal metric-like matrix and its inverse by hand.
  m3::matrix_inverse({{{2, 1, 0}, {1, 2, 0}, {0, 0, 3}}}, b, ifail);
  expect_mat_near(b, mat3<float>{{{2.f / 3, -1.f / 3, 0}, {-1.f / 3, 2.f / 3, 0}, {0, 0, 1.f / 3}}}, 1e-7);

  // Singular: the adjugate stays in b.
  m3::matrix_inverse({{{1, 2, 3}, {2, 4, 6}, {0, 0, 1}}}, b, ifail);
  EXPECT_EQ(ifail, 1);
  EXPECT_TRUE(m3::err_math3d);
  EXPECT_EQ(m3::err_math3d_mess, "Singular Matrix: inversion imposible");
  // The adjugate is the matrix of cofactors before the division by the determinant: the first
  // element is 4 * 1 - 6 * 0 = 4 and the one beside it -(2 * 1 - 3 * 0) = -2.
  EXPECT_EQ(b, (mat3<float>{{{4, -2, 0}, {-2, 1, 0}, {0, 0, 0}}}));

  // det 1e-21 is below the fixed threshold 1e-20.
  m3::matrix_inverse({{{1e-7f, 0, 0}, {0, 1e-7f, 0}, {0, 0, 1e-7f}}}, b, ifail);
  // invert_sp inverts this same matrix in the test above, so the two functions are not
  // interchangeable for very small determinants.
  EXPECT_EQ(ifail, 1);
  // The undivided cofactor is 1e-7 * 1e-7 = 1e-14, where a completed inverse would hold 1e7.
  EXPECT_NEAR(b[0][0], 1e-14f, 1e-20f);
  m3::init_err_math3d();
}

TEST(VecLength, LengthOfTransformedVector) {
  // Orthogonalisation of a cell a = 3, b = 4, c = 5 (orthorhombic).
  const mat3<float> a{{{3, 0, 0}, {0, 4, 0}, {0, 0, 5}}};
  // The vector is transformed first and measured afterwards: (1, 1, 0) becomes (3, 4, 0), of
  // length 5.
  EXPECT_FLOAT_EQ(m3::veclength(a, {1, 1, 0}), 5.0f);
  EXPECT_FLOAT_EQ(m3::veclength(a, {0, 0, -2}), 10.0f);
  // Hexagonal a = b = 2: a + b has length 2.
  const float c = std::sqrt(3.0f);
  // The cell edges are the columns. The second one, (-1, sqrt(3), 0), has length 2 and lies at 120
  // degrees to the first, so the sum (1, sqrt(3), 0) has length 2 as well.
  const mat3<float> h{{{2, -1, 0}, {0, c, 0}, {0, 0, 1}}};
  EXPECT_NEAR(m3::veclength(h, {1, 1, 0}), 2.0f, 1e-6f);
}

TEST(Rotations, AboutTheAxes) {
  // Taking the expected values from the library's own degree functions allows an exact comparison,
  // even if the cosine of 90 degrees does not come out as exactly 0.
  const float c90 = kvx_math_general::cosd_sp(90.0f), s90 = kvx_math_general::sind_sp(90.0f);
  EXPECT_EQ(m3::rotate_oz({1, 0, 0}, 90.0f), (vec3<float>{c90, s90, 0}));
  EXPECT_EQ(m3::rotate_ox({0, 1, 0}, 90.0f), (vec3<float>{0, c90, s90}));
  struct Case { int axis; vec3<float> x; float ang; vec3<float> y; };
  // Axis 1, 2, 3 stands for x, y, z. A positive angle turns y towards z, z towards x and x towards
  // y. With -60 degrees about x, (5, 1, 0) keeps its 5 and becomes (5, 0.5, -sqrt(3)/2).
  const Case cases[] = {{1, {0, 0, 1}, 90, {0, -1, 0}}, {2, {0, 0, 1}, 90, {1, 0, 0}},
                        {2, {1, 0, 0}, 90, {0, 0, -1}}, {3, {0, 1, 0}, 90, {-1, 0, 0}},
                        {3, {1, 0, 0}, 30, {std::sqrt(3.0f) / 2, 0.5f, 0}},
                        {1, {5, 1, 0}, -60, {5, 0.5f, -std::sqrt(3.0f) / 2}},
                        {2, {2, 3, 4}, 180, {-2, 3, -4}}};
  for (const Case& k : cases) {
    const vec3<float> y = k.axis == 1 ? m3::rotate_ox(k.x, k.ang)
                          : k.axis == 2 ? m3::rotate_oy(k.x, k.ang)
                                        : m3::rotate_oz(k.x, k.ang);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(y[i], k.y[i], 1e-6f) << k.axis << " " << i;
  }
}
