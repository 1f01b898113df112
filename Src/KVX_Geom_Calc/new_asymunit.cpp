// The asymmetric unit of a structure in a new setting, from the equivalent
// positions of its atoms in the old one.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "KVX_Base/format.h"
#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_Geom_Calc.h"
#include "KVX_Geom_Calc/search_internal.h"
#include "KVX_Math_3D.h"
#include "KVX_Math_Gen.h"
#include "KVX_String_Util.h"

namespace kvx_geometry_calc {

using kvx_atom_typedef::atom_equiv_list_record;
using kvx_atom_typedef::atom_list_record;
using kvx_base::rec;
using kvx_crystallographic_symmetry::spacegroup_record;

namespace {

const char* const debug_file = "quelmar_debug.lis";
const std::string letters = "abcdefghijklmnopqrstuvwxyz";

// Treats v as a column: component i is row i of m times v. With a matrix whose rows are the new
// axes, the transpose has to be passed.
vec3<float> times(const mat3<float>& m, const vec3<float>& v) {
  vec3<float> r{};
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}

// The debug listing: opened on a free unit, closed on every return.
class debug_listing {
 public:
  // Turns the listing on. On failure unit_ goes back to 0, so on() is false, later calls write
  // nothing and the destructor has nothing to close.
  bool open() {
    kvx_string_utilities::get_logunit(unit_);
    if (unit_ < 1 || !kvx_base::open_write(unit_, debug_file)) {
      unit_ = 0;
      kvx_base::set_error(err_geom, err_geom_mess,
                          std::string(" => The debug listing cannot be opened: ") + debug_file);
      return false;
    }
    kvx_base::write_lines(unit_, {"  Debugging QUELMAR calculations  ",
                                  "  ============================== ", ""});
    return true;
  }
  bool on() const { return unit_ > 0; }
  // Writes one line with the point before and after the transformation; without an open listing it
  // does nothing, so callers need no test of their own.
  void point(int32_t index, const std::string& name, const vec3<float>& q, const vec3<float>& p) {
    if (!on()) return;
    rec r;
    r.i(index, 4).a("  Atom: " + kvx_base::fit(name, 12) + " at (");
    for (float v : q) r.f(v, 8, 4);
    r.a(") trasform to (");
    for (float v : p) r.f(v, 8, 4);
    r.a(")");
    kvx_base::write_line(unit_, r.str());
  }
  void line(const std::string& text) {
    if (on()) kvx_base::write_line(unit_, text);
  }
  // Closes the listing; false when something could not be written.
  bool close() {
    // A listing that was not opened counts as a success, so the caller can use the result without
    // knowing whether debugging was on.
    if (!on()) return true;
    // The write state is asked for while the unit is still open, before close_unit gives it up.
    const bool ok = kvx_base::unit_write_ok(unit_);
    kvx_base::close_unit(unit_);
    unit_ = 0;
    if (!ok)
      kvx_base::set_error(err_geom, err_geom_mess,
                          std::string(" => The debug listing could not be written: ") + debug_file);
    return ok;
  }
  // Covers returns that did not go through close(). It closes the unit but reports no write error,
  // so a path that needs the result must call close() itself.
  ~debug_listing() {
    if (on()) kvx_base::close_unit(unit_);
  }

