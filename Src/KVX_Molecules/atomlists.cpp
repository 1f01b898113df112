// Molecules and molecular crystals expanded into lists of free atoms.
#include <algorithm>
#include <cstdint>

#include "KVX_Base/texts.h"
#include "KVX_Chem_Scatt.h"
#include "KVX_Molecules.h"
#include "KVX_Molecules/conversions_internal.h"

namespace kvx_molecular_crystals {

using namespace conv_detail;
using kvx_atom_typedef::atom_list_record;
using kvx_atom_typedef::atom_record;

namespace {

// Says what a conversion does with the cell pointer: none ignores it, needed dereferences it, so a
// null must be refused before the call, and passed hands it on as it is, null included.
enum class cell_use { none, needed, passed };

// One cell of the conversion table. A null convert marks equal source and target kinds, where the
// work copy is already in the wanted form.
struct route {
  void (*convert)(molecule_record&, const crystal_cell_record*);
  cell_use cell;
};

// Index of a coordinate kind letter, -1 for any other character.
int kind_index(char c) {
  // These numbers are both the row and the column order of routes, so a new kind needs its place
  // in both. Case counts: 'c' gives -1.
  switch (c) {
    case 'C': return 0;
    case 'F': return 1;
    case 'S': return 2;
    case 'Z': return 3;
    default: return -1;
  }
}

// The conversion from each kind (column) to each target (row); every one
// is called without an output molecule and without distance limits.
const route routes[4][4] = {
    // to "C"
    {{nullptr, cell_use::none},
     {[](molecule_record& m, const crystal_cell_record* c) { fractional_to_cartesian(m, *c); },
      cell_use::needed},
     {[](molecule_record& m, const crystal_cell_record*) { spherical_to_cartesian(m); },
      cell_use::none},
     {[](molecule_record& m, const crystal_cell_record*) { zmatrix_to_cartesian(m); },
      cell_use::none}},
    // to "F"
    {{[](molecule_record& m, const crystal_cell_record* c) { cartesian_to_fractional(m, *c); },
      cell_use::needed},
     {nullptr, cell_use::none},
     {[](molecule_record& m, const crystal_cell_record* c) { spherical_to_fractional(m, *c); },
      cell_use::needed},
     {[](molecule_record& m, const crystal_cell_record* c) { zmatrix_to_fractional(m, *c); },
      cell_use::needed}},
    // to "S"
    {{[](molecule_record& m, const crystal_cell_record*) { cartesian_to_spherical(m); },
      cell_use::none},
     {[](molecule_record& m, const crystal_cell_record* c) { fractional_to_spherical(m, *c); },
      cell_use::needed},
     {nullptr, cell_use::none},
     {[](molecule_record& m, const crystal_cell_record*) { zmatrix_to_spherical(m); },
      cell_use::none}},
    // to "Z"
    {{[](molecule_record& m, const crystal_cell_record* c) { cartesian_to_zmatrix(m, nullptr, c); },
      cell_use::passed},
     {[](molecule_record& m, const crystal_cell_record* c) { fractional_to_zmatrix(m, *c); },
      cell_use::needed},
     {[](molecule_record& m, const crystal_cell_record* c) { spherical_to_zmatrix(m, nullptr, c); },
      cell_use::passed},
     {nullptr, cell_use::none}},
};

}  // namespace

void molec_to_atomlist(const molecule_record& molecule, atom_list_record& list,
                       std::optional<std::string_view> kind, const crystal_cell_record* cell) {
  // Emptied before any check, so every early return below leaves an empty list.
  list = atom_list_record{};
  const int32_t n = molecule.atom_count;
  if (n <= 0) return;

  // The target is the first non-blank character, as it stands.
  char target = 'F';
  if (kind) {
    // A kind that is given but blank stays ' ', which matches no kind and so converts nothing;
    // only an absent kind means "F".
    target = ' ';
    const size_t p = kind->find_first_not_of(' ');
    if (p != std::string_view::npos) target = (*kind)[p];
  }

  // The conversions overwrite their argument and may reorder its atoms, so they run on a copy, and
  // labels and numbers are later read from that same copy.
  molecule_record work = molecule;
  const int to = kind_index(target);
  const int from = molecule.coordinate_kind.empty() ? -1 : kind_index(molecule.coordinate_kind[0]);
  // An unknown letter on either side skips the conversion, and the coordinates are listed as they
  // stand.
  if (to >= 0 && from >= 0) {
    // Row is the target, column the source: "Z" to "F" reads routes[1][3], which is
    // zmatrix_to_fractional.
    const route& r = routes[to][from];
    if (r.convert) {
      if (r.cell == cell_use::needed && cell == nullptr) {
        fail(msg::need_cell);
        return;
      }
      r.convert(work, cell);
      // The flag is not cleared here, so one left set by an earlier call also ends the work at
      // this point.
      if (err_molec) return;
    }
  }

  int32_t status = 0;
  kvx_atom_typedef::allocate_atom_list(n, list, &status);
  // The size is checked besides the status because the loop below writes entries 0 to n-1 without
  // further checks.
  if (status != 0 || static_cast<int32_t>(list.atoms.size()) < n) {
    list = atom_list_record{};
    fail(msg::m2a_alloc);
    return;
  }
  // A per-atom array may be shorter than atom_count; an entry it lacks leaves that field of the
  // list atom as allocated.
  const auto held = [](const auto& v, int32_t i) { return static_cast<size_t>(i) < v.size(); };
  for (int32_t i = 0; i < n; ++i) {
    atom_record& a = list.atoms[static_cast<size_t>(i)];
    if (held(work.atom_label, i)) a.label = kvx_base::fit(work.atom_label[i], 20);
    if (held(work.atom_symbol, i)) a.sfac_symbol = kvx_base::fit(work.atom_symbol[i], 4);
    // fit pads a short text with blanks ("H" becomes "H" and three blanks at width 4), while
    // records hold texts without trailing padding.
    a.label = kvx_base::trimmed(a.label);
    a.sfac_symbol = kvx_base::trimmed(a.sfac_symbol);
    kvx_scattering_chemical_tables::get_chemsymb(a.sfac_symbol, a.chem_symbol);
    a.chem_symbol = kvx_base::trimmed(a.chem_symbol);
    if (held(work.atom_number, i)) a.atom_number = work.atom_number[i];
    a.active = true;
    a.mult = 1;
    if (held(work.coords, i)) a.x = work.coords[i];
    if (held(work.coord_multipliers, i)) a.x_multipliers = work.coord_multipliers[i];
    if (held(work.coord_codes, i)) a.x_codes = work.coord_codes[i];
    if (held(work.occupancy, i)) a.occ = work.occupancy[i];
    if (held(work.occupancy_multiplier, i)) a.occ_multiplier = work.occupancy_multiplier[i];
    if (held(work.occupancy_code, i)) a.occ_code = work.occupancy_code[i];
    if (held(work.biso, i)) a.biso = work.biso[i];
    if (held(work.biso_multiplier, i)) a.biso_multiplier = work.biso_multiplier[i];
    if (held(work.biso_code, i)) a.biso_code = work.biso_code[i];
    // The molecule record carries only Biso for each atom, so every listed atom is isotropic.
    a.u_type = "none";
    a.th_type = "isotr";
  }
}

void molcrys_to_atomlist(const molecular_crystal_record& crystal, atom_list_record& list) {
  list = atom_list_record{};
  // A count is held to what its array really has: n_free = 5 with 3 atoms stored gives 3, and a
  // negative count gives 0.
  const int32_t n_free =
      std::clamp<int32_t>(crystal.n_free, 0, static_cast<int32_t>(crystal.free_atoms.size()));
  const int32_t n_mol =
      std::clamp<int32_t>(crystal.n_mol, 0, static_cast<int32_t>(crystal.molecules.size()));
  // The counting and the copying loop share this test, so the total matches the atoms that are
  // copied.
  auto expanded = [](const molecule_record& m) { return m.atom_count > 0 && m.in_crystal; };

  // Summed in 64 bits, since several 32-bit atom counts together could overflow.
  int64_t total = n_free;
  for (int32_t j = 0; j < n_mol; ++j)
    if (expanded(crystal.molecules[j])) total += crystal.molecules[j].atom_count;
  if (total <= 0) return;

  int32_t status = 0;
  kvx_atom_typedef::allocate_atom_list(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)),
                                       list, &status);
  // Compared with the uncapped total, so a request cut to INT32_MAX above does not pass as
  // complete.
  if (status != 0 || static_cast<int64_t>(list.atoms.size()) < total) {
    list = atom_list_record{};
    fail(msg::mc2a_alloc);
    return;
  }
  std::copy_n(crystal.free_atoms.begin(), n_free, list.atoms.begin());

  // Molecule atoms start right after the free ones: with 3 free atoms the first goes to index 3.
  int64_t position = n_free;
  atom_list_record local;
  for (int32_t j = 0; j < n_mol; ++j) {
    const molecule_record& m = crystal.molecules[j];
    if (!expanded(m)) continue;
    molec_to_atomlist(m, local, "F", &crystal.cell);
    // Atoms copied so far stay in the list, which keeps its full length; the error flag is the
    // only sign that it is incomplete.
    if (err_molec) break;
    const int64_t k = std::min<int64_t>(local.atom_count, static_cast<int64_t>(local.atoms.size()));
    if (k > 0) {
      // Limits the copy to the entries still unfilled, so it cannot run past the total counted
      // above.
      const int64_t room = total - position;
      const int64_t copied = std::min(k, room);
      std::copy_n(local.atoms.begin(), copied, list.atoms.begin() + position);
      position += copied;
      kvx_atom_typedef::deallocate_atom_list(local);
    }
  }
  kvx_atom_typedef::deallocate_atom_list(local);
}

}  // namespace kvx_molecular_crystals
