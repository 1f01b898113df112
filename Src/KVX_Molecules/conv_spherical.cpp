// Spherical and Cartesian coordinates of a molecule, in its own frame.
#include "KVX_Math_3D.h"
#include "KVX_Math_Gen.h"
#include "KVX_Molecules.h"
#include "KVX_Molecules/conversions_internal.h"

namespace kvx_molecular_crystals {

using namespace conv_detail;

// Angles are in degrees: theta is measured from +z and phi from +x in the xy plane, so (2, 90, 90)
// becomes (0, 2, 0). Without a separate new_molecule the result replaces the input, and a refused
// call leaves the input as it was.
void spherical_to_cartesian(molecule_record& molecule, molecule_record* new_molecule) {
  using kvx_math_general::cosd_sp;
  using kvx_math_general::sind_sp;
  run_frame(molecule, new_molecule, {'S', 'C', msg::s2c_kind, msg::s2c_count},
            [](molecule_record& work, int32_t n) {
              // run_frame has already cut n to the size of coords, so it can be below atom_count.
              for (int32_t j = 0; j < n; ++j) {
                const float r = work.coords[j][0];
                const float theta = work.coords[j][1];
                const float phi = work.coords[j][2];
                // The two trigonometric factors first, then the distance.
                work.coords[j] = {(sind_sp(theta) * cosd_sp(phi)) * r,
                                  (sind_sp(theta) * sind_sp(phi)) * r, cosd_sp(theta) * r};
              }
              return true;
            });
}

void cartesian_to_spherical(molecule_record& molecule, molecule_record* new_molecule) {
  run_frame(molecule, new_molecule, {'C', 'S', msg::c2s_kind, msg::c2s_count},
            [](molecule_record& work, int32_t n) {
              for (int32_t j = 0; j < n; ++j) {
                const vec3<float> ri = work.coords[j];
                float r = 0.0f, theta = 0.0f, phi = 0.0f;
                // "D" asks for degrees, the unit spherical_to_cartesian reads back.
                kvx_math_3d::get_spheric_coord_sp(ri, r, theta, phi, "D");
                work.coords[j] = {r, theta, phi};
              }
              // True lets run_frame set the letter 'S' and deliver the work copy.
              return true;
            });
}

}  // namespace kvx_molecular_crystals
