// Edit-descriptor formatting, the record builder and list-directed I/O.
//
// Digits come from std::to_chars, which rounds the exact binary value
// correctly (ties to even on exact ties, like printf in the C locale) and
// never depends on the process locale; list-directed input uses
// std::from_chars for the same reason.
#include "KVX_Base/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace kvx_base {

namespace {

std::string stars(int w) { return std::string(static_cast<size_t>(w > 0 ? w : 0), '*'); }

// Right-adjust s in a field of w characters; asterisks when it does not fit.
// w = 0 means "as wide as needed".
std::string right(const std::string& s, int w) {
  if (w <= 0) return w == 0 ? s : std::string();
  const size_t uw = static_cast<size_t>(w);
  if (s.size() > uw) return stars(w);
  return std::string(uw - s.size(), ' ') + s;
}

// NaN and infinities in a field of w characters.
std::string special(double v, int w) {
  if (std::isnan(v)) return right("NaN", w);
  const bool neg = std::signbit(v);
  const std::string lng = neg ? "-Infinity" : "Infinity";
  const std::string sht = neg ? "-Inf" : "Inf";
  if (w <= 0 || static_cast<size_t>(w) >= lng.size()) return right(lng, w);
  return right(sht, w);
}

// A double has at most 1074 decimals and 767 significant digits; digits
// asked for beyond these limits are zeros and are appended, not computed.
constexpr int max_decimals = 1080;
constexpr int max_sig = 780;

// Fixed notation with d decimals (exact value, correctly rounded).
std::string fixed_digits(double v, int d) {
  const int dd = d < max_decimals ? d : max_decimals;
  std::string buf(static_cast<size_t>(340 + dd), '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, dd);
  buf.resize(static_cast<size_t>(r.ptr - buf.data()));
  if (d > dd) buf.append(static_cast<size_t>(d - dd), '0');
  return buf;
}

// Scientific notation with p digits after the first one: sign, the
// p + 1 significant digits and the decimal exponent of the first digit.
void sci_digits(double v, int p, bool& neg, std::string& digits, int& exp10) {
  const int extra = p > max_sig ? p - max_sig : 0;
  p -= extra;
  std::string buf(static_cast<size_t>(40 + p), '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific, p);
  buf.resize(static_cast<size_t>(r.ptr - buf.data()));
  neg = false;
  digits.clear();
  size_t i = 0;
  if (i < buf.size() && buf[i] == '-') {
    neg = true;
    ++i;
  }
  for (; i < buf.size() && buf[i] != 'e'; ++i)
    if (buf[i] >= '0' && buf[i] <= '9') digits.push_back(buf[i]);
  exp10 = 0;
  if (i < buf.size()) {
    ++i;
    bool eneg = false;
    if (i < buf.size() && (buf[i] == '+' || buf[i] == '-')) eneg = buf[i++] == '-';
    for (; i < buf.size(); ++i) exp10 = exp10 * 10 + (buf[i] - '0');
    if (eneg) exp10 = -exp10;
  }
  digits.append(static_cast<size_t>(extra), '0');
}

bool all_zero_digits(const std::string& s) {
  for (char c : s)
    if (c >= '1' && c <= '9') return false;
  return true;
}

// Exponent part of an Ew.d field: E+ee, or +eee without the letter.
std::string exponent_text(int e) {
  const char sign = e < 0 ? '-' : '+';
  const int a = e < 0 ? -e : e;
  std::string digits = std::to_string(a);
  if (a <= 99) {
    if (digits.size() < 2) digits = "0" + digits;
    return std::string("E") + sign + digits;
  }
  return std::string(1, sign) + digits;
}

// Exponent of the free form: E+ee with at least two digits.
std::string free_exponent(int e) {
  const int a = e < 0 ? -e : e;
  std::string digits = std::to_string(a);
  if (digits.size() < 2) digits = "0" + digits;
  return std::string("E") + (e < 0 ? '-' : '+') + digits;
}

// Free form with `sig` significant digits; fixed notation for 0 and for
// 0.1 <= |v| < 10^(sig-1), else d.ddd...E+ee.
std::string free_form(double v, int sig) {
  if (std::isnan(v) || std::isinf(v)) return special(v, 0);
  if (v == 0.0) return fixed_digits(0.0, sig - 1);
  bool neg = false;
  std::string digits;
  int e = 0;
  sci_digits(v, sig - 1, neg, digits, e);
  if (e >= -1 && e <= sig - 2) {
    std::string s = fixed_digits(v, sig - 1 - e);
    if (all_zero_digits(s) && !s.empty() && s[0] == '-') s.erase(0, 1);
    return s;
  }
  std::string s = neg ? "-" : "";
  s += digits.substr(0, 1);
  s += '.';
  s += digits.substr(1);
  s += free_exponent(e);
  return s;
}

}  // namespace

// ---------------------------------------------------------------- Iw, Iw.m

std::string fmt_i(int64_t v, int w) { return right(std::to_string(v), w); }

std::string fmt_i(int64_t v, int w, int m) {
  if (m < 0) m = 0;
  if (v == 0 && m == 0) return w > 0 ? std::string(static_cast<size_t>(w), ' ') : std::string();
  const bool neg = v < 0;
  const uint64_t a = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  std::string digits = std::to_string(a);
  if (w > 0 && m > w) return stars(w);
  if (digits.size() < static_cast<size_t>(m))
    digits.insert(0, static_cast<size_t>(m) - digits.size(), '0');
  return right((neg ? "-" : "") + digits, w);
}

// ---------------------------------------------------------------- Fw.d

std::string fmt_f(double v, int w, int d) {
  if (w < 0) return std::string();
  if (d < 0) d = 0;
  if (std::isnan(v) || std::isinf(v)) return special(v, w);
  // At least d+1 characters are needed (".ddd").
  if (w > 0 && d >= w) return stars(w);
  std::string s = fixed_digits(v, d);
  if (d == 0) s += '.';
  const bool neg = !s.empty() && s[0] == '-';
  if (neg && all_zero_digits(s)) s.erase(0, 1);
  if (w == 0 || s.size() <= static_cast<size_t>(w)) return right(s, w);
  // One short: drop the "0" of a zero integer part (never leaving a bare ".").
  const size_t z = (!s.empty() && s[0] == '-') ? 1 : 0;
  if (d > 0 && s.size() == static_cast<size_t>(w) + 1 && s.size() > z + 1 && s[z] == '0' &&
      s[z + 1] == '.') {
    s.erase(z, 1);
    return s;
  }
  return stars(w);
}

// ---------------------------------------------------------------- Ew.d

std::string fmt_e(double v, int w, int d) {
  if (w < 0) return std::string();
  if (std::isnan(v) || std::isinf(v)) return special(v, w);
  if (d < 1) return stars(w);
  if (w > 0 && d >= w) return stars(w);
  bool neg = false;
  std::string digits;
  int e = 0;
  if (v == 0.0) {
    digits.assign(static_cast<size_t>(d), '0');
    e = 0;
  } else {
    sci_digits(v, d - 1, neg, digits, e);
    e += 1;  // mantissa in [0.1, 1)
  }
  if (e > 999 || e < -999) return stars(w);
  std::string s = neg ? "-" : "";
  s += "0.";
  s += digits;
  s += exponent_text(e);
  if (w == 0 || s.size() <= static_cast<size_t>(w)) return right(s, w);
  if (s.size() == static_cast<size_t>(w) + 1) {
    s.erase(neg ? 1 : 0, 1);
    return s;
  }
  return stars(w);
}

// ---------------------------------------------------------------- Gw.d

std::string fmt_g(double v, int w, int d) {
  if (w < 0) return std::string();
  if (std::isnan(v) || std::isinf(v)) return special(v, w);
  if (d < 1) return stars(w);
  int s_exp = 1;  // N = 0 is edited as F(w-4).(d-1)
  if (v != 0.0) {
    bool neg = false;
    std::string digits;
    int e = 0;
    if (w > 0 && d >= w) return stars(w);
    sci_digits(v, d - 1, neg, digits, e);
    s_exp = e + 1;  // 10^(s-1) <= N < 10^s after rounding to d digits
  }
  if (s_exp >= 0 && s_exp <= d) {
    if (w > 0 && w <= 4) return stars(w);
    std::string f = fmt_f(v, w == 0 ? 0 : w - 4, d - s_exp);
    if (!f.empty() && f[0] == '*') return stars(w);
    return f + "    ";
  }
  return fmt_e(v, w, d);
}

// ---------------------------------------------------------------- Aw

std::string fmt_a(std::string_view s, int w) {
  if (w <= 0) return std::string();
  const size_t uw = static_cast<size_t>(w);
  if (s.size() >= uw) return std::string(s.substr(0, uw));
  return std::string(uw - s.size(), ' ') + std::string(s);
}

// ---------------------------------------------------------------- free form

std::string free_int(int64_t v) { return std::to_string(v); }

std::string free_real(float v) { return free_form(static_cast<double>(v), 9); }

std::string free_real(double v) { return free_form(v, 17); }

// ---------------------------------------------------------------- records

rec& rec::put(std::string_view s) {
  written_ = true;
  // Nothing transmitted: positions skipped by X or T stay unwritten, so the
  // line gains no trailing blanks.
  if (s.empty()) return *this;
  if (pos_ > cur_.size()) cur_.resize(pos_, ' ');
  const size_t end = pos_ + s.size();
  if (end > cur_.size()) cur_.resize(end, ' ');
  std::copy(s.begin(), s.end(), cur_.begin() + static_cast<std::ptrdiff_t>(pos_));
  pos_ = end;
  written_ = true;
  return *this;
}

rec& rec::x(int n) {
  if (n > 0) pos_ += static_cast<size_t>(n);
  return *this;
}

rec& rec::t(int c) {
  pos_ = c > 1 ? static_cast<size_t>(c - 1) : 0;
  return *this;
}

rec& rec::tl(int n) {
  if (n > 0) pos_ = static_cast<size_t>(n) >= pos_ ? 0 : pos_ - static_cast<size_t>(n);
  return *this;
}

rec& rec::slash() {
  done_.push_back(cur_);
  cur_.clear();
  pos_ = 0;
  written_ = true;  // the new line exists, even if nothing is written to it
  return *this;
}

std::vector<std::string> rec::lines() const {
  std::vector<std::string> out = done_;
  if (written_) out.push_back(cur_);
  return out;
}

std::string rec::str() const {
  std::string out;
  const std::vector<std::string> ls = lines();
  for (size_t k = 0; k < ls.size(); ++k) {
    if (k > 0) out += '\n';
    out += ls[k];
  }
  return out;
}

// ---------------------------------------------------------------- list input

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Optional sign and at least one digit.
bool valid_int(const std::string& t) {
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i >= t.size()) return false;
  for (; i < t.size(); ++i)
    if (!is_digit(t[i])) return false;
  return true;
}

// Optional sign, digits with an optional point (at least one digit),
// optional exponent letter E/e/D/d with optional sign and digits.
// Returns the token rewritten for from_chars (no "+", exponent letter "e").
bool valid_real(const std::string& t, std::string& norm) {
  norm.clear();
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') norm += '-';
    ++i;
  }
  int ndig = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (is_digit(c)) {
      ++ndig;
      norm += c;
    } else if (c == '.' && !point) {
      point = true;
      norm += c;
    } else {
      break;
    }
  }
  if (ndig == 0) return false;
  if (i == t.size()) return true;
  const char c = t[i];
  if (c != 'E' && c != 'e' && c != 'D' && c != 'd') return false;
  norm += 'e';
  ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') norm += '-';
    ++i;
  }
  if (i >= t.size()) return false;
  for (; i < t.size(); ++i) {
    if (!is_digit(t[i])) return false;
    norm += t[i];
  }
  return true;
}

