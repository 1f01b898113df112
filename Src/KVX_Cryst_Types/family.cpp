// Crystal family from the equalities among the cell parameters, primitive
// cell of a centred cell, and the search for a small integer
// transformation between two cells.
#include <array>
#include <algorithm>
#include <cmath>
#include <limits>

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

// Bounds of the squared length q of a row that fits some target: a row fits
// target i when |sqrt(q) - t_i| < tol. As the rounded square root and the
// rounded difference are monotone, a fitting q lies within the rounding of
// the square root of (t_i - tol)^2 ... (t_i + tol)^2; bounds widened by a
// relative 1e-5 (far more than that rounding) let the rows of no target be
// passed over on q alone. A target that nothing can fit (tol or t_i not a
// number) adds no range.
void squared_length_range(const vec3<float>& tcell, float tol, float& qlo, float& qhi) {
  qlo = std::numeric_limits<float>::infinity();
  qhi = -qlo;
  for (int i = 0; i < 3; ++i) {
    const double t = tcell[i], dt = tol;
    const double hi = (t + dt) * (t + dt) * (1.0 + 1.0e-5);
    const double lo = t - dt > 0.0 ? (t - dt) * (t - dt) * (1.0 - 1.0e-5)
                                   : -std::numeric_limits<double>::infinity();
    if (!(lo <= hi)) continue;
    qlo = std::min(qlo, static_cast<float>(lo));
    qhi = std::max(qhi, static_cast<float>(hi));
  }
}

// Whole groups of rows are passed over by the lattice's geometry. A row with
// first entry x lies on the plane x a + <b, c>, so its squared length is at
// least x^2 det(gd) / c11 (c11 = gd22 gd33 - gd23^2); a row (0, y, z) is at
// least y^2 c11 / gd33 long. The squared lengths formed here round at most
// four times in sums bounded by 36 max gd_ii, so they lie within 1e-4 max
// gd_ii of the exact ones; a group whose bound, less that and a relative
// 1e-7 (the bound's own rounding in double precision, for a metric away from
// singular), is still above qlimit has no row in range. The bounds are used
// only for a positive definite gd that is not nearly singular; otherwise
// nothing is passed over.
struct group_bounds {
  double plane_d2 = 0.0, line_d2 = 0.0;
  double qlimit = std::numeric_limits<double>::infinity();
};

