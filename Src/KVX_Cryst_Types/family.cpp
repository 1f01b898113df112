// Crystal family from the equalities among the cell parameters, primitive
// cell of a centred cell, and the search for a small integer
// transformation between two cells.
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

bool search_transformation(const mat3<float>& gd, const vec3<float>& tcell,
                           const vec3<float>& tang, float tol, mat3<float>& trm) {
  crystal_cell_record trial;
  mat3<int32_t> m{};
  int32_t& m11 = m[0][0];
  int32_t& m21 = m[1][0];
  int32_t& m31 = m[2][0];
  int32_t& m12 = m[0][1];
  int32_t& m22 = m[1][1];
  int32_t& m32 = m[2][1];
  int32_t& m13 = m[0][2];
  int32_t& m23 = m[1][2];
  int32_t& m33 = m[2][2];
  for (m11 = -2; m11 <= 2; ++m11)
    for (m21 = -2; m21 <= 2; ++m21)
      for (m31 = -2; m31 <= 2; ++m31)
        for (m12 = -2; m12 <= 2; ++m12)
          for (m22 = -2; m22 <= 2; ++m22) {
            const int32_t c33 = m11 * m22 - m12 * m21;
            for (m32 = -2; m32 <= 2; ++m32) {
              const int32_t c23 = m12 * m31 - m11 * m32;   // cofactor of m23
              const int32_t c13p = m21 * m32 - m22 * m31;  // cofactor of m13
              for (m13 = -2; m13 <= 2; ++m13)
                for (m23 = -2; m23 <= 2; ++m23) {
                  // det = m13 c13 + m23 c23 + m33 c33, expanded on column 3
                  const int32_t part = m13 * c13p + m23 * c23;
                  for (m33 = -2; m33 <= 2; ++m33) {
                    if (part + m33 * c33 != 1) continue;
                    mat3<float> mf{};
                    for (int i = 0; i < 3; ++i)
                      for (int j = 0; j < 3; ++j) mf[i][j] = static_cast<float>(m[i][j]);
                    trm = mf;
                    const mat3<float> g = mat_mul(mat_mul(mf, gd), transpose(mf));
                    vec3<float> len{}, ang{};
                    params_from_metric(g, len, ang);
                    set_crystal_cell(len, ang, trial);
                    const float measure =
                        std::fabs(trial.cell[0] - tcell[0]) + std::fabs(trial.cell[1] - tcell[1]) +
                        std::fabs(trial.cell[2] - tcell[2]) + std::fabs(trial.ang[0] - tang[0]) +
                        std::fabs(trial.ang[1] - tang[1]) + std::fabs(trial.ang[2] - tang[2]);
                    if (tol > measure) return true;
                  }
                }
            }
          }
  return false;
}

}  // namespace detail

void get_transfm_matrix(const crystal_cell_record& cella, const crystal_cell_record& cellb,
                        mat3<float>& trm, bool& ok, std::optional<float> tol) {
  ok = search_transformation(cella.GD, cellb.cell, cellb.ang, tol ? *tol : 0.3f, trm);
}

}  // namespace kvx_crystal_metrics
