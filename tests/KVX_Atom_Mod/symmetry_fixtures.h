// Small fixtures shared by the atom tests that use space groups: a group
// built from its symbol, a counted list of atoms and the comparison of two
// positions up to a lattice vector.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "KVX_Atom_Mod.h"

namespace atom_fixtures {

using kvx_atom_typedef::atom_list_record;
using kvx_atom_typedef::atom_record;
using kvx_atom_typedef::spacegroup_record;
using kvx_base::vec3;

inline spacegroup_record group(const char* symbol) {
  namespace cs = kvx_crystallographic_symmetry;
  spacegroup_record g;
  cs::set_spacegroup(symbol, g);
  EXPECT_FALSE(cs::err_symm) << symbol << ": " << cs::err_symm_mess;
  return g;
}

inline atom_list_record list_of(std::vector<atom_record> atoms) {
  atom_list_record l;
  l.atom_count = static_cast<int32_t>(atoms.size());
  l.atoms = std::move(atoms);
  return l;
}

// Equal after reduction of the difference to the nearest lattice vector.
inline bool same_site(const vec3<float>& a, const vec3<float>& b) {
  for (int i = 0; i < 3; ++i) {
    const float d = a[i] - b[i];
    if (std::fabs(d - std::round(d)) > 1e-5f) return false;
  }
  return true;
}

}  // namespace atom_fixtures
