// Conversions that pass through Cartesian coordinates: two direct
// conversions in a row on a work copy, the error flag read after each step
// (a failed step is reported as step (I) or (II) of the whole).
#include "KVX_Molecules.h"
#include "KVX_Molecules/conversions_internal.h"

namespace kvx_molecular_crystals {

using namespace conv_detail;

namespace {

struct composite_spec {
  char source;
  std::string_view kind_message;
  std::string_view count_message;
  std::string_view step_one_message;
  std::string_view step_two_message;
};

// Output emptied, kind then count checked, both steps run on a copy, the
// copy delivered when neither step left the error flag set.
template <class StepOne, class StepTwo>
void run_composite(molecule_record& mol, molecule_record* out, const composite_spec& plan,
                   StepOne&& step_one, StepTwo&& step_two) {
  if (out == &mol) out = nullptr;
  if (out) *out = molecule_record{};
  if (!has_kind(mol, plan.source)) {
    fail(plan.kind_message);
    return;
  }
  if (mol.atom_count <= 0) {
    fail(plan.count_message);
    return;
  }
  molecule_record work = mol;
  step_one(work);
  if (err_molec) {
    fail(plan.step_one_message);
    return;
  }
  step_two(work);
  if (err_molec) {
    fail(plan.step_two_message);
    return;
  }
  if (out)
    *out = std::move(work);
  else
    mol = std::move(work);
}

}  // namespace

void fractional_to_zmatrix(molecule_record& molecule, const crystal_cell_record& cell,
                           molecule_record* new_molecule) {
  run_composite(
      molecule, new_molecule, {'F', msg::f2z_kind, msg::f2z_count, msg::f2z_one, msg::f2z_two},
      [&cell](molecule_record& w) { fractional_to_cartesian(w, cell); },
      [&cell](molecule_record& w) { cartesian_to_zmatrix(w, nullptr, &cell); });
}

void fractional_to_spherical(molecule_record& molecule, const crystal_cell_record& cell,
                             molecule_record* new_molecule) {
  run_composite(
      molecule, new_molecule, {'F', msg::f2s_kind, msg::f2s_count, msg::f2s_one, msg::f2s_two},
      [&cell](molecule_record& w) { fractional_to_cartesian(w, cell); },
      [](molecule_record& w) { cartesian_to_spherical(w); });
}

void spherical_to_fractional(molecule_record& molecule, const crystal_cell_record& cell,
                             molecule_record* new_molecule) {
  run_composite(
      molecule, new_molecule, {'S', msg::s2f_kind, msg::s2f_count, msg::s2f_one, msg::s2f_two},
      [](molecule_record& w) { spherical_to_cartesian(w); },
      [&cell](molecule_record& w) { cartesian_to_fractional(w, cell); });
}

void spherical_to_zmatrix(molecule_record& molecule, molecule_record* new_molecule,
                          const crystal_cell_record* cell) {
  run_composite(
      molecule, new_molecule, {'S', msg::s2z_kind, msg::s2z_count, msg::s2z_one, msg::s2z_two},
      [](molecule_record& w) { spherical_to_cartesian(w); },
      [cell](molecule_record& w) { cartesian_to_zmatrix(w, nullptr, cell); });
}

void zmatrix_to_spherical(molecule_record& molecule, molecule_record* new_molecule) {
  run_composite(
      molecule, new_molecule, {'Z', msg::z2s_kind, msg::z2s_count, msg::z2s_one, msg::z2s_two},
      [](molecule_record& w) { zmatrix_to_cartesian(w); },
      [](molecule_record& w) { cartesian_to_spherical(w); });
}

// The flag is not read between the steps: a refusal of the second step
// stands with its own message and the Cartesian intermediate is delivered.
// Only a first step that built nothing (its copy still a Z-matrix) ends
// the call, with the first step's message.
void zmatrix_to_fractional(molecule_record& molecule, const crystal_cell_record& cell,
                           molecule_record* new_molecule) {
  if (new_molecule == &molecule) new_molecule = nullptr;
  if (new_molecule) *new_molecule = molecule_record{};
  if (!has_kind(molecule, 'Z')) {
    fail(msg::z2f_kind);
    return;
  }
  if (molecule.atom_count <= 0) {
    fail(msg::z2f_count);
    return;
  }
  molecule_record work = molecule;
  zmatrix_to_cartesian(work);
  if (!has_kind(work, 'C')) return;
  cartesian_to_fractional(work, cell);
  if (new_molecule)
    *new_molecule = std::move(work);
  else
    molecule = std::move(work);
}

}  // namespace kvx_molecular_crystals
