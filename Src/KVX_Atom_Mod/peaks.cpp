// Merging an atom list with a list of peaks: a peak near an atom (directly
// or through a symmetry operator) is taken as that atom, every other peak
// becomes a new atom.
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "KVX_Atom_Mod.h"
#include "KVX_Atom_Mod/internal.h"
#include "KVX_Base/format.h"
#include "KVX_Math_Gen.h"

namespace kvx_atom_typedef {

namespace {

namespace mg = kvx_math_general;
namespace cs = kvx_crystallographic_symmetry;

// Matches peaks to atoms by distance and builds a merged list in three groups: atoms with a peak,
// atoms without one, then new atoms made from the peaks left over. The search records a peak
// number for each atom and a taken flag for each peak, and the output passes only read these. The
// result is built apart and moved into the target at the end; if memory runs out, the target
// becomes empty.
vec3<float> peak_at(const Mat<float>& peaks, int j) {
  return {peaks(0, j), peaks(1, j), peaks(2, j)};
}

// The atom made from peak j (0-based column), placed as number `place`.
atom_record peak_atom(const Mat<float>& peaks, int j, int32_t place,
                      const spacegroup_record& spg) {
  atom_record a;
  // The number is the place in the merged list, not that of the peak: place 7 gives "Pk_7" once
  // the padding of the 4-wide field is removed.
  a.label = detail::cut("Pk_" + kvx_base::trimmed(kvx_base::adjustl(kvx_base::fmt_i(place, 4))), 20);
  a.chem_symbol = "**";
  a.x = peak_at(peaks, j);
  a.active = true;
  a.occ = peaks(3, j);
  a.mult = cs::get_multip_pos(a.x, spg);
  return a;
}

}  // namespace

void merge_atoms_peaks(const crystal_cell_record& cell, const atom_list_record& atoms,
                       int32_t peak_count, const Mat<float>& peaks,
                       const spacegroup_record& spg, atom_list_record& merged) {
  const int npk = std::max(peak_count, 0);
  // The row test applies only when peaks are asked for, so a call with no peaks may pass an empty
  // matrix.
  if (npk > peaks.cols() || (npk > 0 && peaks.rows() < 4)) {
    merged.atoms.clear();
    merged.atoms.shrink_to_fit();
    merged.atom_count = 0;
    detail::refuse(npk > peaks.cols() ? " More peaks asked for than the peak array holds"
                                      : " The peak array needs four rows (x, y, z, value)");
    return;
  }
  const size_t n = detail::held(atoms);
  const int32_t nop = detail::held_ops(spg, spg.multip);
  const mat3<float>& m = cell.Cr_Orth_cel;
  std::vector<atom_record> out;
  try {
    // Peak recorded for each atom (1-based, 0 = none).
    std::vector<int32_t> found(n, 0);
    std::vector<bool> taken(static_cast<size_t>(npk), false);
    for (size_t i = 0; i < n; ++i) {
      const vec3<float> p = mg::modulo_lat(atoms.atoms[i].x);
      for (int j = 0; j < npk; ++j) {
        const vec3<float> pk = peak_at(peaks, j);
        for (int32_t k = 1; k <= nop; ++k) {
          const vec3<float> q = mg::modulo_lat(cs::applyso(spg.symop[static_cast<size_t>(k - 1)], pk));
          const vec3<float> v = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
          float s = 0.0f;
          for (size_t r = 0; r < 3; ++r) {
            // The fractional difference is made Cartesian first, because the limit of 0.25 is a
            // length: along a cubic edge of 10, a difference of 0.02 gives 0.2 and matches, while
            // 0.03 gives 0.3 and does not.
            const float d = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
            s += d * d;
          }
          if (std::sqrt(s) <= 0.25f) {
            found[i] = j + 1;
            // This leaves the operator loop only. The remaining peaks are still tried, and a later
            // one within the limit replaces the number recorded.
            break;
          }
        }
      }
      // Set after all peaks have been tried, so only the peak finally recorded for the atom is
      // withheld from the new atoms.
      if (found[i] > 0) taken[static_cast<size_t>(found[i] - 1)] = true;
    }
    int32_t r = 0;
    if (n >= 1) {
      for (size_t i = 0; i < n; ++i) {
        if (found[i] == 0) continue;
        ++r;
        out.push_back(atoms.atoms[i]);
        // The symbol of a matched atom is overwritten with the 1-based number of its peak; its
        // coordinates and label stay those of the atom.
        out.back().chem_symbol = kvx_base::fmt_i(found[i], 2);
      }
      for (size_t i = 0; i < n; ++i) {
        if (found[i] != 0) continue;
        ++r;
        out.push_back(atoms.atoms[i]);
      }
      for (int j = 0; j < npk; ++j) {
        if (taken[static_cast<size_t>(j)]) continue;
        // As r counts the entries of all three groups, the first new atom after two atoms is
        // labelled "Pk_3".
        ++r;
        out.push_back(peak_atom(peaks, j, r, spg));
      }
    } else {
      for (int j = 0; j < npk; ++j) out.push_back(peak_atom(peaks, j, j + 1, spg));
    }
  } catch (const std::bad_alloc&) {
    out.clear();
  } catch (const std::length_error&) {
    out.clear();
  }
  // The size is read before the move, since the vector's contents are unspecified afterwards.
  const int32_t count = static_cast<int32_t>(out.size());
  merged.atoms = std::move(out);
  merged.atom_count = count;
}

}  // namespace kvx_atom_typedef
