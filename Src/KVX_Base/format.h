// Fixed-width output in edit-descriptor form. Nothing in the library formats
// numbers by hand: every Iw, Fw.d, Ew.d, Gw.d, Aw, nX, Tc and / goes through
// here.
//   Iw    right-adjusted integer, w asterisks when too wide.
//   Fw.d  exact binary value rounded to d decimals (ties to even, as printf),
//         "0" before the point when it fits, dropped when one short
//         (".500"), asterisks otherwise; d = 0 keeps the point ("2.").
//   Ew.d  [-]0.ddddE+ee, "+eee" without the letter when |exp| >= 100.
//   Gw.d  classic general editing (F form with 4 trailing blanks when the
//         magnitude allows, E form otherwise).
// A value that rounds to zero at the printed precision prints without "-".
// NaN prints as "NaN", infinities as "Infinity"/"Inf" (with "-"), right-
// adjusted, or asterisks when even that does not fit.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx_base {

std::string fmt_i(int64_t v, int w);
// Iw.m: at least m digits (leading zeros).
std::string fmt_i(int64_t v, int w, int m);
std::string fmt_f(double v, int w, int d);
std::string fmt_e(double v, int w, int d);
std::string fmt_g(double v, int w, int d);
// Aw: a longer text gives its first w characters, a shorter one is
// right-adjusted.
std::string fmt_a(std::string_view s, int w);

// List-directed (free form) output.
// Integer: its digits. Real32: 9 significant digits, fixed for 0 and
// 0.1 <= |v| < 1e8 ("1.00000000", "10000000.0"), else "d.ddddddddE+ee".
std::string free_int(int64_t v);
std::string free_real(float v);
std::string free_real(double v);  // 17 significant digits, same rules

// A record (one or more output lines) built field by field.
//   rec r; r.a(" => Cell:").x(2).f(a, 10, 4).t(40).i(n, 3).slash();
// X and T move without writing; a later write over earlier characters
// overwrites them; a line ends at its furthest written character.
class rec {
 public:
  rec& i(int64_t v, int w) { return put(fmt_i(v, w)); }
  rec& i(int64_t v, int w, int m) { return put(fmt_i(v, w, m)); }
  rec& f(double v, int w, int d) { return put(fmt_f(v, w, d)); }
  rec& e(double v, int w, int d) { return put(fmt_e(v, w, d)); }
  rec& g(double v, int w, int d) { return put(fmt_g(v, w, d)); }
  rec& a(std::string_view s) { return put(s); }
  rec& a(std::string_view s, int w) { return put(fmt_a(s, w)); }
  rec& x(int n);      // nX: move n columns right
  rec& t(int c);      // Tc: move to column c (1-based)
  rec& tl(int n);     // TLn: move n columns left
  rec& tr(int n) { return x(n); }
  rec& slash();       // /: end the current line, start a new one
  rec& put(std::string_view s);  // write text at the current position

  // The finished lines (the last one included even when empty only if it
  // was started by a slash or written to).
  std::vector<std::string> lines() const;
  // The lines joined with '\n' (no final newline).
  std::string str() const;

 private:
  std::vector<std::string> done_;
  std::string cur_;
  size_t pos_ = 0;
  bool written_ = false;  // the current line has been started
};

// List-directed input of one text. Items are separated by blanks and/or one
// comma; "/" ends the list. Integer: optional sign and digits. Real: optional
// sign, digits with an optional point (at least one digit), optional exponent
// (E, e, D or d, optional sign). Reading fails on a bad item or too few items;
// text after the last item needed is ignored.
class list_reader {
 public:
  explicit list_reader(std::string_view text);
  bool read_int(int32_t& v);
  bool read_real(float& v);
  bool read_real(double& v);
  bool read_text(std::string& v);  // a word, or a quoted string
  bool ok() const { return ok_; }

 private:
  bool next_item(std::string& item);
  std::string text_;
  size_t pos_ = 0;
  bool ended_ = false;
  bool ok_ = true;
  bool started_ = false;  // an item has been taken (a comma may follow)
  bool quoted_ = false;   // the last item was a quoted text
};

// Read n values of one kind from a text; false when any is missing or bad.
bool read_list(std::string_view text, std::vector<int32_t>& out, int n);
bool read_list(std::string_view text, std::vector<float>& out, int n);
bool read_list(std::string_view text, std::vector<double>& out, int n);

// List-directed output line: a blank, then the items; integers as I12,
// reals in free form, texts unchanged.
class list_writer {
 public:
  list_writer& operator<<(int32_t v);
  list_writer& operator<<(int64_t v);
  list_writer& operator<<(float v);
  list_writer& operator<<(double v);
  list_writer& operator<<(std::string_view s);
  list_writer& operator<<(const char* s) { return *this << std::string_view(s); }
  list_writer& operator<<(const std::string& s) { return *this << std::string_view(s); }
  const std::string& str() const { return line_; }

 private:
  std::string line_ = " ";
};

}  // namespace kvx_base
