// Singular value decomposition (Householder bidiagonalisation and
// implicitly shifted QR), hypotenuse, outer product and numerical rank.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "KVX_Math_Gen.h"

namespace kvx_math_general {

namespace {

// Smallest positive normal number: the zero threshold of the decomposition.
template <class T>
constexpr T tiny_of() {
  return std::numeric_limits<T>::min();
}

// |p| with the sign of q; a negative zero q counts as positive.
template <class T>
T sign_of(T p, T q) {
  return q >= T(0) ? std::fabs(p) : -std::fabs(p);
}

// Divides the smaller magnitude by the larger, so that no large square is formed which could
// overflow. For 3 and 4, r = 0.75 and the result is 4 * 1.25 = 5.
template <class T>
T pythag_t(T a, T b) {
  const T p = std::fabs(a);
  const T q = std::fabs(b);
  if (p > q) {
    const T r = q / p;
    return p * std::sqrt(T(1) + r * r);
  }
  // Here q is the larger magnitude, so this catches both arguments being zero before 0 / 0 is
  // formed.
  if (q < tiny_of<T>()) return T(0);
  const T r = p / q;
  return q * std::sqrt(T(1) + r * r);
}

template <class T>
Mat<T> outerprod_t(std::span<const T> a, std::span<const T> b) {
  Mat<T> m(static_cast<int>(a.size()), static_cast<int>(b.size()));
  for (int j = 0; j < m.cols(); ++j)
    for (int i = 0; i < m.rows(); ++i) m(i, j) = a[static_cast<size_t>(i)] * b[static_cast<size_t>(j)];
  return m;
}

// The working state of one decomposition, with 1-based views of the matrices
// and vectors. g and l carry from one phase to the next as in one routine.
template <class T>
struct SvdWork {
  // The matrices and wv belong to the caller and are overwritten in place: am ends as the left
  // vectors, vm as the right ones (not transposed).
  Mat<T>& am;
  std::span<T> wv;
  Mat<T>& vm;
  // m and n must stay declared before ev and tv, whose sizes are computed from them during
  // construction.
  int m;
  int n;
  T tiny;
  // e(i) is the element above the diagonal that joins w(i - 1) and w(i). Slot 0 is unused, which
  // is why e and t index without the shift by one.
  std::vector<T> ev;
  // Holds sums over columns as well as over rows, hence the larger of the two dimensions.
  std::vector<T> tv;
  T g = 0;
  int l = 1;
  T bound = 0;

  SvdWork(Mat<T>& am_in, std::span<T> wv_in, Mat<T>& vm_in)
      : am(am_in),
        wv(wv_in),
        vm(vm_in),
        m(am_in.rows()),
        n(am_in.cols()),
        tiny(tiny_of<T>()),
        ev(static_cast<size_t>(n) + 1, T(0)),
        tv(static_cast<size_t>(std::max(m, n)) + 1, T(0)) {}

