// Magnetic form-factor tables <j0>, <j2>, <j4> and <j6>.
#include <cstddef>
#include <vector>

#include "KVX_Base/texts.h"
#include "KVX_Chem_Scatt.h"
#include "KVX_Chem_Scatt/table_data.h"

namespace kvx_scattering_chemical_tables {

namespace {

// Allocates an absent table. A present table keeps its storage; one a caller
// resized is brought back to its row count, so no store lands outside it.
void allocate_if_absent(std::vector<magnetic_form_row>& table, int rows) {
  const std::size_t n = static_cast<std::size_t>(rows);
  if (table.size() != n) table.resize(n);
}

void store(std::vector<magnetic_form_row>& table, const detail::magnetic_const* data,
           int rows) {
  for (int i = 0; i < rows; ++i) {
    magnetic_form_row& r = table[static_cast<std::size_t>(i)];
    r.symbol = kvx_base::fit(data[i].symbol, 4);
    for (std::size_t k = 0; k < 7; ++k) r.coefficients[k] = data[i].coefficients[k];
  }
}

void release(std::vector<magnetic_form_row>& table) {
  table.clear();
  table.shrink_to_fit();
}

}  // namespace

void set_magnetic_form() {
  allocate_if_absent(magnetic_form, magnetic_form_rows);
  allocate_if_absent(magnetic_j2, magnetic_j2_rows);
  allocate_if_absent(magnetic_j4, magnetic_j4_rows);
  allocate_if_absent(magnetic_j6, magnetic_j6_rows);
  store(magnetic_form, detail::magnetic_form_data, magnetic_form_rows);
  store(magnetic_j2, detail::magnetic_j2_data, magnetic_j2_rows);
  store(magnetic_j4, detail::magnetic_j4_data, magnetic_j4_rows);
  store(magnetic_j6, detail::magnetic_j6_data, magnetic_j6_rows);
}

void remove_magnetic_form() {
  release(magnetic_form);
  release(magnetic_j2);
  release(magnetic_j4);
  release(magnetic_j6);
}

}  // namespace kvx_scattering_chemical_tables