// Whether the magnitude of a token rewritten by valid_real is below 1:
// the decimal exponent of its first non-zero digit (written digits plus
// exponent) is negative. Tells underflow from overflow whatever the notation
// ("1e-50" and "0.000...01" alike).
bool below_one(const std::string& norm) {
  const size_t e = norm.find('e');
  const size_t mend = e == std::string::npos ? norm.size() : e;
  size_t point = norm.find('.');
  if (point == std::string::npos || point > mend) point = mend;
  int64_t lead = 0;
  bool nonzero = false;
  for (size_t i = 0; i < mend; ++i) {
    if (norm[i] >= '1' && norm[i] <= '9') {
      lead = i < point ? static_cast<int64_t>(point - i - 1) : -static_cast<int64_t>(i - point);
      nonzero = true;
      break;
    }
  }
  if (!nonzero) return true;
  int64_t x = 0;
  if (e != std::string::npos) {
    size_t i = e + 1;
    const bool neg = i < norm.size() && norm[i] == '-';
    if (neg) ++i;
    for (; i < norm.size(); ++i)
      if (x < 1000000000) x = x * 10 + (norm[i] - '0');  // saturates far beyond any kind
    if (neg) x = -x;
  }
  return lead + x < 0;
}

template <class T>
bool parse_real(const std::string& item, T& v) {
  std::string norm;
  if (!valid_real(item, norm)) return false;
  T x{};
  auto r = std::from_chars(norm.data(), norm.data() + norm.size(), x, std::chars_format::general);
  if (r.ptr != norm.data() + norm.size()) return false;
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero (with its sign); overflow is refused.
    if (!below_one(norm)) return false;
    x = (norm[0] == '-') ? -T(0) : T(0);
  } else if (r.ec != std::errc()) {
    return false;
  }
  if (!std::isfinite(x)) return false;
  v = x;
  return true;
}

}  // namespace

