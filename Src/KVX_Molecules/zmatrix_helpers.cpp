// One atom of a Z-matrix: its position from (distance, bond angle, torsion)
// against three reference atoms, and the same three values measured back.
#include <cmath>

#include "KVX_Geom_Calc.h"
#include "KVX_Math_3D.h"
#include "KVX_Math_Gen.h"
#include "KVX_Molecules.h"
#include "KVX_Molecules/conversions_internal.h"

namespace kvx_molecular_crystals {

using namespace conv_detail;

namespace {

constexpr float half_turn = 180.0f;
constexpr float full_turn = 360.0f;

// A torsion of any value brought into -180..180, so that t and t +- 360
// place an atom alike. A value within the range is kept as given, and so
// keeps the placement it always had; one outside it is reduced exactly
// (the IEEE remainder has no rounding) into (-180, 180].
float principal_torsion(float t) {
  if (std::fabs(t) <= half_turn) return t;
  const float r = std::remainder(t, full_turn);
  return r == -half_turn ? half_turn : r;
}

}  // namespace

void get_cartesian_from_z(const vec3<float>& z, vec3<float>& x, const vec3<float>& xn1,
                          const vec3<float>& xn2, const vec3<float>& xn3) {
  const float d = z[0];
  const float a = z[1];
  const float t = principal_torsion(z[2]);
  // Only the cosine of the bond angle counts; the sine is taken positive.
  const float ca = kvx_math_general::cosd_sp(a);
  const float s2 = 1.0f - ca * ca;
  const float sa = std::sqrt(std::fabs(s2));
  // The torsion enters by its own cosine and sine: a sine rebuilt from the
  // cosine loses its digits near 0 and 180 (3e-4 of d out of the plane at
  // t = 0 with a = 100).
  const float ct = kvx_math_general::cosd_sp(t);
  const float st = kvx_math_general::sind_sp(t);
  const vec3<float> r{d * ca, d * sa * ct, d * sa * st};

  const vec3<float> b = sub(xn2, xn1);
  const vec3<float> e1 = scaled(b, norm(b));
  const vec3<float> w = kvx_math_3d::cross_product_sp(b, sub(xn3, xn2));
  const vec3<float> e3 = scaled(w, norm(w));
  const vec3<float> e2 = kvx_math_3d::cross_product_sp(e3, e1);
  for (int k = 0; k < 3; ++k) x[k] = ((r[0] * e1[k] + r[1] * e2[k]) + r[2] * e3[k]) + xn1[k];
}

void get_z_from_cartesian(vec3<float>& z, const vec3<float>& x, const vec3<float>& xn1,
                          const vec3<float>& xn2, const vec3<float>& xn3) {
  const vec3<float> rji = sub(x, xn1);
  const vec3<float> rjk = sub(xn2, xn1);
  const float d = std::sqrt(dot(rji, rji));
  const float a = kvx_math_general::acosd_sp((dot(rji, rjk) / d) / std::sqrt(dot(rjk, rjk)));
  float t = kvx_geometry_calc::angle_dihedral_ijkn(x, xn1, xn2, xn3);
  if (std::fabs(t + 180.0f) <= 0.001f) t = 180.0f;
  z = {d, a, t};
}

}  // namespace kvx_molecular_crystals
