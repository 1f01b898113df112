// Symmetry codes such as "_12.556": read_symtrans_code on the input (after
// its first byte), then write_symtrans_code of what it read into a text of
// 1 to 32 characters (first byte).
#include <cstdint>
#include <string>

#include "KVX_Symmetry.h"
#include "fuzz_util.h"

namespace cs = kvx_crystallographic_symmetry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx_fuzz::input in(data, size);
  const size_t len = 1 + in.byte() % 32;
  const std::string code = in.rest();
  int32_t n = 0;
  kvx_base::vec3<float> t{};
  cs::init_err_symm();
  cs::read_symtrans_code(code, n, t);
  if (!cs::err_symm) {
    std::string back(len, ' ');
    cs::write_symtrans_code(n, t, back);
    if (back.size() != len) __builtin_trap();
  }
  cs::init_err_symm();
  return 0;
}
