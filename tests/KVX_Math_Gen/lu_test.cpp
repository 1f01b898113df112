/*
 * Checks the linear-algebra routines with small matrices whose factors, inverses and determinants
 * can be worked by hand, and with random matrices from fixed seeds. Factorisation comes first:
 * lu_decomp packs both triangles into its argument and records row exchanges, and lu_backsub uses
 * these to solve a system in place. invert_matrix and matinv are judged against known inverses or
 * by multiplying back, and the determinant routines against exact values. Outputs are often preset
 * to wrong values, so that a result the routine fails to write shows up. matinv reports failure
 * through the module-wide err_mathgen, whereas lu_decomp and invert_matrix return a singular flag.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "KVX_Base/form.h"
#include "KVX_Math_Gen.h"

using namespace kvx_math_general;

namespace {

// Matrix from rows.
Mat<float> rows(const std::vector<std::vector<float>>& r) {
  // The column count comes from the first row, so each later row must have at least that many
  // elements. An empty list gives a 0 x 0 matrix.
  const int n = static_cast<int>(r.size());
  const int m = n ? static_cast<int>(r[0].size()) : 0;
  Mat<float> a(n, m);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) a(i, j) = r[static_cast<size_t>(i)][static_cast<size_t>(j)];
  return a;
}

// Draws go column by column, so a given generator state yields the same matrix. The added 3 puts
// the diagonal roughly between 2 and 4 while the other elements stay within -1 and 1, which keeps
// the pivots well away from zero in these tests.
Mat<float> random_matrix(int n, std::mt19937& gen) {
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  Mat<float> a(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) a(i, j) = dist(gen) + (i == j ? 3.0f : 0.0f);
  return a;
}

// Multiplies a by b and compares with the unit matrix. The sum runs in double so that the
// tolerance measures the error of the inverse and not that of this check. For square matrices a
// right inverse is also the left one, so one product is enough.
void expect_inverse(const Mat<float>& a, const Mat<float>& b, float tol) {
  const int n = a.rows();
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int k = 0; k < n; ++k) s += double(a(i, k)) * b(k, j);
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, tol) << i << "," << j;
    }
}

}  // namespace

// The packed result holds U on and above the diagonal and the multipliers of L below it, whose
// unit diagonal is not stored. indx gives, counted from 1, the row exchanged at each step, and d
// is the sign of the permutation: {2, 2} means one exchange at step 1, hence d = -1. In the last
// case the multiplier is 3/2 = 1.5 and the trailing element 1000 - 1.5 * 1 = 998.5.
TEST(LuDecomp, HandWorkedFactors) {
  struct Case {
    Mat<float> a;
    Mat<float> packed;
    std::vector<int32_t> indx;
    float d;
    bool singular;
  };
  const Case cases[] = {
      // equal scaled candidates keep row 1; the trailing element vanishes
      {rows({{1, 2}, {2, 4}}), rows({{1, 2}, {2, 1.0e-20f}}), {1, 2}, 1.0f, true},
      {rows({{0, 1}, {1, 0}}), rows({{1, 0}, {0, 1}}), {2, 2}, -1.0f, false},
      // no exchange; multipliers 2, -1, -1; U = [[2,1,1],[0,-8,-2],[0,0,1]]
      {rows({{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}}), rows({{2, 1, 1}, {2, -8, -2}, {-1, -1, 1}}),
       {1, 2, 3}, 1.0f, false},
      // implicit scaling picks row 2 although |3| > |2|: 3/1000 < 2/2
      {rows({{3, 1000}, {2, 1}}), rows({{2, 1}, {1.5f, 998.5f}}), {2, 2}, -1.0f, false},
  };
  for (const auto& c : cases) {
    Mat<float> a = c.a;
    // Neither -9 nor the inverted flag below can be a right answer, so the comparisons fail if
    // lu_decomp leaves either unset.
    std::vector<int32_t> indx(c.indx.size(), -9);
    float d = 0;
    bool singular = !c.singular;
    lu_decomp(a, d, singular, indx);
    EXPECT_EQ(singular, c.singular);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(indx, c.indx);
    for (int i = 0; i < a.rows(); ++i)
      for (int j = 0; j < a.cols(); ++j) EXPECT_FLOAT_EQ(a(i, j), c.packed(i, j)) << i << j;
  }
}

// A row whose largest element is 0 or 1e-21 ends the factorisation before anything is exchanged or
// eliminated: the matrix and indx stay as passed in, but d is still set to 1. Callers must
// therefore not read indx after such a singular result.
TEST(LuDecomp, TinyRowLeavesMatrixUntouched) {
  for (const Mat<float>& a0 : {rows({{1, 2, 3}, {0, 0, 0}, {4, 5, 7}}),
                               rows({{1e-21f, 0}, {0, 1e-21f}})}) {
    Mat<float> a = a0;
    std::vector<int32_t> indx(static_cast<size_t>(a.rows()), -9);
    float d = 5;
    bool singular = false;
    lu_decomp(a, d, singular, indx);
    EXPECT_TRUE(singular);
    EXPECT_EQ(d, 1.0f);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(indx, std::vector<int32_t>(indx.size(), -9));
  }
}

TEST(LuDecomp, SolvesRandomSystems) {
  std::mt19937 gen(3);
  for (int n : {1, 2, 5, 12}) {
    const Mat<float> a0 = random_matrix(n, gen);
    Mat<float> a = a0;
    std::vector<int32_t> indx(static_cast<size_t>(n));
    float d;
    bool singular;
    lu_decomp(a, d, singular, indx);
    ASSERT_FALSE(singular);
    std::vector<float> x(static_cast<size_t>(n)), b(static_cast<size_t>(n));
    // The known solution has mixed signs, for n = 5 it is -1.5, -0.5, 0.5, 1.5, 2.5. The
    // right-hand side is built from a0 because a already holds the factors.
    for (int i = 0; i < n; ++i) x[i] = static_cast<float>(i + 1) - 0.5f * n;
    for (int i = 0; i < n; ++i) {
      double s = 0;
      for (int k = 0; k < n; ++k) s += double(a0(i, k)) * x[k];
      b[i] = static_cast<float>(s);
    }
    // The solution overwrites b, which is why it is compared with x afterwards.
    lu_backsub(a, indx, b);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(b[i], x[i], 1e-5f * n) << "n=" << n;
  }
  // the factors of the exchange matrix swap the right-hand side
  Mat<float> p = rows({{0, 1}, {1, 0}});
  std::vector<int32_t> indx(2);
  float d;
  bool singular;
  lu_decomp(p, d, singular, indx);
  std::vector<float> b = {3, 5};
  lu_backsub(p, indx, b);
  EXPECT_EQ(b, (std::vector<float>{5, 3}));
}

// invert_matrix keeps its input and writes to b, with the permutation as an optional last
// argument. When the matrix is singular, b holds the factors reached so far and not an inverse, so
// the flag has to be tested before b is used.
TEST(InvertMatrix, InversesAndSingularCases) {
  Mat<float> b;
  bool singular = true;
  std::vector<int32_t> perm(2, -9);
  invert_matrix(rows({{4, 7}, {2, 6}}), b, singular, perm);  // inverse (1/10)[[6,-7],[-2,4]]
  EXPECT_FALSE(singular);
  const float inv[2][2] = {{0.6f, -0.7f}, {-0.2f, 0.4f}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(b(i, j), inv[i][j], 1e-6f);
  EXPECT_EQ(perm, (std::vector<int32_t>{1, 2}));

  // The same packed factors as in HandWorkedFactors: 4 - 2 * 2 vanishes and 1.0e-20 takes its
  // place.
  invert_matrix(rows({{1, 2}, {2, 4}}), b, singular, perm);
  EXPECT_TRUE(singular);
  EXPECT_EQ(b, rows({{1, 2}, {2, 1.0e-20f}}));
  EXPECT_EQ(perm, (std::vector<int32_t>{1, 2}));

  // determinant 1e-30 passes, 1e-40 does not (the editor form's threshold,
  // 1e-30, leaves 1e-30 itself to single-precision rounding)
  Mat<float> s3(3, 3), s4(4, 4);
  // Only the diagonal is set; the rest must be zero from construction, so the determinants are
  // 1e-10 cubed and 1e-10 to the fourth power.
  for (int i = 0; i < 3; ++i) s3(i, i) = 1e-10f;
  for (int i = 0; i < 4; ++i) s4(i, i) = 1e-10f;
  if (!kvx_base::editor_form) {
    invert_matrix(s3, b, singular);
    EXPECT_FALSE(singular);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(b(i, j), i == j ? 1e10f : 0.0f, 1e4f);
  }
  // determinant 1e-33: singular in the editor form only
  Mat<float> s33(3, 3);
  for (int i = 0; i < 3; ++i) s33(i, i) = 1e-11f;
  invert_matrix(s33, b, singular);
  EXPECT_EQ(singular, kvx_base::editor_form);
  if (kvx_base::editor_form) {
    EXPECT_EQ(b, s33);  // the complete factors of a diagonal matrix: itself
  } else {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(b(i, j), i == j ? 1e11f : 0.0f, 1e5f);
  }
  invert_matrix(s4, b, singular);
  EXPECT_TRUE(singular);
  EXPECT_EQ(b, s4);

  // a zero row: the copy comes back unchanged, no pivot recorded
  std::vector<int32_t> perm3(3, -9);
  const Mat<float> z = rows({{1, 2, 3}, {0, 0, 0}, {1, 1, 1}});
  invert_matrix(z, b, singular, perm3);
  EXPECT_TRUE(singular);
  EXPECT_EQ(b, z);
  // Zeros replace the preset -9, unlike a direct call of lu_decomp, which leaves indx alone after
  // a zero row.
  EXPECT_EQ(perm3, (std::vector<int32_t>{0, 0, 0}));

  std::mt19937 gen(11);
  const Mat<float> a = random_matrix(7, gen);
  invert_matrix(a, b, singular);
  EXPECT_FALSE(singular);
  expect_inverse(a, b, 2e-6);
}

// matinv inverts the leading n x n block in place and has no flag argument, so success is read
// from err_mathgen. The zero-pivot case stands last because it leaves that flag set, while the
// checks before it expect it clear.
TEST(MatInv, GaussJordan) {
  Mat<float> a = rows({{0, 1}, {1, 0}});
  matinv(a, 2);
  EXPECT_EQ(a, rows({{0, 1}, {1, 0}}));
  a = rows({{2, 0}, {0, 4}});
  matinv(a, 2);
  EXPECT_EQ(a, rows({{0.5f, 0}, {0, 0.25f}}));
  EXPECT_FALSE(err_mathgen);
  // only the leading block of a larger array
  a = rows({{4, 7, 99}, {2, 6, 99}, {99, 99, 99}});
  matinv(a, 2);
  EXPECT_NEAR(a(0, 0), 0.6f, 1e-6f);
  EXPECT_NEAR(a(0, 1), -0.7f, 1e-6f);
  EXPECT_NEAR(a(1, 0), -0.2f, 1e-6f);
  EXPECT_NEAR(a(1, 1), 0.4f, 1e-6f);
  EXPECT_EQ(a(2, 2), 99.0f);
  EXPECT_EQ(a(0, 2), 99.0f);
  std::mt19937 gen(5);
  for (int n : {3, 6, 10}) {
    const Mat<float> a0 = random_matrix(n, gen);
    Mat<float> w = a0;
    matinv(w, n);
    EXPECT_FALSE(err_mathgen);
    expect_inverse(a0, w, 2e-6);
  }
  // both exchanges at every step: the inverse of a scaled permutation
  a = rows({{0, 0, 2}, {3, 0, 0}, {0, 5, 0}});
  matinv(a, 3);
  const float pinv[3][3] = {{0, 1.0f / 3, 0}, {0, 0, 0.2f}, {0.5f, 0, 0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(a(i, j), pinv[i][j]) << i << j;
  // general matrices, pivots off the diagonal
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  for (int trial = 0; trial < 5; ++trial) {
    // No shift of the diagonal here, so large pivots may lie anywhere. The draws continue from the
    // loop above; changing that loop changes these matrices too.
    Mat<float> g(6, 6);
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i) g(i, j) = dist(gen);
    Mat<float> gi = g, gl;
    matinv(gi, 6);
    bool singular = true;
    invert_matrix(g, gl, singular);
    EXPECT_FALSE(singular);
    // Rounding errors in the product grow with the size of the inverse, so a fixed tolerance would
    // reject a correct result for a poorly conditioned matrix.
    double big = 0;  // scale of the inverse
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i) big = std::max(big, std::fabs(double(gi(i, j))));
    expect_inverse(g, gi, 1e-6 * 36 * big);
    expect_inverse(g, gl, 1e-6 * 36 * big);
  }
  // a zero pivot stops with a message
  a = rows({{1, 2}, {2, 4}});
  // Whichever element is taken as first pivot, the remainder is exactly zero, for instance 1 - 2 *
  // 2 / 4.
  matinv(a, 2);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(err_mathgen_mess, " MATINV: singular matrix (zero pivot)");
}

// Order 0 gives 1, the empty product. determinant_c returns the squared modulus and not the
// complex value, so 3+4i gives 25.
TEST(Determinants, RealAndComplex) {
  struct Case {
    Mat<float> a;
    int n;
    double det;
    double rel = 2e-6;
  };
  const Case cases[] = {
      {rows({{0, 1}, {1, 0}}), 2, -1.0},
      {rows({{1, 2}, {2, 4}}), 2, 0.0},
      {rows({{5}}), 0, 1.0},
      {rows({{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}}), 3, -16.0},
      {rows({{3, 1000}, {2, 1}}), 2, -1997.0},
      // Hilbert matrix of order 3: 1/2160 (ill-conditioned: its elements
      // rounded to single precision move the determinant by about 4e-6)
      {rows({{1, 1.0f / 2, 1.0f / 3}, {1.0f / 2, 1.0f / 3, 1.0f / 4}, {1.0f / 3, 1.0f / 4, 1.0f / 5}}),
       3, 1.0 / 2160, 2e-5},
      // leading 2x2 block only
      {rows({{1, 2, 9}, {3, 4, 9}, {9, 9, 9}}), 2, -2.0},
  };
  for (const auto& c : cases) {
    float det = -123;
    determinant_r(c.a, c.n, det);
    // The absolute part matters only where the determinant is 0. At 1e-30 it would reject a
    // vanishing pivot replaced by 1.0e-20.
    EXPECT_NEAR(det, c.det, c.rel * std::fabs(c.det) + 1e-30);
  }
  using cf = std::complex<float>;
  struct CCase {
    std::vector<std::vector<cf>> a;
    double det;  // |det A|^2
  };
  const CCase ccases[] = {
      {{{cf(3, 4)}}, 25.0},
      {{{cf(0, 1)}}, 1.0},
      // det = (1+i)(4-i) - 6 = -1 + 3i
      {{{cf(1, 1), cf(2, 0)}, {cf(3, 0), cf(4, -1)}}, 10.0},
      {{{cf(1, 1), cf(2, 2)}, {cf(1, 0), cf(2, 0)}}, 0.0},
  };
  for (const auto& c : ccases) {
    const int n = static_cast<int>(c.a.size());
    Mat<cf> a(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) a(i, j) = c.a[i][j];
    float det = -123;
    determinant_c(a, n, det);
    EXPECT_NEAR(det, c.det, 2e-6 * c.det + 1e-6);
  }
  float det = 0;
  determinant_c(Mat<cf>(2, 2), 0, det);
  EXPECT_EQ(det, 1.0f);
}
