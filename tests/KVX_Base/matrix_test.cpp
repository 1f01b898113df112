// Matrix shapes: extents, column-major storage and the 3x3 conversions.
#include "KVX_Base/matrix.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>

using namespace kvx_base;

namespace {

TEST(Matrix, ExtentsAndStoredElementsAgree) {
  // A negative extent counts as 0: no shape claims elements it does not store.
  const struct {
    int r, c;
    int rows, cols;
  } cases[] = {{2, 3, 2, 3}, {0, 5, 0, 5}, {4, 0, 4, 0}, {-2, 3, 0, 3},
               {3, -1, 3, 0}, {-2, -3, 0, 0}, {1, 1, 1, 1}};
  for (const auto& c : cases) {
    const Mat<float> m(c.r, c.c, 1.5f);
    EXPECT_EQ(m.rows(), c.rows) << c.r << "x" << c.c;
    EXPECT_EQ(m.cols(), c.cols) << c.r << "x" << c.c;
    EXPECT_EQ(m.size(), c.rows * c.cols) << c.r << "x" << c.c;
    for (int k = 0; k < m.size(); ++k) EXPECT_EQ(m.data()[k], 1.5f);
  }
}

TEST(Matrix, ColumnMajorStorage) {
  Mat<int32_t> m(2, 3);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) m(r, c) = 10 * (r + 1) + (c + 1);  // M(i,j) = 10i + j
  const int32_t want[] = {11, 21, 12, 22, 13, 23};  // column by column
  for (int k = 0; k < 6; ++k) EXPECT_EQ(m.data()[k], want[k]) << k;

  const mat3<int32_t> a = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
  const Mat<int32_t> b = to_mat(a);
  EXPECT_EQ(b(0, 2), 3);  // M(1,3)
  EXPECT_EQ(b(2, 0), 7);  // M(3,1)
  EXPECT_EQ(b.data()[1], 4);  // the second stored element is M(2,1)
  EXPECT_EQ(to_mat3(b), a);
  // A smaller matrix fills its part of the 3x3 and leaves zeros elsewhere.
  const mat3<int32_t> part = to_mat3(Mat<int32_t>(2, 1, 5));
  EXPECT_EQ(part, (mat3<int32_t>{{{5, 0, 0}, {5, 0, 0}, {0, 0, 0}}}));

  Mat<std::complex<double>> z(1, 2, {1.0, -1.0});
  EXPECT_EQ(z(0, 1), std::complex<double>(1.0, -1.0));
  EXPECT_EQ(z, Mat<std::complex<double>>(1, 2, {1.0, -1.0}));
  EXPECT_FALSE(z == Mat<std::complex<double>>(2, 1, {1.0, -1.0}));
}

}  // namespace