group_bounds bounds_of(const mat3<float>& gd, float qhi) {
  group_bounds b;
  const double g11 = gd[0][0], g22 = gd[1][1], g33 = gd[2][2];
  const double g12 = gd[0][1], g13 = gd[0][2], g23 = gd[1][2];
  const double c11 = g22 * g33 - g23 * g23;
  const double det = g11 * c11 - g12 * (g12 * g33 - g13 * g23) + g13 * (g12 * g23 - g13 * g22);
  if (g11 > 0.0 && g22 > 0.0 && g33 > 0.0 && c11 > 1.0e-6 * g22 * g33 &&
      det > 1.0e-6 * g11 * g22 * g33 && std::isfinite(det)) {
    b.plane_d2 = det / c11 * (1.0 - 1.0e-7);
    b.line_d2 = c11 / g33 * (1.0 - 1.0e-7);
    b.qlimit = static_cast<double>(qhi) + 1.0e-4 * std::max({g11, g22, g33});
  }
  return b;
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
// of opposite sign (exactly, as negation does not round). The products v gd
// of rows 0 ... 62 (those ending with the entries (0, 0, 0)) are formed in
// the order of M gd M^T, (x gd(1,k) + y gd(2,k)) + z gd(3,k), with the first
// two terms summed once for each (x, y); the length is sqrt(v gd v^T). The
// rows up to 62 are tested, and the opposite row of each fitting one fits
// too.
void find_fitting_rows(const mat3<float>& gd, const vec3<float>& tcell, float tol, fitting_rows& out) {
  float qlo = 0.0f, qhi = 0.0f;
  squared_length_range(tcell, tol, qlo, qhi);
  const group_bounds bound = bounds_of(gd, qhi);
  // The products of a row entry with a row of gd (exact for entries -2..2),
  // each formed once: gk[j][e + 2][k] = e gd(j,k) for the first two rows of
  // gd; those with the third row are laid out by entry, gz[k][e + 2], padded
  // to eight lanes, so that the five rows of one (x, y) are formed side by
  // side, each lane by the same operations in the same order as alone.
  alignas(32) static constexpr float entry[8] = {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 0.0f, 0.0f, 0.0f};
  float gk[2][5][3];
  for (int j = 0; j < 2; ++j)
    for (int e = 0; e < 5; ++e)
      for (int k = 0; k < 3; ++k) gk[j][e][k] = entry[e] * gd[j][k];
  alignas(32) float gz[3][8];
  for (int k = 0; k < 3; ++k)
    for (int e = 0; e < 8; ++e) gz[k][e] = entry[e] * gd[2][k];

  std::array<row_metric, n_rows>& rm = out.rm;
  int low[3][n_rows / 2 + 1];
  int nlow[3] = {0, 0, 0};
  int v = 0;
  for (int x = 0; x <= 2; ++x) {
    const int ny = x < 2 ? 5 : 3;
    const double fx = entry[x];
    if (fx * fx * bound.plane_d2 > bound.qlimit) {
      v += 5 * ny;
      continue;
    }
    for (int y = 0; y < ny; ++y) {
      const double fy = entry[y];
      if (x == 2 && fy * fy * bound.line_d2 > bound.qlimit) {
        v += 5;
        continue;
      }
      const float xy[3] = {gk[0][x][0] + gk[1][y][0], gk[0][x][1] + gk[1][y][1],
                           gk[0][x][2] + gk[1][y][2]};
      const float f0 = entry[x], f1 = entry[y];
      alignas(32) float q[8];  // lanes 5 ... 7 unused
      alignas(32) int32_t in_range[8];
      int32_t any = 0;
      for (int z = 0; z < 8; ++z) {
        q[z] = (xy[0] + gz[0][z]) * f0 + (xy[1] + gz[1][z]) * f1 + (xy[2] + gz[2][z]) * entry[z];
        in_range[z] = (q[z] >= qlo) & (q[z] <= qhi);
        any |= in_range[z];
      }
      const int nz = x < 2 || y < 2 ? 5 : 3;
      if (!any) {
        v += nz;
        continue;
      }
      for (int z = 0; z < nz; ++z, ++v) {
        if (!in_range[z]) continue;
        row_metric& r = rm[static_cast<size_t>(v)];
        r.p = {xy[0] + gz[0][z], xy[1] + gz[1][z], xy[2] + gz[2][z]};
        r.len = std::sqrt(q[z]);
        const bool fits0 = std::fabs(r.len - tcell[0]) < tol;
        const bool fits1 = std::fabs(r.len - tcell[1]) < tol;
        const bool fits2 = std::fabs(r.len - tcell[2]) < tol;
        low[0][nlow[0]] = v, nlow[0] += fits0;
        low[1][nlow[1]] = v, nlow[1] += fits1;
        low[2][nlow[2]] = v, nlow[2] += fits2;
        if ((fits0 || fits1 || fits2) && v < n_rows / 2)
          rm[static_cast<size_t>(n_rows - 1 - v)] = {{-r.p[0], -r.p[1], -r.p[2]}, r.len};
      }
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

// Combines the fitting rows into matrices of determinant 1 and keeps the
// first whose cell lies within tol of the target. Each angle term alone must
// also stay below tol. The cosine of a fitting angle lies within (tol +
// margin) radians of the target's, so pairs of rows farther off are passed
// over before the exact test (the margin covers the rounding of the
// single-precision arc cosine). The target cosines a caller gives come from
// the same angles through cosd, within 1e-7 of these: well inside the margin
// of 1e-6. The tests only pass candidates over; each is a pure function of
// the three rows, so their order does not change which candidates remain.
// The rank grows with each row's v, and the lists of rows are in increasing
// v: once the rank of a row with the first rows left in the other lists
// passes the best so far, neither it nor the rows after it in its list can
// win. (Measured while the Niggli reduction still found its transformation
// by this search: the cuts by rank made bench row niggli_trans 1.6x faster,
// measured on rows formed one by one; the cosine test made the centred
// cells' row niggli_trans/centred 1.6x faster: 5.8 against 9.3 us, peer
// 2.3 us.)
search_match first_match(const fitting_rows& f, const vec3<float>& tcell, const vec3<float>& tang,
                         float tol, const vec3<float>* target_cos) {
  const float deg = 0.017453292f;
  const float window = (tol + 1.0e-3f) * deg + 1.0e-6f;
  vec3<float> tcos{};
  if (target_cos)
    tcos = *target_cos;
  else
    for (int i = 0; i < 3; ++i) tcos[i] = static_cast<float>(std::cos(static_cast<double>(tang[i]) * deg));
  const auto& rm = f.rm;
  auto may_fit = [&](int ra, int rb, int i) {
    const float x = product(rm[ra], rb) / (rm[ra].len * rm[rb].len);
    // Near 0 degrees the angle is read as 90; outside [-1, 1] it is clamped.
    if (!(std::fabs(x) < 0.99f)) return true;
    return std::fabs(x - tcos[i]) <= window;
  };
  search_match best;
  const int n1 = f.nfit[1] == 0 || f.nfit[2] == 0 ? 0 : f.nfit[0];
  std::array<int, n_rows> fit13;
  for (int i1 = 0; i1 < n1; ++i1) {
    const int r1 = f.fit[0][i1];
    if (best.rank >= 0 && search_rank(r1, f.fit[1][0], f.fit[2][0]) > best.rank) break;
    const vec3<int32_t>& a = row_vector(r1);
    int n13 = 0;
    for (int i3 = 0; i3 < f.nfit[2]; ++i3)
      if (may_fit(r1, f.fit[2][i3], 1)) fit13[static_cast<size_t>(n13++)] = f.fit[2][i3];
    if (n13 == 0) continue;
    for (int i2 = 0; i2 < f.nfit[1]; ++i2) {
      const int r2 = f.fit[1][i2];
      if (best.rank >= 0 && search_rank(r1, r2, fit13[0]) > best.rank) break;
      if (!may_fit(r1, r2, 2)) continue;
      const vec3<int32_t>& b = row_vector(r2);
      const vec3<int32_t> c12 = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                 a[0] * b[1] - a[1] * b[0]};
      if (c12[0] == 0 && c12[1] == 0 && c12[2] == 0) continue;
      for (int i3 = 0; i3 < n13; ++i3) {
        const int r3 = fit13[static_cast<size_t>(i3)];
        const vec3<int32_t>& c = row_vector(r3);
        if (c12[0] * c[0] + c12[1] * c[1] + c12[2] * c[2] != 1) continue;
        const int32_t rank = search_rank(r1, r2, r3);
        if (best.rank >= 0 && rank > best.rank) break;
        if (!may_fit(r2, r3, 0)) continue;
        vec3<float> len{}, ang{};
        trial_params(rm[r1], rm[r2], rm[r3], r2, r3, len, ang);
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
// combinations the one first in the search order is kept.
// The bounds on the rows' lengths, the rows formed side by side and the
// pre-test on the angles' cosines made a Niggli reduction with its
// transformation (bench row niggli_trans, while the reduction still used this
// search) 2.8x faster than the plain combination of the rows of fitting
// length: 22 against 62 us for the bench's 50 cells. The bounds and the
// side-by-side rows alone gave 2.5x.
bool search_transformation(const mat3<float>& gd, const vec3<float>& tcell, const vec3<float>& tang,
                           float tol, mat3<float>& trm, search_trial* decisive,
                           const vec3<float>* target_cos) {
  fitting_rows rows_in_range;
  find_fitting_rows(gd, tcell, tol, rows_in_range);
  const search_match best = first_match(rows_in_range, tcell, tang, tol, target_cos);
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
