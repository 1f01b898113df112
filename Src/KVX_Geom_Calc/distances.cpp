// Distances, angles, torsions and reductions.
#include <cmath>

#include "KVX_Geom_Calc.h"
#include "KVX_Math_3D.h"
#include "KVX_Math_Gen.h"

namespace kvx_geometry_calc {

namespace {

// Scalar product summed as (a1 b1 + a2 b2) + a3 b3, single precision.
float dot3(const vec3<float>& a, const vec3<float>& b) {
  return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2];
}

float length3(const vec3<float>& a) { return std::sqrt(dot3(a, a)); }

vec3<float> cross3(const vec3<float>& a, const vec3<float>& b) {
  return kvx_math_3d::cross_product_sp(a, b);
}

// Row-by-row product M d, each row summed as (M(i,1) d1 + M(i,2) d2) + M(i,3) d3.
vec3<float> mat_vec(const mat3<float>& m, const vec3<float>& d) {
  vec3<float> r{};
  for (int i = 0; i < 3; ++i) r[i] = (m[i][0] * d[0] + m[i][1] * d[1]) + m[i][2] * d[2];
  return r;
}

// Torsion angle in degrees from the normals u x v and v x w, signed by their cross product along
// v. For u, v, w along x, y, z the normals are z and x, their product is +y, s is 1 and the result
// is -90. In a planar chain that product vanishes and s stays 1, so the extended form gives -180.
float dihedral_from(const vec3<float>& u, const vec3<float>& v, const vec3<float>& w) {
  const vec3<float> uv = cross3(u, v);
  const vec3<float> vw = cross3(v, w);
  const vec3<float> x = cross3(uv, vw);
  const float s = dot3(x, v) < 0.0f ? -1.0f : 1.0f;
  const float luv = length3(uv);
  // When u and v are collinear there is no normal and so no angle; 0 is returned instead of
  // dividing by a length near zero.
  if (luv < 1.0e-5f) return 0.0f;
  const float lvw = length3(vw);
  if (lvw < 1.0e-5f) return 0.0f;
  const float c = dot3(uv, vw) / luv / lvw;
  return -s * kvx_math_general::acosd_sp(c);
}

// Scalar product of two n-vectors in the order of the sum, single precision.
float dotn(std::span<const float> a, std::span<const float> b) {
  float s = 0.0f;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) s += a[i] * b[i];
  return s;
}

std::vector<float> gmul(const Mat<float>& g, std::span<const float> v) {
  const int n = static_cast<int>(v.size());
  std::vector<float> r(v.size(), 0.0f);
  for (int i = 0; i < n && i < g.rows(); ++i) {
    float s = 0.0f;
    for (int j = 0; j < n && j < g.cols(); ++j) s += g(i, j) * v[static_cast<size_t>(j)];
    r[static_cast<size_t>(i)] = s;
  }
  return r;
}

}  // namespace

void init_err_geom() {
  err_geom = false;
  err_geom_mess.clear();
}

float angle_dihedral_ijkn(const vec3<float>& ri, const vec3<float>& rj, const vec3<float>& rk,
                          const vec3<float>& rn) {
  vec3<float> u{}, v{}, w{};
  for (int m = 0; m < 3; ++m) {
    u[m] = rj[m] - ri[m];
    v[m] = rk[m] - rj[m];
    w[m] = rn[m] - rk[m];
  }
  return dihedral_from(u, v, w);
}

float angle_dihedral_uvw(const vec3<float>& u, const vec3<float>& v, const vec3<float>& w) {
  return dihedral_from(u, v, w);
}

float angle_uvr(std::span<const float> u, std::span<const float> v, const Mat<float>* g) {
  float lu = 0.0f, lv = 0.0f, p = 0.0f;
  if (g == nullptr) {
    lu = std::sqrt(dotn(u, u));
    lv = std::sqrt(dotn(v, v));
    p = dotn(u, v);
  } else {
    // With a metric tensor the squared length is u . G u and the product u . G v. For G = diag(4,
    // 4, 1), u = (1, 0, 0) and v = (1, 1, 0) the lengths are 2 and 2.828 and the product 4, giving
    // 45 degrees.
    const std::vector<float> gu = gmul(*g, u);
    const std::vector<float> gv = gmul(*g, v);
    lu = std::sqrt(dotn(u, gu));
    lv = std::sqrt(dotn(v, gv));
    p = dotn(u, gv);
  }
  if (lu < 1.0e-5f || lv < 1.0e-5f) return 0.0f;
  return kvx_math_general::acosd_sp(p / lu / lv);
}

