// Replacing substrings: sstring_replace on a text, the first two lines of
// the input giving the text to find and its replacement; the rest is the
// text. The passes are at most the text's length squared: the longest
// input (4096 bytes) that reaches the bound takes 6 to 8 s in this build,
// within the per-input time limit (-timeout) that catches work beyond it.
#include <cstdint>
#include <string>

#include "KVX_String_Util.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx_fuzz::input in(data, size);
  const std::string find = in.line();
  const std::string repl = in.line();
  std::string text = in.rest();
  const size_t n = text.size();
  std::string warning(80, ' ');
  kvx_string_utilities::sstring_replace(text, find, repl, warning);
  if (text.size() != n || warning.size() != 80) __builtin_trap();
  return 0;
}