 private:
  // 0 means no listing; a value above 0 is the unit held by this object and to be closed by it.
  int32_t unit_ = 0;
};

// One atom of the new list before allocation: the number of atoms is known only after the orbits
// of the last old atom have been sorted.
struct work_atom {
  std::string label;
  vec3<float> x{};
};

// The whole old cells (other than the origin's) that a new cell larger by
// the factor d (|det s|) may hold, from the largest element of each column
// of s; none when the new cell is not larger. False, with the error set,
// for a matrix too large for a new setting.
bool old_cell_translations(const mat3<float>& s, float d, std::vector<vec3<float>>& translations) {
  // The margin above 1 keeps rounding in the determinant from making a cell of equal volume look
  // larger. The empty list then means that just the mult images are placed.
  if (d <= 1.0001f) return true;
  int32_t l[3];
  for (int r = 0; r < 3; ++r) {
    const float big = std::max({std::fabs(s[0][r]), std::fabs(s[1][r]), std::fabs(s[2][r])});
    // l[r] is the rounded largest element. The limit of 1000 also bounds the triple loop below,
    // whose size grows with the product of the three ranges.
    if (!kvx_base::nint_checked(big, l[r]) || l[r] > 1000) {
      kvx_base::set_error(err_geom, err_geom_mess,
                          " => The transformation matrix is too large for a new setting");
      return false;
    }
    // The upper index of the loop below, which includes it: a largest element 3 gives 2, so 0, 1
    // and 2 are tried; 1 would give 0 but is raised to 1, so 0 and 1 are tried.
    l[r] = std::max(l[r] - 1, 1);
  }
  for (int32_t i = 0; i <= l[0]; ++i)
    for (int32_t j = 0; j <= l[1]; ++j)
      for (int32_t k = 0; k <= l[2]; ++k)
        if (i || j || k)
          translations.push_back({static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)});
  return true;
}

// The mult images of an old atom in the new cell (columns 1..mult of pl.x),
// then their copies by the old cells' translations that are not already
// there, up to cap points; returns the count of points.
int32_t place_in_new_cell(const kvx_atom_typedef::atom_equiv_record& e, int32_t mult,
                          const mat3<float>& s, const mat3<float>& sinv, const vec3<float>& origin,
                          const std::vector<vec3<float>>& translations, int32_t cap,
                          const std::string& name, debug_listing& dbg, point_list_record& pl) {
  // Keeps the unreduced old coordinates, since the second pass adds the old translations to these
  // and not to the reduced new ones.
  std::vector<vec3<float>> q(static_cast<size_t>(mult));
  for (int32_t k = 1; k <= mult; ++k) {
    q[k - 1] = {e.x(0, k - 1), e.x(1, k - 1), e.x(2, k - 1)};
    const vec3<float> p =
        times(sinv, {q[k - 1][0] - origin[0], q[k - 1][1] - origin[1], q[k - 1][2] - origin[2]});
    dbg.point(k, name, q[k - 1], p);
    const vec3<float> r = kvx_math_general::modulo_lat(p);
    for (int c = 0; c < 3; ++c) pl.x(c, k - 1) = r[c];
  }
  int32_t np = mult;
  // When mult already reaches cap no copy is added, but the mult images above stay.
  for (int32_t k = 1; k <= mult && np < cap; ++k) {
    for (const vec3<float>& t : translations) {
      const vec3<float> y = kvx_math_general::modulo_lat(
          times(sinv, {q[k - 1][0] + t[0] - origin[0], q[k - 1][1] + t[1] - origin[1],
                       q[k - 1][2] + t[2] - origin[2]}));
      bool near = false;
      // Compares with the points found so far, copies included, so two translations that lead to
      // the same new point add it once. s takes the difference back to the old cell, where the
      // tolerance applies.
      for (int32_t m = 1; m <= np && !near; ++m)
        near = detail::same_point_in_old_cell(s, {pl.x(0, m - 1), pl.x(1, m - 1), pl.x(2, m - 1)}, y);
      if (near) continue;
      ++np;
      for (int c = 0; c < 3; ++c) pl.x(c, np - 1) = y[c];
      // The old position listed here is the image before t was added, while the new one is already
      // reduced to the cell.
      dbg.point(np, name, q[k - 1], y);
      if (np >= cap) break;
    }
  }
  return np;
}

}  // namespace

