/*
 * Checks the tests for linear dependence of a vector on a set of vectors, for real, integer and
 * complex elements. The set is given as the rows of b when mb equals the length of the vector, or
 * as its columns when nb does. The answer comes back in info, and unusable dimensions set info to
 * true together with the shared error pair, so a caller must look at err_mathgen before trusting a
 * true result.
 */
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "KVX_Math_Gen.h"

using namespace kvx_math_general;
using cf = std::complex<float>;

namespace {

// Element (i, j) is taken from position i * nc + j, so byrow must hold at least nr * nc values.
// With a braced list T cannot be deduced and has to be written out.
template <class T>
Mat<T> rows(int nr, int nc, const std::vector<T>& byrow) {
  Mat<T> m(nr, nc);
  for (int i = 0; i < nr; ++i)
    for (int j = 0; j < nc; ++j) m(i, j) = byrow[static_cast<size_t>(i * nc + j)];
  return m;
}

}  // namespace

TEST(LinearDependence, RealRowsAndColumns) {
  struct Case {
    std::vector<float> a;
    int nb, mb;
    std::vector<float> b;  // nb x mb by rows
    bool info;
  };
  const Case cases[] = {
      {{1, 2, 3}, 0, 3, {}, false},
      {{0, 0, 0}, 0, 3, {}, true},
      {{1e-7f, 0, 0}, 0, 3, {}, true},  // below the absolute tolerance
      {{0, 0, 1}, 2, 3, {1, 0, 0, 0, 1, 0}, false},
      {{1, 1, 0}, 2, 3, {1, 0, 0, 0, 1, 0}, true},
      {{1, 2, 3}, 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, true},  // more vectors than components
      {{0, 1, 0}, 3, 1, {1, 0, 0}, false},                    // a further column
      {{2, 0, 0}, 3, 1, {1, 0, 0}, true},
      {{1, 1, 1, 1}, 3, 4, {1, 2, 3, 4, 0, 1, 0, 1, 5, 5, 5, 5}, true},   // a = row 3 / 5
      {{1, 0, 0, 0}, 3, 4, {1, 2, 3, 4, 0, 1, 0, 1, 5, 5, 5, 5}, false},  // outside their span
  };
  for (const auto& c : cases) {
    // A stale error must be cleared by a successful call.
    kvx_base::set_error(err_mathgen, err_mathgen_mess, "stale");
    // Starting from the opposite of the expected answer makes a call that never writes info fail.
    bool info = !c.info;
    linear_dependentr(c.a, static_cast<int>(c.a.size()), rows(c.nb, c.mb, c.b), c.nb, c.mb, info);
    EXPECT_EQ(info, c.info) << c.nb << "x" << c.mb;
    EXPECT_FALSE(err_mathgen);
  }
}

TEST(LinearDependence, Integers) {
  bool info = false;
  linear_dependenti(std::vector<int32_t>{1, 2}, 2, rows<int32_t>(1, 2, {2, 4}), 1, 2, info);
  EXPECT_TRUE(info);
  // 4 / 2 = 2 but 3 * 2 = 6, so (1, 3) is no multiple of (2, 4).
  linear_dependenti(std::vector<int32_t>{1, 3}, 2, rows<int32_t>(1, 2, {2, 4}), 1, 2, info);
  EXPECT_FALSE(info);
  // 2^24 + 1 rounds to 2^24 in single precision: the rows become equal
  linear_dependenti(std::vector<int32_t>{16777217, 1}, 2, rows<int32_t>(1, 2, {16777216, 1}), 1,
                    2, info);
  EXPECT_TRUE(info);
}

TEST(LinearDependence, ComplexOverTheComplexNumbers) {
  const Mat<cf> b = rows<cf>(1, 2, {cf(1, 0), cf(0, 1)});  // the row (1, i)
  bool info = false;
  linear_dependentc(std::vector<cf>{cf(0, 1), cf(-1, 0)}, 2, b, 1, 2, info);  // i times the row
  EXPECT_TRUE(info);
  // (1, -i) is the conjugate of the row. It would need the factor 1 for the first element and -1
  // for the second, so it is independent; mixing in a conjugate would get this wrong.
  linear_dependentc(std::vector<cf>{cf(1, 0), cf(0, -1)}, 2, b, 1, 2, info);
  EXPECT_FALSE(info);
  // column case: the column (1, i, 0) and a = (2i, -2, 0) = 2i times it
  const Mat<cf> col = rows<cf>(3, 1, {cf(1, 0), cf(0, 1), cf(0, 0)});
  linear_dependentc(std::vector<cf>{cf(0, 2), cf(-2, 0), cf(0, 0)}, 3, col, 3, 1, info);
  EXPECT_TRUE(info);
  // The factor 2i that fits the first element gives 2i * i = -2 for the second, not 2.
  linear_dependentc(std::vector<cf>{cf(0, 2), cf(2, 0), cf(0, 0)}, 3, col, 3, 1, info);
  EXPECT_FALSE(info);
  EXPECT_FALSE(err_mathgen);
}

TEST(LinearDependence, DimensionMessages) {
  struct Case {
    int na, nb, mb;
    int brows, bcols;
    std::string suffix;
  };
  // In the first case the length 2 matches neither nb = 3 nor mb = 4, which has a message of its
  // own. The others claim more elements than a or b really holds, or a negative count.
  const Case cases[] = {
      {2, 3, 4, 3, 4, ": input dimension of vector incompatible with matrix"},
      {3, 3, 1, 2, 1, ": Error in dimension of input matrix or vector"},  // b has fewer rows
      {3, 3, 2, 3, 1, ": Error in dimension of input matrix or vector"},  // fewer columns
      {5, 0, 5, 0, 5, ": Error in dimension of input matrix or vector"},  // a too short (4)
      {2, -1, 2, 2, 2, ": Error in dimension of input matrix or vector"},
  };
  for (const auto& c : cases) {
    bool info = false;
    linear_dependentr(std::vector<float>(4, 1.0f), c.na, Mat<float>(c.brows, c.bcols, 1.0f), c.nb,
                      c.mb, info);
    EXPECT_TRUE(info);
    EXPECT_TRUE(err_mathgen);
    // The three variants share the suffix and differ in the routine name before it, so the same
    // table serves all of them.
    EXPECT_EQ(err_mathgen_mess, " Linear_DependentR" + c.suffix);
    info = false;
    linear_dependenti(std::vector<int32_t>(4, 1), c.na, Mat<int32_t>(c.brows, c.bcols, 1), c.nb,
                      c.mb, info);
    EXPECT_TRUE(info);
    EXPECT_EQ(err_mathgen_mess, " Linear_DependentI" + c.suffix);
    info = false;
    linear_dependentc(std::vector<cf>(4, cf(1, 0)), c.na, Mat<cf>(c.brows, c.bcols, cf(1, 0)),
                      c.nb, c.mb, info);
    EXPECT_TRUE(info);
    EXPECT_EQ(err_mathgen_mess, " Linear_DependentC" + c.suffix);
  }
}
