// Operator texts. The first byte chooses the letters of get_num_string /
// get_mat_from_symb (xyz or abc), the codes of get_transf (default or
// "xyz;" style) and the start column of read_xsym (1 to 8) and its check;
// the rest is the text. sym_prod_st multiplies the text's two halves split
// at its first newline.
#include <array>
#include <cstdint>
#include <string>

#include "KVX_String_Util.h"
#include "KVX_Symmetry.h"
#include "fuzz_util.h"

namespace su = kvx_string_utilities;
namespace cs = kvx_crystallographic_symmetry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx_fuzz::input in(data, size);
  const uint8_t b0 = in.byte();
  const std::string text = in.rest();
  const std::array<char, 3> letters =
      b0 & 1 ? std::array<char, 3>{'a', 'b', 'c'} : std::array<char, 3>{'x', 'y', 'z'};

  su::init_err_string();
  float v = 0.0f;
  su::read_fract(text, v);
  su::init_err_string();
  kvx_base::vec3<float> coeffs{};
  su::get_num_string(text, coeffs, letters);
  su::init_err_string();
  kvx_base::mat3<float> m{};
  su::get_mat_from_symb(text, m, letters);
  kvx_base::vec3<float> origin{};
  su::init_err_string();
  if (b0 & 2)
    su::get_transf(text, m, origin, std::array<char, 4>{'x', 'y', 'z', ':'});
  else
    su::get_transf(text, m, origin);

  kvx_base::mat3<int32_t> rot{};
  kvx_base::vec3<float> tr{};
  const int32_t start = 1 + ((b0 >> 2) & 7);
  cs::read_xsym(text, start, rot, &tr, (b0 & 32) != 0);
  if (!cs::err_symm) {
    std::string back;
    cs::get_symsymbi(rot, tr, back);
  }
  bool ok = false;
  std::string symbol;
  cs::check_generator(text, ok, &symbol);
  cs::symmetry_symbol_xyz(text, symbol);

  const size_t nl = text.find('\n');
  const std::string a = text.substr(0, nl);
  const std::string b = nl == std::string::npos ? std::string() : text.substr(nl + 1);
  std::string c;
  cs::sym_prod_st(a, b, c, (b0 & 64) != 0);
  su::init_err_string();
  cs::init_err_symm();
  return 0;
}