// Inverts the setting matrix, places the images of each old atom in the new cell, splits them into
// orbits of spg and keeps the first point of each orbit as an atom. new_list is emptied at the
// start and filled by the last statement, so a return on failure leaves it empty.
void set_new_asymunit(const spacegroup_record& spg, const atom_equiv_list_record& old_atoms,
                      const mat3<float>& mat, const vec3<float>& origin,
                      atom_list_record& new_list, std::optional<std::string_view> matkind,
                      std::optional<bool> debug) {
  kvx_atom_typedef::deallocate_atom_list(new_list);
  new_list.atom_count = 0;
  const bool as_given =
      matkind && matkind->size() >= 2 && (matkind->substr(0, 2) == "it" || matkind->substr(0, 2) == "IT");
  mat3<float> s{};
  // From here on old = s * new + origin. A matkind beginning with "it" or "IT" takes mat as it
  // stands; anything else, or none, transposes it.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s[i][j] = as_given ? mat[i][j] : mat[j][i];
  mat3<float> sinv{};
  int32_t ifail = 0;
  kvx_math_3d::matrix_inverse(s, sinv, ifail);
  if (ifail != 0) {
    kvx_base::set_error(err_geom, err_geom_mess, "Inversion Matrix Failed on: Change_Setting_SG");
    return;
  }
  debug_listing dbg;
  if (debug && !dbg.open()) return;

  // The volume of the new cell in units of the old one; it decides whether translations are needed
  // and scales the room for points.
  const float d = std::fabs(kvx_math_3d::determ_a_r(s));
  std::vector<vec3<float>> translations;
  if (!old_cell_translations(s, d, translations)) {
    dbg.close();
    return;
  }

  // The stored count may differ from the length of the vector; the smaller one keeps the indexing
  // in range.
  const int32_t natoms = std::min<int32_t>(std::max<int32_t>(old_atoms.atom_count, 0),
                                           static_cast<int32_t>(old_atoms.atoms.size()));
  int32_t maxmult = 0;
  for (int32_t i = 0; i < natoms; ++i) {
    const kvx_atom_typedef::atom_equiv_record& e = old_atoms.atoms[static_cast<size_t>(i)];
    // Limits the multiplicity to the labels and columns present. The atom loop below repeats this
    // expression and must stay equal to it, because maxmult sets the room for its points.
    const int32_t m = std::min({e.mult, static_cast<int32_t>(e.labels.size()), e.x.cols()});
    maxmult = std::max(maxmult, m);
  }
  int32_t cap = 0;
  const bool cap_ok = kvx_base::int_checked(2.0f * static_cast<float>(maxmult) * d, cap);
  // A small d can make cap less than the multiplicity: maxmult 8 and d 0.25 give cap 4, yet 8
  // images are written, so 8 columns are reserved. The 64-bit product is compared with INT32_MAX
  // before it is narrowed.
  const int64_t per_atom = std::max(cap, maxmult);
  const int64_t total = static_cast<int64_t>(natoms) * per_atom;
  point_list_record pl;
  // Starts as a failure, so skipping the allocation ends in the error below. This includes an old
  // list without atoms.
  int32_t ier = 1;
  if (cap_ok && static_cast<int64_t>(natoms) * cap > 0 && total <= INT32_MAX)
    allocate_point_list(static_cast<int32_t>(total), pl, ier);
  if (ier != 0) {
    kvx_base::set_error(err_geom, err_geom_mess,
                        " Error allocating PL for " + kvx_base::fmt_i(cap, 8) + " values");
    dbg.close();
    return;
  }
  std::vector<work_atom> work;
  work.reserve(static_cast<size_t>(total));

  for (int32_t i = 1; i <= natoms; ++i) {
    const kvx_atom_typedef::atom_equiv_record& e = old_atoms.atoms[static_cast<size_t>(i - 1)];
    const int32_t mult = std::min({e.mult, static_cast<int32_t>(e.labels.size()), e.x.cols()});
    std::string name = mult > 0 ? e.labels[0] : std::string();
    // Drops the serial part of the first label: "Fe_1" becomes "Fe".
    const size_t us = name.find('_');
    if (us != std::string::npos) name.resize(us);
    pl.names[static_cast<size_t>(i - 1)] = kvx_base::trimmed(kvx_base::fit(name, 12));
    // pl is reused for each old atom: orbits and coordinates start afresh, while names is indexed
    // by atom and keeps its entries.
    std::fill(pl.orbit.begin(), pl.orbit.end(), 0);
    pl.x = Mat<float>(3, pl.x.cols());
    const int32_t np =
        place_in_new_cell(e, mult, s, sinv, origin, translations, cap, pl.names[i - 1], dbg, pl);
    pl.np = np;
    // The first point belongs to orbit 1 and takes the plain name, without a letter.
    work.push_back({pl.names[i - 1], {pl.x(0, 0), pl.x(1, 0), pl.x(2, 0)}});
    set_orbits_inlist(spg, pl);
    int32_t seen = 1, letter = 1;
    for (int32_t m = 2; m <= np; ++m) {
      // Orbits are numbered in the order of their first points, so a number above seen marks a new
      // orbit. With orbits 1 1 2 1 3, points 3 and 5 are kept and get the letters a and b.
      if (pl.orbit[m - 1] <= seen) continue;
      work.push_back({kvx_base::trimmed(pl.names[i - 1]) + letters[static_cast<size_t>(letter - 1)],
                      {pl.x(0, m - 1), pl.x(1, m - 1), pl.x(2, m - 1)}});
      // After z the letters start again at a, which keeps the index inside the 26 characters of
      // letters.
      letter = letter == 26 ? 1 : letter + 1;
      ++seen;
    }
  }

  const int32_t n = static_cast<int32_t>(work.size());
  int32_t status = 0;
  atom_list_record result;
  kvx_atom_typedef::allocate_atom_list(n, result, &status);
  if (status != 0) {
    dbg.line("  Error on Allocate_Atom_List for " + kvx_base::fmt_i(n, 4) + " atoms");
    dbg.close();
    return;
  }
  for (int32_t m = 1; m <= n; ++m) {
    kvx_atom_typedef::atom_record& a = result.atoms[static_cast<size_t>(m - 1)];
    a.x = work[static_cast<size_t>(m - 1)].x;
    a.label = kvx_base::trimmed(kvx_base::fit(work[static_cast<size_t>(m - 1)].label, 20));
    int32_t mult = 0;
    Mat<float> orb;
    kvx_crystallographic_symmetry::get_orbit(a.x, spg, mult, orb);
    a.mult = mult;
    // Occupancy as the share of the general multiplicity: 4 equivalent positions in a group of 8
    // give 0.5. A group without operators gives 0 instead of a division by zero.
    a.occ = spg.multip > 0 ? static_cast<float>(mult) / static_cast<float>(spg.multip) : 0.0f;
  }
  // A listing that could not be written counts as a failure of the whole call, so this test
  // precedes the handover of result.
  if (!dbg.close()) return;
  new_list = std::move(result);
}

}  // namespace kvx_geometry_calc