  T& a(int i, int j) { return am(i - 1, j - 1); }
  T& v(int i, int j) { return vm(i - 1, j - 1); }
  T& w(int i) { return wv[static_cast<size_t>(i - 1)]; }
  T& e(int i) { return ev[static_cast<size_t>(i)]; }
  T& t(int i) { return tv[static_cast<size_t>(i)]; }
};

// Householder reduction to upper bidiagonal form; sets the bound used as
// the zero test of the diagonalisation.
template <class T>
void svd_bidiagonalise(SvdWork<T>& s_) {
  const int m = s_.m;
  const int n = s_.n;
  const T tiny = s_.tiny;
  T& g = s_.g;
  int& l = s_.l;
  auto a = [&](int i, int j) -> T& { return s_.a(i, j); };
  auto w = [&](int i) -> T& { return s_.w(i); };
  auto e = [&](int i) -> T& { return s_.e(i); };
  auto t = [&](int i) -> T& { return s_.t(i); };
  g = 0;
  T scale = 0;
  l = 1;
  for (int i = 1; i <= n; ++i) {
    l = i + 1;
    // Stores the result of the previous row reflection, so it must come before g and scale are
    // reset. In the first pass scale is 0, which makes e(1) zero.
    e(i) = scale * g;
    g = 0;
    scale = 0;
    // A matrix with fewer rows than columns has nothing left to reflect past row m, and w(i)
    // becomes 0 there.
    if (i <= m) {
      for (int k = i; k <= m; ++k) scale += std::fabs(a(k, i));
      if (std::fabs(scale) > tiny) {
        T s = 0;
        for (int k = i; k <= m; ++k) {
          a(k, i) /= scale;
          s += a(k, i) * a(k, i);
        }
        const T f = a(i, i);
        // g gets the sign opposite to f, so f - g adds magnitudes and loses no digits. For a
        // column (3, 4): scale = 7, g = -5/7, h = -40/49, and w(i) becomes -5.
        g = -sign_of(std::sqrt(s), f);
        const T h = f * g - s;
        a(i, i) = f - g;
        for (int j = l; j <= n; ++j) {
          T sum = 0;
          for (int k = i; k <= m; ++k) sum += a(k, i) * a(k, j);
          t(j) = sum / h;
        }
        for (int j = l; j <= n; ++j)
          for (int k = i; k <= m; ++k) a(k, j) += a(k, i) * t(j);
        // The reflector stays in a, in its original scale, because svd_accumulate_left rebuilds
        // the transformation from it.
        for (int k = i; k <= m; ++k) a(k, i) *= scale;
      }
    }
    w(i) = scale * g;
    g = 0;
    scale = 0;
    if (i <= m && i != n) {
      for (int k = l; k <= n; ++k) scale += std::fabs(a(i, k));
      if (std::fabs(scale) > tiny) {
        T s = 0;
        for (int k = l; k <= n; ++k) {
          a(i, k) /= scale;
          s += a(i, k) * a(i, k);
        }
        const T f = a(i, l);
        g = -sign_of(std::sqrt(s), f);
        const T h = f * g - s;
        a(i, l) = f - g;
        // The part of e from l onwards serves as scratch space here; each e(k) gets its final
        // value at the start of pass k.
        for (int k = l; k <= n; ++k) e(k) = a(i, k) / h;
        for (int k = l; k <= m; ++k) {
          T sum = 0;
          for (int j = l; j <= n; ++j) sum += a(k, j) * a(i, j);
          t(k) = sum;
        }
        for (int k = l; k <= m; ++k)
          for (int j = l; j <= n; ++j) a(k, j) += t(k) * e(j);
        for (int k = l; k <= n; ++k) a(i, k) *= scale;
      }
    }
  }
  // An element counts as zero later when adding it to this bound does not change the bound, which
  // ties the test to the size of the matrix and the precision of T.
  s_.bound = 0;
  for (int i = 1; i <= n; ++i) s_.bound = std::max(s_.bound, std::fabs(w(i)) + std::fabs(e(i)));
}

// Accumulation of the right-hand transformations into v.
template <class T>
void svd_accumulate_right(SvdWork<T>& s_) {
  const int n = s_.n;
  const T tiny = s_.tiny;
  T& g = s_.g;
  int& l = s_.l;
  // Runs backwards so that each reflection touches only the trailing block already built. It reads
  // the row reflectors from a, so it must precede svd_accumulate_left, which zeroes them.
  for (int i = n; i >= 1; --i) {
    if (i < n) {
      if (std::fabs(g) > tiny) {
        // g holds e(i + 1) from the previous pass. Dividing twice avoids forming the product a(i,
        // l) * g, which could underflow.
        for (int j = l; j <= n; ++j) s_.v(j, i) = (s_.a(i, j) / s_.a(i, l)) / g;
        for (int j = l; j <= n; ++j) {
          T sum = 0;
          for (int k = l; k <= n; ++k) sum += s_.a(i, k) * s_.v(k, j);
          s_.t(j) = sum;
        }
        for (int j = l; j <= n; ++j)
          for (int k = l; k <= n; ++k) s_.v(k, j) += s_.v(k, i) * s_.t(j);
      }
      // Also needed when the reflection was skipped: row and column i then remain those of the
      // unit matrix.
      for (int j = l; j <= n; ++j) {
        s_.v(i, j) = 0;
        s_.v(j, i) = 0;
      }
    }
    s_.v(i, i) = 1;
    g = s_.e(i);
    l = i;
  }
}

// Accumulation of the left-hand transformations into a.
template <class T>
void svd_accumulate_left(SvdWork<T>& s_) {
  const int m = s_.m;
  const int n = s_.n;
  T& g = s_.g;
  int& l = s_.l;
  auto a = [&](int i, int j) -> T& { return s_.a(i, j); };
  // Only the first min(m, n) columns carry a reflector.
  for (int i = std::min(m, n); i >= 1; --i) {
    l = i + 1;
    g = s_.w(i);
    for (int j = l; j <= n; ++j) a(i, j) = 0;
    if (std::fabs(g) > s_.tiny) {
      g = T(1) / g;
      for (int j = l; j <= n; ++j) {
        T sum = 0;
        for (int k = l; k <= m; ++k) sum += a(k, i) * a(k, j);
        s_.t(j) = (sum / a(i, i)) * g;
      }
      for (int j = l; j <= n; ++j)
        for (int k = i; k <= m; ++k) a(k, j) += a(k, i) * s_.t(j);
      for (int k = i; k <= m; ++k) a(k, i) *= g;
    } else {
      // A negligible w(i) means there is no reflection to apply; with the 1 added below, the
      // column becomes a unit vector.
      for (int k = i; k <= m; ++k) a(k, i) = 0;
    }
    a(i, i) += 1;
  }
}

// Plane rotation of columns c1 and c2 (1-based) over the first rowsn rows.
template <class T>
void svd_rotate(Mat<T>& mm, int rowsn, int c1, int c2, T c, T s) {
  for (int r = 0; r < rowsn; ++r) {
    const T y = mm(r, c1 - 1);
    const T z = mm(r, c2 - 1);
    mm(r, c1 - 1) = y * c + z * s;
    mm(r, c2 - 1) = -y * s + z * c;
  }
}

// Cancels e(l) when w(nm) is negligible, rotating the columns of a.
template <class T>
void svd_cancel(SvdWork<T>& s_, int k, int nm) {
  const T bound = s_.bound;
  T& g = s_.g;
  const int l = s_.l;
  // With c = 0 and s = 1 the first pass takes the whole of e(l) into f and sets e(l) to zero.
  // Later passes push the remainder along the row until it is negligible.
  T c = 0, s = 1;
  for (int i = l; i <= k; ++i) {
    const T f = s * s_.e(i);
    s_.e(i) = c * s_.e(i);
    if (std::fabs(f) + bound == bound) break;
    g = s_.w(i);
    T h = pythag_t(f, g);
    s_.w(i) = h;
    h = T(1) / h;
    c = g * h;
    s = -f * h;
    svd_rotate(s_.am, s_.m, nm, i, c, s);
  }
}

// One implicitly shifted QR step on rows l..k of the bidiagonal form, with
// z = w(k) already read.
template <class T>
void svd_qr_step(SvdWork<T>& s_, int k, T z) {
  const T tiny = s_.tiny;
  T& g = s_.g;
  const int l = s_.l;
  auto w = [&](int i) -> T& { return s_.w(i); };
  auto e = [&](int i) -> T& { return s_.e(i); };
  T x = w(l);
  const int nm = k - 1;
  T y = w(nm);
  g = e(nm);
  T h = e(k);
  // The shift comes from the trailing 2 by 2 part of the block, formed as products of sums and
  // differences instead of differences of squares.
  T f = ((y - z) * (y + z) + (g - h) * (g + h)) / (T(2) * h * y);
  g = pythag_t(f, T(1));
  // sign_of gives the root the sign of f, so the sum in the divisor cannot cancel.
  f = ((x - z) * (x + z) + h * (y / (f + sign_of(g, f)) - h)) / x;
  T c = 1, s = 1;
  for (int j = l; j <= nm; ++j) {
    const int i = j + 1;
    g = e(i);
    y = w(i);
    h = s * g;
    g = c * g;
    z = pythag_t(f, h);
    e(j) = z;
    c = f / z;
    s = h / z;
    f = x * c + g * s;
    g = -x * s + g * c;
    h = y * s;
    y = y * c;
    // Each step makes two rotations: the one from the right is gathered in v, the one from the
    // left, further down, in a.
    svd_rotate(s_.vm, s_.n, j, i, c, s);
    z = pythag_t(f, h);
    w(j) = z;
    // When z vanishes any rotation will do, so c and s keep their values and the division is
    // avoided.
    if (std::fabs(z) > tiny) {
      z = T(1) / z;
      c = f * z;
      s = h * z;
    }
    f = c * g + s * y;
    x = -s * g + c * y;
    svd_rotate(s_.am, s_.m, j, i, c, s);
  }
  e(l) = 0;
  e(k) = f;
  w(k) = x;
}

// Diagonalisation of the bidiagonal form; false when a singular value does
// not converge within the pass limit.
template <class T>
bool svd_diagonalise(SvdWork<T>& s_) {
  constexpr int max_passes = 500;
  const T bound = s_.bound;
  int& l = s_.l;
  // Values are settled from the last to the first and are not sorted by size.
  for (int k = s_.n; k >= 1; --k) {
    for (int its = 1; its <= max_passes; ++its) {
      bool cancel = false;
      int nm = 0;
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        // Must precede the tests below, because nm is 0 here and w(0) would lie before the array.
        if (l == 1) break;
        if (std::fabs(s_.e(l)) + bound == bound) break;
        if (std::fabs(s_.w(nm)) + bound == bound) {
          cancel = true;
          break;
        }
      }
      if (cancel) svd_cancel(s_, k, nm);
      // Read only after the cancellation, which may have changed w(k).
      const T z = s_.w(k);
      if (l == k) {
        // Singular values are made non-negative; flipping the matching column of v keeps the
        // product of the factors the same.
        if (z < T(0)) {
          s_.w(k) = -z;
          for (int r = 1; r <= s_.n; ++r) s_.v(r, k) = -s_.v(r, k);
        }
        break;
      }
      // The last pass only tests for convergence, so at most 499 QR steps are made for one value.
      if (its == max_passes) return false;
      svd_qr_step(s_, k, z);
    }
  }
  return true;
}

template <class T>
void svdcmp_t(Mat<T>& am, std::span<T> wv, Mat<T>& vm, const char* name) {
  init_err_mathgen();
  const int n = am.cols();
  // A mismatch is reported before anything is written, so the arguments stay intact. The number of
  // rows is free and may be smaller than n.
  if (vm.rows() != n || vm.cols() != n || static_cast<int64_t>(wv.size()) != n) {
    kvx_base::set_error(err_mathgen, err_mathgen_mess,
                        std::string(" => Physical dimensions of arguments in ") + name +
                            " are not compatible ");
    return;
  }
  if (n < 1) return;
  SvdWork<T> work(am, wv, vm);
  svd_bidiagonalise(work);
  svd_accumulate_right(work);
  svd_accumulate_left(work);
  // By this point a, w and v have been overwritten, so after a failure they hold an unfinished
  // decomposition.
  if (!svd_diagonalise(work))
    kvx_base::set_error(err_mathgen, err_mathgen_mess,
                        std::string(" => ") + name + ": convergence not reached ! ");
}

template <class T>
void rank_t(const Mat<T>& a, T tol, int32_t& r, void (*svd)(Mat<T>&, std::span<T>, Mat<T>&)) {
  // Works on a copy, since the decomposition destroys its input.
  Mat<T> u = a;
  const int n = a.cols();
  std::vector<T> w(static_cast<size_t>(n < 0 ? 0 : n));
  Mat<T> v(n, n);
  svd(u, w, v);
  r = 0;
  // r stays 0 when the error flag is set, so a rank of 0 has to be read together with that flag.
  if (err_mathgen || n < 1) return;
  // tol is absolute, not relative to the largest value: 5, 2 and 1e-7 with tol = 1e-5 give rank 2.
  for (const T x : w)
    if (x > tol) ++r;
}

}  // namespace

float pythag_sp(float a, float b) { return pythag_t(a, b); }
double pythag_dp(double a, double b) { return pythag_t(a, b); }

Mat<float> outerprod_sp(std::span<const float> a, std::span<const float> b) {
  return outerprod_t(a, b);
}
Mat<double> outerprod_dp(std::span<const double> a, std::span<const double> b) {
  return outerprod_t(a, b);
}

void svdcmp_sp(Mat<float>& a, std::span<float> w, Mat<float>& v) {
  svdcmp_t(a, w, v, "SVDcmp_sp");
}
void svdcmp_dp(Mat<double>& a, std::span<double> w, Mat<double>& v) {
  svdcmp_t(a, w, v, "SVDcmp_dp");
}

// Passing the exported routine fixes the element type and makes error messages carry the name of
// the decomposition, not of the rank function.
void rank_sp(const Mat<float>& a, float tol, int32_t& r) { rank_t(a, tol, r, svdcmp_sp); }
void rank_dp(const Mat<double>& a, double tol, int32_t& r) { rank_t(a, tol, r, svdcmp_dp); }

}  // namespace kvx_math_general
