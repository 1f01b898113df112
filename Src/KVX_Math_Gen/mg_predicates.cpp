// Module state of kvx_math_general and its tolerance predicates: equality
// within epss, closeness to an integer, reduction modulo the lattice,
// collinearity, coprimality, range tests and traces.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "KVX_Math_Gen.h"

namespace kvx_math_general {

void set_epsg(float eps) { epss = eps; }
void set_epsg_default() { epss = 1.0e-5f; }
void init_err_mathgen() { kvx_base::clear_error(err_mathgen, err_mathgen_mess); }

namespace {

// The leading n (at most the extents of both) of two spans.
int common_count(int n, size_t sa, size_t sb) {
  const int64_t m = std::min<int64_t>({n, static_cast<int64_t>(sa), static_cast<int64_t>(sb)});
  return m > 0 ? static_cast<int>(m) : 0;
}

template <class T, class Eq>
bool equal_block(const Mat<T>& a, const Mat<T>& b, int n, Eq eq) {
  // A block beyond the extents of either matrix is compared as far as both go.
  const int nr = std::min({n, a.rows(), b.rows()});
  const int nc = std::min({n, a.cols(), b.cols()});
  for (int j = 0; j < nc; ++j)
    for (int i = 0; i < nr; ++i)
      if (!eq(a(i, j), b(i, j))) return false;
  return true;
}

template <class T, class Eq>
bool equal_block3(const mat3<T>& a, const mat3<T>& b, int n, Eq eq) {
  const int m = std::min(n, 3);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i)
      if (!eq(a[i][j], b[i][j])) return false;
  return true;
}

bool eq_int(int32_t x, int32_t y) { return x == y; }
bool eq_real(float x, float y) { return std::fabs(x - y) <= epss; }

// Largest magnitude of a vector of integers, in 64 bits.
int64_t max_abs(std::span<const int32_t> v) {
  int64_t mx = 0;
  for (int32_t e : v) mx = std::max<int64_t>(mx, std::llabs(static_cast<int64_t>(e)));
  return mx;
}

bool divides_all(int32_t p, std::span<const int32_t> v) {
  for (int32_t e : v)
    if (e % p != 0) return false;
  return true;
}

}  // namespace

bool equal_matrix_i(const Mat<int32_t>& a, const Mat<int32_t>& b, int n) {
  return equal_block(a, b, n, eq_int);
}
bool equal_matrix_i(const mat3<int32_t>& a, const mat3<int32_t>& b, int n) {
  return equal_block3(a, b, n, eq_int);
}
bool equal_matrix_r(const Mat<float>& a, const Mat<float>& b, int n) {
  return equal_block(a, b, n, eq_real);
}
bool equal_matrix_r(const mat3<float>& a, const mat3<float>& b, int n) {
  return equal_block3(a, b, n, eq_real);
}

