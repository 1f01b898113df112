// The neighbour search shared by the coordination table and the distance
// listings: images of every atom, lattice translations and (optionally)
// centring vectors around one central position.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "KVX_Base/format.h"
#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_Geom_Calc.h"

namespace kvx_geometry_calc::detail {

// Two points a, b in the fractions of a new cell are one point when their
// difference, less whole new cells, is no longer than site_tolerance in
// the fractions of the old cell (unit edges): to_old maps a new-cell difference to old-cell
// fractions (old = to_old * new). In a supercell the new fractions shrink
// with the multiple, so the old cell's measure keeps the tolerance at 0.001
// of an old edge whatever the multiple.
bool same_point_in_old_cell(const mat3<float>& to_old, const vec3<float>& a, const vec3<float>& b);


using kvx_crystallographic_symmetry::spacegroup_record;
using kvx_crystal_metrics::crystal_cell_record;

// The most lattice translations a search may try around each image of an
// atom (for each atom pair in P 1), (2 n_1 + 1)(2 n_2 + 1)(2 n_3 + 1).
// Real structures stay far below it: copper's primitive cell (2.55 A,
// 60 deg) reaches 9261 for dmax = 20 A and 68921 for dmax = 40 A. Only a
// cell made nearly flat by a mistyped angle passes it, and there the cost
// grows without limit as the volume falls. Measured on the Release build
// (CPU time, two atoms in P 1, dmax = 5 A, cells 4 x 5 x 6 A flattened
// through beta): 69741 translations per image take 17-21 ms in
// set_tdist_coordination; 221247, the largest measured below the bound,
// take 90-100 ms there and 115-180 ms in calc_dist_angle and
// calc_dist_angle_sigma; 1111061 take 1.0-1.3 s and 1974375 2.0-2.4 s. The
// bound keeps such a search well under a second. (A whole search costs this
// once per atom pair and operator.)
inline constexpr int64_t max_search_translations = 250000;

// Translation half-widths of the searches: n_l = int(dmax * a*_l) + 1.
// A point within dmax of the centre differs from it by at most dmax * a*_l
// along axis l in cell fractions (the plane test below), so once an image
// lies in the same cell as the centre every translation that can bring it
// within dmax is at most n_l cells away, whatever the angles of the cell
// (dmax / a_l, which is smaller than dmax * a*_l on oblique axes, is not
// enough). The small allowance keeps a limit that falls on a whole number
// of cells inside the range despite rounding.
// False, with err_geom set and its message naming the cause, when a range
// cannot be formed (non-finite, too large) or when the translations to try
// around each image pass max_search_translations; every search asks this
// before it changes or writes anything, so a refused search leaves no half
// listing behind.
inline bool search_ranges(float dmax, const crystal_cell_record& cell, std::array<int32_t, 3>& n) {
  for (int l = 0; l < 3; ++l) {
    const double reach = static_cast<double>(dmax) * static_cast<double>(cell.rcell[l]);
    int32_t v = 0;
    if (!kvx_base::int_checked(reach + 1.0e-4, v) || v > (1 << 28)) {
      kvx_base::set_error(err_geom, err_geom_mess,
                          " => Search range of the neighbour search out of range");
      return false;
    }
    n[l] = std::max(v, 0) + 1;  // a negative limit finds nothing
  }
  int64_t visits = 1;  // stops growing once past the bound, so never overflows
  for (int l = 0; l < 3 && visits <= max_search_translations; ++l)
    visits *= 2 * static_cast<int64_t>(n[l]) + 1;
  if (visits <= max_search_translations) return true;
  auto number = [](double v) {
    return kvx_base::trimmed(kvx_base::adjustl(kvx_base::fmt_f(v, 24, 3)));
  };
  std::string widths;
  for (int l = 0; l < 3; ++l)
    widths += (l ? " x " : "") + kvx_base::free_int(2 * static_cast<int64_t>(n[l]) + 1);
  kvx_base::set_error(err_geom, err_geom_mess,
                      " => Cell too flat for a neighbour search within " + number(dmax) +
                          " A: volume " + number(cell.cell_vol) + " A^3, " + widths +
                          " lattice translations per image");
  return false;
}

// The whole-cell shift that brings y into the cell of the centre xo
// (into the unit cell for a centre inside it), per axis; false when the
// shift cannot be formed (a coordinate that is not finite or too large for
// a whole-cell translation to move it).
inline bool cell_shift(const vec3<float>& xo, const vec3<float>& y, std::array<int32_t, 3>& s) {
  for (int l = 0; l < 3; ++l) {
    const double d = std::floor(static_cast<double>(xo[l])) - std::floor(static_cast<double>(y[l]));
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(1 << 29)) return false;
    s[l] = static_cast<int32_t>(d);
  }
  return true;
}

inline std::array<float, 3> plane_spacings(const crystal_cell_record& cell) {
  return {1.0f / cell.rcell[0], 1.0f / cell.rcell[1], 1.0f / cell.rcell[2]};
}

