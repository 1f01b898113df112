// The one test of whether two images of a point are one site.
#include <algorithm>
#include <cmath>

#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

namespace {

// A difference of 2^31 cells or more counts no cells (none fit int32), as in
// the lattice-translation tests.
constexpr float kNoWholeCells = 2147483648.0f;

// Each component of v within site_tolerance of an integer (NaN, infinities
// and magnitudes of 2^31 or more are not).
bool whole_cells(const vec3<float>& v) {
  for (float c : v) {
    if (!(std::fabs(c) < kNoWholeCells)) return false;
    const float off = std::fabs(c - std::nearbyint(c));
    if (!(off <= site_tolerance)) return false;
  }
  return true;
}

}  // namespace

bool same_site(const vec3<float>& a, const vec3<float>& b) {
  return whole_cells({a[0] - b[0], a[1] - b[1], a[2] - b[2]});
}

bool same_site(const vec3<float>& a, const vec3<float>& b, const spacegroup_record& spg,
               bool by_centring) {
  const vec3<float> v{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  if (whole_cells(v)) return true;
  if (!by_centring) return false;
  const int n = std::min<int>(spg.num_lattice, spg.lattice_trans.cols());
  if (spg.lattice_trans.rows() < 3) return false;
  for (int c = 1; c < n; ++c)
    if (whole_cells({v[0] - spg.lattice_trans(0, c), v[1] - spg.lattice_trans(1, c),
                     v[2] - spg.lattice_trans(2, c)}))
      return true;
  return false;
}

}  // namespace kvx_crystallographic_symmetry
