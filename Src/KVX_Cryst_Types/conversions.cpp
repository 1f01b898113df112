// Lattice vectors in Cartesian axes, volume sigmas, conversions between
// the B, beta and U forms of displacement tensors, rotation matrices and
// the derivatives of the orthogonalisation matrix.
#include <cmath>

#include "KVX_Base/texts.h"
#include "KVX_Cryst_Types.h"
#include "KVX_Cryst_Types/internal.h"

namespace kvx_crystal_metrics {

using namespace detail;

namespace {

// Turns quantities held in a filled crystal_cell_record into vectors, volume sigmas, displacement
// tensors and rotations, with no state kept between calls. The record's lengths, angles and
// matrices must agree with each other, since they are read here and not recomputed. Six-element
// tensors run 11, 22, 33, 12, 13, 23 throughout, and beta is the form tied to the cell, so U and B
// reach it through reciprocal lengths. Angles are in degrees until a sigma enters a derivative,
// when it goes through to_rad.
constexpr float eight_pi2 = 78.95683f;
constexpr float two_pi2 = 19.739208f;
// Kept in double so that to_rad rounds to float only once, after the product.
constexpr double deg_to_rad = 0.017453292519943295;

float to_rad(float deg) { return static_cast<float>(deg * deg_to_rad); }

// Products of reciprocal lengths used by the tensor conversions: the
// diagonal takes GR(i,i), the cross terms a*_i a*_j.
struct recip_terms {
  float g11, g22, g33, r12, r13, r23;
  explicit recip_terms(const crystal_cell_record& c)
      : g11(c.GR[0][0]), g22(c.GR[1][1]), g33(c.GR[2][2]),
        r12(c.rcell[0] * c.rcell[1]), r13(c.rcell[0] * c.rcell[2]),
        r23(c.rcell[1] * c.rcell[2]) {}
};

}  // namespace

// The code picks the basis of v: "d" applies the orthogonalisation matrix directly, "r" first
// turns reciprocal components into direct ones through GR, "bl" applies BL_M, and "bld" goes
// through GD before BL_M. Surrounding blanks are ignored, but mixed case such as "Bl" does not
// match. An unmatched code gives the zero vector and sets no error.
vec3<float> cart_vector(std::string_view code, const vec3<float>& v,
                        const crystal_cell_record& celda) {
  const std::string c = kvx_base::trimmed(code);
  if (c == "d" || c == "D") return mat_vec(celda.Cr_Orth_cel, v);
  if (c == "r" || c == "R") return mat_vec(celda.Cr_Orth_cel, mat_vec(celda.GR, v));
  if (c == "bl" || c == "BL") return mat_vec(celda.BL_M, v);
  if (c == "bld" || c == "BLD") return mat_vec(celda.BL_M, mat_vec(celda.GD, v));
  return {0.0f, 0.0f, 0.0f};
}

vec3<float> cart_u_vector(std::string_view code, const vec3<float>& v,
                          const crystal_cell_record& celda) {
  vec3<float> r = cart_vector(code, v, celda);
  const float len = norm(r);
  // A zero vector, including the one from an unmatched code, is returned as it is instead of being
  // divided by zero.
  if (len > 0.0f)
    for (float& x : r) x = x / len;
  return r;
}

// Adds the squared relative errors of the parameters, taken as independent, and scales the root by
// the volume. With lengths of 10, sigmas of 0.01, right angles known exactly and volume 1000, r is
// 3e-6 and the result about 1.73.
float cell_volume_sigma(const crystal_cell_record& celda) {
  const vec3<float>& s = celda.cell_std;
  const vec3<float>& sa_ = celda.ang_std;
  const float sl = std::fabs(s[0]) + std::fabs(s[1]) + std::fabs(s[2]);
  const float sang = std::fabs(sa_[0]) + std::fabs(sa_[1]) + std::fabs(sa_[2]);
  // Absolute values keep sigmas of opposite sign from cancelling in this test.
  if (sl < 1.0e-5f && sang < 1.0e-5f) return 0.0f;
  const vec3<float>& l = celda.cell;
  float r = (s[0] / l[0]) * (s[0] / l[0]) + (s[1] / l[1]) * (s[1] / l[1]) +
            (s[2] / l[2]) * (s[2] / l[2]);
  if (sang > 1.0e-5f) {
    const float ca = cosd(celda.ang[0]), cb = cosd(celda.ang[1]), cg = cosd(celda.ang[2]);
    const float sa = sind(celda.ang[0]), sb = sind(celda.ang[1]), sg = sind(celda.ang[2]);
    // d is (V / abc) squared, so the squared relative derivatives below are divided by d2.
    const float d = 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
    const float d2 = d * d;
    const float r1 = to_rad(sa_[0]), r2 = to_rad(sa_[1]), r3 = to_rad(sa_[2]);
    // (dV/dalpha)/V = sa (ca - cb cg) / D, and likewise for beta, gamma.
    const float ta = ca - cb * cg, tb = cb - ca * cg, tg = cg - ca * cb;
    r = r + r1 * r1 * sa * sa * ta * ta / d2 + r2 * r2 * sb * sb * tb * tb / d2 +
        r3 * r3 * sg * sg * tg * tg / d2;
  }
  return celda.cell_vol * std::sqrt(r);
}

// Works from bare parameters, with absolute derivatives where cell_volume_sigma uses relative
// ones. vol is set even when the sigmas are negligible and svol stays 0.
void volume_sigma_from_cell(const vec3<float>& cell, const vec3<float>& angl,
                            const vec3<float>& cell_std, const vec3<float>& ang_std,
                            float& vol, float& svol) {
  vol = 0.0f;
  svol = 0.0f;
  const float ca = cosd(angl[0]), cb = cosd(angl[1]), cg = cosd(angl[2]);
  const float sa = sind(angl[0]), sb = sind(angl[1]), sg = sind(angl[2]);
  const float a = cell[0], b = cell[1], c = cell[2];
  // rr is V / abc and must be above zero, as t4 to t6 divide by it. Three angles of 120 degrees
  // describe a flat cell: 1 - 0.75 - 0.25 = 0.
  const float rr = std::sqrt(1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg);
  vol = a * b * c * rr;
  const float sl = std::fabs(cell_std[0]) + std::fabs(cell_std[1]) + std::fabs(cell_std[2]);
  const float sang = std::fabs(ang_std[0]) + std::fabs(ang_std[1]) + std::fabs(ang_std[2]);
  if (sl < 1.0e-5f && sang < 1.0e-5f) return;
  const float t1 = cell_std[0] * b * c * rr;
  const float t2 = cell_std[1] * a * c * rr;
  const float t3 = cell_std[2] * a * b * rr;
  const float t4 = to_rad(ang_std[0]) * a * b * c * sa * (ca - cb * cg) / rr;
  const float t5 = to_rad(ang_std[1]) * a * b * c * sb * (cb - ca * cg) / rr;
  const float t6 = to_rad(ang_std[2]) * a * b * c * sg * (cg - ca * cb) / rr;
  svol = std::sqrt(t1 * t1 + t2 * t2 + t3 * t3 + t4 * t4 + t5 * t5 + t6 * t6);
}

// Each element is scaled by 2 pi^2 and its two reciprocal lengths: U11 = 0.01 with a* = 0.1 gives
// about 0.00197.
tensor6 convert_u_betas(const tensor6& u, const crystal_cell_record& celda) {
  const recip_terms q(celda);
  return {two_pi2 * u[0] * q.g11, two_pi2 * u[1] * q.g22, two_pi2 * u[2] * q.g33,
          two_pi2 * u[3] * q.r12, two_pi2 * u[4] * q.r13, two_pi2 * u[5] * q.r23};
}

// Exact reverse of convert_u_betas apart from rounding; the reciprocal lengths must be non-zero.
tensor6 convert_betas_u(const tensor6& beta, const crystal_cell_record& celda) {
  const recip_terms q(celda);
  return {beta[0] / (two_pi2 * q.g11), beta[1] / (two_pi2 * q.g22),
          beta[2] / (two_pi2 * q.g33), beta[3] / (two_pi2 * q.r12),
          beta[4] / (two_pi2 * q.r13), beta[5] / (two_pi2 * q.r23)};
}

// The factor 0.25 is two_pi2 / eight_pi2, which keeps this route consistent with going through U.
tensor6 convert_b_betas(const tensor6& b, const crystal_cell_record& celda) {
  const recip_terms q(celda);
  return {0.25f * b[0] * q.g11, 0.25f * b[1] * q.g22, 0.25f * b[2] * q.g33,
          0.25f * b[3] * q.r12, 0.25f * b[4] * q.r13, 0.25f * b[5] * q.r23};
}

tensor6 convert_betas_b(const tensor6& beta, const crystal_cell_record& celda) {
  const recip_terms q(celda);
  return {4.0f * beta[0] / q.g11, 4.0f * beta[1] / q.g22, 4.0f * beta[2] / q.g33,
          4.0f * beta[3] / q.r12, 4.0f * beta[4] / q.r13, 4.0f * beta[5] / q.r23};
}

// U and B share the same axes, so one factor serves all six elements and no cell is needed.
tensor6 convert_u_b(const tensor6& u) {
  tensor6 r{};
  for (int i = 0; i < 6; ++i) r[i] = eight_pi2 * u[i];
  return r;
}

tensor6 convert_b_u(const tensor6& b) {
  tensor6 r{};
  for (int i = 0; i < 6; ++i) r[i] = b[i] / eight_pi2;
  return r;
}

// Each element is biso / 4 times the dot product of two rows of Orth_Cr_cel, so the cross terms
// vanish only where those rows are perpendicular. The matrix is symmetric, hence only its upper
// triangle is returned.
tensor6 get_betas_from_biso(float biso, const crystal_cell_record& celda) {
  const mat3<float>& l = celda.Orth_Cr_cel;
  mat3<float> t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      t[i][j] = biso / 4.0f * (l[i][0] * l[j][0] + l[i][1] * l[j][1] + l[i][2] * l[j][2]);
  return {t[0][0], t[1][1], t[2][2], t[0][1], t[0][2], t[1][2]};
}

// One third of the trace in Cartesian axes. Cross terms count twice because tensor6 stores each
// once, and they pair with the opposite angle: 12 with gamma, 13 with beta, 23 with alpha. In a
// right-angled cell this is the plain mean of the first three elements.
float u_equiv(const crystal_cell_record& celda, const tensor6& u) {
  const float aa = celda.cell[0] * celda.rcell[0];
  const float bb = celda.cell[1] * celda.rcell[1];
  const float cc = celda.cell[2] * celda.rcell[2];
  const float ca = cosd(celda.ang[0]), cb = cosd(celda.ang[1]), cg = cosd(celda.ang[2]);
  return (u[0] * aa * aa + u[1] * bb * bb + u[2] * cc * cc + 2.0f * u[3] * aa * bb * cg +
          2.0f * u[4] * aa * cc * cb + 2.0f * u[5] * bb * cc * ca) *
         0.33333334f;
}

// Axis-angle rotation. With a cell, axis holds direct-lattice components; with a null pointer it
// is taken as already Cartesian.
mat3<float> rot_matrix(const vec3<float>& axis, float phi, const crystal_cell_record* celda) {
  vec3<float> u = celda ? mat_vec(celda->Cr_Orth_cel, axis) : axis;
  const float n = norm(u);
  // Below the smallest normal float the axis has no usable direction, so z is used.
  if (n < 1.1754944e-38f) {
    u = {0.0f, 0.0f, 1.0f};
  } else {
    for (float& x : u) x = x / n;
  }
  const float c = cosd(phi), s = sind(phi), t = 1.0f - c;
  const float ux = u[0], uy = u[1], uz = u[2];
  mat3<float> r{};
  // Acts on column vectors, counter-clockwise for positive phi: 90 degrees about z gives {0, -1,
  // 0} here and takes x to y.
  r[0] = {t * ux * ux + c, t * ux * uy - s * uz, t * ux * uz + s * uy};
  r[1] = {t * ux * uy + s * uz, t * uy * uy + c, t * uy * uz - s * ux};
  r[2] = {t * ux * uz - s * uy, t * uy * uz + s * ux, t * uz * uz + c};
  return r;
}

void get_deriv_orth_cell(const crystal_cell_record& celda, deriv_orth_cell_array& d,
                         std::optional<char> cartype) {
  // Only the non-zero derivatives are assigned below, so the rest must be cleared first.
  for (auto& row : d)
    for (auto& el : row) el.fill(0.0f);
  const float a = celda.cell[0], b = celda.cell[1], c = celda.cell[2];
  const float ca = cosd(celda.ang[0]), cb = cosd(celda.ang[1]), cg = cosd(celda.ang[2]);
  const float sa = sind(celda.ang[0]), sb = sind(celda.ang[1]), sg = sind(celda.ang[2]);
  // d[i][j][k]: element (i+1, j+1), parameter k+1 (a, b, c, alpha, beta, gamma)
  if (cartype && (*cartype == 'A' || *cartype == 'a')) {
    // Here a lies along x and b in the xy plane; c has direction (cb, t, v). Both sg and v must be
    // non-zero.
    const float t = (ca - cb * cg) / sg;
    const float v = std::sqrt(sb * sb - t * t);
    d[0][0][0] = 1.0f;
    d[0][1][1] = cg;
    d[1][1][1] = sg;
    d[0][2][2] = cb;
    d[1][2][2] = t;
    d[2][2][2] = v;
    const float t_alpha = -sa / sg;
    d[1][2][3] = c * t_alpha;
    // From v^2 = sb^2 - t^2, dv = -t dt / v; the beta derivative gains sb * cb because sb varies
    // too. Angle derivatives are per radian.
    d[2][2][3] = -c * t * t_alpha / v;
    const float t_beta = sb * cg / sg;
    d[0][2][4] = -c * sb;
    d[1][2][4] = c * t_beta;
    d[2][2][4] = c * (sb * cb - t * t_beta) / v;
    const float t_gamma = (cb - ca * cg) / (sg * sg);
    d[0][1][5] = -b * sg;
    d[1][1][5] = b * cg;
    d[1][2][5] = c * t_gamma;
    d[2][2][5] = -c * t * t_gamma / v;
  } else {
    // Default frame, also used for any other cartype: c lies along z, b in the yz plane, and a has
    // direction (q, p, cb). The roles of t and v pass to p and q.
    const float p = (cg - ca * cb) / sa;
    const float q = std::sqrt(sb * sb - p * p);
    d[0][0][0] = q;
    d[1][0][0] = p;
    d[2][0][0] = cb;
    d[1][1][1] = sa;
    d[2][1][1] = ca;
    d[2][2][2] = 1.0f;
    const float p_alpha = (cb - ca * cg) / (sa * sa);
    d[0][0][3] = -a * p * p_alpha / q;
    d[1][0][3] = a * p_alpha;
    d[1][1][3] = b * ca;
    d[2][1][3] = -b * sa;
    const float p_beta = ca * sb / sa;
    d[0][0][4] = a * (sb * cb - p * p_beta) / q;
    d[1][0][4] = a * p_beta;
    d[2][0][4] = -a * sb;
    // Gamma enters only through p, so it moves just the x and y components of a.
    const float p_gamma = -sg / sa;
    d[0][0][5] = -a * p * p_gamma / q;
    d[1][0][5] = a * p_gamma;
  }
}

}  // namespace kvx_crystal_metrics