float angle_uvi(std::span<const int32_t> u, std::span<const int32_t> v, const Mat<float>* g) {
  std::vector<float> ru(u.begin(), u.end());
  std::vector<float> rv(v.begin(), v.end());
  return angle_uvr(ru, rv, g);
}

namespace {
constexpr double six_pi = 18.84955592153876;
constexpr double two_pi = 6.283185307179586;
constexpr double pi_dp = 3.141592653589793;

// fmod takes the sign of its first argument, so adding 6 pi first keeps the remainder from going
// negative for angles down to -6 pi. An angle of 4 becomes 22.85 and comes back as 4.
float mod_step(float a) {
  return static_cast<float>(std::fmod(static_cast<double>(a) + six_pi, two_pi));
}
// Moves the upper half of the turn to negative values: 4 becomes 4 - 2 pi = -2.283, whereas 2
// stays 2.
float shift_step(float r) {
  if (static_cast<double>(r) > pi_dp) return static_cast<float>(static_cast<double>(r) - two_pi);
  return r;
}
}  // namespace

float angle_modn(float angle) { return shift_step(mod_step(angle)); }

std::vector<float> angle_modv(std::span<const float> angles) {
  std::vector<float> r(angles.begin(), angles.end());
  for (float& a : r) a = mod_step(a);
  for (float& a : r) a = shift_step(a);
  return r;
}

float coord_modn(float x) {
  // Wraps into the cell for x of -10 and above: -0.25 becomes 9.75 and then 0.75. Below that the
  // sum is negative and trunc rounds towards zero, so -10.25 gives -0.25.
  const float a = x + 10.0f;
  return a - std::trunc(a);
}

std::vector<float> coord_modv(std::span<const float> x) {
  std::vector<float> r(x.begin(), x.end());
  for (float& a : r) a = coord_modn(a);
  return r;
}

float distance_fr(const vec3<float>& x0, const vec3<float>& x1,
                  const kvx_crystal_metrics::crystal_cell_record& cell) {
  const vec3<float> d{x1[0] - x0[0], x1[1] - x0[1], x1[2] - x0[2]};
  // The difference is taken as given and not reduced to the nearest lattice image: along one axis
  // 0.05 and 0.95 count as 0.9 of the cell edge apart.
  return length3(mat_vec(cell.Cr_Orth_cel, d));
}

double distance_fr_dp(const vec3<double>& x0, const vec3<double>& x1,
                      const kvx_crystal_metrics::crystal_cell_record& cell) {
  const vec3<double> d{x1[0] - x0[0], x1[1] - x0[1], x1[2] - x0[2]};
  const auto& m = cell.Cr_Orth_cel;
  vec3<double> xr{};
  for (int i = 0; i < 3; ++i)
    xr[i] = (static_cast<double>(m[i][0]) * d[0] + static_cast<double>(m[i][1]) * d[1]) +
            static_cast<double>(m[i][2]) * d[2];
  return std::sqrt((xr[0] * xr[0] + xr[1] * xr[1]) + xr[2] * xr[2]);
}

float distance_sc(const vec3<float>& x0, const vec3<float>& x1, std::string_view code) {
  using kvx_math_general::cosd_sp;
  using kvx_math_general::sind_sp;
  // The first letter decides, in either case: S for spherical, C or an empty code for Cartesian.
  // Another letter gives 0, the same result as two coincident points.
  const char c = code.empty() ? 'C' : code[0];
  vec3<float> xr{};
  if (c == 'S' || c == 's') {
    // Points are (radius, angle from z, azimuth) with the angles in degrees: (2, 90, 0) maps to
    // (2, 0, 0) and (2, 90, 90) to (0, 2, 0), a distance of 2.828.
    auto to_cart = [](const vec3<float>& p) {
      return vec3<float>{p[0] * sind_sp(p[1]) * cosd_sp(p[2]), p[0] * sind_sp(p[1]) * sind_sp(p[2]),
                         p[0] * cosd_sp(p[1])};
    };
    const vec3<float> xi = to_cart(x0);
    const vec3<float> xj = to_cart(x1);
    for (int m = 0; m < 3; ++m) xr[m] = xi[m] - xj[m];
  } else if (c == 'C' || c == 'c') {
    for (int m = 0; m < 3; ++m) xr[m] = x1[m] - x0[m];
  } else {
    return 0.0f;
  }
  return length3(xr);
}

}  // namespace kvx_geometry_calc
