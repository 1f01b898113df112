/*
 * Checks the hypotenuse, the outer product, the singular value decomposition and the matrix rank,
 * in single and double precision. The decomposition overwrites its input with U and fills w and V,
 * so tests that need the original afterwards keep a copy. Hand cases fix exact signs and values,
 * while random matrices are multiplied back together by a shared helper. Failures are reported
 * through the global error flag and message, and the rank tests show how such a failure reaches
 * the caller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "KVX_Math_Gen.h"

using namespace kvx_math_general;

namespace {

// Builds a matrix from nested lists. The width comes from the first row, so the other rows must be
// at least that long; an empty outer list gives a 0 x 0 matrix.
template <class T>
Mat<T> rows(const std::vector<std::vector<double>>& r) {
  const int n = static_cast<int>(r.size());
  const int m = n ? static_cast<int>(r[0].size()) : 0;
  Mat<T> a(n, m);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) a(i, j) = static_cast<T>(r[static_cast<size_t>(i)][static_cast<size_t>(j)]);
  return a;
}

// A = U diag(w) V^T, V orthogonal, U with orthonormal columns when m >= n, w >= 0.
template <class T>
void expect_svd(const Mat<T>& a, const Mat<T>& u, const std::vector<T>& w, const Mat<T>& v,
                double tol) {
  const int m = a.rows(), n = a.cols();
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0;
      // The sum is kept in double for float input too, so rounding in the check itself does not
      // use up the tolerance.
      for (int k = 0; k < n; ++k) s += double(u(i, k)) * w[k] * v(j, k);
      EXPECT_NEAR(s, a(i, j), tol) << i << "," << j;
    }
  for (int p = 0; p < n; ++p) {
    EXPECT_GE(w[p], T(0));
    for (int q = 0; q < n; ++q) {
      double sv = 0, su = 0;
      for (int k = 0; k < n; ++k) sv += double(v(k, p)) * v(k, q);
      for (int k = 0; k < m; ++k) su += double(u(k, p)) * u(k, q);
      EXPECT_NEAR(sv, p == q ? 1.0 : 0.0, tol);
      // With fewer rows than columns, as in a 3 x 8 matrix, the 8 columns of U have only 3 entries
      // each and cannot all be orthonormal, so only V is tested there.
      if (m >= n) {
        EXPECT_NEAR(su, p == q ? 1.0 : 0.0, tol);
      }
    }
  }
}

}  // namespace

TEST(Pythag, Hypotenuse) {
  EXPECT_EQ(pythag_sp(3, 4), 5.0f);
  EXPECT_EQ(pythag_sp(-4, 3), 5.0f);
  EXPECT_EQ(pythag_sp(0, 0), 0.0f);
  EXPECT_EQ(pythag_dp(5, 12), 13.0);
  // Squaring 1e30 directly would overflow a float, so the larger magnitude has to be factored out
  // before squaring.
  EXPECT_EQ(pythag_sp(1e30f, 1e30f), 1e30f * std::sqrt(2.0f));  // no overflow
  const float sub = std::numeric_limits<float>::denorm_min();
  EXPECT_EQ(pythag_sp(sub, 2 * sub), 0.0f);  // |b| below the smallest normal
  EXPECT_EQ(pythag_sp(2 * sub, 0), 2 * sub);
  EXPECT_EQ(pythag_dp(1e-310, 0), 1e-310);
}

TEST(OuterProduct, Elements) {
  const std::vector<float> a = {1, 2}, b = {3, 4, 5};
  const Mat<float> m = outerprod_sp(a, b);
  EXPECT_EQ(m, rows<float>({{3, 4, 5}, {6, 8, 10}}));
  const std::vector<double> e;
  // An empty left vector is allowed and gives a matrix without rows.
  EXPECT_EQ(outerprod_dp(e, std::vector<double>{1, 2}).rows(), 0);
}

TEST(Svd, HandCases) {
  // diag(3, -2): the negative value is flipped through its column of V
  Mat<float> a = rows<float>({{3, 0}, {0, -2}});
  std::vector<float> w(2);
  Mat<float> v(2, 2);
  svdcmp_sp(a, w, v);
  EXPECT_FALSE(err_mathgen);
  EXPECT_EQ(w, (std::vector<float>{3, 2}));
  // The signs are part of the expected result: -1 * 3 * -1 restores 3 and -1 * 2 * 1 restores -2.
  EXPECT_EQ(a, rows<float>({{-1, 0}, {0, -1}}));
  EXPECT_EQ(v, rows<float>({{-1, 0}, {0, 1}}));
  struct Case {
    double x, w, u, v;
  };
  for (const Case& c : {Case{5, 5, -1, -1}, Case{-5, 5, -1, 1}}) {
    Mat<double> a1(1, 1, c.x), v1(1, 1);
    std::vector<double> w1(1);
    svdcmp_dp(a1, w1, v1);
    EXPECT_EQ(w1[0], c.w);
    EXPECT_EQ(a1(0, 0), c.u);
    EXPECT_EQ(v1(0, 0), c.v);
  }
  // [[3, 2, 2], [2, 3, -2]] has the singular values 5 and 3
  const Mat<double> b = rows<double>({{3, 2, 2}, {2, 3, -2}});
  Mat<double> u = b, vb(3, 3);
  std::vector<double> wb(3);
  svdcmp_dp(u, wb, vb);
  EXPECT_FALSE(err_mathgen);
  // The singular values come in no promised order, so a sorted copy is compared, while wb keeps
  // its order to match the columns of u and vb. A 2 x 3 input fills three values, hence the extra
  // 0; 25 and 9 are the eigenvalues of b times its transpose.
  std::vector<double> sorted = wb;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_NEAR(sorted[0], 0.0, 1e-14);
  EXPECT_NEAR(sorted[1], 3.0, 1e-14);
  EXPECT_NEAR(sorted[2], 5.0, 1e-14);
  expect_svd(b, u, wb, vb, 1e-14);
}

TEST(Svd, ZeroAndEmptyShapes) {
  Mat<float> z(3, 2), v(2, 2, 7.0f);
  std::vector<float> w = {7, 7};
  svdcmp_sp(z, w, v);
  EXPECT_FALSE(err_mathgen);
  EXPECT_EQ(w, (std::vector<float>{0, 0}));
  EXPECT_EQ(v, rows<float>({{1, 0}, {0, 1}}));
  // Even for a zero matrix U gets orthonormal columns, here the leading columns of the identity.
  EXPECT_EQ(z, rows<float>({{1, 0}, {0, 1}, {0, 0}}));
  int32_t r = -1;
  rank_sp(Mat<float>(3, 2), 0.0f, r);
  EXPECT_EQ(r, 0);
  // Singular values are counted when they exceed the tolerance. Two zeros are not above 0, giving
  // rank 0, but both are above -1, giving rank 2.
  rank_sp(Mat<float>(3, 2), -1.0f, r);
  EXPECT_EQ(r, 2);
  // m = 0
  Mat<double> e(0, 2), ve(2, 2, 5.0);
  std::vector<double> we = {5, 5};
  svdcmp_dp(e, we, ve);
  EXPECT_FALSE(err_mathgen);
  EXPECT_EQ(we, (std::vector<double>{0, 0}));
  EXPECT_EQ(ve, rows<double>({{1, 0}, {0, 1}}));
  // n = 0
  rank_dp(Mat<double>(3, 0), 1e-6, r);
  // r still held 2 from the previous call, so this shows that 0 is written for a matrix without
  // columns.
  EXPECT_EQ(r, 0);
  EXPECT_FALSE(err_mathgen);
}

TEST(Svd, ShapeErrorsLeaveArraysUntouched) {
  const Mat<float> a0 = rows<float>({{1, 2}, {3, 4}});
  struct Case {
    size_t wlen;
    int vr, vc;
  };
  // For a 2 x 2 input w needs 2 entries and v must be 2 x 2. The cases have w too long, v with a
  // column too many and w too short.
  for (const Case& c : {Case{3, 2, 2}, Case{2, 2, 3}, Case{1, 2, 2}}) {
    Mat<float> a = a0, v(c.vr, c.vc, 4.0f);
    std::vector<float> w(c.wlen, 9.0f);
    svdcmp_sp(a, w, v);
    EXPECT_TRUE(err_mathgen);
    EXPECT_EQ(err_mathgen_mess,
              " => Physical dimensions of arguments in SVDcmp_sp are not compatible ");
    // The shapes must be checked before any work starts, since the input would otherwise already
    // be partly overwritten by U.
    EXPECT_EQ(a, a0);
    EXPECT_EQ(w, std::vector<float>(c.wlen, 9.0f));
    EXPECT_EQ(v, Mat<float>(c.vr, c.vc, 4.0f));
  }
  Mat<double> ad(2, 2), vd(3, 3);
  std::vector<double> wd(2);
  svdcmp_dp(ad, wd, vd);
  EXPECT_EQ(err_mathgen_mess,
            " => Physical dimensions of arguments in SVDcmp_dp are not compatible ");
}

TEST(Svd, RandomMatricesReconstruct) {
  std::mt19937 gen(99);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  const int shapes[][2] = {{1, 4}, {4, 1}, {5, 5}, {8, 3}, {3, 8}, {12, 12}};
  for (const auto& sh : shapes) {
    const int m = sh[0], n = sh[1];
    Mat<double> ad(m, n);
    Mat<float> as(m, n);
    // Each draw is stored in double and then narrowed, so both precisions decompose the same
    // matrix up to rounding.
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < m; ++i) as(i, j) = static_cast<float>(ad(i, j) = dist(gen));
    Mat<double> ud = ad, vd(n, n);
    std::vector<double> wd(static_cast<size_t>(n));
    svdcmp_dp(ud, wd, vd);
    EXPECT_FALSE(err_mathgen);
    expect_svd(ad, ud, wd, vd, 1e-13);
    Mat<float> us = as, vs(n, n);
    std::vector<float> ws(static_cast<size_t>(n));
    svdcmp_sp(us, ws, vs);
    EXPECT_FALSE(err_mathgen);
    expect_svd(as, us, ws, vs, 5e-6);
    // rank of the random matrix: min(m, n)
    int32_t r = 0;
    rank_dp(ad, 1e-6, r);
    EXPECT_EQ(r, std::min(m, n));
  }
  // a 1 x 4 row: one non-zero singular value, the norm of the row
  Mat<double> row = rows<double>({{0, 3, 0, 4}}), v4(4, 4);
  std::vector<double> w4(4);
  svdcmp_dp(row, w4, v4);
  std::sort(w4.begin(), w4.end());
  // After sorting, zeros in places 0 and 2 imply one in place 1 as well; the remaining value is
  // sqrt(9 + 16) = 5.
  EXPECT_EQ(w4[0], 0.0);
  EXPECT_EQ(w4[2], 0.0);
  EXPECT_NEAR(w4[3], 5.0, 1e-15);
}

TEST(Rank, AbsoluteTolerance) {
  int32_t r = 0;
  rank_dp(rows<double>({{1, 2, 3}, {2, 4, 6}, {1, 0, 1}}), 1e-6, r);
  // The second row is twice the first and the third is independent of it, so two singular values
  // are clearly above the tolerance.
  EXPECT_EQ(r, 2);
  rank_sp(rows<float>({{1, 0}, {0, 1e-3}}), 1e-3f, r);  // a value equal to tol is not counted
  EXPECT_EQ(r, 1);
  rank_sp(rows<float>({{1, 0}, {0, 1e-3}}), 9e-4f, r);
  EXPECT_EQ(r, 2);
  // the tolerance is not scaled: 1e-7 times the identity has rank 0 at 1e-6
  rank_dp(rows<double>({{1e-7, 0}, {0, 1e-7}}), 1e-6, r);
  EXPECT_EQ(r, 0);
}

TEST(Svd, NaNDoesNotConverge) {
  Mat<float> a = rows<float>({{1, 2}, {std::numeric_limits<float>::quiet_NaN(), 4}}), v(2, 2);
  std::vector<float> w(2);
  svdcmp_sp(a, w, v);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(err_mathgen_mess, " => SVDcmp_sp: convergence not reached ! ");
  int32_t r = 5;
  rank_sp(rows<float>({{1, 2}, {std::numeric_limits<float>::quiet_NaN(), 4}}), 0.0f, r);
  // When the decomposition fails the rank is set to 0 and the error flag stays up, so a caller has
  // to test the flag to tell this from a true rank of 0.
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(err_mathgen);
}
