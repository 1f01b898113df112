// Constant data of the element and scattering tables, in plain aggregates so
// that they are initialised before any code runs. The set_ routines copy them
// into the module tables.
#pragma once
#include <cstdint>

#include "KVX_Chem_Scatt.h"

namespace kvx_scattering_chemical_tables::detail {

struct chem_info_const {
  const char* symbol;  // 2 characters
  const char* name;    // 12 characters
  int32_t z;
  float atomic_mass;
  float covalent_radius;
  float second_radius;
  float atomic_vol;
  int32_t oxid_states[5];
  float ionic_radii[5];
  float fermi_length;
  float inc_xs;
  float abs_xs;
};

struct anomalous_const {
  const char* symbol;  // 2 characters
  float fp[5];
  float fpp[5];
};

struct xray_form_const {
  const char* symbol;  // 4 characters
  int32_t z;
  float a[4];
  float b[4];
  float c;
};

struct magnetic_const {
  const char* symbol;  // 4 characters
  float coefficients[7];
};

extern const chem_info_const chem_info_data[chem_info_rows];
extern const anomalous_const anomalous_data[anomalous_scfac_rows];
extern const xray_form_const xray_form_data[xray_form_rows];
extern const magnetic_const magnetic_form_data[magnetic_form_rows];
extern const magnetic_const magnetic_j2_data[magnetic_j2_rows];
extern const magnetic_const magnetic_j4_data[magnetic_j4_rows];
extern const magnetic_const magnetic_j6_data[magnetic_j6_rows];

}  // namespace kvx_scattering_chemical_tables::detail
