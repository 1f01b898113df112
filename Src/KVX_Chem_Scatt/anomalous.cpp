// Anomalous-dispersion table.
#include <cstddef>

#include "KVX_Base/texts.h"
#include "KVX_Chem_Scatt.h"
#include "KVX_Chem_Scatt/table_data.h"

namespace kvx_scattering_chemical_tables {

void set_delta_fp_fpp() {
  // Allocate when absent. A present table keeps its storage; one a caller
  // resized is brought back to its row count, so no store lands outside it.
  if (anomalous_scfac.size() != static_cast<std::size_t>(anomalous_scfac_rows))
    anomalous_scfac.resize(anomalous_scfac_rows);
  for (int i = 0; i < anomalous_scfac_rows; ++i) {
    const detail::anomalous_const& d = detail::anomalous_data[i];
    anomalous_scfac_row& r = anomalous_scfac[static_cast<std::size_t>(i)];
    r.symbol = kvx_base::fit(d.symbol, 2);
    for (std::size_t k = 0; k < 5; ++k) {
      r.fp[k] = d.fp[k];
      r.fpp[k] = d.fpp[k];
    }
  }
}

void remove_delta_fp_fpp() {
  anomalous_scfac.clear();
  anomalous_scfac.shrink_to_fit();
}

}  // namespace kvx_scattering_chemical_tables
