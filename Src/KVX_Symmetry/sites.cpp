// The site of a point in a group: its site-symmetry group and its distinct
// images, formed in one place for every site routine.
#include <algorithm>
#include <cmath>

#include "KVX_Math_Gen.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

namespace {

namespace mg = kvx_math_general;
using detail::f3;
using rot3 = mat3<int32_t>;
using metric = std::array<std::array<double, 3>, 3>;

// Operator translations are fractions (1/2, 1/3, 1/8, ...) held in single
// precision: two are one translation when they differ by whole cells within
// this (a thousandth of an edge; the smallest distinct difference is 1/24).
constexpr float kTranslationTolerance = 0.001f;

// An element of the closed site-symmetry group may move the point by at most
// this (unit edges): twice the site tolerance, the largest move of a product
// of two operators each within it. See get_site_images.
constexpr double kClosureLimit = 2.0 * site_tolerance;

int op_count(const spacegroup_record& spg) {
  return std::clamp(spg.multip, 0, static_cast<int>(spg.symop.size()));
}

// The metric the group's rotations keep, with unit edges: the sum of R^t R
// over the operators, each element divided by the root of its two diagonal
// elements. Triclinic to cubic groups and rhombohedral axes give the unit
// matrix; hexagonal axes give a = b, gamma = 120 degrees (G12 = -1/2).
metric group_metric(const spacegroup_record& spg) {
  // R^t R of -R and of a centring copy is that of R: the first num_ops
  // operators give the same metric up to a factor, which the division
  // removes.
  std::array<std::array<int32_t, 3>, 3> g{};
  const int n = spg.num_ops > 0 ? std::min(spg.num_ops, op_count(spg)) : op_count(spg);
  for (int k = 0; k < n; ++k) {
    const rot3& r = spg.symop[static_cast<size_t>(k)].rot;
    for (size_t i = 0; i < 3; ++i)
      for (size_t j = 0; j < 3; ++j) g[i][j] += r[0][i] * r[0][j] + r[1][i] * r[1][j] + r[2][i] * r[2][j];
  }
  metric u{};
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) {
      const double d = double(g[i][i]) * double(g[j][j]);
      u[i][j] = d > 0.0 ? g[i][j] / std::sqrt(d) : (i == j ? 1.0 : 0.0);
    }
  return u;
}

constexpr metric kUnitMetric = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

double length(const metric& g, const f3& d) {
  double s = 0.0;
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) s += g[i][j] * double(d[i]) * double(d[j]);
  return std::sqrt(std::max(s, 0.0));
}

// The length of d less the nearest whole-cell vector; infinity for a
// difference of no whole number of cells (NaN, 2^31 cells or more).
double cell_residual(const metric& g, const f3& d) {
  f3 r{};
  for (size_t i = 0; i < 3; ++i) {
    if (!(std::fabs(d[i]) < 2147483648.0f)) return HUGE_VAL;
    r[i] = d[i] - std::nearbyint(d[i]);
  }
  return length(g, r);
}

// Whether d, less whole cells, may be within `bound` in a metric of unit
// edges (a length is at least the largest component over the root of 2,
// the least of the hexagonal metric).
bool may_be_within(const f3& d, double bound) {
  const float b = static_cast<float>(bound * 1.4143);
  for (float c : d)
    if (!(std::fabs(c - std::nearbyint(c)) <= b)) return false;
  return true;
}

// Whether d, less whole cells and (by_centring) a centring vector, is within
// `bound` in the group's metric.
bool within(const metric& g, const f3& d, const spacegroup_record& spg, bool by_centring,
            double bound) {
  if (may_be_within(d, bound) && cell_residual(g, d) <= bound) return true;
  if (!by_centring || spg.lattice_trans.rows() < 3) return false;
  const int n = std::min<int>(spg.num_lattice, spg.lattice_trans.cols());
  for (int c = 1; c < n; ++c) {
    const f3 e{d[0] - spg.lattice_trans(0, c), d[1] - spg.lattice_trans(1, c),
               d[2] - spg.lattice_trans(2, c)};
    if (may_be_within(e, bound) && cell_residual(g, e) <= bound) return true;
  }
  return false;
}

