// Element look-ups by label or symbol: get_chemsymb with and without the
// atomic number (output length 1 to 4 from the first byte), the atomic mass,
// the covalent radius and the ionic radius (valence from the second byte).
#include <cstdint>
#include <string>

#include "KVX_Chem_Scatt.h"
#include "fuzz_util.h"

namespace cs = kvx_scattering_chemical_tables;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx_fuzz::input in(data, size);
  const uint8_t b0 = in.byte();
  const int valence = static_cast<int8_t>(in.byte());
  const std::string label = in.rest();
  const int len = 1 + b0 % 4;
  std::string symbol;
  cs::get_chemsymb(label, symbol, nullptr, len);
  int32_t z = -7;
  cs::get_chemsymb(label, symbol, &z, len);
  if (symbol.size() != static_cast<size_t>(len)) __builtin_trap();
  float v = 0.0f;
  cs::get_atomic_mass(label, v);
  cs::get_covalent_radius(label, v);
  cs::get_ionic_radius(label, valence, v);
  return 0;
}
