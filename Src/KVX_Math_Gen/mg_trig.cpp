// Degree trigonometry and the quadrant arc tangent.
#include <math.h>

#include <cmath>

#include "KVX_Math_Gen.h"

namespace kvx_math_general {

namespace {
constexpr double deg_to_rad = 0.017453292519943295;
constexpr double rad_to_deg = 57.29577951308232;
constexpr double pi_dp = 3.141592653589793;
constexpr double half_pi_dp = 1.5707963267948966;
}  // namespace

// The forward functions take the circular function in double precision even
// for a single-precision argument, then round.
float cosd_sp(float x) { return static_cast<float>(std::cos(static_cast<double>(x) * deg_to_rad)); }
double cosd_dp(double x) { return std::cos(x * deg_to_rad); }
float sind_sp(float x) { return static_cast<float>(std::sin(static_cast<double>(x) * deg_to_rad)); }
double sind_dp(double x) { return std::sin(x * deg_to_rad); }
float tand_sp(float x) { return static_cast<float>(std::tan(static_cast<double>(x) * deg_to_rad)); }
double tand_dp(double x) { return std::tan(x * deg_to_rad); }

// The inverse functions of the single-precision members evaluate the arc in
// single precision (the float routines of the C library, called by name) and
// convert to degrees in double precision.
float acosd_sp(float x) {
  if (std::fabs(x) > 1.0f) return x > 0.0f ? 0.0f : 180.0f;
  return static_cast<float>(static_cast<double>(::acosf(x)) * rad_to_deg);
}
double acosd_dp(double x) {
  if (std::fabs(x) > 1.0) return x > 0.0 ? 0.0 : 180.0;
  return std::acos(x) * rad_to_deg;
}
float asind_sp(float x) {
  if (std::fabs(x) > 1.0f) return x > 0.0f ? 90.0f : -90.0f;
  return static_cast<float>(static_cast<double>(::asinf(x)) * rad_to_deg);
}
double asind_dp(double x) {
  if (std::fabs(x) > 1.0) return x > 0.0 ? 90.0 : -90.0;
  return std::asin(x) * rad_to_deg;
}
float atand_sp(float x) { return static_cast<float>(static_cast<double>(::atanf(x)) * rad_to_deg); }
double atand_dp(double x) { return std::atan(x) * rad_to_deg; }
float atan2d_sp(float y, float x) {
  return static_cast<float>(static_cast<double>(::atan2f(y, x)) * rad_to_deg);
}
double atan2d_dp(double y, double x) { return std::atan2(y, x) * rad_to_deg; }

void rtan_sp(float y, float x, float& ang, std::optional<std::string_view> deg) {
  constexpr float t = 1.0e-5f;
  const float ax = std::fabs(x), ay = std::fabs(y);
  if (ax < t && ay < t) {
    ang = 0.0f;
    return;
  }
  float phi;
  if (ax < t) {
    phi = static_cast<float>(half_pi_dp);
  } else if (ax > ay) {
    phi = ::atanf(ay / ax);
    if (x < 0.0f) phi = static_cast<float>(pi_dp - static_cast<double>(phi));
  } else {
    phi = static_cast<float>(half_pi_dp - static_cast<double>(::atanf(ax / ay)));
    if (x < 0.0f) phi = static_cast<float>(pi_dp - static_cast<double>(phi));
  }
  if (y < 0.0f) phi = -phi;
  ang = deg ? static_cast<float>(static_cast<double>(phi) * rad_to_deg) : phi;
}

void rtan_dp(double y, double x, double& ang, std::optional<std::string_view> deg) {
  // The threshold is the single-precision 1.0e-5 widened.
  constexpr double t = static_cast<double>(1.0e-5f);
  const double ax = std::fabs(x), ay = std::fabs(y);
  if (ax < t && ay < t) {
    ang = 0.0;
    return;
  }
  double phi;
  if (ax < t) {
    phi = half_pi_dp;
  } else if (ax > ay) {
    phi = std::atan(ay / ax);
    if (x < 0.0) phi = pi_dp - phi;
  } else {
    phi = half_pi_dp - std::atan(ax / ay);
    if (x < 0.0) phi = pi_dp - phi;
  }
  if (y < 0.0) phi = -phi;
  ang = deg ? phi * rad_to_deg : phi;
}

}  // namespace kvx_math_general
