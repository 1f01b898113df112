// Texts of integer and real fields.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "KVX_Base/format.h"
#include "kit/core/internal.h"

namespace kit::core {
namespace {

// Converts between the texts of number fields and their values, and filters what may be typed.
// Typing is checked character by character, so that unfinished input such as "-" or "1e" can stand
// in a real field; typed_text then turns its commas into points. The parse functions demand a
// complete number, and leave value untouched when they return false, so a caller keeps its old
// one.
std::string strip(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Decimals of a format "(fw.d)" or "(Fw.d)"; -1 when it is not one.
int format_decimals(const std::string& format) {
  std::string f = strip(format);
  // The brackets are optional. "(f8.2)" becomes "f8.2" and gives 2; "(f8)" and "(f8.)" have no
  // digits after a point and give -1, for which real_decimals puts 4.
  if (f.size() >= 2 && f.front() == '(' && f.back() == ')') f = f.substr(1, f.size() - 2);
  if (f.empty() || (f[0] != 'f' && f[0] != 'F')) return -1;
  size_t dot = f.find('.');
  if (dot == std::string::npos || dot + 1 >= f.size()) return -1;
  for (size_t i = 1; i < f.size(); ++i)
    if (i != dot && !std::isdigit(static_cast<unsigned char>(f[i]))) return -1;
  return std::atoi(f.c_str() + dot + 1);
}

}  // namespace

int real_decimals(const std::string& format) {
  const int d = format_decimals(format);
  return d < 0 ? 4 : d;
}

std::string real_text(float value, const std::string& format) {
  return kvx_base::fmt_f(static_cast<double>(value), 0, real_decimals(format));
}

// Shortens a plain decimal number and returns the rest as it came: texts with an exponent, without
// a point or with few enough decimals. With 2 decimals, "3.14159" is cut to two places, while
// "3.1" is not padded.
std::string fewer_decimals(const std::string& text, int decimals) {
  const std::string s = strip(text);
  const size_t point = s.find('.');
  if (point == std::string::npos || decimals < 0) return text;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool plain = (c >= '0' && c <= '9') || (i == point) || (i == 0 && (c == '-' || c == '+'));
    if (!plain) return text;
  }
  if (s.size() - point - 1 <= static_cast<size_t>(decimals)) return text;
  std::string out = kvx_base::fmt_f(std::strtod(s.c_str(), nullptr), 0, decimals);
  // With 0 decimals the formatted number may end in a bare point, which is dropped.
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

bool typed_text_allowed(const field& f, const std::string& text) {
  if (f.kind == field_kind::integer) {
    // Digits, and a minus only in front of them and only where the range
    // admits negatives: nothing else can be part of an integer as it stands.
    const bool negatives = integer_bounds(f).first < 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (!(c >= '0' && c <= '9') && !(c == '-' && i == 0 && negatives)) return false;
    }
    return true;
  }
  if (f.kind == field_kind::real) {
    for (char c : text) {
      const bool part = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == ' ' || c == '.' || c == ',' ||
                        c == 'e' || c == 'E';
      if (!part) return false;
    }
  }
  return true;
}

std::string typed_text(const field& f, const std::string& text) {
  if (f.kind != field_kind::real) return text;
  std::string out = text;
  std::replace(out.begin(), out.end(), ',', '.');
  return out;
}

bool parse_integer(const std::string& text, int& value) {
  const std::string s = strip(text);
  if (s.empty()) return false;
  size_t i = 0;
  if (s[0] == '+' || s[0] == '-') i = 1;
  if (i >= s.size()) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
  // strtoll reports overflow through errno and does not reset it, so an old ERANGE would refuse a
  // good number. The comparison catches what fits a long long but not an int, such as 3000000000.
  errno = 0;
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

bool parse_real(const std::string& text, float& value) {
  const std::string s = strip(text);
  if (s.empty()) return false;
  // Sign, digits with at most one point (at least one digit), optional
  // exponent E or e with an optional sign and at least one digit.
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Refuses a lone sign or point, which the loop above lets through.
  if (digits == 0) return false;
  // What stopped the loop must be an exponent: "1.2.3" stops at its second point and is refused.
  // "1e" fails for want of exponent digits, "1e5x" because text is left over.
  if (i < s.size()) {
    if (s[i] != 'e' && s[i] != 'E') return false;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t ed = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) ++ed;
    if (ed == 0 || i != s.size()) return false;
  }
  const double v = std::strtod(s.c_str(), nullptr);
  // 1e999 becomes infinity in strtod; 1e39 is finite as a double but too large for the float it
  // would be stored in.
  if (!std::isfinite(v) || std::fabs(v) > 3.4028234663852886e38) return false;
  value = static_cast<float>(v);
  return true;
}

}  // namespace kit::core
