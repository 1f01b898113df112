// The free-format reader on a line given directly (unit 0). First byte: the
// size of the format text (1 to 256) and whether the line is padded to 132
// columns; then the field mask up to the first newline, then the line. The
// format built is measured by numcol_from_numfmt, and so is the line itself
// as a format text.
#include <cstdint>
#include <string>

#include "KVX_String_Util.h"
#include "fuzz_util.h"

namespace su = kvx_string_utilities;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx_fuzz::input in(data, size);
  const uint8_t b0 = in.byte();
  const uint8_t b1 = in.byte();
  const size_t fmt_len = 1 + b1;
  const std::string mask = in.line();
  std::string line = in.rest();
  if ((b0 & 1) && line.size() < 132) line.resize(132, ' ');
  const std::string original = line;

  su::init_findfmt();
  std::string fmt(fmt_len, ' ');
  su::findfmt(0, line, mask, fmt);
  if (fmt.size() != fmt_len || line.size() != original.size()) __builtin_trap();
  int32_t ncol = 0;
  su::numcol_from_numfmt(fmt, ncol);
  su::numcol_from_numfmt(original, ncol);
  su::init_findfmt();
  return 0;
}
