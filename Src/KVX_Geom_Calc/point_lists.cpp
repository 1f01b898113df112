// Named lists of fractional points: orbits under a group and the images of
// a list in another cell.
#include <algorithm>
#include <cmath>
#include <string>

#include "KVX_Base/format.h"
#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_Geom_Calc.h"
#include "KVX_Geom_Calc/search_internal.h"
#include "KVX_Math_3D.h"
#include "KVX_Math_Gen.h"

namespace kvx_geometry_calc {

using kvx_crystallographic_symmetry::spacegroup_record;

namespace {

// The smallest of the three lengths, so that a serial number up to it is valid in names, orbit and
// x alike.
int32_t capacity(const point_list_record& pl) {
  return std::min({static_cast<int32_t>(pl.names.size()), static_cast<int32_t>(pl.orbit.size()),
                   pl.x.cols()});
}

// Takes the serial number of a point, counted from 1, as the loops in this file do.
vec3<float> point(const point_list_record& pl, int32_t i) {
  return {pl.x(0, i - 1), pl.x(1, i - 1), pl.x(2, i - 1)};
}

// "<stem>_<c>": the serial number without blanks (three asterisks from
// 1000), the stem cut so that the whole fits 12 characters.
std::string serial_name(const std::string& name, int32_t c) {
  std::string number;
  if (c < 10) {
    number = kvx_base::fmt_i(c, 1);
  } else if (c < 100) {
    number = kvx_base::fmt_i(c, 2);
  } else {
    number = kvx_base::fmt_i(c, 3);
  }
  std::string stem = kvx_base::trimmed(name);
  // One character goes to the underscore. For serial 12, "Oxygen_site1" has room for 9 characters
  // and becomes "Oxygen_si_12".
  const size_t room = 12 - 1 - number.size();
  if (stem.size() > room) stem.resize(room);
  return stem + "_" + number;
}

}  // namespace

// Takes the difference in the new cell, removes whole new cells from it, and measures what is left
// in fractions of the old cell. The tolerance thus does not depend on the size of the new cell.
bool detail::same_point_in_old_cell(const mat3<float>& to_old, const vec3<float>& a,
                                    const vec3<float>& b) {
  vec3<float> d{};
  for (int j = 0; j < 3; ++j) {
    const float v = a[j] - b[j];
    // Written as a negated comparison so that a NaN is refused as well as a huge difference;
    // either one means "not the same point".
    if (!(std::fabs(v) < 2147483648.0f)) return false;
    // Brings the difference to the nearest lattice point: 0.98 becomes -0.02, so points on both
    // sides of a cell face can still match.
    d[j] = v - std::nearbyint(v);
  }
  // The old vector is not reduced by old cells: points an old cell apart
  // are two points of a larger new cell.
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double o = double(to_old[i][0]) * d[0] + double(to_old[i][1]) * d[1] + double(to_old[i][2]) * d[2];
    sum += o * o;
  }
  return std::sqrt(sum) <= kvx_crystallographic_symmetry::site_tolerance;
}

// Arrays that already have a size keep it and are just cleared, even when n differs; to change the
// size, call deallocate_point_list first. For n of 0 or less, ier is 1 and pl is not touched.
void allocate_point_list(int32_t n, point_list_record& pl, int32_t& ier) {
  if (n <= 0) {
    ier = 1;
    return;
  }
  ier = 0;
  if (pl.names.empty()) pl.names.assign(static_cast<size_t>(n), std::string());
  if (pl.orbit.empty()) pl.orbit.assign(static_cast<size_t>(n), 0);
  if (pl.x.size() == 0) pl.x = Mat<float>(3, n);
  pl.np = 0;
  std::fill(pl.names.begin(), pl.names.end(), std::string());
  std::fill(pl.orbit.begin(), pl.orbit.end(), 0);
  pl.x = Mat<float>(3, pl.x.cols());
}

void deallocate_point_list(point_list_record& pl) {
  // clear() alone keeps the memory of a vector, so shrink_to_fit asks for its release. The empty
  // arrays also let allocate_point_list set a new size.
  pl.names.clear();
  pl.names.shrink_to_fit();
  pl.orbit.clear();
  pl.orbit.shrink_to_fit();
  pl.x = Mat<float>();
}

