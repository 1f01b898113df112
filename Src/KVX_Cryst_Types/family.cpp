// Crystal family from the equalities among the cell parameters, primitive
// cell of a centred cell, and the search for a small integer
// transformation between two cells.
#include <array>
#include <cmath>

#include "KVX_Base/texts.h"
#include "KVX_Cryst_Types.h"
#include "KVX_Cryst_Types/internal.h"

namespace kvx_crystal_metrics {

using namespace detail;

namespace {

bool equal_par(float x, float y) { return std::fabs(x - y) <= 1.0e-4f; }

}  // namespace

void get_cryst_family(const crystal_cell_record& cell, std::string& car_family,
                      std::string& car_symbol, std::string& car_system) {
  car_family.clear();
  car_symbol.clear();
  car_system.clear();
  const float a = cell.cell[0], b = cell.cell[1], c = cell.cell[2];
  const float al = cell.ang[0], be = cell.ang[1], ga = cell.ang[2];
  const bool beta_eq = equal_par(be, al), gamma_eq = equal_par(ga, al);
  const int na = 1 + (beta_eq ? 1 : 0) + (gamma_eq ? 1 : 0);
  const int nl = 1 + (equal_par(b, a) ? 1 : 0) + (equal_par(c, a) ? 1 : 0);
  const bool al90 = equal_par(al, 90.0f);
  const bool ga120 = equal_par(ga, 120.0f);

  const char* fam = nullptr;
  const char* sym = nullptr;
  const char* sys = nullptr;
  auto set = [&](const char* f, const char* s, const char* y) {
    fam = f;
    sym = s;
    sys = y;
  };
  if (na == 1) {
    if (nl == 1) set("Triclinic", "a", "Triclinic");
  } else if (na == 2) {
    if (beta_eq) {
      // alpha = beta must be 90 for the unique axis c.
      if (al90) {
        if (ga120) {
          if (equal_par(b, a)) set("Hexagonal", "h", "Hexagonal");
        } else {
          set("Monoclinic", "m", "Monoclinic");
        }
      }
    } else if (al90) {  // gamma = alpha
      set("Monoclinic", "m", "Monoclinic");
    }
  } else {
    if (al90) {
      if (nl == 1)
        set("Orthorhombic", "o", "Orthorhombic");
      else if (nl == 2 && equal_par(b, a))
        set("Tetragonal", "t", "Tetragonal");
      else if (nl == 3)
        set("Cubic", "c", "Cubic");
    } else if (nl == 3) {
      set("Hexagonal", "h", "Trigonal");
    }
  }
  if (!fam) {
    kvx_base::set_error(err_crys, err_crys_mess, " Error obtaining Crystal Familiy");
    return;
  }
  car_family = fam;
  car_symbol = sym;
  car_system = sys;
}

void get_primitive_cell(std::string_view lat, const crystal_cell_record& centred_cell,
                        crystal_cell_record& primitive_cell, mat3<float>& transfm) {
  const std::string l = kvx_base::adjustl(lat);
  const char let = l.empty() ? ' ' : kvx_base::upper_char(l[0]);
  constexpr float h = 0.5f, t1 = 0.33333334f, t2 = 0.6666667f;
  switch (let) {
    case 'A': transfm = {{{1, 0, 0}, {0, h, h}, {0, -h, h}}}; break;
    case 'B': transfm = {{{h, 0, h}, {0, 1, 0}, {-h, 0, h}}}; break;
    case 'C': transfm = {{{h, h, 0}, {-h, h, 0}, {0, 0, 1}}}; break;
    case 'I': transfm = {{{1, 0, 0}, {0, 1, 0}, {h, h, h}}}; break;
    case 'R': transfm = {{{t2, t1, t1}, {-t1, t1, t1}, {-t1, -t2, t1}}}; break;
    case 'F': transfm = {{{h, 0, h}, {h, h, 0}, {0, h, h}}}; break;
    default:
      primitive_cell = centred_cell;
      transfm = identity;
      return;
  }
  std::array<vec3<float>, 3> v{};
  for (int i = 0; i < 3; ++i)
    for (int x = 0; x < 3; ++x)
      v[i][x] = transfm[i][0] * centred_cell.Cr_Orth_cel[x][0] +
                transfm[i][1] * centred_cell.Cr_Orth_cel[x][1] +
                transfm[i][2] * centred_cell.Cr_Orth_cel[x][2];
  mat3<float> g{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) g[i][j] = dot(v[i], v[j]);
  vec3<float> len{}, ang{};
  params_from_metric(g, len, ang);
  set_crystal_cell(len, ang, primitive_cell);
}

namespace detail {

namespace {

// A row of a candidate matrix: one of the 125 integer vectors with entries
// -2..2, its product with the metric gd and its length, formed as the
// product M gd M^T forms them.
struct trial_row {
  vec3<int32_t> v{};
  vec3<float> p{};   // v gd: p_k = (v1 gd(1,k) + v2 gd(2,k)) + v3 gd(3,k)
  float len = 0.0f;  // sqrt(v gd v^T)
};

trial_row make_row(const mat3<float>& gd, const vec3<int32_t>& v) {
  trial_row r;
  r.v = v;
  for (int k = 0; k < 3; ++k) r.p[k] = v[0] * gd[0][k] + v[1] * gd[1][k] + v[2] * gd[2][k];
  r.len = std::sqrt(r.p[0] * v[0] + r.p[1] * v[1] + r.p[2] * v[2]);
  return r;
}

// Element (i, j) of M gd M^T for rows i and j of M.
float product(const trial_row& ri, const trial_row& rj) {
  return ri.p[0] * rj.v[0] + ri.p[1] * rj.v[1] + ri.p[2] * rj.v[2];
}

// Position of a matrix in the search order: its entries m11, m21, m31, m12,
// m22, m32, m13, m23, m33 as the digits of a number in base 5.
int32_t search_rank(const trial_row& r1, const trial_row& r2, const trial_row& r3) {
  const trial_row* rows[3] = {&r1, &r2, &r3};
  int32_t rank = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) rank = 5 * rank + rows[i]->v[j] + 2;
  return rank;
}

// Lengths and angles of the trial cell, as the cell record would hold them.
void trial_params(const trial_row& r1, const trial_row& r2, const trial_row& r3, vec3<float>& len,
                  vec3<float>& ang) {
  len = {r1.len, r2.len, r3.len};
  ang[0] = acosd(product(r2, r3) / (len[1] * len[2]));
  ang[1] = acosd(product(r1, r3) / (len[0] * len[2]));
  ang[2] = acosd(product(r1, r2) / (len[0] * len[1]));
  for (float& a : ang)
    if (a < 1.0e-5f) a = 90.0f;
}

float distance(const vec3<float>& len, const vec3<float>& ang, const vec3<float>& tcell,
               const vec3<float>& tang) {
  return std::fabs(len[0] - tcell[0]) + std::fabs(len[1] - tcell[1]) + std::fabs(len[2] - tcell[2]) +
         std::fabs(ang[0] - tang[0]) + std::fabs(ang[1] - tang[1]) + std::fabs(ang[2] - tang[2]);
}

// The last matrix of determinant 1 in the search order: what the search
// leaves behind when nothing matches.
constexpr mat3<int32_t> last_candidate = {{{2, 2, 1}, {2, 1, 2}, {1, 2, -1}}};

}  // namespace

// The candidates are the integer matrices with entries -2..2 and determinant
// 1, taken in the order of their entries m11, m21, m31, m12, m22, m32, m13,
// m23, m33 (each from -2 up); the first whose cell lies within tol of the
// target wins. The distance is a sum of non-negative terms, so row i of a
// match has a length within tol of target length i: only such rows are
// combined, and of the matching combinations the one first in the search
// order is kept. (Walking all 5^9 matrices instead makes a Niggli
// reduction with its transformation some thousand times slower.)
bool search_transformation(const mat3<float>& gd, const vec3<float>& tcell, const vec3<float>& tang,
                           float tol, mat3<float>& trm, search_trial* decisive) {
  constexpr int n_rows = 125;
  std::array<trial_row, n_rows> rows;
  std::array<std::array<int, n_rows>, 3> fit;
  std::array<int, 3> nfit{};
  int n = 0;
  for (int x = -2; x <= 2; ++x)
    for (int y = -2; y <= 2; ++y)
      for (int z = -2; z <= 2; ++z, ++n) {
        rows[n] = make_row(gd, {x, y, z});
        for (int i = 0; i < 3; ++i)
          if (std::fabs(rows[n].len - tcell[i]) < tol) fit[i][nfit[i]++] = n;
      }

  int32_t best = -1;
  mat3<int32_t> found{};
  vec3<float> blen{}, bang{};
  for (int i1 = 0; i1 < nfit[0]; ++i1)
    for (int i2 = 0; i2 < nfit[1]; ++i2)
      for (int i3 = 0; i3 < nfit[2]; ++i3) {
        const trial_row& r1 = rows[fit[0][i1]];
        const trial_row& r2 = rows[fit[1][i2]];
        const trial_row& r3 = rows[fit[2][i3]];
        if (det_v_i(r1.v, r2.v, r3.v) != 1) continue;
        const int32_t rank = search_rank(r1, r2, r3);
        if (best >= 0 && rank > best) continue;
        vec3<float> len{}, ang{};
        trial_params(r1, r2, r3, len, ang);
        if (!(tol > distance(len, ang, tcell, tang))) continue;
        best = rank;
        found = {r1.v, r2.v, r3.v};
        blen = len;
        bang = ang;
      }
  if (best < 0) found = last_candidate;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) trm[i][j] = static_cast<float>(found[i][j]);
  if (!decisive) return best >= 0;
  if (best >= 0) {
    decisive->len = blen;
    decisive->ang = bang;
  } else {
    const mat3<float> g = mat_mul(mat_mul(trm, gd), transpose(trm));
    params_from_metric(g, decisive->len, decisive->ang);
  }
  return best >= 0;
}

}  // namespace detail

void get_transfm_matrix(const crystal_cell_record& cella, const crystal_cell_record& cellb,
                        mat3<float>& trm, bool& ok, std::optional<float> tol) {
  search_trial decisive;
  ok = search_transformation(cella.GD, cellb.cell, cellb.ang, tol ? *tol : 0.3f, trm, &decisive);
  // The error state is that of the cell of the decisive candidate.
  crystal_cell_record trial;
  set_crystal_cell(decisive.len, decisive.ang, trial);
}

}  // namespace kvx_crystal_metrics
