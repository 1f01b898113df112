// Fractional and Cartesian coordinates of a molecule. A molecule placed in
// a crystal has the fractional position centre + Orth_Cr_cel . (EU . x) for
// the Cartesian position x in its own frame; one that is not placed is
// only orthogonalised and put into the frame of its atoms 1, 2 and 3.
#include "KVX_Molecules.h"
#include "KVX_Molecules/conversions_internal.h"

namespace kvx_molecular_crystals {

using namespace conv_detail;

void fractional_to_cartesian(molecule_record& molecule, const crystal_cell_record& cell,
                             molecule_record* new_molecule) {
  run_frame(molecule, new_molecule, {'F', 'C', msg::f2c_kind, msg::f2c_count},
            [&cell](molecule_record& work, int32_t n) {
              if (work.in_crystal) {
                const mat3<float> eu = orientation_matrix(work);
                if (!work.has_euler_matrix) {
                  work.euler_matrix = eu;
                  work.has_euler_matrix = true;
                }
                for (int32_t j = 0; j < n; ++j) {
                  // The centre comes off in fractional coordinates.
                  const vec3<float> xi = sub(work.coords[j], work.centre);
                  const vec3<float> ci = mat_vec(cell.Cr_Orth_cel, xi);
                  work.coords[j] = mat_t_vec(eu, ci);
                }
                return true;
              }
              for (int32_t j = 0; j < n; ++j) work.coords[j] = mat_vec(cell.Cr_Orth_cel, work.coords[j]);
              // The internal frame clears the error pair first, so a flag
              // standing afterwards is its own refusal.
              fix_orient_cartesian(work);
              return !err_molec;
            });
}

void cartesian_to_fractional(molecule_record& molecule, const crystal_cell_record& cell,
                             molecule_record* new_molecule) {
  run_frame(
      molecule, new_molecule, {'C', 'F', msg::c2f_kind, msg::c2f_count},
      [&cell](molecule_record& work, int32_t n) {
        const mat3<float> eu = orientation_matrix(work);
        if (!work.has_euler_matrix) {
          work.euler_matrix = eu;
          work.has_euler_matrix = true;
        }
        for (int32_t j = 0; j < n; ++j) {
          const vec3<float> ci = mat_vec(eu, work.coords[j]);
          const vec3<float> xi = mat_vec(cell.Orth_Cr_cel, ci);
          for (int r = 0; r < 3; ++r) work.coords[j][r] = work.centre[r] + xi[r];
        }
        return true;
      },
      [](molecule_record& mol) {
        if (mol.in_crystal) return true;
        fail(msg::c2f_crystal);
        return false;
      });
}

}  // namespace kvx_molecular_crystals
