// Linear dependence of a vector on the rows or columns of a matrix, by the
// numerical rank (singular values above 1.0e-6) of the stacked matrix.
#include <algorithm>
#include <complex>
#include <string>

#include "KVX_Math_Gen.h"

namespace kvx_math_general {

namespace {

// Decides dependence by counting: the vectors are copied into a zero-padded square matrix, rank_dp
// gives its rank, and info turns false only when that rank equals the number of vectors. Real and
// integer input share one template, while complex input builds a real matrix of twice the size.
// The length na selects whether the vector joins the rows or the columns of b. info is set to true
// before the checks, so a dimension error also leaves it true and is told apart through
// err_mathgen.
constexpr double dependence_tol = 1.0e-6;

// Single-precision value widened exactly; integers pass through single precision.
double widen(float x) { return static_cast<double>(x); }
// Above 2^24 the pass through float can round: 16777217 becomes 16777216.
double widen(int32_t x) { return static_cast<double>(static_cast<float>(x)); }

template <class T>
void dependent_real(std::span<const T> a, int na, const Mat<T>& b, int nb, int mb, bool& info,
                    const char* name) {
  init_err_mathgen();
  info = true;
  if (nb < 0 || mb < 0 || b.rows() < nb || b.cols() < mb ||
      static_cast<int64_t>(a.size()) < na) {
    kvx_base::set_error(err_mathgen, err_mathgen_mess,
                        std::string(" ") + name + ": Error in dimension of input matrix or vector");
    return;
  }
  // One more than the larger extent leaves room for the added row or column; unused rows and
  // columns stay zero and add nothing to the rank.
  const int n = std::max(nb, mb) + 1;
  // Rows win when nb == mb, and the count check below then answers dependent, as n + 1 vectors of
  // n components must be.
  if (na == mb) {  // a is a further row
    if (nb + 1 > mb) return;  // more vectors than components
    Mat<double> w(n, n, 0.0);
    for (int j = 0; j < mb; ++j) {
      for (int i = 0; i < nb; ++i) w(i, j) = widen(b(i, j));
      w(nb, j) = widen(a[static_cast<size_t>(j)]);
    }
    int32_t r = 0;
    rank_dp(w, dependence_tol, r);
    // With nb = 2 and mb = 3, w is 4 by 4 and rank 3 means independent. Rows of b that depend on
    // each other also keep info true.
    if (r == nb + 1) info = false;
  } else if (na == nb) {  // a is a further column
    if (mb + 1 > nb) return;
    Mat<double> w(n, n, 0.0);
    for (int i = 0; i < nb; ++i) {
      for (int j = 0; j < mb; ++j) w(i, j) = widen(b(i, j));
      w(i, mb) = widen(a[static_cast<size_t>(i)]);
    }
    int32_t r = 0;
    rank_dp(w, dependence_tol, r);
    if (r == mb + 1) info = false;
  } else {
    kvx_base::set_error(err_mathgen, err_mathgen_mess,
                        std::string(" ") + name +
                            ": input dimension of vector incompatible with matrix");
  }
}

}  // namespace

void linear_dependentr(std::span<const float> a, int na, const Mat<float>& b, int nb, int mb,
                       bool& info) {
  dependent_real(a, na, b, nb, mb, info, "Linear_DependentR");
}

void linear_dependenti(std::span<const int32_t> a, int na, const Mat<int32_t>& b, int nb,
                       int mb, bool& info) {
  dependent_real(a, na, b, nb, mb, info, "Linear_DependentI");
}

void linear_dependentc(std::span<const std::complex<float>> a, int na,
                       const Mat<std::complex<float>>& b, int nb, int mb, bool& info) {
  init_err_mathgen();
  info = true;
  if (nb < 0 || mb < 0 || b.rows() < nb || b.cols() < mb ||
      static_cast<int64_t>(a.size()) < na) {
    kvx_base::set_error(err_mathgen, err_mathgen_mess,
                        " Linear_DependentC: Error in dimension of input matrix or vector");
    return;
  }
  // A complex vector x + iy enters as the two real vectors (x, y) and
  // (-y, x): the images of the vector and of i times the vector.
  const int n2 = 2 * (std::max(nb, mb) + 1);
  auto re = [](std::complex<float> z) { return static_cast<double>(z.real()); };
  auto im = [](std::complex<float> z) { return static_cast<double>(z.imag()); };
  if (na == mb) {
    if (nb + 1 > mb) return;
    Mat<double> w(n2, n2, 0.0);
    for (int j = 0; j < mb; ++j) {
      for (int i = 0; i < nb; ++i) {
        const std::complex<float> z = b(i, j);
        w(i, j) = re(z);
        w(i, mb + j) = im(z);
        w(nb + i, j) = -im(z);
        w(nb + i, mb + j) = re(z);
      }
      const std::complex<float> z = a[static_cast<size_t>(j)];
      w(2 * nb, j) = re(z);
      w(2 * nb, mb + j) = im(z);
      w(2 * nb + 1, j) = -im(z);
      w(2 * nb + 1, mb + j) = re(z);
    }
    int32_t r = 0;
    rank_dp(w, dependence_tol, r);
    // Each complex vector fills two real rows, so full complex rank nb + 1 shows as 2 * nb + 2;
    // for nb = 1 that is 4.
    if (r == 2 * nb + 2) info = false;
  } else if (na == nb) {
    if (mb + 1 > nb) return;
    Mat<double> w(n2, n2, 0.0);
    for (int i = 0; i < nb; ++i) {
      for (int j = 0; j < mb; ++j) {
        const std::complex<float> z = b(i, j);
        w(i, j) = re(z);
        w(nb + i, j) = im(z);
        w(i, mb + j) = -im(z);
        w(nb + i, mb + j) = re(z);
      }
      const std::complex<float> z = a[static_cast<size_t>(i)];
      // Vectors run down the columns here, real parts first and imaginary parts from row nb; the
      // last two filled columns hold a and i times a.
      w(i, 2 * mb) = re(z);
      w(nb + i, 2 * mb) = im(z);
      w(i, 2 * mb + 1) = -im(z);
      w(nb + i, 2 * mb + 1) = re(z);
    }
    int32_t r = 0;
    rank_dp(w, dependence_tol, r);
    if (r == 2 * mb + 2) info = false;
  } else {
    kvx_base::set_error(err_mathgen, err_mathgen_mess,
                        " Linear_DependentC: input dimension of vector incompatible with matrix");
  }
}

}  // namespace kvx_math_general
