// Operator lists: set_spacegroup in mode "GEN" (first byte even) or "FIX"
// (odd) with the rest split into texts at ";" and newlines. The second byte
// chooses the count passed: the list's own, or (top bit set) its low bits,
// which may be wrong either way. A record reported as built must hold a
// group whose label describes its operators (group_check.h).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KVX_Symmetry.h"
#include "fuzz_util.h"
#include "group_check.h"

namespace cs = kvx_crystallographic_symmetry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx_fuzz::input in(data, size);
  const uint8_t b0 = in.byte();
  const uint8_t b1 = in.byte();
  const std::string text = in.rest();
  std::vector<std::string> ops;
  size_t start = 0;
  for (size_t k = 0; k <= text.size(); ++k) {
    if (k == text.size() || text[k] == ';' || text[k] == '\n') {
      if (k > start || k < text.size()) ops.push_back(text.substr(start, k - start));
      start = k + 1;
    }
  }
  if (ops.size() > 200) return 0;
  const int32_t n = b1 & 128 ? static_cast<int32_t>(static_cast<int8_t>(b1 << 1) >> 1)
                             : static_cast<int32_t>(ops.size());
  cs::spacegroup_record g;
  const char* mode = b0 & 1 ? "FIX" : "GEN";
  cs::set_spacegroup(b0 & 2 ? "x" : "", g, &ops, n, std::string_view(mode));
  kvx_fuzz::require_group(g, text);
  kvx_fuzz::require_label(g, text);
  cs::init_err_symm();
  return 0;
}
