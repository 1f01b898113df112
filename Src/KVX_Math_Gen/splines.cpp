// Cubic splines, their derivatives at the nodes, moving-average smoothing
// and equally spaced points on a segment of the plane.
#include <algorithm>
#include <cmath>
#include <vector>

#include "KVX_Math_Gen.h"

namespace kvx_math_general {

namespace {

// An end slope above this value means a free end (zero second derivative).
constexpr float free_end_slope = 1.0e30f;

// A negative n fits any size, so callers test the lower limit of n first. The comparison is made
// in 64 bits, so a very long span is not cut to int.
bool fits(int n, std::initializer_list<size_t> sizes) {
  for (size_t s : sizes)
    if (static_cast<int64_t>(s) < n) return false;
  return true;
}

// The tridiagonal system of the spline; a fixed end takes its slope term
// from u1 / un with the coefficients -0.5 / 0.5.
void spline_system(std::span<const float> x, std::span<const float> y, int n, bool free1,
                   float u1, bool freen, float un, std::span<float> y2) {
  auto X = [&](int i) { return x[static_cast<size_t>(i - 1)]; };
  auto Y = [&](int i) { return y[static_cast<size_t>(i - 1)]; };
  auto Y2 = [&](int i) -> float& { return y2[static_cast<size_t>(i - 1)]; };
  std::vector<float> uv(static_cast<size_t>(n));
  auto u = [&](int i) -> float& { return uv[static_cast<size_t>(i - 1)]; };
  // During the forward sweep y2 holds the elimination factors and u the reduced right-hand sides;
  // y2 becomes the second derivatives only in the back substitution.
  Y2(1) = free1 ? 0.0f : -0.5f;
  u(1) = free1 ? 0.0f : u1;
  // The abscissae must be distinct and in ascending order, since their differences are divisors
  // here. With n = 2 the loop is empty and only the end conditions act.
  for (int i = 2; i <= n - 1; ++i) {
    const float sig = (X(i) - X(i - 1)) / (X(i + 1) - X(i - 1));
    const float p = sig * Y2(i - 1) + 2.0f;
    Y2(i) = (sig - 1.0f) / p;
    u(i) = (6.0f * ((Y(i + 1) - Y(i)) / (X(i + 1) - X(i)) - (Y(i) - Y(i - 1)) / (X(i) - X(i - 1))) /
                (X(i + 1) - X(i - 1)) -
            sig * u(i - 1)) /
           p;
  }
  const float qn = freen ? 0.0f : 0.5f;
  const float unn = freen ? 0.0f : un;
  // The last row closes the system and has to be solved before the downward loop, where each value
  // needs its right neighbour. For x = 0, 1, 2 and y = 0, 1, 0 with free ends, u(2) = -3 and the
  // result is 0, -3, 0.
  Y2(n) = (unn - qn * u(n - 1)) / (qn * Y2(n - 1) + 1.0f);
  for (int k = n - 1; k >= 1; --k) Y2(k) = Y2(k) * Y2(k + 1) + u(k);
}

// Bisection narrows klo and khi to neighbouring nodes, then the cubic of that interval is
// evaluated. An x outside the table ends in the first or last interval, whose cubic is
// extrapolated. With nodes 0, 1, 2, values 0, 1, 0 and second derivatives 0, -3, 0, x = 0.5 gives
// 0.5 + 0.1875 = 0.6875.
float spline_at(std::span<const float> xa, std::span<const float> ya, std::span<const float> y2a,
                int n, float x) {
  auto XA = [&](int i) { return xa[static_cast<size_t>(i - 1)]; };
  int klo = 1;
  int khi = n;
  while (khi - klo > 1) {
    const int k = (khi + klo) / 2;
    if (XA(k) > x)
      khi = k;
    else
      klo = k;
  }
  const float h = XA(khi) - XA(klo);
  const float a = (XA(khi) - x) / h;
  const float b = (x - XA(klo)) / h;
  const float ylo = ya[static_cast<size_t>(klo - 1)];
  const float yhi = ya[static_cast<size_t>(khi - 1)];
  const float dlo = y2a[static_cast<size_t>(klo - 1)];
  const float dhi = y2a[static_cast<size_t>(khi - 1)];
  return a * ylo + b * yhi + ((a * a * a - a) * dlo + (b * b * b - b) * dhi) * (h * h) / 6.0f;
}

// One smoothing pass of v into w (n >= 6).
void smooth_pass(const std::vector<float>& v, std::vector<float>& w, int n) {
  auto V = [&](int i) { return v[static_cast<size_t>(i - 1)]; };
  auto W = [&](int i) -> float& { return w[static_cast<size_t>(i - 1)]; };
  // Neighbours at distance 1, 2 and 3 weigh 10, 5 and 1, and the point itself is left out. Near
  // the ends the divisor is the sum of the weights that remain (16, 26, 31 instead of 32), so a
  // constant vector is unchanged. V(6) and V(n - 5) are read, hence n >= 6.
  W(1) = (10.0f * V(2) + 5.0f * V(3) + V(4)) / 16.0f;
  W(2) = (10.0f * (V(1) + V(3)) + 5.0f * V(4) + V(5)) / 26.0f;
  W(3) = (10.0f * (V(2) + V(4)) + 5.0f * (V(1) + V(5)) + V(6)) / 31.0f;
  for (int i = 4; i <= n - 3; ++i)
    W(i) = (V(i - 3) + V(i + 3) + 5.0f * (V(i - 2) + V(i + 2)) + 10.0f * (V(i - 1) + V(i + 1))) /
           32.0f;
  W(n - 2) = (10.0f * (V(n - 1) + V(n - 3)) + 5.0f * (V(n) + V(n - 4)) + V(n - 5)) / 31.0f;
  W(n - 1) = (10.0f * (V(n) + V(n - 2)) + 5.0f * V(n - 3) + V(n - 4)) / 26.0f;
  W(n) = (10.0f * V(n - 1) + 5.0f * V(n - 2) + V(n - 3)) / 16.0f;
}

}  // namespace

void spline(std::span<const float> x, std::span<const float> y, int n, float yp1, float ypn,
            std::span<float> y2) {
  // Unsuitable sizes leave y2 as it was; the test also guards the direct reads of x[1] and y[n -
  // 2] below.
  if (n < 2 || !fits(n, {x.size(), y.size(), y2.size()})) return;
  const float h1 = x[1] - x[0];
  const float hn = x[static_cast<size_t>(n - 1)] - x[static_cast<size_t>(n - 2)];
  // Both slope terms are computed even for a free end, where spline_system ignores them.
  const float u1 = (3.0f / h1) * ((y[1] - y[0]) / h1 - yp1);
  const float un =
      (3.0f / hn) * (ypn - (y[static_cast<size_t>(n - 1)] - y[static_cast<size_t>(n - 2)]) / hn);
  spline_system(x, y, n, yp1 > free_end_slope, u1, ypn > free_end_slope, un, y2);
}

void splint(std::span<const float> xa, std::span<const float> ya, std::span<const float> y2a,
            int n, float x, float& y) {
  // On refusal y keeps its former value.
  if (n < 2 || !fits(n, {xa.size(), ya.size(), y2a.size()})) return;
  y = spline_at(xa, ya, y2a, n, x);
}

// Takes the slope at each node as a central difference of the spline over one interval length, so
// it is an approximation. At the first and last node one of the two points lies outside the table
// and is extrapolated.
void first_derivative(std::span<const float> x, std::span<const float> y, int n,
                      std::span<const float> d2y, std::span<float> d1y) {
  if (n < 2 || !fits(n, {x.size(), y.size(), d2y.size(), d1y.size()})) return;
  for (int i = 1; i <= n; ++i) {
    // Node i uses the interval to its right; the last node has none and takes the one before it.
    const int j = std::min(i, n - 1);
    const float h = x[static_cast<size_t>(j)] - x[static_cast<size_t>(j - 1)];
    const float xi = x[static_cast<size_t>(i - 1)];
    const float s0 = spline_at(x, y, d2y, n, xi - h / 2.0f);
    const float s1 = spline_at(x, y, d2y, n, xi + h / 2.0f);
    d1y[static_cast<size_t>(i - 1)] = (s1 - s0) / h;
  }
}

void second_derivative(std::span<const float> x, std::span<const float> y, int n,
                       std::span<float> d2y) {
  if (n < 2 || !fits(n, {x.size(), y.size(), d2y.size()})) return;
  // A zero slope term is what spline derives when the end slope equals the chord of the end
  // interval, so that is the end condition applied here.
  spline_system(x, y, n, false, 0.0f, false, 0.0f, d2y);
}

void smoothingvec(std::span<float> y, int n, int niter, std::span<float> ys) {
  if (n < 6 || niter <= 0 || !fits(n, {y.size()})) return;
  // An empty ys asks for the result in y itself; a ys that is given but too short leaves both
  // arrays untouched.
  const bool to_ys = !ys.empty();
  if (to_ys && !fits(n, {ys.size()})) return;
  std::vector<float> v(y.begin(), y.begin() + n);
  // Each pass needs a separate target, because a smoothed element would otherwise feed into its
  // right-hand neighbours.
  std::vector<float> w(static_cast<size_t>(n));
  for (int it = 0; it < niter; ++it) {
    smooth_pass(v, w, n);
    v = w;
  }
  std::copy(v.begin(), v.end(), to_ys ? ys.begin() : y.begin());
}

void points_in_line2d(const std::array<float, 2>& x1, const std::array<float, 2>& xn, int n,
                      Mat<float>& xp) {
  // Cleared before the checks, so a refused call or coincident ends leave a matrix of zeros.
  // Columns are points; row 0 is the abscissa and row 1 the ordinate.
  for (int c = 0; c < xp.cols(); ++c)
    for (int r = 0; r < xp.rows(); ++r) xp(r, c) = 0.0f;
  if (n < 2 || xp.rows() < 2 || xp.cols() < n) return;
  const float dx = xn[0] - x1[0];
  const float dy = xn[1] - x1[1];
  const float h = std::sqrt(dx * dx + dy * dy);
  constexpr float tol = 1.0e-4f;
  if (h <= tol) return;
  xp(0, 0) = x1[0];
  xp(1, 0) = x1[1];
  if (n > 2) {
    const float steps = static_cast<float>(n - 1);
    if (std::fabs(dy) <= tol) {  // along the abscissa
      // The step is a magnitude and its direction is chosen in the loop. Points are built by
      // repeated addition, each from the column before it.
      const float step = std::fabs(dx) / steps;
      for (int k = 1; k < n - 1; ++k) {
        xp(0, k) = xn[0] > x1[0] ? xp(0, k - 1) + step : xp(0, k - 1) - step;
        xp(1, k) = xp(1, 0);
      }
    } else if (std::fabs(dx) <= tol) {  // along the ordinate
      const float step = std::fabs(dy) / steps;
      for (int k = 1; k < n - 1; ++k) {
        xp(1, k) = xn[1] > x1[1] ? xp(1, k - 1) + step : xp(1, k - 1) - step;
        xp(0, k) = xp(0, 0);
      }
    } else {
      // Interpolated directly between the ends (no root of a quadratic,
      // which loses all accuracy for steep lines away from the origin).
      for (int k = 1; k <= n - 2; ++k) {
        // For n = 5 the inner points have t = 0.25, 0.5 and 0.75.
        const float t = static_cast<float>(k) / steps;
        xp(0, k) = x1[0] + t * dx;
        xp(1, k) = x1[1] + t * dy;
      }
    }
  }
  // The last point is copied from xn, so rounding in the steps does not reach it.
  xp(0, n - 1) = xn[0];
  xp(1, n - 1) = xn[1];
}

}  // namespace kvx_math_general
