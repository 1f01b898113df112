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

// Entries of a candidate matrix run over -2..2; a row is one of 125 integer
// vectors, numbered v = 25 (x + 2) + 5 (y + 2) + (z + 2).
constexpr int n_rows = 125;

struct row_table {
  std::array<vec3<int32_t>, n_rows> vec{};
  std::array<vec3<float>, n_rows> fvec{};  // the same entries as floats
  std::array<int32_t, n_rows> weight{};
};

// Position of a matrix in the search order: the entries m11, m21, m31, m12,
// m22, m32, m13, m23, m33 as digits of a number in base 5, which is
// 25 w(row 1) + 5 w(row 2) + w(row 3) with w(v) = sum_j (v_j + 2) 125^(2-j).
constexpr row_table make_rows() {
  row_table t;
  for (int v = 0; v < n_rows; ++v) {
    t.vec[v] = {v / 25 - 2, (v / 5) % 5 - 2, v % 5 - 2};
    for (int j = 0; j < 3; ++j) t.fvec[v][j] = static_cast<float>(t.vec[v][j]);
    t.weight[v] = (v / 25) * 15625 + ((v / 5) % 5) * 125 + v % 5;
  }
  return t;
}
constexpr row_table rows = make_rows();

const vec3<int32_t>& row_vector(int v) { return rows.vec[v]; }

int32_t search_rank(int r1, int r2, int r3) {
  return 25 * rows.weight[r1] + 5 * rows.weight[r2] + rows.weight[r3];
}

mat3<float> float_matrix(int r1, int r2, int r3) {
  mat3<float> m{};
  const int r[3] = {r1, r2, r3};
  for (int i = 0; i < 3; ++i) {
    const vec3<int32_t>& v = row_vector(r[i]);
    for (int j = 0; j < 3; ++j) m[i][j] = static_cast<float>(v[j]);
  }
  return m;
}

// The last matrix of determinant 1 in the search order: what the search
// leaves behind when nothing matches.
const mat3<int32_t>& last_candidate() {
  static const mat3<int32_t> last = [] {
    for (int32_t k = 1953124; k >= 0; --k) {
      int32_t d[9];
      int32_t x = k;
      for (int p = 8; p >= 0; --p) d[p] = x % 5 - 2, x /= 5;
      // digits: m11 m21 m31 m12 m22 m32 m13 m23 m33
      const mat3<int32_t> m = {{{d[0], d[3], d[6]}, {d[1], d[4], d[7]}, {d[2], d[5], d[8]}}};
      if (det_i(m) == 1) return m;
    }
    return mat3<int32_t>{};
  }();
  return last;
}

// Metric products of the rows with gd, in the order of M gd M^T:
// (v gd)_k = v1 gd(1,k) + v2 gd(2,k) + v3 gd(3,k).
struct row_metric {
  vec3<float> p;  // v gd
  float len;      // sqrt(v gd v^T)
};

float product(const row_metric& a, int v) {
  const vec3<float>& fv = rows.fvec[static_cast<size_t>(v)];
  return a.p[0] * fv[0] + a.p[1] * fv[1] + a.p[2] * fv[2];
}

// Lengths and angles of the trial cell, as the cell record would hold them.
void trial_params(const row_metric& m1, const row_metric& m2, const row_metric& m3, int r2, int r3,
                  vec3<float>& len, vec3<float>& ang) {
  len = {m1.len, m2.len, m3.len};
  ang[0] = acosd(product(m2, r3) / (len[1] * len[2]));
  ang[1] = acosd(product(m1, r3) / (len[0] * len[2]));
  ang[2] = acosd(product(m1, r2) / (len[0] * len[1]));
  for (float& a : ang)
    if (a < 1.0e-5f) a = 90.0f;
}

float distance(const vec3<float>& len, const vec3<float>& ang, const vec3<float>& tcell,
               const vec3<float>& tang) {
  return std::fabs(len[0] - tcell[0]) + std::fabs(len[1] - tcell[1]) + std::fabs(len[2] - tcell[2]) +
         std::fabs(ang[0] - tang[0]) + std::fabs(ang[1] - tang[1]) + std::fabs(ang[2] - tang[2]);
}

// The rows that can take part in a match: for each target i the rows whose
// length lies within tol of t_i, in increasing v, with their metric
// products (only these entries of rm are formed).
struct fitting_rows {
  std::array<row_metric, n_rows> rm;
  std::array<std::array<int, n_rows>, 3> fit;
  std::array<int, 3> nfit{};
};

