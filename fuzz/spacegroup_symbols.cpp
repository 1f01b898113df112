// Space-group symbols: set_spacegroup with the input as the symbol, without
// a mode and with the modes "HMS", "HAL" and "ITC", then the table's
// get_generators on the same text. A record reported as built must hold a
// group whose label describes its operators (group_check.h).
#include <cstdint>
#include <string>

#include "KVX_Sym_Table.h"
#include "KVX_Symmetry.h"
#include "fuzz_util.h"
#include "group_check.h"

namespace cs = kvx_crystallographic_symmetry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256) return 0;  // symbols are short; keep each run quick
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const char* const modes[] = {"HMS", "HAL", "ITC"};
  {
    cs::spacegroup_record g;
    cs::set_spacegroup(text, g);
    kvx_fuzz::require_group(g, text);
    kvx_fuzz::require_label(g, text);
    cs::init_err_symm();
  }
  for (const char* mode : modes) {
    cs::spacegroup_record g;
    cs::set_spacegroup(text, g, nullptr, std::nullopt, std::string_view(mode));
    kvx_fuzz::require_group(g, text);
    kvx_fuzz::require_label(g, text);
    cs::init_err_symm();
  }
  std::string out;
  kvx_symmetry_tables::get_generators(text, out);
  cs::init_err_symm();
  kvx_symmetry_tables::err_symtab = false;
  return 0;
}
