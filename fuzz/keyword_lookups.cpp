// Keyword look-ups over a line file. First byte: first and last line of the
// search (from 0 to 15, so out-of-range ones too), the comment character
// (none, "!" or "#") and the span size (1 to 8); the input's first line is
// the keyword, the rest are the lines (as a text_array of 132 characters).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KVX_String_Util.h"
#include "fuzz_util.h"

namespace su = kvx_string_utilities;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvx_fuzz::input in(data, size);
  const uint8_t b0 = in.byte();
  const uint8_t b1 = in.byte();
  const std::string keyword = in.line();
  const std::vector<std::string> lines = kvx_fuzz::split_lines(in.rest());
  kvx_base::text_array arr(static_cast<int>(lines.size()), 132);
  for (size_t k = 0; k < lines.size(); ++k) arr.set1(static_cast<int>(k + 1), lines[k]);

  const int32_t first = b0 & 15;
  const int32_t last = b0 >> 4;
  const std::optional<char> comment =
      b1 % 3 == 0 ? std::nullopt : std::optional<char>(b1 % 3 == 1 ? '!' : '#');
  const size_t span = 1 + (b1 >> 2) % 8;

  std::array<float, 8> values{};
  std::array<int32_t, 8> ints{};
  std::array<float, 8> stds{};
  int32_t n = 0;

  int32_t fl = first;
  std::string rest(80, ' ');
  su::read_key_str(arr, fl, last, keyword, rest, comment);
  fl = first;
  su::read_key_strval(arr, fl, last, keyword, rest, std::span<float>(values.data(), span),
                      std::span<int32_t>(ints.data(), span), &n, comment);
  fl = first;
  std::string lower;
  su::read_key_value(arr, fl, last, keyword, std::span<float>(values.data(), span),
                     std::span<int32_t>(ints.data(), span), n, comment, &lower);
  fl = first;
  su::read_key_valuestd(arr, fl, last, keyword, std::span<float>(values.data(), span),
                        std::span<float>(stds.data(), span), n, comment);
  if (rest.size() != 80) __builtin_trap();
  su::init_err_string();
  return 0;
}
