// Rotation matrices, orientation angles and frames.
#include <cmath>

#include "KVX_Base/texts.h"
#include "KVX_Geom_Calc.h"
#include "KVX_Math_3D.h"
#include "KVX_Math_Gen.h"

namespace kvx_geometry_calc {

namespace {

constexpr double deg_to_rad = 0.017453292519943295;
constexpr double rad_to_deg = 57.29577951308232;

// Only the first letter is looked at, so "D", "deg" and "Degrees" all mean degrees; any other
// code, an empty one included, means radians.
bool in_degrees(std::string_view code) {
  return !code.empty() && (code[0] == 'D' || code[0] == 'd');
}

// Angle argument in radians, converted in double and rounded to single.
float to_rad(float a, std::string_view code) {
  return in_degrees(code) ? static_cast<float>(static_cast<double>(a) * deg_to_rad) : a;
}

float from_rad(float a, std::string_view code) {
  return in_degrees(code) ? static_cast<float>(static_cast<double>(a) * rad_to_deg) : a;
}

float dot3(const vec3<float>& a, const vec3<float>& b) {
  return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2];
}

// There is no guard for a zero vector: its length is 0, and 0 / 0 makes all three components
// not-a-number without setting an error.
vec3<float> normalised(const vec3<float>& a) {
  const float l = std::sqrt(dot3(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}

mat3<float> mat_mul(const mat3<float>& a, const mat3<float>& b) {
  mat3<float> r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = (a[i][0] * b[0][j] + a[i][1] * b[1][j]) + a[i][2] * b[2][j];
  return r;
}

// Sum of |M^T M - I| over the nine elements. Only a sum above 5e-5 refuses
// the matrix: a matrix that is not a number (the frame of coincident or
// collinear points) is not reported and gives angles that are not numbers.
bool orthogonal(const mat3<float>& m) {
  float sum = 0.0f;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // p is the scalar product of columns i and j, which has to be 1 on the diagonal and 0
      // elsewhere. The deviations add up over the matrix: a rotation scaled by 1.00001 is off by
      // about 2e-5 in each of three diagonal terms, and the sum of 6e-5 is refused.
      const float p = (m[0][i] * m[0][j] + m[1][i] * m[1][j]) + m[2][i] * m[2][j];
      sum += std::fabs(p - identity[i][j]);
    }
  return !(sum > 5.0e-5f);
}

}  // namespace

// This and the two functions below act on column vectors. A positive angle turns y towards z here,
// z towards x in matrix_ry and x towards y in matrix_rz.
mat3<float> matrix_rx(float angle, std::string_view code) {
  const float a = to_rad(angle, code);
  const float ca = std::cos(a), sa = std::sin(a);
  return {{{1.0f, 0.0f, 0.0f}, {0.0f, ca, -sa}, {0.0f, sa, ca}}};
}

mat3<float> matrix_ry(float angle, std::string_view code) {
  const float a = to_rad(angle, code);
  const float ca = std::cos(a), sa = std::sin(a);
  return {{{ca, 0.0f, sa}, {0.0f, 1.0f, 0.0f}, {-sa, 0.0f, ca}}};
}

mat3<float> matrix_rz(float angle, std::string_view code) {
  const float a = to_rad(angle, code);
  const float ca = std::cos(a), sa = std::sin(a);
  return {{{ca, -sa, 0.0f}, {sa, ca, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}

// The product Rz(phi) * Ry(theta) * Rz(chi) written out. The third column is the image of the z
// axis, so phi and theta are its azimuth and polar angle: phi = 90, theta = 90 and chi = 0 degrees
// send z to y. get_phithechi reads the angles back from the third row and column, so the two must
// change together.
mat3<float> matrix_phithechi(float phi, float theta, float chi, std::string_view code) {
  const float p = to_rad(phi, code), t = to_rad(theta, code), c = to_rad(chi, code);
  const float cp = std::cos(p), sp = std::sin(p);
  const float ct = std::cos(t), st = std::sin(t);
  const float cc = std::cos(c), sc = std::sin(c);
  mat3<float> m{};
  m[0] = {cp * ct * cc - sp * sc, -cp * ct * sc - sp * cc, cp * st};
  m[1] = {sp * ct * cc + cp * sc, -sp * ct * sc + cp * cc, sp * st};
  m[2] = {-st * cc, st * sc, ct};
  return m;
}

void set_rotation_matrix(const vec3<float>& angles, mat3<float>& rot) {
  // The product is Rx * Ry * Rz, so on a column vector the z turn acts first and the x turn last.
  // The angles are in degrees whatever unit the caller uses elsewhere.
  rot = mat_mul(mat_mul(matrix_rx(angles[0], "D"), matrix_ry(angles[1], "D")),
                matrix_rz(angles[2], "D"));
}

void get_phithechi(const mat3<float>& m, float& phi, float& theta, float& chi,
                   std::string_view code) {
  // A refused matrix leaves phi, theta and chi as the caller had them; only the error state tells
  // that nothing was computed.
  if (!orthogonal(m)) {
    kvx_base::set_error(err_geom, err_geom_mess,
                        " Error in Get_PhiTheChi ... the input matrix is not orthogonal! ");
    return;
  }
  float p = 0.0f, t = 0.0f, c = 0.0f;
  // With z mapped onto itself or its opposite, only a combination of phi and chi is determined, so
  // phi is fixed at 0. The limit of 1e-5 on the cosine takes in tilts up to about 0.26 degrees.
  if (std::fabs(m[2][2] - 1.0f) < 1.0e-5f) {
    // Rotation about z alone: chi carries the whole turn, with its sign.
    c = std::atan2(m[1][0], m[0][0]);
  } else if (std::fabs(m[2][2] + 1.0f) < 1.0e-5f) {
    t = 3.1415927f;
    // At theta = 180 and phi = 0 the matrix has M(1,1) = -cos(chi) and M(2,1) = sin(chi), hence
    // the minus sign on the second argument.
    c = std::atan2(m[1][0], -m[0][0]);
  } else {
    // acos gives theta between 0 and 180 degrees, so sin(theta) is positive here and drops out of
    // both atan2 quotients without changing a quadrant.
    t = std::acos(m[2][2]);
    p = std::atan2(m[1][2], m[0][2]);
    c = std::atan2(m[2][1], -m[2][0]);
  }
  phi = from_rad(p, code);
  theta = from_rad(t, code);
  chi = from_rad(c, code);
}

void get_omegachiphi(const mat3<float>& m, float& omega, float& chi, float& phi,
                     std::string_view code) {
  if (!orthogonal(m)) {
    kvx_base::set_error(err_geom, err_geom_mess,
                        " Error in Get_OmegaChiPhi ... the input matrix is not orthogonal! ");
    return;
  }
  float o = 0.0f, c = 0.0f, p = 0.0f;
  // At chi = 0 only the sum omega + phi can be found; omega stays 0 and phi carries all of it.
  if (std::fabs(m[2][2] - 1.0f) < 1.0e-5f) {
    p = std::atan2(m[0][1], m[0][0]);
  } else if (std::fabs(m[2][2] + 1.0f) < 1.0e-5f) {
    // Not an inverse at chi = 180: M(1,1) keeps its own sign here.
    c = 3.1415927f;
    p = std::atan2(-m[0][1], m[0][0]);
  } else {
    // The signs fit a matrix of the form Rz(-omega) * Ry(chi) * Rz(-phi), that is
    // matrix_phithechi(-omega, chi, -phi). Taking chi from atan2 with a root that cannot be
    // negative keeps it between 0 and 180 degrees and needs no argument limited to 1.
    o = std::atan2(-m[1][2], m[0][2]);
    c = std::atan2(std::sqrt(m[2][0] * m[2][0] + m[2][1] * m[2][1]), m[2][2]);
    p = std::atan2(-m[2][1], -m[2][0]);
  }
  omega = from_rad(o, code);
  chi = from_rad(c, code);
  phi = from_rad(p, code);
}

void get_anglen_axis_from_rotmat(const mat3<float>& r, vec3<float>& axis, float& angle) {
  // The trace of a rotation is 1 + 2 cos(angle). A quarter turn about z has trace 1, so c = (0 - 1
  // + 0 + 1) / 2 = 0 and the angle is 90 degrees. Rounding can push c just past 1 or -1, hence the
  // two limits below.
  float c = (r[0][0] - 1.0f + r[1][1] + r[2][2]) * 0.5f;
  if (c > 1.0f) c = 1.0f;
  if (c < -1.0f) c = -1.0f;
  angle = kvx_math_general::acosd_sp(c);
  if (std::fabs(std::fabs(angle) - 180.0f) < 0.001f) {
    // At a half turn the matrix is symmetric and the differences used in the other branch vanish,
    // so the axis comes from the diagonal, where r(i,i) + 1 is twice the squared component. The
    // first component is taken as not negative and the first row gives the signs of the others: a
    // half turn about the direction (1, -1, 0) yields axis (1, -1, 0).
    const float s12 = r[0][1] < 0.0f ? -1.0f : 1.0f;
    const float s13 = r[0][2] < 0.0f ? -1.0f : 1.0f;
    axis = {std::sqrt(r[0][0] + 1.0f), std::sqrt(r[1][1] + 1.0f) * s12,
            std::sqrt(r[2][2] + 1.0f) * s13};
  } else {
    // This vector is not normalised: its length is 2 sin(angle), so it shrinks to zero for the
    // identity.
    axis = {r[1][2] - r[2][1], r[2][0] - r[0][2], r[0][1] - r[1][0]};
  }
}

void get_matrix_moving_v_to_u(const vec3<float>& v, const vec3<float>& u, mat3<float>& r,
                              vec3<float>* axis, float* angle) {
  // Both outputs are optional and are cleared first, so the parallel case returns with angle 0 and
  // a zero axis.
  if (angle) *angle = 0.0f;
  if (axis) *axis = {0.0f, 0.0f, 0.0f};
  auto largest = [](const vec3<float>& a) {
    int k = 0;
    for (int i = 1; i < 3; ++i)
      if (std::fabs(a[i]) > std::fabs(a[k])) k = i;
    return k;
  };
  const int iv = largest(v);
  const int iu = largest(u);
  bool parallel = false;
  if (iv == iu) {
    if (std::fabs(u[iu]) <= 1.0e-5f) {
      parallel = true;
    } else {
      // The ratio is formed from the largest component so that the division is well away from
      // zero. For v = (0, 0, 2) and u = (0, 0, 1) it is 2 and v - 2u vanishes. The negated
      // comparison counts a component that is not a number as not parallel.
      const float ratio = v[iv] / u[iu];
      parallel = true;
      for (int i = 0; i < 3; ++i)
        if (!(std::fabs(v[i] - ratio * u[i]) <= 1.0e-5f)) parallel = false;
    }
  }
  if (parallel) {
    r = ident;
    if (v[iv] * u[iu] < 0.0f)
      for (auto& row : r)
        for (float& x : row) x = -x;
    return;
  }
  // The axis is perpendicular to both vectors and is handed back unnormalised. Parallel vectors
  // would make it zero, which is why they are dealt with above.
  const vec3<float> w = kvx_math_3d::cross_product_sp(v, u);
  const float cosang = dot3(u, v) / std::sqrt(dot3(v, v)) / std::sqrt(dot3(u, u));
  const float ang = kvx_math_general::acosd_sp(cosang);
  r = kvx_crystal_metrics::rot_matrix(w, ang);
  if (angle) *angle = ang;
  if (axis) *axis = w;
}

void get_euler_from_fract(const vec3<float>& p1, const vec3<float>& p2, const vec3<float>& p3,
                          const mat3<float>& orth, float& phi, float& theta, float& chi,
                          mat3<float>* frame, std::string_view code) {
  auto mat_vec = [&orth](const vec3<float>& d) {
    vec3<float> r{};
    for (int i = 0; i < 3; ++i) r[i] = (orth[i][0] * d[0] + orth[i][1] * d[1]) + orth[i][2] * d[2];
    return r;
  };
  // w points from p3 to p1 and becomes the z axis of the frame; p2 only fixes the half plane in
  // which x lies.
  const vec3<float> w = normalised(mat_vec({p1[0] - p3[0], p1[1] - p3[1], p1[2] - p3[2]}));
  vec3<float> u = normalised(mat_vec({p2[0] - p3[0], p2[1] - p3[1], p2[2] - p3[2]}));
  const vec3<float> v = normalised(kvx_math_3d::cross_product_sp(w, u));
  // The first u need not be perpendicular to w, so it is replaced by v x w. As v and w are
  // perpendicular unit vectors, the result needs no further normalising, and u, v, w are
  // right-handed.
  u = kvx_math_3d::cross_product_sp(v, w);
  mat3<float> m{};
  for (int i = 0; i < 3; ++i) {
    m[i][0] = u[i];
    m[i][1] = v[i];
    m[i][2] = w[i];
  }
  // The frame is stored before the angles are taken, so the caller gets it even if get_phithechi
  // refuses the matrix.
  if (frame) *frame = m;
  get_phithechi(m, phi, theta, chi, code);
}

}  // namespace kvx_geometry_calc
