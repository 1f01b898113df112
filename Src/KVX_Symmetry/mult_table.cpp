// The multiplication table of a group, taken modulo lattice translations.
#include <string>

#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;

// Each table entry gets the 1-based number of the first listed operator equivalent to the product
// of its row and column operators; a product that matches none sets the error and leaves the
// remaining entries 0.
void set_spg_mult_table(const spacegroup_record& spg, Mat<int32_t>& table, bool all_ops) {
  std::string letter = spg.lattice_char;
  // With num_ops 4, centred 1 gives 4 rows and any other value 8.
  int n = (spg.centred == 1) ? spg.num_ops : 2 * spg.num_ops;
  if (all_ops) {
    letter = "P";
    n = spg.multip;
  }
  if (n < 0) n = 0;
  // The loops index symop up to n - 1, so n must not exceed its size.
  if (n > static_cast<int>(spg.symop.size())) n = static_cast<int>(spg.symop.size());
  table = Mat<int32_t>(n, n, 0);
  if (n < 1) return;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      const symop_record k = product_symop(spg.symop[static_cast<size_t>(i - 1)],
                                           spg.symop[static_cast<size_t>(j - 1)]);
      for (int m = 1; m <= n; ++m) {
        if (equiv_symop(k, spg.symop[static_cast<size_t>(m - 1)], letter)) {
          table(i - 1, j - 1) = m;
          break;
        }
      }
      // Operator numbers start at 1, so 0 can only mean no match.
      if (table(i - 1, j - 1) == 0) {
        set_err(" Problems constructing the multiplication Table of the space group: " +
                kvx_base::trimmed(spg.hm_symbol));
        return;
      }
    }
  }
}

}  // namespace kvx_crystallographic_symmetry
