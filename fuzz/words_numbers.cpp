// Words and numbers of a line. The first byte chooses the span size of
// getnum / getnum_std (1 to 10), the word table of getword (1 to 8 words of
// 1 to 32 characters) and the word length given to cutst; the rest is the
// line. Each value and esd read goes back through setnum_std.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "KVX_String_Util.h"
#include "fuzz_util.h"

namespace su = kvx_string_utilities;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx_fuzz::input in(data, size);
  const uint8_t b0 = in.byte();
  const uint8_t b1 = in.byte();
  const size_t span = 1 + b0 % 10;
  const int nwords = 1 + (b0 >> 4) % 8;
  const int wlen = 1 + b1 % 32;
  const std::string line = in.rest();

  {
    std::string text = line;
    int32_t rest_length = 0;
    std::string word(static_cast<size_t>(wlen), ' ');
    int32_t word_length = 0;
    su::cutst(text, &rest_length, &word, &word_length);
    if (text.size() != line.size() || word.size() != static_cast<size_t>(wlen)) __builtin_trap();
  }
  {
    kvx_base::text_array dire(nwords, wlen);
    int32_t n = 0;
    su::getword(line, dire, n);
    if (dire.count() != nwords) __builtin_trap();
  }
  {
    std::vector<int32_t> pos;
    int32_t n = 0;
    su::get_separator_pos(line, static_cast<char>(b1 & 1 ? ',' : ';'), pos, n);
  }
  std::array<float, 10> values{};
  std::array<int32_t, 10> ints{};
  std::array<float, 10> stds{};
  int32_t n = 0;
  su::getnum(line, std::span<float>(values.data(), span), std::span<int32_t>(ints.data(), span), n);
  n = 0;
  su::getnum_std(line, std::span<float>(values.data(), span), std::span<float>(stds.data(), span), n);
  if (n < 0) __builtin_trap();
  const size_t got = std::min(static_cast<size_t>(n), span);
  for (size_t k = 0; k < got; ++k) {
    std::string text(20, ' ');
    su::setnum_std(values[k], stds[k], text);
    if (text.size() != 20) __builtin_trap();
  }
  return 0;
}
