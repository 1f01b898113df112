// Euclidean norm, metric norms and scalar products, extreme positions and
// triangular parts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "KVX_Math_Gen.h"

namespace mg = kvx_math_general;
using kvx_base::Mat;

namespace {
// Takes the elements row by row, as matrices are written on paper, whatever the storage order of
// Mat.
template <class T>
Mat<T> mat(int r, int c, std::vector<T> rowmajor) {
  Mat<T> m(r, c);
  for (int i = 0; i < r; ++i)
    for (int j = 0; j < c; ++j) m(i, j) = rowmajor[static_cast<size_t>(i * c + j)];
  return m;
}
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
}  // namespace

// Only the first n elements count, and n of zero or less gives 0. The large and small cases would
// fail with a plain sum of squares in single precision: 1.0e20 squared overflows, 1.0e-25 squared
// underflows to 0, and four squares of 1.0e19 fit one by one but their sum 4e38 does not.
TEST(EuclideanNorm, PlainScaledAndMixed) {
  struct Case { int n; std::vector<float> x; double norm; };
  const Case cases[] = {
      {3, {3, 4, 12}, 13},                       {2, {3, 4, 100}, 5},
      {0, {3, 4}, 0},                            {-1, {3}, 0},
      {2, {1.0e20f, 1.0e20f}, 1.4142135e20},     {2, {1.0e-25f, 1.0e-25f}, 1.4142135e-25},
      {3, {-2, 0, 0}, 2},                        {2, {1.0e-25f, 1.0f}, 1.0},
      {3, {1.0e20f, 1.0f, 1.0e-25f}, 1.0e20},    {2, {3.0e-20f, 4.0e-20f}, 5.0e-20},
      {4, {1.0e19f, 1.0e19f, 1.0e19f, 1.0e19f}, 2.0e19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const float r = mg::euclidean_norm(c.n, c.x);
    // The tolerance is relative, so where the expected norm is 0 the result must be exactly 0.
    EXPECT_NEAR(r, c.norm, 3e-7 * c.norm);
  }
  EXPECT_EQ(mg::euclidean_norm(2, std::vector<float>{kInf, 1.0f}), kInf);
  EXPECT_TRUE(std::isnan(mg::euclidean_norm(2, std::vector<float>{1.0f, kNan})));
}

// The norm is the square root of x' G x. In the hexagonal cell (1,1,0) gives 4 + 4 - 2 - 2 = 4,
// hence 2, and (0.5,0,1) gives 0.25 * 4 + 9 = 10.
TEST(MetricNorms, NormAndScalar) {
  const Mat<float> g25 = mat<float>(3, 3, {25, 0, 0, 0, 25, 0, 0, 0, 25});
  const Mat<float> id = mat<float>(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  EXPECT_FLOAT_EQ(mg::norm_r(std::vector<float>{1, 0, 0}, g25), 5.0f);
  EXPECT_FLOAT_EQ(mg::norm_i(std::vector<int32_t>{1, 1, 0}, id), std::sqrt(2.0f));
  // Hexagonal cell a = b = 2, c = 3, gamma = 120: G = [[4,-2,0],[-2,4,0],[0,0,9]].
  const Mat<float> hex = mat<float>(3, 3, {4, -2, 0, -2, 4, 0, 0, 0, 9});
  EXPECT_FLOAT_EQ(mg::norm_i(std::vector<int32_t>{1, 1, 0}, hex), 2.0f);
  EXPECT_FLOAT_EQ(mg::norm_r(std::vector<float>{0.5f, 0, 1}, hex), std::sqrt(10.0f));
  EXPECT_FLOAT_EQ(mg::scalar_i(std::vector<int32_t>{1, 0, 0}, std::vector<int32_t>{0, 1, 0}, hex), -2.0f);
  // The metric acts on the second vector: x' g y with g not symmetric.
  const Mat<float> g = mat<float>(2, 2, {1, 2, 3, 4});
  EXPECT_FLOAT_EQ(mg::scalar_r(std::vector<float>{1, 0}, std::vector<float>{0, 1}, g), 2.0f);
  EXPECT_FLOAT_EQ(mg::scalar_r(std::vector<float>{0, 1}, std::vector<float>{1, 0}, g), 3.0f);
  // Unmatched dimensions.
  const Mat<float> g2 = mat<float>(2, 2, {1, 0, 0, 1});
  // A mismatch is reported only through the return value 1.17549435e-38, which is positive and
  // easily taken for a tiny norm. The shape is what counts: a 1 x 9 metric fails although it has
  // nine elements.
  EXPECT_EQ(mg::norm_r(std::vector<float>{1, 2, 3}, g2), 1.17549435e-38f);
  EXPECT_EQ(mg::scalar_r(std::vector<float>{1, 2, 3}, std::vector<float>{1, 2}, id), 1.17549435e-38f);
  EXPECT_EQ(mg::norm_i(std::vector<int32_t>{1, 2, 3}, Mat<float>(1, 9, 1.0f)), 1.17549435e-38f);
  // A metric that is not positive definite gives NaN.
  EXPECT_TRUE(std::isnan(mg::norm_r(std::vector<float>{1, 0}, mat<float>(2, 2, {-1, 0, 0, 1}))));
}

// Positions count from 1. An empty vector and one made up of NaN also give 1, so the result alone
// doesn't prove that an element was found. Two elements of INT_MIN must give 1 even though neither
// exceeds the lowest possible start value.
TEST(ExtremePositions, FirstOfEqualsNaNNeverChosen) {
  EXPECT_EQ(mg::imaxloc_i(std::vector<int32_t>{3, 7, 7, 1}), 2);
  EXPECT_EQ(mg::iminloc_i(std::vector<int32_t>{3, 7, -1, -1}), 3);
  EXPECT_EQ(mg::iminloc_r(std::vector<float>{2.0f, -1.0f, -1.0f}), 2);
  EXPECT_EQ(mg::imaxloc_r(std::vector<float>{}), 1);
  EXPECT_EQ(mg::iminloc_i(std::vector<int32_t>{}), 1);
  EXPECT_EQ(mg::imaxloc_r(std::vector<float>{kNan, 1.0f, kNan, 3.0f, kNan}), 4);
  EXPECT_EQ(mg::iminloc_r(std::vector<float>{kNan, kNan}), 1);
  EXPECT_EQ(mg::imaxloc_i(std::vector<int32_t>{INT_MIN, INT_MIN}), 1);
  EXPECT_EQ(mg::iminloc_r(std::vector<float>{5.0f, kInf, -kInf, -kInf}), 3);
}

#if !KVX_EDITOR_FORM  // the triangle procedures are absent from the editor form
// The result is always n x n, with zeros where the source has no element. Only the leading square
// block of the source is used: for the 2 x 3 matrix the third column, 3 and 6, is dropped even
// from the upper triangle. An n of zero or less gives an empty matrix.
TEST(Triangles, LowerAndUpper) {
  const Mat<int32_t> a = mat<int32_t>(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(mg::lower_triangular_i(a, 4),
            mat<int32_t>(4, 4, {1, 0, 0, 0, 4, 5, 0, 0, 7, 8, 9, 0, 0, 0, 0, 0}));
  EXPECT_EQ(mg::upper_triangular_i(a, 2), mat<int32_t>(2, 2, {1, 2, 0, 5}));
  const Mat<float> b = mat<float>(2, 3, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(mg::upper_triangular_r(b, 3), mat<float>(3, 3, {1, 2, 0, 0, 5, 0, 0, 0, 0}));
  EXPECT_EQ(mg::lower_triangular_r(b, 3), mat<float>(3, 3, {1, 0, 0, 4, 5, 0, 0, 0, 0}));
  const Mat<float> e = mg::lower_triangular_r(b, 0);
  EXPECT_EQ(e.rows(), 0);
  EXPECT_EQ(mg::upper_triangular_i(a, -2).size(), 0);
}
#endif