// Row v and row 124 - v are opposite vectors: the same length, and products
// of opposite sign (exactly, as negation does not round). Only the rows 0 ...
// 62 (up to (0, 0, 0)) are formed, their products v gd in the order of
// M gd M^T, (x gd(1,k) + y gd(2,k)) + z gd(3,k), with the first two terms
// summed once for each (x, y); the opposite row of each fitting one fits
// too. (Forming each of the 125 rows by itself makes bench row
// transfm_matrix 1.6x slower: 78.6 against 48.8 us.)
void find_fitting_rows(const mat3<float>& gd, const vec3<float>& tcell, float tol, fitting_rows& out) {
  std::array<row_metric, n_rows>& rm = out.rm;
  int low[3][n_rows / 2 + 1];
  int nlow[3] = {0, 0, 0};
  int v = 0;
  for (int x = -2; x <= 0; ++x)
    for (int y = -2; y <= (x < 0 ? 2 : 0); ++y) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      const vec3<float> xy = {fx * gd[0][0] + fy * gd[1][0], fx * gd[0][1] + fy * gd[1][1],
                              fx * gd[0][2] + fy * gd[1][2]};
      for (int z = -2; z <= (x < 0 || y < 0 ? 2 : 0); ++z, ++v) {
        const float fz = static_cast<float>(z);
        row_metric& r = rm[static_cast<size_t>(v)];
        r.p = {xy[0] + fz * gd[2][0], xy[1] + fz * gd[2][1], xy[2] + fz * gd[2][2]};
        r.len = std::sqrt(product(r, v));
        bool fits = false;
        for (int i = 0; i < 3; ++i)
          if (std::fabs(r.len - tcell[i]) < tol) low[i][nlow[i]++] = v, fits = true;
        if (fits && v < n_rows / 2)
          rm[static_cast<size_t>(n_rows - 1 - v)] = {{-r.p[0], -r.p[1], -r.p[2]}, r.len};
      }
    }
  // The fitting rows up to 62, then their opposite rows, in increasing v.
  for (size_t i = 0; i < 3; ++i) {
    int n = 0;
    for (int k = 0; k < nlow[i]; ++k) out.fit[i][static_cast<size_t>(n++)] = low[i][k];
    for (int k = nlow[i] - 1; k >= 0; --k)
      if (low[i][k] != n_rows / 2) out.fit[i][static_cast<size_t>(n++)] = n_rows - 1 - low[i][k];
    out.nfit[i] = n;
  }
}

// The first match in the search order.
struct search_match {
  int32_t rank = -1;  // -1: none
  int r1 = 0, r2 = 0, r3 = 0;
  vec3<float> len{}, ang{};
};

// Combines the fitting rows into matrices of determinant 1 (the cross
// product of the first two rows with the third) and keeps the first whose
// cell lies within tol of the target. The rank grows with each row's v, and
// the lists of rows are in increasing v: once the rank of a row with the
// first rows left in the other lists passes the best so far, neither it nor
// the rows after it in its list can win. (These cuts make bench row
// transfm_matrix/centred 1.8x faster, 16.1 against 29.6 us, and the whole
// row transfm_matrix 1.5x, 48.8 against 74.6 us.)
search_match first_match(const fitting_rows& f, const vec3<float>& tcell, const vec3<float>& tang,
                         float tol) {
  const auto& rm = f.rm;
  search_match best;
  if (f.nfit[1] == 0 || f.nfit[2] == 0) return best;
  for (int i1 = 0; i1 < f.nfit[0]; ++i1) {
    const int r1 = f.fit[0][static_cast<size_t>(i1)];
    if (best.rank >= 0 && search_rank(r1, f.fit[1][0], f.fit[2][0]) > best.rank) break;
    const vec3<int32_t>& a = row_vector(r1);
    for (int i2 = 0; i2 < f.nfit[1]; ++i2) {
      const int r2 = f.fit[1][static_cast<size_t>(i2)];
      if (best.rank >= 0 && search_rank(r1, r2, f.fit[2][0]) > best.rank) break;
      const vec3<int32_t>& b = row_vector(r2);
      const vec3<int32_t> c12 = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                 a[0] * b[1] - a[1] * b[0]};
      for (int i3 = 0; i3 < f.nfit[2]; ++i3) {
        const int r3 = f.fit[2][static_cast<size_t>(i3)];
        const vec3<int32_t>& c = row_vector(r3);
        if (c12[0] * c[0] + c12[1] * c[1] + c12[2] * c[2] != 1) continue;
        const int32_t rank = search_rank(r1, r2, r3);
        if (best.rank >= 0 && rank > best.rank) break;
        vec3<float> len{}, ang{};
        trial_params(rm[static_cast<size_t>(r1)], rm[static_cast<size_t>(r2)], rm[static_cast<size_t>(r3)],
                     r2, r3, len, ang);
        if (!(tol > distance(len, ang, tcell, tang))) continue;
        best = {rank, r1, r2, r3, len, ang};
      }
    }
  }
  return best;
}

}  // namespace

// The candidates are the integer matrices with entries -2..2 and determinant
// 1, taken in the order of their entries m11, m21, m31, m12, m22, m32, m13,
// m23, m33 (each from -2 up); the first whose cell lies within tol of the
// target wins. The distance is a sum of non-negative terms, so a row whose
// length alone is tol or more away from its target length cannot take part
// in a match: only rows of fitting length are combined, and of the matching
// combinations the one first in the search order is kept. (Bench row
// transfm_matrix, get_transfm_matrix from each bench cell to its reduced
// cell: 48.8 us, against 242 us when every row is formed by itself and
// every triple of fitting rows is tried with its whole determinant. Bounds
// on the rows' lengths, a pre-test on the angles' cosines and rows formed
// eight side by side each made this row less than 1.5x faster: 1.4x, 1.3x
// and 1.1x.)
bool search_transformation(const mat3<float>& gd, const vec3<float>& tcell, const vec3<float>& tang,
                           float tol, mat3<float>& trm, search_trial* decisive) {
  fitting_rows rows_in_range;
  find_fitting_rows(gd, tcell, tol, rows_in_range);
  const search_match best = first_match(rows_in_range, tcell, tang, tol);
  if (best.rank >= 0) {
    trm = float_matrix(best.r1, best.r2, best.r3);
    if (decisive) decisive->len = best.len, decisive->ang = best.ang;
    return true;
  }
  // Nothing matched: the search ran through to its last candidate.
  const mat3<int32_t>& last = last_candidate();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) trm[i][j] = static_cast<float>(last[i][j]);
  if (decisive) {
    const mat3<float> g = mat_mul(mat_mul(trm, gd), transpose(trm));
    params_from_metric(g, decisive->len, decisive->ang);
  }
  return false;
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
