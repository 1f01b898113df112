// Molecule and molecular-crystal records: initial states, the module's error
// pair and the orientation matrix of a molecule.
#include <cstdint>
#include <string>

#include "KVX_Base/texts.h"
#include "KVX_Math_Gen.h"
#include "KVX_Molecules.h"

namespace kvx_molecular_crystals {

void init_err_molec() { kvx_base::clear_error(err_molec, err_molec_mess); }

void init_molecule(molecule_record& molecule, std::optional<int32_t> n) {
  // A fresh record releases every per-atom array and clears the fixed part.
  molecule = molecule_record{};
  molecule.name.clear();                // blank name
  molecule.rotation_kind = " ";
  molecule.coordinate_kind = " ";
  molecule.thermal_kinds = "   ";
  if (!n || *n <= 0) return;

  const auto count = static_cast<size_t>(*n);
  molecule.atom_count = *n;
  molecule.atom_label.assign(count, std::string());
  molecule.atom_symbol.assign(count, std::string());
  molecule.atom_number.assign(count, 0);
  molecule.atom_pointers.assign(count, std::array<int32_t, 2>{});
  molecule.coords.assign(count, vec3<float>{});
  molecule.coord_multipliers.assign(count, vec3<float>{});
  molecule.coord_codes.assign(count, vec3<int32_t>{});
  molecule.biso.assign(count, 0.0f);
  molecule.biso_multiplier.assign(count, 0.0f);
  molecule.biso_code.assign(count, 0);
  molecule.occupancy.assign(count, 0.0f);
  molecule.occupancy_multiplier.assign(count, 0.0f);
  molecule.occupancy_code.assign(count, 0);
  molecule.neighbour_count.assign(count, 0);
  molecule.neighbours.assign(count, std::array<int32_t, 10>{});
  molecule.neighbour_kinds.assign(count, std::array<int32_t, 10>{});
  molecule.connectivity.assign(count, vec3<int32_t>{});
}

void init_mol_crys(molecular_crystal_record& crystal, std::optional<int32_t> n_free,
                   std::optional<int32_t> n_mol) {
  crystal = molecular_crystal_record{};
  // Every field of the cell is zero; the frame letter holds no character
  // code 0 in a text, so it is left blank.
  crystal.cell = kvx_crystal_metrics::crystal_cell_record{};
  crystal.cell.cart_type = ' ';

  if (n_mol && *n_mol > 0) {
    crystal.n_mol = *n_mol;
    crystal.molecules.resize(static_cast<size_t>(*n_mol));
    for (molecule_record& m : crystal.molecules) init_molecule(m);
  }
  if (n_free && *n_free > 0) {
    crystal.n_free = *n_free;
    crystal.free_atoms.resize(static_cast<size_t>(*n_free));
    for (kvx_atom_typedef::atom_record& a : crystal.free_atoms) kvx_atom_typedef::init_atom_type(a);
  }
}

void set_euler_matrix(std::string_view kind, float a1, float a2, float a3, mat3<float>& matrix) {
  using kvx_math_general::cosd_sp;
  using kvx_math_general::sind_sp;
  float phi = a1;
  float theta = a2;
  float chi = a3;
  if (!kind.empty() && kind[0] == 'E') {
    phi = a1 + 90.0f;
    chi = a3 - 90.0f;
  }
  const float cp = cosd_sp(phi);
  const float sp = sind_sp(phi);
  const float ct = cosd_sp(theta);
  const float st = sind_sp(theta);
  const float cc = cosd_sp(chi);
  const float sc = sind_sp(chi);

  // Rz(phi) . Ry(theta) . Rz(chi), products taken left to right.
  matrix[0][0] = cp * ct * cc - sp * sc;
  matrix[0][1] = -cp * ct * sc - sp * cc;
  matrix[0][2] = cp * st;
  matrix[1][0] = sp * ct * cc + cp * sc;
  matrix[1][1] = cp * cc - sp * ct * sc;
  matrix[1][2] = sp * st;
  matrix[2][0] = -cc * st;
  matrix[2][1] = sc * st;
  matrix[2][2] = ct;
}

}  // namespace kvx_molecular_crystals
