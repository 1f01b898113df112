// Euclidean norm, norms and scalar products under a metric tensor and
// positions of extreme elements.
#include <algorithm>
#include <cmath>
#include <limits>

#include "KVX_Math_Gen.h"

namespace kvx_math_general {

// Three sums: small elements (scaled by the largest small one), large
// elements (scaled by the largest large one) and intermediate ones squared
// directly, all in single precision.
float euclidean_norm(int n, std::span<const float> x) {
  const int64_t count = std::min<int64_t>(n, static_cast<int64_t>(x.size()));
  if (count <= 0) return 0.0f;
  const int m = static_cast<int>(count);
  constexpr float rdwarf = 3.834e-20f;
  constexpr float rgiant = 1.304e19f;
  const float agiant = rgiant / static_cast<float>(m);
  float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, x1max = 0.0f, x3max = 0.0f;
  for (int i = 0; i < m; ++i) {
    const float xabs = std::fabs(x[i]);
    if (xabs > rdwarf && xabs < agiant) {
      s2 += xabs * xabs;
    } else if (xabs <= rdwarf) {
      if (xabs > x3max) {
        const float r = x3max / xabs;
        s3 = 1.0f + s3 * (r * r);
        x3max = xabs;
      } else if (xabs != 0.0f) {
        const float r = xabs / x3max;
        s3 += r * r;
      }
    } else {
      // Large elements; a NaN lands here too and makes the result NaN.
      if (xabs > x1max) {
        const float r = x1max / xabs;
        s1 = 1.0f + s1 * (r * r);
        x1max = xabs;
      } else {
        const float r = xabs / x1max;
        s1 += r * r;
      }
    }
  }
  if (s1 != 0.0f) return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
  if (s2 != 0.0f) {
    if (s2 >= x3max) return std::sqrt(s2 * (1.0f + (x3max / s2) * (x3max * s3)));
    return std::sqrt(x3max * ((s2 / x3max) + (x3max * s3)));
  }
  return x3max * std::sqrt(s3);
}

namespace {

// x' g y in single precision, g applied to y first; g must be n by n.
template <class T>
bool metric_product(std::span<const T> x, std::span<const T> y, const Mat<float>& g, float& r) {
  const int n = static_cast<int>(x.size());
  if (y.size() != x.size() || g.rows() != n || g.cols() != n) return false;
  float s = 0.0f;
  for (int j = 0; j < n; ++j) {
    float w = 0.0f;
    for (int l = 0; l < n; ++l) w += g(j, l) * static_cast<float>(y[l]);
    s += static_cast<float>(x[j]) * w;
  }
  r = s;
  return true;
}

}  // namespace

float norm_i(std::span<const int32_t> x, const Mat<float>& g) {
  float s;
  if (!metric_product(x, x, g, s)) return norm_unmatched;
  return std::sqrt(s);
}
float norm_r(std::span<const float> x, const Mat<float>& g) {
  float s;
  if (!metric_product(x, x, g, s)) return norm_unmatched;
  return std::sqrt(s);
}
float scalar_i(std::span<const int32_t> x, std::span<const int32_t> y, const Mat<float>& g) {
  float s;
  if (!metric_product(x, y, g, s)) return norm_unmatched;
  return s;
}
float scalar_r(std::span<const float> x, std::span<const float> y, const Mat<float>& g) {
  float s;
  if (!metric_product(x, y, g, s)) return norm_unmatched;
  return s;
}

namespace {
// First position of the extreme element; only a strictly better element
// replaces the current one, so a NaN is never chosen.
template <class T, class Better>
int32_t extreme_loc(std::span<const T> v, T start, Better better) {
  int32_t pos = 1;
  T cur = start;
  for (size_t i = 0; i < v.size(); ++i) {
    if (better(v[i], cur)) {
      cur = v[i];
      pos = static_cast<int32_t>(i + 1);
    }
  }
  return pos;
}
}  // namespace

int32_t imaxloc_i(std::span<const int32_t> v) {
  return extreme_loc(v, std::numeric_limits<int32_t>::min(), [](int32_t a, int32_t b) { return a > b; });
}
int32_t imaxloc_r(std::span<const float> v) {
  return extreme_loc(v, -std::numeric_limits<float>::infinity(), [](float a, float b) { return a > b; });
}
int32_t iminloc_i(std::span<const int32_t> v) {
  return extreme_loc(v, std::numeric_limits<int32_t>::max(), [](int32_t a, int32_t b) { return a < b; });
}
int32_t iminloc_r(std::span<const float> v) {
  return extreme_loc(v, std::numeric_limits<float>::infinity(), [](float a, float b) { return a < b; });
}

}  // namespace kvx_math_general
