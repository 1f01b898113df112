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

template <class T>
T pythag_t(T a, T b) {
  const T p = std::fabs(a);
  const T q = std::fabs(b);
  if (p > q) {
    const T r = q / p;
    return p * std::sqrt(T(1) + r * r);
  }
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

template <class T>
void svdcmp_t(Mat<T>& am, std::span<T> wv, Mat<T>& vm, const char* name) {
  init_err_mathgen();
  const int m = am.rows();
  const int n = am.cols();
  if (vm.rows() != n || vm.cols() != n || static_cast<int64_t>(wv.size()) != n) {
    kvx_base::set_error(err_mathgen, err_mathgen_mess,
                        std::string(" => Physical dimensions of arguments in ") + name +
                            " are not compatible ");
    return;
  }
  if (n < 1) return;
  const T tiny = tiny_of<T>();
  // 1-based views
  auto a = [&](int i, int j) -> T& { return am(i - 1, j - 1); };
  auto v = [&](int i, int j) -> T& { return vm(i - 1, j - 1); };
  auto w = [&](int i) -> T& { return wv[static_cast<size_t>(i - 1)]; };
  std::vector<T> ev(static_cast<size_t>(n) + 1, T(0));
  std::vector<T> tv(static_cast<size_t>(std::max(m, n)) + 1, T(0));
  auto e = [&](int i) -> T& { return ev[static_cast<size_t>(i)]; };
  auto t = [&](int i) -> T& { return tv[static_cast<size_t>(i)]; };

  // Householder reduction to upper bidiagonal form.
  T g = 0, scale = 0;
  int l = 1;
  for (int i = 1; i <= n; ++i) {
    l = i + 1;
    e(i) = scale * g;
    g = 0;
    scale = 0;
    if (i <= m) {
      for (int k = i; k <= m; ++k) scale += std::fabs(a(k, i));
      if (std::fabs(scale) > tiny) {
        T s = 0;
        for (int k = i; k <= m; ++k) {
          a(k, i) /= scale;
          s += a(k, i) * a(k, i);
        }
        const T f = a(i, i);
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
  T bound = 0;
  for (int i = 1; i <= n; ++i) bound = std::max(bound, std::fabs(w(i)) + std::fabs(e(i)));

  // Right-hand transformations.
  for (int i = n; i >= 1; --i) {
    if (i < n) {
      if (std::fabs(g) > tiny) {
        for (int j = l; j <= n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
        for (int j = l; j <= n; ++j) {
          T sum = 0;
          for (int k = l; k <= n; ++k) sum += a(i, k) * v(k, j);
          t(j) = sum;
        }
        for (int j = l; j <= n; ++j)
          for (int k = l; k <= n; ++k) v(k, j) += v(k, i) * t(j);
      }
      for (int j = l; j <= n; ++j) {
        v(i, j) = 0;
        v(j, i) = 0;
      }
    }
    v(i, i) = 1;
    g = e(i);
    l = i;
  }

  // Left-hand transformations.
  for (int i = std::min(m, n); i >= 1; --i) {
    l = i + 1;
    g = w(i);
    for (int j = l; j <= n; ++j) a(i, j) = 0;
    if (std::fabs(g) > tiny) {
      g = T(1) / g;
      for (int j = l; j <= n; ++j) {
        T sum = 0;
        for (int k = l; k <= m; ++k) sum += a(k, i) * a(k, j);
        t(j) = (sum / a(i, i)) * g;
      }
      for (int j = l; j <= n; ++j)
        for (int k = i; k <= m; ++k) a(k, j) += a(k, i) * t(j);
      for (int k = i; k <= m; ++k) a(k, i) *= g;
    } else {
      for (int k = i; k <= m; ++k) a(k, i) = 0;
    }
    a(i, i) += 1;
  }

  // Diagonalisation of the bidiagonal form.
  auto rotate = [](Mat<T>& mm, int rowsn, int c1, int c2, T c, T s) {
    for (int r = 0; r < rowsn; ++r) {
      const T y = mm(r, c1 - 1);
      const T z = mm(r, c2 - 1);
      mm(r, c1 - 1) = y * c + z * s;
      mm(r, c2 - 1) = -y * s + z * c;
    }
  };
  constexpr int max_passes = 500;
  for (int k = n; k >= 1; --k) {
    for (int its = 1; its <= max_passes; ++its) {
      bool cancel = false;
      int nm = 0;
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        if (l == 1) break;
        if (std::fabs(e(l)) + bound == bound) break;
        if (std::fabs(w(nm)) + bound == bound) {
          cancel = true;
          break;
        }
      }
      if (cancel) {
        T c = 0, s = 1;
        for (int i = l; i <= k; ++i) {
          const T f = s * e(i);
          e(i) = c * e(i);
          if (std::fabs(f) + bound == bound) break;
          g = w(i);
          T h = pythag_t(f, g);
          w(i) = h;
          h = T(1) / h;
          c = g * h;
          s = -f * h;
          rotate(am, m, nm, i, c, s);
        }
      }
      T z = w(k);
      if (l == k) {
        if (z < T(0)) {
          w(k) = -z;
          for (int r = 1; r <= n; ++r) v(r, k) = -v(r, k);
        }
        break;
      }
      if (its == max_passes) {
        kvx_base::set_error(err_mathgen, err_mathgen_mess,
                            std::string(" => ") + name + ": convergence not reached ! ");
        return;
      }
      T x = w(l);
      nm = k - 1;
      T y = w(nm);
      g = e(nm);
      T h = e(k);
      T f = ((y - z) * (y + z) + (g - h) * (g + h)) / (T(2) * h * y);
      g = pythag_t(f, T(1));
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
        rotate(vm, n, j, i, c, s);
        z = pythag_t(f, h);
        w(j) = z;
        if (std::fabs(z) > tiny) {
          z = T(1) / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = -s * g + c * y;
        rotate(am, m, j, i, c, s);
      }
      e(l) = 0;
      e(k) = f;
      w(k) = x;
    }
  }
}

template <class T>
void rank_t(const Mat<T>& a, T tol, int32_t& r, void (*svd)(Mat<T>&, std::span<T>, Mat<T>&)) {
  Mat<T> u = a;
  const int n = a.cols();
  std::vector<T> w(static_cast<size_t>(n < 0 ? 0 : n));
  Mat<T> v(n, n);
  svd(u, w, v);
  r = 0;
  if (err_mathgen || n < 1) return;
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

void rank_sp(const Mat<float>& a, float tol, int32_t& r) { rank_t(a, tol, r, svdcmp_sp); }
void rank_dp(const Mat<double>& a, double tol, int32_t& r) { rank_t(a, tol, r, svdcmp_dp); }

}  // namespace kvx_math_general