// Takes the first point without an orbit, gives it the next number and passes that number to the
// free points its symmetry images fall on. Numbers therefore rise from 1 in the order of first
// points, which set_new_asymunit relies on.
void set_orbits_inlist(const spacegroup_record& spg, point_list_record& pl) {
  std::fill(pl.orbit.begin(), pl.orbit.end(), 0);
  const int32_t np = std::min(pl.np, capacity(pl));
  const int32_t nops = std::min<int32_t>(spg.multip, static_cast<int32_t>(spg.symop.size()));
  int32_t counter = 0;
  for (int32_t i = 1; i <= np; ++i) {
    if (pl.orbit[i - 1] != 0) continue;
    pl.orbit[i - 1] = ++counter;
    const vec3<float> xi = point(pl, i);
    for (int32_t j = 1; j <= nops; ++j) {
      const vec3<float> y = kvx_math_general::modulo_lat(
          kvx_crystallographic_symmetry::applyso(spg.symop[j - 1], xi));
      for (int32_t k = 1; k <= np; ++k) {
        // A number once given is not changed. Points before i have theirs already, so this also
        // skips them.
        if (pl.orbit[k - 1] != 0) continue;
        const vec3<float> xk = point(pl, k);
        if (kvx_crystallographic_symmetry::same_site(xk, y, spg, true))
          pl.orbit[k - 1] = counter;
      }
    }
  }
}

// Shifts each point of pl by the old cells of a search box, transforms it and adds it to npl
// unless it is there already. npl must be allocated beforehand. ifail is 1 for a matrix without
// inverse or a box out of range, and 2 when npl is full.
void get_transf_list(const mat3<float>& trans, const vec3<float>& orig,
                     const point_list_record& pl, point_list_record& npl, int32_t& ifail) {
  ifail = 0;
  mat3<float> s{};
  kvx_math_3d::matrix_inverse(trans, s, ifail);
  if (ifail != 0) {
    ifail = 1;
    return;
  }
  // Search box: the unit cube and the seven far corners of the new cell.
  const mat3<float>& t = trans;
  const vec3<float> corners[7] = {
      t[0], t[1], t[2],
      {t[0][0] + t[1][0], t[0][1] + t[1][1], t[0][2] + t[1][2]},
      {t[0][0] + t[2][0], t[0][1] + t[2][1], t[0][2] + t[2][2]},
      {t[1][0] + t[2][0], t[1][1] + t[2][1], t[1][2] + t[2][2]},
      {t[0][0] + t[1][0] + t[2][0], t[0][1] + t[1][1] + t[2][1], t[0][2] + t[1][2] + t[2][2]}};
  int32_t lo[3], hi[3];
  for (int j = 0; j < 3; ++j) {
    // Start values to be replaced by the corners. The lower bound is capped at 0 and the upper one
    // raised to at least 1, so the unit cube is included: first coordinates 2 and 0 give the range
    // 0 to 2.
    lo[j] = 1000;
    hi[j] = -1000;
    for (const vec3<float>& c : corners) {
      const float v = c[j];
      if (v < static_cast<float>(lo[j]) &&
          !kvx_base::nint_checked(std::min(v, 0.0f), lo[j])) {
        ifail = 1;
        return;
      }
      if (v > static_cast<float>(hi[j]) &&
          !kvx_base::nint_checked(std::max(v, 1.0f), hi[j])) {
        ifail = 1;
        return;
      }
    }
  }
  mat3<float> to_old{};  // old = trans^t * new
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) to_old[i][j] = t[j][i];
  const int32_t np = std::min(pl.np, capacity(pl));
  const int32_t room = capacity(npl);
  int32_t c = 0;
  for (int32_t i = 1; i <= np; ++i) {
    const vec3<float> xi = point(pl, i);
    // The 64-bit counters can pass an upper bound at the 32-bit limit, where an int32_t counter
    // would overflow before the loop ended.
    for (int64_t u1 = lo[0]; u1 <= hi[0]; ++u1)
      for (int64_t u2 = lo[1]; u2 <= hi[1]; ++u2)
        for (int64_t u3 = lo[2]; u3 <= hi[2]; ++u3) {
          const vec3<float> xx{xi[0] + static_cast<float>(u1), xi[1] + static_cast<float>(u2),
                               xi[2] + static_cast<float>(u3)};
          vec3<float> xn{};
          // Multiplies by the transpose of s, since the rows of trans are the new axes: new =
          // (trans^t)^-1 * (old - orig).
          for (int j = 0; j < 3; ++j)
            xn[j] = (xx[0] - orig[0]) * s[0][j] + (xx[1] - orig[1]) * s[1][j] +
                    (xx[2] - orig[2]) * s[2][j];
          xn = kvx_math_general::modulo_lat(xn);
          bool repeat = false;
          for (int32_t p = c; p >= 1 && !repeat; --p) {
            const vec3<float> q = point(npl, p);
            repeat = detail::same_point_in_old_cell(to_old, q, xn);
          }
          if (repeat) continue;
          // Tested after the search for repeats, so a list that is exactly full fails only if one
          // more distinct point turns up. The points found until then stay valid through np.
          if (c >= room) {
            npl.np = c;
            ifail = 2;
            return;
          }
          ++c;
          for (int j = 0; j < 3; ++j) npl.x(j, c - 1) = xn[j];
          // The serial number runs through the whole new list and does not restart with each
          // source point.
          npl.names[c - 1] = serial_name(pl.names[i - 1], c);
        }
  }
  npl.np = c;
}

}  // namespace kvx_geometry_calc