list_reader::list_reader(std::string_view text) : text_(text) {}

bool list_reader::next_item(std::string& item) {
  item.clear();
  if (!ok_ || ended_) return false;
  const size_t n = text_.size();
  while (pos_ < n && text_[pos_] == ' ') ++pos_;
  if (started_ && pos_ < n && text_[pos_] == ',') {
    ++pos_;
    while (pos_ < n && text_[pos_] == ' ') ++pos_;
  }
  if (pos_ >= n) return false;
  if (text_[pos_] == '/') {
    ended_ = true;
    return false;
  }
  if (text_[pos_] == ',') return false;  // empty (null) item
  started_ = true;
  const char q = text_[pos_];
  if (q == '\'' || q == '"') {
    // Quoted text: a doubled quote stands for one.
    ++pos_;
    while (pos_ < n) {
      if (text_[pos_] == q) {
        if (pos_ + 1 < n && text_[pos_ + 1] == q) {
          item += q;
          pos_ += 2;
          continue;
        }
        ++pos_;
        quoted_ = true;
        return true;
      }
      item += text_[pos_++];
    }
    return false;  // no closing quote
  }
  quoted_ = false;
  while (pos_ < n && text_[pos_] != ' ' && text_[pos_] != ',' && text_[pos_] != '/')
    item += text_[pos_++];
  return true;
}

