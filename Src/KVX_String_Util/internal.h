// Helpers shared by the topic files of the text module (not public).
#pragma once
#include <string>
#include <string_view>

namespace kvx_string_utilities::detail {

// x**n in single precision by repeated squaring; 1/x**|n| for negative n.
inline float powi_f(float x, int n) {
  unsigned m = n < 0 ? static_cast<unsigned>(-static_cast<long long>(n)) : static_cast<unsigned>(n);
  float y = (m % 2u) ? x : 1.0f;
  while (m >>= 1) {
    x = x * x;
    if (m % 2u) y = y * x;
  }
  return n < 0 ? 1.0f / y : y;
}

// The text without any blank (code 32).
inline std::string no_blanks(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s)
    if (c != ' ') r.push_back(c);
  return r;
}

// 1-based inclusive slice s(a..b), empty when b < a; clamped to the text.
inline std::string slice(std::string_view s, int a, int b) {
  if (a < 1) a = 1;
  if (b > static_cast<int>(s.size())) b = static_cast<int>(s.size());
  if (b < a) return std::string();
  return std::string(s.substr(static_cast<size_t>(a - 1), static_cast<size_t>(b - a + 1)));
}

// s(a..end), empty when a is past the end.
inline std::string tail(std::string_view s, int a) {
  return slice(s, a, static_cast<int>(s.size()));
}

}  // namespace kvx_string_utilities::detail
