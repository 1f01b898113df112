// Construction of a unit cell: volumes, reciprocal cell, metric tensors,
// the Cartesian frame and the Busing-Levy pair.
#include <cmath>
#include <limits>

#include "KVX_Base/texts.h"
#include "KVX_Cryst_Types.h"
#include "KVX_Cryst_Types/internal.h"

namespace kvx_crystal_metrics {

using namespace detail;

void init_err_crys() { kvx_base::clear_error(err_crys, err_crys_mess); }

namespace detail {

cell_trig trig_of(const vec3<float>& ang) {
  return {cosd(ang[0]), cosd(ang[1]), cosd(ang[2]), sind(ang[0]), sind(ang[1]), sind(ang[2])};
}

cell_trig frame_trig_of(const vec3<float>& ang) {
  return {cosd(ang[0]), cosd(ang[1]), cosd(ang[2]), sind(ang[0]), sind(ang[1]), 0.0f};
}

void orthog_from(const vec3<float>& cellv, const cell_trig& t, mat3<float>& crystort,
                 std::optional<char> cartype) {
  const float ca = t.ca, cb = t.cb, cg = t.cg;
  const float sa = t.sa, sb = t.sb, sg = t.sg;
  const float a = cellv[0], b = cellv[1], c = cellv[2];
  crystort = mat3<float>{};
  if (cartype && (*cartype == 'A' || *cartype == 'a')) {
    // x // a; y in the ab-plane; z = x ^ y
    const float cosas = (cb * cg - ca) / (sb * sg);
    const float sinas = std::sqrt(1.0f - cosas * cosas);
    crystort[0] = {a, b * cg, c * cb};
    crystort[1] = {0.0f, b * sg, -c * sb * cosas};
    crystort[2] = {0.0f, 0.0f, c * sb * sinas};
  } else {
    // z // c; y in the bc-plane; x = y ^ z
    const float cosgas = (ca * cb - cg) / (sa * sb);
    const float singas = std::sqrt(1.0f - cosgas * cosgas);
    crystort[0] = {a * sb * singas, 0.0f, 0.0f};
    crystort[1] = {-a * sb * cosgas, b * sa, 0.0f};
    crystort[2] = {a * cb, b * ca, c};
  }
}

bool frame_invertible(const vec3<float>& cellv, const cell_trig& t) {
  mat3<float> orth{}, inv{};
  orthog_from(cellv, t, orth);
  // The frame has literal zeros above its diagonal. With finite entries
  // below it, the determinant the inversion forms from the cofactors of the
  // first row, o11 (o22 o33 - o23 o32) + o12 c21 + o13 c31, is then
  // o11 (o22 o33) up to its sign, rounded alike, as the zero products add
  // nothing (a cofactor that overflows only makes it infinite or not a
  // number, which the inversion passes as well). So a frame that passes this test passes the
  // inversion, whose error state is cleared here as the inversion clears
  // it; any other frame is left to the inversion itself.
  const float big = std::numeric_limits<float>::max();
  const bool finite = std::fabs(orth[0][0]) <= big && std::fabs(orth[1][0]) <= big &&
                      std::fabs(orth[1][1]) <= big && std::fabs(orth[2][0]) <= big &&
                      std::fabs(orth[2][1]) <= big && std::fabs(orth[2][2]) <= big;
  if (finite && !(std::fabs(orth[0][0] * (orth[1][1] * orth[2][2])) < 1.0e-20f)) {
    kvx_base::clear_error(kvx_math_3d::err_math3d, kvx_math_3d::err_math3d_mess);
    return true;
  }
  return invert(orth, inv);
}

mat3<float> metrics_from(const vec3<float>& a, const cell_trig& t) {
  mat3<float> g{};
  g[0][0] = a[0] * a[0];
  g[1][1] = a[1] * a[1];
  g[2][2] = a[2] * a[2];
  g[0][1] = g[1][0] = a[0] * a[1] * t.cg;
  g[0][2] = g[2][0] = a[0] * a[2] * t.cb;
  g[1][2] = g[2][1] = a[1] * a[2] * t.ca;
  return g;
}

}  // namespace detail

namespace {

void recip_from(const vec3<float>& a_in, const cell_trig& t, vec3<float>& ar, vec3<float>& angr,
                float& vol, float& volr) {
  // A copy of the lengths, so that the results may replace the arguments.
  const vec3<float> a = a_in;
  const float ca = t.ca, cb = t.cb, cg = t.cg;
  const float sa = t.sa, sb = t.sb, sg = t.sg;
  vol = a[0] * a[1] * a[2] *
        std::sqrt(std::fabs(1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg));
  volr = 1.0f / vol;
  ar[0] = a[1] * a[2] * sa / vol;
  ar[1] = a[2] * a[0] * sb / vol;
  ar[2] = a[0] * a[1] * sg / vol;
  angr[0] = acosd((cb * cg - ca) / (sb * sg));
  angr[1] = acosd((cg * ca - cb) / (sg * sa));
  angr[2] = acosd((ca * cb - cg) / (sa * sb));
}

}  // namespace

void get_cryst_orthog_matrix(const vec3<float>& cellv, const vec3<float>& ang,
                             mat3<float>& crystort, std::optional<char> cartype) {
  orthog_from(cellv, trig_of(ang), crystort, cartype);
}

void recip(const vec3<float>& a_in, const vec3<float>& ang, vec3<float>& ar, vec3<float>& angr,
           float& vol, float& volr) {
  recip_from(a_in, trig_of(ang), ar, angr, vol, volr);
}

mat3<float> metrics(const vec3<float>& a, const vec3<float>& ang) {
  const float ca = cosd(ang[0]), cb = cosd(ang[1]), cg = cosd(ang[2]);
  return metrics_from(a, {ca, cb, cg, 0.0f, 0.0f, 0.0f});
}

void set_crystal_cell(const vec3<float>& cellv, const vec3<float>& angl,
                      crystal_cell_record& celda, std::optional<char> cartype,
                      std::optional<vec3<float>> scell, std::optional<vec3<float>> sangl) {
  init_err_crys();
  if (scell && sangl) {
    celda.cell_std = *scell;
    celda.ang_std = *sangl;
  } else {
    celda.cell_std = {0.0f, 0.0f, 0.0f};
    celda.ang_std = {0.0f, 0.0f, 0.0f};
  }
  celda.cell = cellv;
  for (int i = 0; i < 3; ++i) celda.ang[i] = angl[i] < 1.0e-5f ? 90.0f : angl[i];

  // The sines and cosines of the angles, evaluated once for all that follows.
  const cell_trig t = trig_of(celda.ang);
  recip_from(celda.cell, t, celda.rcell, celda.rang, celda.cell_vol, celda.rcell_vol);

  orthog_from(celda.cell, t, celda.Cr_Orth_cel, cartype);
  celda.cart_type = cartype ? *cartype : 'C';

  if (!invert(celda.Cr_Orth_cel, celda.Orth_Cr_cel)) {
    kvx_base::set_error(err_crys, err_crys_mess, " Bad cell parameters ");
    return;
  }

  celda.GD = metrics_from(celda.cell, t);
  celda.GR = metrics(celda.rcell, celda.rang);

  if (celda.cart_type == 'C') {
    celda.BL_M = transpose(celda.Orth_Cr_cel);
    celda.BL_Minv = transpose(celda.Cr_Orth_cel);
    return;
  }
  const float* rc = celda.rcell.data();
  const float crg = cosd(celda.rang[2]), srg = sind(celda.rang[2]);
  const float crb = cosd(celda.rang[1]), srb = sind(celda.rang[1]);
  const float ca = cosd(celda.ang[0]);
  celda.BL_M[0] = {rc[0], rc[1] * crg, rc[2] * crb};
  celda.BL_M[1] = {0.0f, rc[1] * srg, -rc[2] * srb * ca};
  celda.BL_M[2] = {0.0f, 0.0f, 1.0f / celda.cell[2]};
  if (!invert(celda.BL_M, celda.BL_Minv))
    kvx_base::set_error(err_crys, err_crys_mess, " Bad cell parameters ");
}

}  // namespace kvx_crystal_metrics
