// The neighbour table coord_info: sizing, full and partial builds.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_Geom_Calc.h"
#include "KVX_Geom_Calc/search_internal.h"

namespace kvx_geometry_calc {

namespace {

using kvx_atom_typedef::atom_list_record;
using kvx_crystal_metrics::crystal_cell_record;
using kvx_crystallographic_symmetry::spacegroup_record;

// Caps the stated count by what is stored: a negative atom_count gives 0, and 5 counted with 3
// stored gives 3. This keeps the 1-based loops below inside the vector.
int32_t list_count(const atom_list_record& atoms) {
  return std::min<int32_t>(std::max<int32_t>(atoms.atom_count, 0),
                           static_cast<int32_t>(atoms.atoms.size()));
}

void too_many(const atom_list_record& atoms, int32_t i) {
  kvx_base::set_error(err_geom, err_geom_mess, " => Too many distances around atom: " +
                                      detail::short_name(atoms.atoms[i - 1].label, 5));
}

// Neighbour search of the builders around atom i (1-based): every operator,
// integer translations only, over the window of each image. False when atom i has
// more neighbours than the table holds (its count is then 0).
bool search_atom(int32_t i, int32_t max_coor, const spacegroup_record& spg,
                 const atom_list_record& atoms, detail::around& s) {
  coordination_record& t = coord_info;
  const int32_t natoms = list_count(atoms);
  const int32_t nops = std::min<int32_t>(spg.multip, static_cast<int32_t>(spg.symop.size()));
  s.xo = atoms.atoms[i - 1].x;
  int32_t count = 0;
  bool fits = true;
  for (int32_t j = 1; j <= natoms && fits; ++j) {
    s.restart();
    for (int32_t k = 1; k <= nops && fits; ++k) {
      const vec3<float> y =
          kvx_crystallographic_symmetry::applyso(spg.symop[k - 1], atoms.atoms[j - 1].x);
      fits = s.run_translations(y, [&](const vec3<float>&, const vec3<float>& tn, float d) {
        // The count rises before the test, so a surplus neighbour is refused before anything is
        // stored: with max_coor 12 the 13th returns false, and fits then ends both outer loops.
        if (++count > max_coor) return false;
        t.neighbour_index(count - 1, i - 1) = j;
        t.neighbour_op(count - 1, i - 1) = k;
        t.neighbour_distance(count - 1, i - 1) = d;
        // One column for each atom and slot, laid end to end: with a capacity of 12, the third
        // neighbour of atom 2 goes to column 1 * 12 + 3 - 1 = 14.
        for (int l = 0; l < 3; ++l)
          t.neighbour_translation(l, (i - 1) * t.max_coor + count - 1) = tn[l];
        return true;
      });
    }
  }
  t.neighbour_count[i - 1] = fits ? count : 0;
  if (!fits) too_many(atoms, i);
  return fits;
}

// Search set-up of the builders; false (err_geom set) when the search is
// refused or the table does not fit the list.
bool prepare(float dmax, int32_t max_coor, const crystal_cell_record& cell,
             const atom_list_record& atoms, detail::around& s) {
  s.setup(dmax, cell);
  if (!detail::search_ranges(dmax, cell, s.n)) return false;
  // A usable table: sized for the list and the capacity given.
  const coordination_record& t = coord_info;
  // The capacities must be equal, because max_coor limits the filling while t.max_coor sets the
  // stride of the translation columns. A table sized for more atoms than the list holds is
  // accepted.
  if (t.max_coor != max_coor || t.natoms < list_count(atoms) ||
      static_cast<int32_t>(t.neighbour_count.size()) < list_count(atoms)) {
    kvx_base::set_error(err_geom, err_geom_mess, 
        " => The coordination table is not sized for this atom list");
    return false;
  }
  s.taken.reserve(static_cast<size_t>(std::max(max_coor, 0)) + 1);
  return true;
}

}  // namespace

// Replaces the whole table and hands back its capacity per atom, the larger of n times the atom
// count and the cube of dmax / 0.4. For dmax 2.0 the cube is 125, so 10 atoms get 125 slots each
// with n = 8 and 480 with n = 48. The builders must be given this same max_coor.
void allocate_coordination_type(const atom_list_record& atoms, int32_t n, float dmax,
                                int32_t& max_coor) {
  coordination_record& t = coord_info;
  t = coordination_record{};
  max_coor = 0;
  t.natoms = std::max<int32_t>(atoms.atom_count, 0);
  const float r = dmax / 0.4f;
  const float cube = r * r * r;
  int32_t c = 0;
  const int64_t need = static_cast<int64_t>(n) * t.natoms;
  if (!kvx_base::int_checked(cube, c) || need > INT32_MAX || need < INT32_MIN) {
    // A refused size leaves zero atoms and a returned capacity of 0, so prepare turns this table
    // down for a list that has atoms.
    t.natoms = 0;
    kvx_base::set_error(err_geom, err_geom_mess, " => The coordination table cannot be sized for this distance limit");
    return;
  }
  t.max_coor = need >= c ? static_cast<int32_t>(need) : c;
  max_coor = t.max_coor;
  const int32_t m = std::max(t.max_coor, 0);
  t.neighbour_count.assign(static_cast<size_t>(t.natoms), 0);
  t.neighbour_index = Mat<int32_t>(m, t.natoms);
  t.neighbour_op = Mat<int32_t>(m, t.natoms);
  t.neighbour_distance = Mat<float>(m, t.natoms);
  t.neighbour_sigma = Mat<float>(m, t.natoms);
  t.neighbour_translation = Mat<float>(3, static_cast<int>(static_cast<int64_t>(m) * t.natoms));
}

void deallocate_coordination_type() { coord_info = coordination_record{}; }

// Rebuilds the neighbours of the whole list in a table sized beforehand. The first atom that
// overflows ends the run, and the atoms after it keep the entries they had. err_geom is not
// cleared here, so a caller who tests it has to clear it first.
void set_tdist_coordination(int32_t max_coor, float dmax, const crystal_cell_record& cell,
                            const spacegroup_record& spg, const atom_list_record& atoms) {
  detail::around s;
  if (!prepare(dmax, max_coor, cell, atoms, s)) return;
  const int32_t natoms = list_count(atoms);
  for (int32_t i = 1; i <= natoms; ++i)
    if (!search_atom(i, max_coor, spg, atoms, s)) return;
}

void set_tdist_partial_coordination(int32_t index, int32_t max_coor, float dmax,
                                    const crystal_cell_record& cell,
                                    const spacegroup_record& spg,
                                    const atom_list_record& atoms) {
  const int32_t natoms = list_count(atoms);
  if (index < 1 || index > natoms) return;
  detail::around s;
  if (!prepare(dmax, max_coor, cell, atoms, s)) return;
  coordination_record& t = coord_info;
  std::vector<char> old_flag(static_cast<size_t>(natoms), 0), new_flag(old_flag);
  auto mark = [&](std::vector<char>& flags) {
    for (int32_t m = 1; m <= t.neighbour_count[index - 1]; ++m) {
      const int32_t j = t.neighbour_index(m - 1, index - 1);
      if (j >= 1 && j <= natoms) flags[j - 1] = 1;
    }
  };
  old_flag[index - 1] = 1;
  // The old neighbours have to be read before search_atom overwrites the column of index;
  // afterwards nothing shows which atoms it has left.
  mark(old_flag);
  if (!search_atom(index, max_coor, spg, atoms, s)) return;
  old_flag[index - 1] = 0;
  new_flag[index - 1] = 0;
  mark(new_flag);
  // Atoms that lost or gained index as a neighbour are searched again. If atom 3 moves from near 1
  // and 2 to near 2 and 5, the columns of 1, 2 and 5 are rebuilt.
  for (int32_t b = 1; b <= natoms; ++b)
    if (old_flag[b - 1] || new_flag[b - 1])
      if (!search_atom(b, max_coor, spg, atoms, s)) return;
}

}  // namespace kvx_geometry_calc