bool equal_vector_i(std::span<const int32_t> a, std::span<const int32_t> b, int n) {
  const int m = common_count(n, a.size(), b.size());
  for (int i = 0; i < m; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool equal_vector_r(std::span<const float> a, std::span<const float> b, int n) {
  const int m = common_count(n, a.size(), b.size());
  for (int i = 0; i < m; ++i)
    if (!eq_real(a[i], b[i])) return false;
  return true;
}

bool zbelongn(float a) { return zbelongn(a, epss); }

bool zbelongn(float a, float tol) {
  // Only values with an int32 nearest integer can pass.
  if (!std::isfinite(a) || std::fabs(a) >= 2147483648.0f) return false;
  const int32_t k = kvx_base::nint(a);
  return std::fabs(static_cast<float>(k) - a) <= tol;
}

bool zbelongv(std::span<const float> v) {
  for (float e : v)
    if (!zbelongn(e)) return false;
  return true;
}

bool zbelongm(const Mat<float>& m) {
  for (int j = 0; j < m.cols(); ++j)
    for (int i = 0; i < m.rows(); ++i)
      if (!zbelongn(m(i, j))) return false;
  return true;
}

bool zbelongm(const mat3<float>& m) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (!zbelongn(m[i][j])) return false;
  return true;
}

namespace {
// u + 10 is rounded to single precision before its fractional part is taken.
float lattice_fraction(float u) {
  const float w = u + 10.0f;
  return w - std::floor(w);
}
}  // namespace

std::vector<float> modulo_lat(std::span<const float> u) {
  std::vector<float> r(u.size());
  for (size_t i = 0; i < u.size(); ++i) r[i] = lattice_fraction(u[i]);
  return r;
}

vec3<float> modulo_lat(const vec3<float>& u) {
  return {lattice_fraction(u[0]), lattice_fraction(u[1]), lattice_fraction(u[2])};
}

// Collinearity: both vectors must have their first significant component at
// the same position k; then a = c b with c = a(k)/b(k) within epss. Two
// vectors without any significant component are collinear; one alone is not.
bool co_linear_i(std::span<const int32_t> a, std::span<const int32_t> b, int n) {
  const int m = common_count(n, a.size(), b.size());
  int ia = -1, ib = -1;
  for (int i = 0; i < m && ia < 0; ++i)
    if (a[i] != 0) ia = i;
  for (int i = 0; i < m && ib < 0; ++i)
    if (b[i] != 0) ib = i;
  if (ia != ib) return false;
  if (ia < 0) return true;
  const float c = static_cast<float>(a[ia]) / static_cast<float>(b[ib]);
  for (int i = 0; i < m; ++i)
    if (std::fabs(static_cast<float>(a[i]) - static_cast<float>(b[i]) * c) > epss) return false;
  return true;
}

bool co_linear_r(std::span<const float> a, std::span<const float> b, int n) {
  const int m = common_count(n, a.size(), b.size());
  int ia = -1, ib = -1;
  for (int i = 0; i < m && ia < 0; ++i)
    if (std::fabs(a[i]) > epss) ia = i;
  for (int i = 0; i < m && ib < 0; ++i)
    if (std::fabs(b[i]) > epss) ib = i;
  if (ia != ib) return false;
  if (ia < 0) return true;
  const float c = a[ia] / b[ib];
  for (int i = 0; i < m; ++i)
    if (std::fabs(a[i] - b[i] * c) > epss) return false;
  return true;
}

namespace {
double modulus_dp(float re, float im) {
  const double r = static_cast<double>(re), s = static_cast<double>(im);
  return std::sqrt(r * r + s * s);
}
}  // namespace

bool co_linear_c(std::span<const std::complex<float>> a, std::span<const std::complex<float>> b,
                 int n) {
  const int m = common_count(n, a.size(), b.size());
  const double tol = static_cast<double>(epss);
  int ia = -1, ib = -1;
  for (int i = 0; i < m && ia < 0; ++i)
    if (modulus_dp(a[i].real(), a[i].imag()) > tol) ia = i;
  for (int i = 0; i < m && ib < 0; ++i)
    if (modulus_dp(b[i].real(), b[i].imag()) > tol) ib = i;
  if (ia != ib) return false;
  if (ia < 0) return true;
  // c = a(k) conj(b(k)) / |b(k)|^2 in double precision, rounded to single.
  const double ar = a[ia].real(), ai = a[ia].imag();
  const double br = b[ib].real(), bi = b[ib].imag();
  const double den = br * br + bi * bi;
  const float cr = static_cast<float>((ar * br + ai * bi) / den);
  const float ci = static_cast<float>((ai * br - ar * bi) / den);
  for (int i = 0; i < m; ++i) {
    // a(i) - c b(i) in single precision; its modulus in double precision.
    const float pr = cr * b[i].real() - ci * b[i].imag();
    const float pi = cr * b[i].imag() + ci * b[i].real();
    if (modulus_dp(a[i].real() - pr, a[i].imag() - pi) > tol) return false;
  }
  return true;
}

bool co_prime(std::span<const int32_t> v, std::optional<int32_t> nmax) {
  const int64_t mx = max_abs(v);
  if (mx == 1) return true;
  if (mx == 0) return false;
  const int64_t bound = nmax ? static_cast<int64_t>(*nmax) : mx;
  for (int32_t p : primes) {
    if (divides_all(p, v)) return false;
    // The trial primes end with the first one reaching the bound.
    if (bound <= 7919 && p >= bound) break;
  }
  return true;
}

void co_prime_vector(std::span<const int32_t> v, std::span<int32_t> cop, int32_t* f) {
  const size_t m = std::min(v.size(), cop.size());
  std::copy_n(v.begin(), m, cop.begin());
  if (f) *f = 1;
  const std::span<int32_t> c = cop.first(m);
  const int64_t mx = max_abs(c);
  if (mx <= 1) return;
  // Trial primes up to the first one above the largest magnitude.
  const auto last = std::upper_bound(primes.begin(), primes.end(), mx);
  if (last == primes.end()) return;
  int32_t factor = 1;
  for (auto it = primes.begin(); it <= last; ++it) {
    const int32_t p = *it;
    while (divides_all(p, c)) {
      for (int32_t& e : c) e /= p;
      factor *= p;
    }
  }
  if (f) *f = factor;
}

namespace {
template <class T>
bool in_limits_t(int n, const Mat<T>& limits, std::span<const T> x) {
  const int m = common_count(n, x.size(), static_cast<size_t>(std::max(0, limits.cols())));
  if (m > 0 && limits.rows() < 2) return false;
  for (int i = 0; i < m; ++i) {
    // Written so that a NaN value fails.
    if (!(x[i] >= limits(0, i))) return false;
    if (!(x[i] <= limits(1, i))) return false;
  }
  return true;
}
}  // namespace

bool in_limits_int(int n, const Mat<int32_t>& limits, std::span<const int32_t> x) {
  return in_limits_t(n, limits, x);
}
bool in_limits_sp(int n, const Mat<float>& limits, std::span<const float> x) {
  return in_limits_t(n, limits, x);
}
bool in_limits_dp(int n, const Mat<double>& limits, std::span<const double> x) {
  return in_limits_t(n, limits, x);
}

int32_t trace_i(const Mat<int32_t>& a) {
  // 32-bit sum, wrapping rather than overflowing.
  int64_t s = 0;
  const int m = std::min(a.rows(), a.cols());
  for (int i = 0; i < m; ++i) s = kvx_base::wrap32(s + a(i, i));
  return static_cast<int32_t>(s);
}
int32_t trace_i(const mat3<int32_t>& a) {
  int64_t s = 0;
  for (int i = 0; i < 3; ++i) s = kvx_base::wrap32(s + a[i][i]);
  return static_cast<int32_t>(s);
}
float trace_r(const Mat<float>& a) {
  float s = 0.0f;
  const int m = std::min(a.rows(), a.cols());
  for (int i = 0; i < m; ++i) s += a(i, i);
  return s;
}
float trace_r(const mat3<float>& a) {
  float s = 0.0f;
  for (int i = 0; i < 3; ++i) s += a[i][i];
  return s;
}
std::complex<float> trace_c(const Mat<std::complex<float>>& a) {
  std::complex<float> s{0.0f, 0.0f};
  const int m = std::min(a.rows(), a.cols());
  for (int i = 0; i < m; ++i) s += a(i, i);
  return s;
}
std::complex<float> trace_c(const mat3<std::complex<float>>& a) {
  std::complex<float> s{0.0f, 0.0f};
  for (int i = 0; i < 3; ++i) s += a[i][i];
  return s;
}

}  // namespace kvx_math_general