bool whole_translation(const f3& t, const spacegroup_record& spg, bool by_centring) {
  auto whole = [](const f3& v) {
    return mg::zbelongn(v[0], kTranslationTolerance) && mg::zbelongn(v[1], kTranslationTolerance) &&
           mg::zbelongn(v[2], kTranslationTolerance);
  };
  if (whole(t)) return true;
  if (!by_centring || spg.lattice_trans.rows() < 3) return false;
  const int n = std::min<int>(spg.num_lattice, spg.lattice_trans.cols());
  for (int c = 1; c < n; ++c)
    if (whole({t[0] - spg.lattice_trans(0, c), t[1] - spg.lattice_trans(1, c),
               t[2] - spg.lattice_trans(2, c)}))
      return true;
  return false;
}

rot3 times(const rot3& a, const rot3& b) {
  rot3 c{};
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j)
      c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return c;
}

// How operator k (0-based) moves x: the residual and the whole-cell
// translation that brings its image back next to x.
struct move {
  double residual = HUGE_VAL;
  vec3<int32_t> t{};
};

// The group generated by the rotations of `gens`, each rotation carried by
// the operator of least residual that has it (an operator of the site group
// is the one of its rotation that keeps the point: the others differ from it
// by a centring vector). Only the candidates (the operators that move the
// point by at most kClosureLimit) can carry one: empty when a rotation of
// the closure has none.
std::vector<int> close_rotations(const spacegroup_record& spg, const std::vector<move>& moves,
                                 const std::vector<int>& candidates, const std::vector<int>& gens) {
  std::vector<rot3> rots{spg.symop[0].rot};
  std::vector<int> ops{0};
  for (size_t a = 0; a < rots.size(); ++a)
    for (int g : gens) {
      const rot3 p = times(rots[a], spg.symop[static_cast<size_t>(g)].rot);
      if (std::find(rots.begin(), rots.end(), p) != rots.end()) continue;
      int best = -1;
      for (int k : candidates)
        if (spg.symop[static_cast<size_t>(k)].rot == p &&
            (best < 0 || moves[static_cast<size_t>(k)].residual < moves[static_cast<size_t>(best)].residual))
          best = k;
      if (best < 0) return {};
      rots.push_back(p);
      ops.push_back(best);
    }
  return ops;
}

// The site-symmetry group of x (0-based operators, the identity first): the
// operators within site_tolerance taken in order of their residual, each
// closed with those kept into a group, and kept only when every element of
// that group moves x by at most kClosureLimit. The point is not moved: its
// images are its own, and the group is that of the special position within
// 2 x site_tolerance. Example: Ti of perovskite at (1/2, 1/2, 0.5006) in
// P m -3 m: the three-fold axes move it by 0.00085 and the four-fold about z
// by 0, which close into all 48 operators (the mirror z -> -z moves it by
// 0.0012), so the site is 1b, multiplicity 1, 0.0006 from (1/2, 1/2, 1/2).
std::vector<int> site_group(const spacegroup_record& spg, const std::vector<move>& moves) {
  const int n = static_cast<int>(moves.size());
  std::vector<int> near, candidates;
  for (int k = 1; k < n; ++k) {
    const double r = moves[static_cast<size_t>(k)].residual;
    if (r <= kClosureLimit) candidates.push_back(k);
    if (r <= site_tolerance) near.push_back(k);
  }
  std::stable_sort(near.begin(), near.end(), [&](int a, int b) {
    return moves[static_cast<size_t>(a)].residual < moves[static_cast<size_t>(b)].residual;
  });
  std::vector<int> group{0}, gens;
  for (int k : near) {
    const rot3& r = spg.symop[static_cast<size_t>(k)].rot;
    bool have = false;
    for (int h : group) have = have || spg.symop[static_cast<size_t>(h)].rot == r;
    if (have) continue;
    gens.push_back(k);
    std::vector<int> closed = close_rotations(spg, moves, candidates, gens);
    if (!closed.empty())
      group = std::move(closed);
    else
      gens.pop_back();
  }
  return group;
}

// The inverse of a rotation of determinant +-1: its adjugate times the
// determinant.
rot3 inverse(const rot3& r) {
  rot3 a{};
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) {
      const size_t i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      a[i][j] = r[i1][j1] * r[i2][j2] - r[i1][j2] * r[i2][j1];
    }
  const int32_t det = r[0][0] * a[0][0] + r[0][1] * a[1][0] + r[0][2] * a[2][0];
  for (auto& row : a)
    for (int32_t& v : row) v *= det;
  return a;
}