// Cartesian length of a fractional difference.
inline float cart_length(const crystal_cell_record& cell, const vec3<float>& dx) {
  vec3<float> v{};
  for (int i = 0; i < 3; ++i)
    v[i] = cell.Cr_Orth_cel[i][0] * dx[0] + cell.Cr_Orth_cel[i][1] * dx[1] +
           cell.Cr_Orth_cel[i][2] * dx[2];
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// One central position. For every image y of the current atom (supplied by
// the caller's loops) run_translations tries y + t (+ centring vector c,
// innermost) in the fixed loop order, t1 outermost and each component
// rising, t running over the window of y (the translations that bring y
// into the cell of the centre, widened by the half-widths n and by the
// reach of the centring vectors); the translation t is the whole one, as
// listed; each candidate passing the plane
// test, the repeat test against `taken` (which starts with the centre) and
// the window 0.001 <= d <= dmax is appended to `taken` and handed to
// accept(x, t_total, d). accept returns false to stop everything.
struct around {
  vec3<float> xo{};
  float dmax = 0.0f;
  std::array<int32_t, 3> n{};
  // Extra cells below and above the window that the centring vectors need:
  // a vector with a component in (0, 1) can carry y + t past the centre.
  std::array<int32_t, 3> below{}, above{};
  std::array<float, 3> q{};
  const crystal_cell_record* cell = nullptr;
  const kvx_base::Mat<float>* centring = nullptr;  // 3 x m, or none
  int32_t num_centring = 1;
  std::vector<vec3<float>> taken;

  // Limit, cell and plane spacings; with a group, its centring vectors
  // innermost.
  void setup(float limit, const crystal_cell_record& c, const spacegroup_record* spg = nullptr) {
    dmax = limit;
    cell = &c;
    q = plane_spacings(c);
    below = {};
    above = {};
    if (spg) {
      centring = &spg->lattice_trans;
      num_centring = std::min<int32_t>(spg->num_lattice, spg->lattice_trans.cols());
      for (int32_t c = 0; c < num_centring; ++c)
        for (int l = 0; l < 3; ++l) {
          const float v = (*centring)(l, c);
          if (!std::isfinite(v) || std::fabs(v) > 1024.0f) continue;
          below[l] = std::max(below[l], static_cast<int32_t>(std::ceil(v)));
          above[l] = std::max(above[l], -static_cast<int32_t>(std::floor(v)));
        }
    }
  }

  // The translations tried for the image y, from lo to hi on each axis;
  // false when there are none (a coordinate beyond any whole-cell shift).
  bool window(const vec3<float>& y, std::array<int32_t, 3>& lo, std::array<int32_t, 3>& hi) const {
    std::array<int32_t, 3> s{};
    if (!cell_shift(xo, y, s)) return false;
    for (int l = 0; l < 3; ++l) {
      lo[l] = s[l] - n[l] - below[l];
      hi[l] = s[l] + n[l] + above[l];
    }
    return true;
  }

  void restart() {
    taken.clear();
    taken.push_back(xo);
  }

  template <class Accept>
  bool run_translations(const vec3<float>& y, Accept&& accept) {
    std::array<int32_t, 3> lo{}, hi{};
    if (!window(y, lo, hi)) return true;
    for (int32_t t1 = lo[0]; t1 <= hi[0]; ++t1)
      for (int32_t t2 = lo[1]; t2 <= hi[1]; ++t2)
        for (int32_t t3 = lo[2]; t3 <= hi[2]; ++t3)
          for (int32_t c = 0; c < num_centring; ++c) {
            vec3<float> tn{static_cast<float>(t1), static_cast<float>(t2),
                           static_cast<float>(t3)};
            if (centring) {
              for (int i = 0; i < 3; ++i) tn[i] = (*centring)(i, c) + tn[i];
            }
            vec3<float> x{y[0] + tn[0], y[1] + tn[1], y[2] + tn[2]};
            if (!take(x)) continue;
            const vec3<float> dx{x[0] - xo[0], x[1] - xo[1], x[2] - xo[2]};
            const float d = cart_length(*cell, dx);
            if (!(d >= 0.001f && d <= dmax)) continue;
            taken.push_back(x);
            if (!accept(x, tn, d)) return false;
          }
    return true;
  }

  // Plane test and repeat test of one candidate.
  bool passes(const vec3<float>& x) const { return take(x); }

 private:
  bool take(const vec3<float>& x) const {
    for (int l = 0; l < 3; ++l)
      if (std::fabs(x[l] - xo[l]) * q[l] > dmax) return false;
    // Not the site test: the candidates are Cartesian-search positions
    // already placed in one box, never whole cells apart, and a summed
    // difference of 0.001 only drops the same position found twice.
    for (const vec3<float>& p : taken)
      if (std::fabs(p[0] - x[0]) + std::fabs(p[1] - x[1]) + std::fabs(p[2] - x[2]) <= 0.001f)
        return false;
    return true;
  }
};

// The first five (or six) characters of a label, blank-padded.
inline std::string short_name(const std::string& label, int len) {
  return kvx_base::fit(label, len);
}

// The block of operators combined with the inversion centre: entries
// num_ops+1 .. 2*num_ops two to a line of 80 characters (odd numbers in
// columns 1-34, even ones in 36-70, each cut to its field); the lines
// 1 .. min(L, 12) to write.
std::vector<std::string> inversion_block(const spacegroup_record& spg);

}  // namespace kvx_geometry_calc::detail
