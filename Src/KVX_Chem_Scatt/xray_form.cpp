// X-ray form-factor table.
#include <cstddef>

#include "KVX_Base/texts.h"
#include "KVX_Chem_Scatt.h"
#include "KVX_Chem_Scatt/table_data.h"

namespace kvx_scattering_chemical_tables {

void set_xray_form() {
  // Allocate when absent. A present table keeps its storage; one a caller
  // resized is brought back to its row count, so no store lands outside it.
  if (xray_form.size() != static_cast<std::size_t>(xray_form_rows))
    xray_form.resize(xray_form_rows);
  for (int i = 0; i < xray_form_rows; ++i) {
    const detail::xray_form_const& d = detail::xray_form_data[i];
    xray_form_row& r = xray_form[static_cast<std::size_t>(i)];
    r.symbol = kvx_base::fit(d.symbol, 4);
    r.z = d.z;
    for (std::size_t k = 0; k < 4; ++k) {
      r.a[k] = d.a[k];
      r.b[k] = d.b[k];
    }
    r.c = d.c;
  }
}

void remove_xray_form() {
  xray_form.clear();
  xray_form.shrink_to_fit();
}

}  // namespace kvx_scattering_chemical_tables