// Operator k is operator l (its rotation's inverse l_inv) followed by an
// element of the site group, up to whole cells (and centring vectors with
// by_centring).
bool in_coset(const spacegroup_record& spg, int k, int l, const rot3& l_inv,
              const std::vector<int>& group, bool by_centring) {
  const symop_record& ok = spg.symop[static_cast<size_t>(k)];
  const symop_record& ol = spg.symop[static_cast<size_t>(l)];
  const rot3 want = times(l_inv, ok.rot);
  for (int h : group) {
    const symop_record& oh = spg.symop[static_cast<size_t>(h)];
    if (oh.rot != want) continue;
    const f3 lt = applyso({ol.rot, {0, 0, 0}}, oh.tr);
    return whole_translation({lt[0] + ol.tr[0] - ok.tr[0], lt[1] + ol.tr[1] - ok.tr[1],
                              lt[2] + ol.tr[2] - ok.tr[2]},
                             spg, by_centring);
  }
  return false;
}

}  // namespace

namespace detail {

int32_t operator_number(const spacegroup_record& spg, const symop_record& op) {
  const int n = op_count(spg);
  for (int k = 0; k < n; ++k) {
    const symop_record& o = spg.symop[static_cast<size_t>(k)];
    if (o.rot == op.rot &&
        whole_translation({o.tr[0] - op.tr[0], o.tr[1] - op.tr[1], o.tr[2] - op.tr[2]}, spg, false))
      return k + 1;
  }
  return 0;
}

}  // namespace detail

bool same_site(const vec3<float>& a, const vec3<float>& b) {
  return cell_residual(kUnitMetric, {a[0] - b[0], a[1] - b[1], a[2] - b[2]}) <= site_tolerance;
}

bool same_site(const vec3<float>& a, const vec3<float>& b, const spacegroup_record& spg,
               bool by_centring) {
  return within(group_metric(spg), {a[0] - b[0], a[1] - b[1], a[2] - b[2]}, spg, by_centring,
                site_tolerance);
}

void get_site_images(const vec3<float>& x, const spacegroup_record& spg, bool by_centring,
                     int32_t count, site_images_record& site) {
  const int n = op_count(spg);
  const metric g = group_metric(spg);
  site = site_images_record{};
  site.x = mg::modulo_lat(x);
  if (n < 1) return;
  // How each operator moves x as given (its translation brings the image
  // of x itself back), residuals in the group's metric.
  std::vector<move> moves(static_cast<size_t>(n));
  moves[0].residual = 0.0;
  for (int k = 1; k < n; ++k) {
    const f3 y = applyso(spg.symop[static_cast<size_t>(k)], x);
    const f3 d{y[0] - x[0], y[1] - x[1], y[2] - x[2]};
    move& m = moves[static_cast<size_t>(k)];
    if (!may_be_within(d, kClosureLimit)) continue;  // never in the site group
    m.residual = cell_residual(g, d);
    if (m.residual == HUGE_VAL) continue;
    for (size_t i = 0; i < 3; ++i) m.t[i] = -kvx_base::nint(d[i]);
  }
  const std::vector<int> group = site_group(spg, moves);
  for (int h : group) {
    site.stabilizer.push_back(h + 1);
    site.translations.push_back(moves[static_cast<size_t>(h)].t);
  }

  // Distinct images: operator k gives a new position unless it lies in the
  // coset of a kept operator. Images of one coset lie within kClosureLimit
  // of each other (the operators keep the metric), so only kept images that
  // near are tested.
  const int m = count < 0 ? n : std::min<int>(count, n);
  site.position_of.assign(static_cast<size_t>(std::max(m, 0)), 0);
  std::vector<int> kept;
  std::vector<rot3> kept_inv;
  for (int k = 0; k < m; ++k) {
    const f3 y = k == 0 ? site.x : mg::modulo_lat(applyso(spg.symop[static_cast<size_t>(k)], site.x));
    int found = 0;
    for (size_t p = 0; p < kept.size() && found == 0; ++p) {
      const f3& q = site.positions[p];
      if (!within(g, {y[0] - q[0], y[1] - q[1], y[2] - q[2]}, spg, by_centring,
                  kClosureLimit + site_tolerance))
        continue;
      if (in_coset(spg, k, kept[p], kept_inv[p], group, by_centring)) found = static_cast<int>(p) + 1;
    }
    if (found == 0) {
      kept.push_back(k);
      kept_inv.push_back(inverse(spg.symop[static_cast<size_t>(k)].rot));
      site.positions.push_back(y);
      site.operators.push_back(k + 1);
      found = static_cast<int>(kept.size());
    }
    site.position_of[static_cast<size_t>(k)] = found;
  }
}

}  // namespace kvx_crystallographic_symmetry
