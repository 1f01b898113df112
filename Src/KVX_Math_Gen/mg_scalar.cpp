// Bessel functions of the first kind, factorial, greatest common divisor,
// least common multiple and the negligibility tests.
#include <math.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "KVX_Math_Gen.h"

namespace kvx_math_general {

namespace {

constexpr int32_t int32_max = std::numeric_limits<int32_t>::max();

// J0 and J1 of |x| or x: rational approximation below 8, asymptotic form
// above. In the rational branch y = x*x is a single-precision value and the
// ratio is taken in double precision; in the asymptotic branch z, y, the
// phase, its sine and cosine and the square root are single-precision values
// and the polynomials and their combination double precision.
float j0_value(float x) {
  const float ax = std::fabs(x);
  if (ax < 1.0e-5f) return 1.0f;
  if (ax < 8.0f) {
    const double y = static_cast<double>(x * x);
    const double num =
        57568490574.0 +
        y * (-13362590354.0 +
             y * (651619640.7 + y * (-11214424.18 + y * (77392.33017 + y * (-184.9052456)))));
    const double den =
        57568490411.0 +
        y * (1029532985.0 + y * (9494680.718 + y * (59272.64853 + y * (267.8532712 + y * 1.0))));
    return static_cast<float>(num / den);
  }
  const float z = 8.0f / ax;
  const double y = static_cast<double>(z * z);
  const float xx = ax - 0.7853981852531433f;
  const double p =
      1.0 + y * (-0.1098628627e-2 + y * (0.2734510407e-4 + y * (-0.2073370639e-5 + y * 0.2093887211e-6)));
  const double q =
      -0.1562499995e-1 +
      y * (0.1430488765e-3 + y * (-0.6911147651e-5 + y * (0.7621095161e-6 - y * 0.934945152e-7)));
  const float s = ::sqrtf(0.6366197466850281f / ax);
  const double v = static_cast<double>(s) * (static_cast<double>(::cosf(xx)) * p -
                                             static_cast<double>(z) * static_cast<double>(::sinf(xx)) * q);
  return static_cast<float>(v);
}

float j1_value(float x) {
  const float ax = std::fabs(x);
  if (ax < 1.0e-5f) return 0.0f;
  if (ax < 8.0f) {
    const double y = static_cast<double>(x * x);
    const double num =
        static_cast<double>(x) *
        (72362614232.0 +
         y * (-7895059235.0 +
              y * (242396853.1 + y * (-2972611.439 + y * (15704.48260 + y * (-30.16036606))))));
    const double den =
        144725228442.0 +
        y * (2300535178.0 + y * (18583304.74 + y * (99447.43394 + y * (376.9991397 + y * 1.0))));
    return static_cast<float>(num / den);
  }
  const float z = 8.0f / ax;
  const double y = static_cast<double>(z * z);
  const float xx = ax - 2.356194496154785f;
  const double p =
      1.0 + y * (0.183105e-2 + y * (-0.3516396496e-4 + y * (0.2457520174e-5 + y * (-0.240337019e-6))));
  const double q =
      0.04687499995 +
      y * (-0.2002690873e-3 + y * (0.8449199096e-5 + y * (-0.88228987e-6 + y * 0.105787412e-6)));
  const float s = ::sqrtf(0.6366197466850281f / ax);
  double v = static_cast<double>(s) * (static_cast<double>(::cosf(xx)) * p -
                                       static_cast<double>(z) * static_cast<double>(::sinf(xx)) * q);
  if (x < 0.0f) v = -v;
  return static_cast<float>(v);
}

// J_n(x) for n >= 2 (n held in 64 bits so that |INT_MIN| is representable).
float jn_value(int64_t n, float x) {
  const float ax = std::fabs(x);
  if (ax == 0.0f) return 0.0f;
  const float tox = 2.0f / ax;
  float value;
  if (ax > static_cast<float>(n)) {
    // Upward recurrence from J0 and J1.
    float jprev = j0_value(ax);
    float j = j1_value(ax);
    for (int64_t i = 1; i <= n - 1; ++i) {
      const float jnext = tox * j * static_cast<float>(i) - jprev;
      jprev = j;
      j = jnext;
    }
    value = j;
  } else {
    // Miller's downward recurrence, renormalised on the way down.
    const int64_t k = kvx_base::int_trunc(::sqrtf(static_cast<float>(40 * n)));
    const int64_t m = 2 * ((n + k) / 2);
    float j = 1.0f, jup = 0.0f, sum = 0.0f;
    value = 0.0f;
    bool add = false;
    for (int64_t i = m; i >= 1; --i) {
      const float jnew = tox * j * static_cast<float>(i) - jup;
      jup = j;
      j = jnew;
      if (std::fabs(j) > 1.0e10f) {
        j *= 1.0e-10f;
        jup *= 1.0e-10f;
        value *= 1.0e-10f;
        sum *= 1.0e-10f;
      }
      if (add) sum += j;
      add = !add;
      if (i == n) value = jup;
    }
    value = value / (2.0f * sum - j);
  }
  if (x < 0.0f && (n % 2) == 1) value = -value;
  return value;
}

}  // namespace

float bessj0(float x) { return j0_value(x); }

float bessj1(float x) { return j1_value(x); }

float bessj(int32_t n, float x) {
  // J_-n(x) = (-1)^n J_n(x).
  const int64_t an = n < 0 ? -static_cast<int64_t>(n) : static_cast<int64_t>(n);
  float v;
  if (an == 0)
    v = j0_value(x);
  else if (an == 1)
    v = j1_value(x);
  else
    v = jn_value(an, x);
  if (n < 0 && (an % 2) == 1) v = -v;
  return v;
}

int32_t factorial(int32_t n) {
  const int64_t an = n < 0 ? -static_cast<int64_t>(n) : static_cast<int64_t>(n);
  int64_t f = 1;
  for (int64_t i = 2; i <= an; ++i) {
    f *= i;
    if (f > int32_max) {
      kvx_base::set_error(err_mathgen, err_mathgen_mess, " Integer overflow in FACTORIAL");
      return int32_max;
    }
  }
  return static_cast<int32_t>(f);
}

int32_t pgcd(int32_t a, int32_t b) {
  int32_t u = a > b ? a : b;
  int32_t v = a > b ? b : a;
  while (v != 0) {
    // A remainder by -1 is 0 (and must not be formed: INT_MIN % -1 traps).
    const int32_t r = v == -1 ? 0 : u % v;
    u = v;
    v = r;
  }
  return u;
}

int32_t ppcm(int32_t a, int32_t b) {
  const int32_t u = a > b ? a : b;
  const int32_t v = a > b ? b : a;
  if (v <= 1) return u;
  // Both are at least 2 here: the product of the prime-factor ladder is
  // u * v / gcd(u, v).
  int64_t p = u, q = v;
  while (q != 0) {
    const int64_t r = p % q;
    p = q;
    q = r;
  }
  const int64_t l = (static_cast<int64_t>(u) / p) * static_cast<int64_t>(v);
  if (l > int32_max) {
    kvx_base::set_error(err_mathgen, err_mathgen_mess, " Integer overflow in PPCM");
    return int32_max;
  }
  return static_cast<int32_t>(l);
}

bool negligibler(float x) { return std::fabs(x) <= epss; }

bool negligiblec(std::complex<float> z) {
  const double re = static_cast<double>(z.real());
  const double im = static_cast<double>(z.imag());
  return std::sqrt(re * re + im * im) <= static_cast<double>(epss);
}

}  // namespace kvx_math_general
