// Triangular parts of matrices (absent from the editor form of the library).
#include <algorithm>

#include "KVX_Math_Gen.h"

#if !KVX_EDITOR_FORM
namespace kvx_math_general {

namespace {
// Copies one triangle of a matrix, diagonal included, into a new n by n matrix of zeros; the
// exported functions differ only in element type and side.
template <class T>
Mat<T> triangle(const Mat<T>& a, int n, bool lower) {
  const int nn = std::max(n, 0);
  Mat<T> t(nn, nn, T{});
  // Only the part present in a is read: n = 4 with a 3 by 5 gives m = 3, and row and column 4 stay
  // zero.
  const int m = std::max(0, std::min({nn, a.rows(), a.cols()}));
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i)
      if (lower ? j <= i : i <= j) t(i, j) = a(i, j);
  return t;
}
}  // namespace

Mat<int32_t> lower_triangular_i(const Mat<int32_t>& a, int n) { return triangle(a, n, true); }
Mat<float> lower_triangular_r(const Mat<float>& a, int n) { return triangle(a, n, true); }
Mat<int32_t> upper_triangular_i(const Mat<int32_t>& a, int n) { return triangle(a, n, false); }
Mat<float> upper_triangular_r(const Mat<float>& a, int n) { return triangle(a, n, false); }

}  // namespace kvx_math_general
#endif
