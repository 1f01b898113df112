// Magnetic operator texts: read_msymm on the input (after its first byte,
// whose low bit asks for the check), then the Shubnikov symbol of what it
// read.
#include <cstdint>
#include <string>

#include "KVX_Symmetry.h"
#include "fuzz_util.h"

namespace cs = kvx_crystallographic_symmetry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx_fuzz::input in(data, size);
  const bool check = in.byte() & 1;
  const std::string text = in.rest();
  kvx_base::mat3<int32_t> m{};
  int32_t n = 0;
  cs::init_err_symm();
  cs::read_msymm(text, m, n, check);
  if (!cs::err_symm) {
    std::string symbol(60, ' ');
    cs::get_shubnikov_operator_symbol(m, m, kvx_base::vec3<float>{}, symbol);
  }
  cs::init_err_symm();
  return 0;
}
