/*
 * Checks the eigenvalue routines for real symmetric and Hermitian matrices, and then the
 * reduction, QL and sorting procedures on their own. Known spectra are compared directly, while
 * random and degenerate matrices are checked through the defining equations, since their
 * eigenvectors have no single right answer. Random input comes from fixed seeds. The routines
 * report failure through the shared pair err_mathgen and err_mathgen_mess, which a later call
 * overwrites, so it has to be read straight after the call under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "KVX_Math_Gen.h"

using namespace kvx_math_general;
using cf = std::complex<float>;

namespace {

// 1/sqrt(2), the size of each component of a unit vector along (1, 1) or (1, -1).
constexpr float r2 = 0.70710678f;

// Builds a matrix from nested lists written row by row. The first row sets the width, so the
// others must be at least as long; an empty list gives a 0 x 0 matrix.
Mat<float> rows(const std::vector<std::vector<float>>& r) {
  const int n = static_cast<int>(r.size());
  const int m = n ? static_cast<int>(r[0].size()) : 0;
  Mat<float> a(n, m);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) a(i, j) = r[static_cast<size_t>(i)][static_cast<size_t>(j)];
  return a;
}

// Each draw is stored at (i, j) and (j, i) at once, which makes the matrix exactly symmetric and
// not just up to rounding.
Mat<float> random_symmetric(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  Mat<float> a(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = j; i < n; ++i) a(i, j) = a(j, i) = dist(gen);
  return a;
}

// A v_k = lambda_k v_k, columns orthonormal, values descending.
template <class T>
void expect_decomposition(const Mat<T>& a, int n, const std::vector<float>& val,
                          const Mat<T>& v, double tol) {
  for (int k = 0; k + 1 < n; ++k) EXPECT_GE(val[k], val[k + 1]);
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i) {
      // Summing in double keeps the rounding of the check far below the single-precision errors it
      // measures. Going through complex lets one helper serve both real and complex matrices.
      std::complex<double> s = 0;
      for (int j = 0; j < n; ++j)
        s += std::complex<double>(a(i, j)) * std::complex<double>(v(j, k));
      EXPECT_NEAR(std::abs(s - double(val[k]) * std::complex<double>(v(i, k))), 0.0, tol)
          << "column " << k << " row " << i;
    }
  for (int p = 0; p < n; ++p)
    for (int q = 0; q < n; ++q) {
      // The scalar product conjugates the first vector, as a unitary basis requires; for real
      // matrices this changes nothing.
      std::complex<double> s = 0;
      for (int i = 0; i < n; ++i)
        s += std::conj(std::complex<double>(v(i, p))) * std::complex<double>(v(i, q));
      EXPECT_NEAR(std::abs(s - (p == q ? 1.0 : 0.0)), 0.0, tol) << p << "," << q;
    }
}

}  // namespace

TEST(Symmetric, SmallCases) {
  std::vector<float> val(2);
  Mat<float> v(2, 2);
  diagonalize_symm(rows({{2, 1}, {1, 2}}), 2, val, &v);
  EXPECT_FALSE(err_mathgen);
  EXPECT_NEAR(val[0], 3.0f, 1e-6f);
  EXPECT_NEAR(val[1], 1.0f, 1e-6f);
  // An eigenvector is fixed only up to its sign, so this table also pins the signs the routine
  // produces. The first index is the column of v.
  const float expected[2][2] = {{r2, r2}, {r2, -r2}};  // columns
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(v(i, k), expected[k][i], 1e-6f);
  // equal values: the tie rule exchanges the columns
  diagonalize_symm(rows({{3, 0}, {0, 3}}), 2, val, &v);
  EXPECT_EQ(val, (std::vector<float>{3, 3}));
  EXPECT_EQ(v, rows({{0, 1}, {1, 0}}));
  // order 1; a longer e_val is zero beyond n
  std::vector<float> val3 = {7, 7, 7};
  Mat<float> v1(1, 1);
  diagonalize_symm(rows({{-4.5f}}), 1, val3, &v1);
  EXPECT_EQ(val3, (std::vector<float>{-4.5f, 0, 0}));
  EXPECT_EQ(v1(0, 0), 1.0f);
}

TEST(Symmetric, DimensionErrorAndEmptyOrder) {
  std::vector<float> val = {7, 7, 7};
  Mat<float> v(3, 3, 9.0f);
  // Three rows but two columns cannot hold order 3. On this error the eigenvalues are zeroed while
  // v keeps its 9s.
  diagonalize_symm(Mat<float>(3, 2, 1.0f), 3, val, &v);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(err_mathgen_mess,
            " Diagonalize_SYMM: Error in dimension of input matrix: A(m,m) with m < n");
  EXPECT_EQ(val, (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(v, Mat<float>(3, 3, 9.0f));
  val = {7, 7};
  // Order 0 is not an error: the call clears the flag left by the failure above and zeroes all of
  // val.
  diagonalize_symm(Mat<float>(2, 2, 1.0f), 0, val, &v);
  EXPECT_FALSE(err_mathgen);
  EXPECT_EQ(val, (std::vector<float>{0, 0}));
  std::vector<float> hv = {7, 7};
  diagonalize_herm(Mat<cf>(1, 2), 2, hv);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(err_mathgen_mess,
            " Diagonalize_HERM: Error in dimension of input matrix: A(m,m) with m < n");
  EXPECT_EQ(hv, (std::vector<float>{0, 0}));
}

TEST(Symmetric, KnownSpectrumAndRandomMatrices) {
  // second-difference matrix of order 5: 2 - 2 cos(k pi / 6)
  const int n = 5;
  Mat<float> t(n, n);
  for (int i = 0; i < n; ++i) {
    t(i, i) = 2;
    if (i + 1 < n) t(i, i + 1) = t(i + 1, i) = -1;
  }
  std::vector<float> val(n);
  Mat<float> v(n, n);
  diagonalize_symm(t, n, val, &v);
  EXPECT_FALSE(err_mathgen);
  // The formula rises with k while the routine returns descending values, so n - k reverses the
  // order: index 0 is compared with 2 - 2 cos(5 pi / 6), about 3.73, and index 4 with about 0.27.
  for (int k = 0; k < n; ++k)
    EXPECT_NEAR(val[k], 2.0 - 2.0 * std::cos((n - k) * M_PI / 6), 2e-6) << k;
  expect_decomposition(t, n, val, v, 3e-6);
  for (int m : {3, 8, 17}) {
    const Mat<float> a = random_symmetric(m, 100 + m);
    std::vector<float> w(m), w2(m);
    Mat<float> z(m, m);
    diagonalize_symm(a, m, w, &z);
    EXPECT_FALSE(err_mathgen);
    expect_decomposition(a, m, w, z, 1e-5 * m);
    // the path without vectors does the same arithmetic on d and e
    diagonalize_symm(a, m, w2);
    EXPECT_EQ(w, w2);
  }
}

TEST(Symmetric, OnlyTheLowerTriangleIsRead) {
  Mat<float> a = random_symmetric(4, 9);
  std::vector<float> w1(4), w2(4);
  diagonalize_symm(a, 4, w1);
  // Overwrites the part above the diagonal with values that would change the spectrum if they were
  // read; the results must stay identical to the last bit.
  for (int j = 1; j < 4; ++j)
    for (int i = 0; i < j; ++i) a(i, j) = 1000.0f;
  diagonalize_symm(a, 4, w2);
  EXPECT_EQ(w1, w2);
}

// Ordering and equality tests on NaN are false, so convergence cannot be detected and the
// iteration limit has to end the loop. The two messages also tell which QL routine ran: TQLI1
// without vectors, TQLI2 with them.
TEST(Symmetric, NaNExhaustsTheIterations) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> val(2);
  Mat<float> v(2, 2);
  diagonalize_symm(rows({{nan, 1}, {1, 2}}), 2, val);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(err_mathgen_mess, " Too many iterations in TQLI1");
  diagonalize_symm(rows({{nan, 1}, {1, 2}}), 2, val, &v);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(err_mathgen_mess, " Too many iterations in TQLI2");
}

TEST(Hermitian, SmallCases) {
  std::vector<float> val(1);
  Mat<cf> v(1, 1);
  diagonalize_herm(Mat<cf>(1, 1, cf(2.5f, 0)), 1, val, &v);
  EXPECT_EQ(val[0], 2.5f);
  // A complex eigenvector is free up to a phase. For order 1 the routine's choice is i and not 1,
  // and this pins it.
  EXPECT_EQ(v(0, 0), cf(0, 1));
  Mat<cf> a(2, 2);
  a(0, 0) = 2;
  // The off-diagonal elements i and -i have modulus 1, so the eigenvalues are 2 + 1 and 2 - 1.
  a(0, 1) = cf(0, 1);
  a(1, 0) = cf(0, -1);
  a(1, 1) = 2;
  std::vector<float> val2(2);
  Mat<cf> v2(2, 2);
  diagonalize_herm(a, 2, val2, &v2);
  EXPECT_FALSE(err_mathgen);
  EXPECT_NEAR(val2[0], 3.0f, 1e-6f);
  EXPECT_NEAR(val2[1], 1.0f, 1e-6f);
  expect_decomposition(a, 2, val2, v2, 2e-6);
}

TEST(Hermitian, RepeatedEigenvaluesGiveAUnitaryBasis) {
  // 5 I - 4 u u^H with the unit vector u = (1, i, 1 + i)/2: eigenvalues 5, 5, 1
  const cf u[3] = {cf(0.5f, 0), cf(0, 0.5f), cf(0.5f, 0.5f)};
  Mat<cf> a(3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a(i, j) = (i == j ? 5.0f : 0.0f) - 4.0f * u[i] * std::conj(u[j]);
  std::vector<float> val(3), val2(3);
  Mat<cf> v(3, 3);
  diagonalize_herm(a, 3, val, &v);
  EXPECT_FALSE(err_mathgen);
  EXPECT_NEAR(val[0], 5.0f, 3e-6f);
  EXPECT_NEAR(val[1], 5.0f, 3e-6f);
  EXPECT_NEAR(val[2], 1.0f, 3e-6f);
  // Any orthonormal pair in the plane of the double eigenvalue is valid, so the vectors are judged
  // by residual and orthogonality and not by their elements.
  expect_decomposition(a, 3, val, v, 5e-6);
  diagonalize_herm(a, 3, val2);
  EXPECT_EQ(val, val2);
  // the identity: one group of three
  Mat<cf> id(3, 3);
  for (int i = 0; i < 3; ++i) id(i, i) = 1;
  diagonalize_herm(id, 3, val, &v);
  EXPECT_EQ(val, (std::vector<float>{1, 1, 1}));
  expect_decomposition(id, 3, val, v, 1e-6);
  // a random Hermitian matrix
  std::mt19937 gen(21);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  const int n = 6;
  Mat<cf> h(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = j; i < n; ++i) {
      // A Hermitian diagonal must be real, hence the zero imaginary part. C++ does not fix which
      // of the two draws is made first, so the matrix may differ between compilers; the checks do
      // not depend on its values.
      h(i, j) = cf(dist(gen), i == j ? 0.0f : dist(gen));
      h(j, i) = std::conj(h(i, j));
    }
  std::vector<float> hv(n);
  Mat<cf> hz(n, n);
  diagonalize_herm(h, n, hv, &hz);
  expect_decomposition(h, n, hv, hz, 1e-5);
}

TEST(WorkingProcedures, QlOnATwoByTwo) {
  // e[0] is a filler: the element beside the diagonal that links rows 1 and 2 is e[1], so this is
  // the matrix {{2, 1}, {1, 2}}.
  std::vector<float> d = {2, 2}, e = {0, 1};
  tqli1(d, e, 2);
  EXPECT_NEAR(d[0], 1.0f, 1e-6f);
  EXPECT_NEAR(d[1], 3.0f, 1e-6f);
  d = {2, 2};
  e = {0, 1};
  // tqli2 multiplies its rotations into z, so starting from the identity leaves the eigenvectors
  // themselves in the columns. The order here is 1, 3; descending order is the work of eigsrt.
  Mat<float> z = rows({{1, 0}, {0, 1}});
  tqli2(d, e, 2, z);
  EXPECT_FALSE(err_mathgen);
  EXPECT_NEAR(d[0], 1.0f, 1e-6f);
  EXPECT_NEAR(d[1], 3.0f, 1e-6f);
  EXPECT_NEAR(z(0, 0), r2, 1e-6f);
  EXPECT_NEAR(z(1, 0), -r2, 1e-6f);
  EXPECT_NEAR(z(0, 1), r2, 1e-6f);
  EXPECT_NEAR(z(1, 1), r2, 1e-6f);
}

TEST(WorkingProcedures, HouseholderReduction) {
  const int n = 6;
  const Mat<float> a = random_symmetric(n, 77);
  // Both reductions overwrite their matrix, so they work on copies and a stays available for the
  // check below.
  Mat<float> q = a, a1 = a;
  std::vector<float> d(n), e(n), d1(n), e1(n);
  tred2(q, n, d, e);
  tred1(a1, n, d1, e1);
  EXPECT_EQ(d, d1);
  EXPECT_EQ(e, e1);
  EXPECT_EQ(e[0], 0.0f);
  // Q^T A Q is tridiagonal with d on the diagonal and e(2..n) beside it
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int k = 0; k < n; ++k)
        for (int l = 0; l < n; ++l) s += double(q(k, i)) * a(k, l) * q(l, j);
      double expect = 0;
      if (i == j) expect = d[i];
      if (i == j + 1) expect = e[i];
      if (j == i + 1) expect = e[j];
      EXPECT_NEAR(s, expect, 5e-6) << i << "," << j;
    }
}

TEST(WorkingProcedures, EigenvalueSort) {
  std::vector<float> d = {1, 3, 2};
  Mat<float> v = rows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  // With the last argument 0 the values are sorted and the columns of v stay where they were.
  eigsrt(d, v, 3, 0);
  EXPECT_EQ(d, (std::vector<float>{3, 2, 1}));
  EXPECT_EQ(v, rows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
  d = {1, 3, 2};
  eigsrt(d, v, 3, 1);  // i=1 takes column 2, then i=2 takes column 3
  EXPECT_EQ(d, (std::vector<float>{3, 2, 1}));
  EXPECT_EQ(v, rows({{2, 3, 1}, {5, 6, 4}, {8, 9, 7}}));
  d = {4, 4};
  Mat<float> w = rows({{1, 2}, {3, 4}});
  eigsrt(d, w, 2, 1);  // equal values change places
  EXPECT_EQ(w, rows({{2, 1}, {4, 3}}));
  d = {5};
  Mat<float> one = rows({{8}});
  eigsrt(d, one, 1, 1);
  EXPECT_EQ(d[0], 5.0f);
  EXPECT_EQ(one(0, 0), 8.0f);
}
