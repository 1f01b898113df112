// Exchange of values, plain and masked.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "KVX_Math_Gen.h"

namespace mg = kvx_math_general;
using kvx_base::Mat;
using cf = std::complex<float>;

namespace {
// Fills from a list written row by row: in a 2 x 3 matrix element (1,0) comes from index 1 * 3 + 0
// = 3. The list must hold at least r * c values.
template <class T>
Mat<T> mat(int r, int c, std::vector<T> rowmajor) {
  Mat<T> m(r, c);
  for (int i = 0; i < r; ++i)
    for (int j = 0; j < c; ++j) m(i, j) = rowmajor[static_cast<size_t>(i * c + j)];
  return m;
}
}  // namespace

TEST(Exchange, Scalars) {
  int32_t i = 3, j = 7;
  mg::swap_i(i, j);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(j, 3);
  float a = 1.5f, b = -2.0f;
  mg::swap_r(a, b);
  EXPECT_EQ(a, -2.0f);
  EXPECT_EQ(b, 1.5f);
  cf c(1, 2), d(3, 4);
  mg::swap_c(c, d);
  EXPECT_EQ(c, cf(3, 4));
  EXPECT_EQ(d, cf(1, 2));
  // The generic name accepts the same arguments as the typed ones; this second exchange brings i
  // back to 3.
  mg::swap(i, j);
  EXPECT_EQ(i, 3);
}

// Both operands are checked after most exchanges, since a routine that merely copied one side
// would pass a check of the other.
TEST(Exchange, VectorsAndMatrices) {
  std::vector<int32_t> u{1, 2, 3}, v{4, 5, 6};
  mg::swap_iv(u, v);
  EXPECT_EQ(u, (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(v, (std::vector<int32_t>{1, 2, 3}));
  std::vector<cf> p{{1, 1}, {2, 2}}, q{{3, 3}, {4, 4}};
  mg::swap_cv(p, q);
  EXPECT_EQ(p, (std::vector<cf>{{3, 3}, {4, 4}}));
  EXPECT_EQ(q, (std::vector<cf>{{1, 1}, {2, 2}}));
  // The same array twice comes back unchanged.
  std::vector<float> w{1, 2, 3};
  mg::swap_rv(w, w);
  EXPECT_EQ(w, (std::vector<float>{1, 2, 3}));

  Mat<float> a = mat<float>(2, 3, {1, 2, 3, 4, 5, 6}), b = mat<float>(2, 3, {7, 8, 9, 10, 11, 12});
  mg::swap_rm(a, b);
  EXPECT_EQ(a, mat<float>(2, 3, {7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(b, mat<float>(2, 3, {1, 2, 3, 4, 5, 6}));
  Mat<int32_t> ia = mat<int32_t>(1, 2, {1, 2}), ib = mat<int32_t>(1, 2, {3, 4});
  mg::swap_im(ia, ib);
  EXPECT_EQ(ia, mat<int32_t>(1, 2, {3, 4}));
  Mat<cf> ca(1, 1, cf(1, 0)), cb(1, 1, cf(0, 1));
  mg::swap_cm(ca, cb);
  EXPECT_EQ(ca(0, 0), cf(0, 1));
  EXPECT_EQ(cb(0, 0), cf(1, 0));

  // Column sections of larger matrices: columns 2..3 of 2 x 4 matrices are
  // contiguous in column-major storage.
  Mat<float> x = mat<float>(2, 4, {1, 2, 3, 4, 5, 6, 7, 8}), y = mat<float>(2, 4, {-1, -2, -3, -4, -5, -6, -7, -8});
  // Column 2 starts at offset 2 because each column holds two elements, and four elements cover
  // columns 2 and 3. Columns 1 and 4 must keep their signs.
  mg::swap_rv(std::span<float>(x.data() + 2, 4), std::span<float>(y.data() + 2, 4));
  EXPECT_EQ(x, mat<float>(2, 4, {1, -2, -3, 4, 5, -6, -7, 8}));
  EXPECT_EQ(y, mat<float>(2, 4, {-1, 2, 3, -4, -5, 6, 7, -8}));
}

// Elements are exchanged only where the mask is true, so {1, 2, 3} and {4, 5, 6} with the middle
// flag off become {4, 2, 6} and {1, 5, 3}. The masks are std::array because std::vector<bool>
// packs its flags into bits and has no contiguous bool storage.
TEST(Exchange, Masked) {
  std::vector<float> a{1, 2, 3}, b{4, 5, 6};
  const std::array<bool, 3> m{true, false, true};
  mg::masked_swap_rv(a, b, m);
  EXPECT_EQ(a, (std::vector<float>{4, 2, 6}));
  EXPECT_EQ(b, (std::vector<float>{1, 5, 3}));
  const std::array<bool, 3> none{false, false, false};
  // With no flag set the values left by the first call must survive.
  mg::masked_swap_rv(a, b, none);
  EXPECT_EQ(a, (std::vector<float>{4, 2, 6}));
  EXPECT_EQ(b, (std::vector<float>{1, 5, 3}));

  float s = 1, t = 2;
  mg::masked_swap_r(s, t, false);
  EXPECT_EQ(s, 1.0f);
  EXPECT_EQ(t, 2.0f);
  mg::masked_swap_r(s, t, true);
  EXPECT_EQ(s, 2.0f);
  EXPECT_EQ(t, 1.0f);

  // Matrix mask column by column: (1,1) and (2,2) of 2 x 2.
  Mat<float> p = mat<float>(2, 2, {1, 2, 3, 4}), q = mat<float>(2, 2, {5, 6, 7, 8});
  // One flag per matrix element, in storage order: (1,1), (2,1), (1,2), (2,2).
  const std::array<bool, 4> mm{true, false, false, true};
  mg::masked_swap_rm(p, q, mm);
  EXPECT_EQ(p, mat<float>(2, 2, {5, 2, 3, 8}));
  EXPECT_EQ(q, mat<float>(2, 2, {1, 6, 7, 4}));
}
