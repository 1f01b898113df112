// Text forms of fractions and translation vectors, and the fraction reader.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "KVX_Math_Gen.h"
#include "KVX_String_Util.h"
#include "KVX_String_Util/internal.h"

namespace kvx_string_utilities {

using kvx_base::fit;

namespace {

// Field layout of one written real: the one-digit and the two-digit members
// differ only in these numbers.
struct fraction_layout {
  int max_numerator;    // numerators tried: 1..max_numerator
  int max_denominator;  // denominators tried: 2..max_denominator
  int int_width_pos;    // "+" then n as I<w> when v > 0
  int int_width_neg;    // n as I<w> when v <= 0
  int dec_width_pos;    // "+" then v as F<w>.<d> when v > 0
  int dec_decimals_pos;
  int dec_width_neg;    // v as F<w>.<d> when v < 0
  int dec_decimals_neg;
  int component_width;  // width of one component of a translation text
  bool two_digit_terms; // terms from 10 written with two digits
  // Text of a value that is neither an integer nor a fraction; none: the
  // decimal fields above are used.
  const char* no_fraction = nullptr;
};

#if !KVX_EDITOR_FORM
constexpr fraction_layout layout_1dig{9, 9, 2, 3, 7, 3, 8, 4, 8, false};
constexpr fraction_layout layout_2dig{24, 24, 3, 4, 9, 4, 10, 4, 10, true};
#else
// The editor form: integer fields one column narrower, no decimals, and
// components of 4 and 6 characters, exactly the width of the asterisk texts.
constexpr fraction_layout layout_1dig{9, 9, 1, 2, 0, 0, 0, 0, 4, false, "**/*"};
constexpr fraction_layout layout_2dig{24, 24, 2, 3, 0, 0, 0, 0, 6, true, "***/**"};
#endif

std::string term_text(int n, bool two_digit) {
  return kvx_base::fmt_i(n, two_digit && n >= 10 ? 2 : 1);
}

// One term of a fraction; the digits written directly where they fill the
// field of term_text exactly.
void append_term(std::string& s, int n, const fraction_layout& lay) {
  if (n >= 1 && n < 10) {
    s += static_cast<char>('0' + n);
  } else if (lay.two_digit_terms && n >= 10 && n < 100) {
    s += static_cast<char>('0' + n / 10);
    s += static_cast<char>('0' + n % 10);
  } else {
    s += term_text(n, lay.two_digit_terms);
  }
}

// Sign, numerator, "/" and denominator.
std::string fraction_text(bool positive, int j, int k, const fraction_layout& lay) {
  std::string s(1, positive ? '+' : '-');
  append_term(s, j, lay);
  s += '/';
  append_term(s, k, lay);
  return s;
}

// The fraction the search in write_real finds first for a magnitude a that
// lies on a multiple of 1/24 (the translations and coefficients of space
// groups), without the search: it is that multiple in lowest terms. Two
// different fractions of terms up to 24 lie at least 1/552 apart, far more
// than twice the tolerance, so no other fraction can match; among equal
// fractions the lowest terms come first. False when a is no such multiple
// (or the terms or the tolerance are outside that reasoning).
bool fraction_in_24ths(float a, const fraction_layout& lay, int& j, int& k) {
  if (lay.max_numerator > 24 || lay.max_denominator > 24 || !(kvx_math_general::epss <= 1.0e-4f))
    return false;
  const double r = static_cast<double>(a) * 24.0;
  if (!(r >= 0.5 && r < 576.5)) return false;
  const int n = static_cast<int>(std::lround(r));
  const int g = std::gcd(n, 24);
  j = n / g;
  k = 24 / g;
  if (k < 2 || j > lay.max_numerator || k > lay.max_denominator) return false;
  return kvx_math_general::negligibler(static_cast<float>(j) / static_cast<float>(k) - a);
}

// Integer, fraction or decimal form of v; `is_fraction` tells which.
std::string write_real(float v, const fraction_layout& lay, bool& is_fraction) {
  is_fraction = false;
  if (kvx_math_general::zbelongn(v)) {
    const int32_t n = kvx_base::nint(v);
    if (v > 0.0f) return "+" + kvx_base::fmt_i(n, lay.int_width_pos);
    return kvx_base::fmt_i(n, lay.int_width_neg);
  }
  const float a = std::fabs(v);
  int fj = 0, fk = 0;
  if (fraction_in_24ths(a, lay, fj, fk)) {
    is_fraction = true;
    return fraction_text(v > 0.0f, fj, fk, lay);
  }
  for (int j = 1; j <= lay.max_numerator; ++j) {
    for (int k = 2; k <= lay.max_denominator; ++k) {
      const float q = static_cast<float>(j) / static_cast<float>(k);
      if (kvx_math_general::negligibler(q - a)) {
        is_fraction = true;
        return fraction_text(v > 0.0f, j, k, lay);
      }
    }
  }
  if (lay.no_fraction) return lay.no_fraction;
  if (v > 0.0f) return "+" + kvx_base::fmt_f(v, lay.dec_width_pos, lay.dec_decimals_pos);
  return kvx_base::fmt_f(v, lay.dec_width_neg, lay.dec_decimals_neg);
}

void fraction_writer(float value, std::string& text, const fraction_layout& lay) {
  const int n = static_cast<int>(text.size());
  bool is_fraction = false;
  const std::string form = write_real(value, lay, is_fraction);
  // Integers and decimals lose their blanks before the result is cut to the
  // caller's length: '+0.1234' fits a text of 7. The text keeps its storage.
  const std::string packed = is_fraction ? std::string() : detail::no_blanks(form);
  const std::string& f = is_fraction ? form : packed;
  text.assign(f, 0, std::min(f.size(), static_cast<size_t>(n)));
  text.resize(static_cast<size_t>(n), ' ');
}

void translation_writer(const vec3<float>& vec, std::string& text, const fraction_layout& lay) {
  std::string all = "(";
  for (int i = 0; i < 3; ++i) {
    bool is_fraction = false;
    std::string c = fit(write_real(vec[static_cast<size_t>(i)], lay, is_fraction), lay.component_width);
    c = fit(detail::no_blanks(c), lay.component_width);
    const size_t plus = c.find('+');
    if (plus != std::string::npos) c[plus] = ' ';
    all += c;
    all += i < 2 ? "," : ")";
  }
  text = fit(detail::no_blanks(all), static_cast<int>(text.size()));
}

}  // namespace

void get_fraction_1dig(float value, std::string& text) { fraction_writer(value, text, layout_1dig); }

void get_fraction_2dig(float value, std::string& text) { fraction_writer(value, text, layout_2dig); }

void frac_trans_1dig(const vec3<float>& vec, std::string& text) {
  translation_writer(vec, text, layout_1dig);
}

void frac_trans_2dig(const vec3<float>& vec, std::string& text) {
  translation_writer(vec, text, layout_2dig);
}

namespace {

constexpr const char* mess_illegal = " The provided symbol is illegal: ";

// One list-directed real from a text; false when there is none.
bool read_one_real(std::string_view s, float& v) {
  kvx_base::list_reader r(s);
  float x = 0.0f;
  if (!r.read_real(x)) return false;
  v = x;
  return true;
}

}  // namespace

void read_fract(std::string_view text, float& value) {
  const std::string t = kvx_base::trimmed(text);
  if (t.empty() || t == "+") {
    value = 1.0f;
    return;
  }
  if (t == "-") {
    value = -1.0f;
    return;
  }
  const int p = kvx_base::index(text, "/");
  auto fail = [&value](std::string_view part) {
    value = 0.0f;
    kvx_base::set_error(err_string, err_string_mess, mess_illegal + kvx_base::trimmed(part));
  };
  if (p == 0) {
    float v = 0.0f;
    if (!read_one_real(text, v)) return fail(t);
    value = v;
    return;
  }
  const std::string num = detail::slice(text, 1, p - 1);
  const std::string den = detail::tail(text, p + 1);
  float a = 0.0f;
  float b = 0.0f;
  if (!read_one_real(num, a)) return fail(num);
  if (!read_one_real(den, b)) return fail(den);
  // A zero denominator is refused like an unreadable one.
  if (b == 0.0f) return fail(den);
  value = a / b;
}

}  // namespace kvx_string_utilities