bool list_reader::read_int(int32_t& v) {
  std::string item;
  if (!next_item(item) || quoted_ || !valid_int(item)) return ok_ = false;
  const char* b = item.data();
  const char* e = item.data() + item.size();
  if (*b == '+') ++b;
  int32_t x = 0;
  auto r = std::from_chars(b, e, x);
  if (r.ec != std::errc() || r.ptr != e) return ok_ = false;
  v = x;
  return true;
}

bool list_reader::read_real(float& v) {
  std::string item;
  if (!next_item(item) || quoted_ || !parse_real(item, v)) return ok_ = false;
  return true;
}

bool list_reader::read_real(double& v) {
  std::string item;
  if (!next_item(item) || quoted_ || !parse_real(item, v)) return ok_ = false;
  return true;
}

bool list_reader::read_text(std::string& v) {
  std::string item;
  if (!next_item(item)) return ok_ = false;
  v = item;
  return true;
}

namespace {
template <class T>
bool read_list_t(std::string_view text, std::vector<T>& out, int n) {
  out.clear();
  if (n < 0) return false;
  list_reader r(text);
  for (int k = 0; k < n; ++k) {
    T x{};
    if (!r.read_real(x)) return false;
    out.push_back(x);
  }
  return true;
}
}  // namespace

bool read_list(std::string_view text, std::vector<int32_t>& out, int n) {
  out.clear();
  if (n < 0) return false;
  list_reader r(text);
  for (int k = 0; k < n; ++k) {
    int32_t x = 0;
    if (!r.read_int(x)) return false;
    out.push_back(x);
  }
  return true;
}

bool read_list(std::string_view text, std::vector<float>& out, int n) {
  return read_list_t(text, out, n);
}

bool read_list(std::string_view text, std::vector<double>& out, int n) {
  return read_list_t(text, out, n);
}

// ---------------------------------------------------------------- list output

list_writer& list_writer::operator<<(int32_t v) { return *this << static_cast<int64_t>(v); }

list_writer& list_writer::operator<<(int64_t v) {
  const std::string s = std::to_string(v);
  line_ += fmt_i(v, s.size() > 12 ? static_cast<int>(s.size()) : 12);
  return *this;
}

list_writer& list_writer::operator<<(float v) {
  if (line_.empty() || line_.back() != ' ') line_ += ' ';
  line_ += free_real(v);
  return *this;
}

list_writer& list_writer::operator<<(double v) {
  if (line_.empty() || line_.back() != ' ') line_ += ' ';
  line_ += free_real(v);
  return *this;
}

list_writer& list_writer::operator<<(std::string_view s) {
  line_ += s;
  return *this;
}

}  // namespace kvx_base
