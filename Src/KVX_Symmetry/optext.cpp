// Operator texts: reading "x,y,z"-form texts into rotation and translation,
// and writing them back with integer or real rotations.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "KVX_Base/format.h"
#include "KVX_Math_Gen.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry {

using namespace detail;

void init_err_symm() {
  err_symm = false;
  err_symm_mess.clear();
}

namespace {
int letter_index(char c) {
  switch (c) {
    case 'x': case 'X': return 0;
    case 'y': case 'Y': return 1;
    case 'z': case 'Z': return 2;
    default: return -1;
  }
}
}  // namespace

// The translation of a field is the sum of its terms. A term is a number
// with an optional sign: digits, a decimal point and digits after it, or
// digits, a fraction bar and the digits of the denominator. Each term is
// worked in single precision as a lone number always was (10 n + d for the
// digits before the point, d/10^k after it, then the division), so a field
// with one term reads as before. A term is malformed with a second bar or
// point, a point in the denominator, a bar without a denominator other than
// 0, digits before the bar or point beyond 32 bits, or more than one sign
// before it ("+-1/2").
namespace {
constexpr int64_t int32_limit = std::numeric_limits<int32_t>::max();

// A term read: the position of its last character, its value, and false
// in ok when it is malformed.
struct term_read {
  int end;
  float value;
  bool ok;
};

// Reads the term that starts at position q (counted from 1); blanks inside
// are skipped, and a digit that touches a letter ends it (that digit is the
// letter's multiplier).
term_read read_term(std::string_view text, int last, int q, int sign) {
  const int len = static_cast<int>(text.size());
  float num = 0.0f, scale = 1.0f;
  int64_t whole = 0, den = 0;  // whole: the digits before the point or bar, to test their fit
  int den_digits = 0;
  bool point = false, bar = false, ok = true;
  for (; q <= last; ++q) {
    const char c = text[static_cast<size_t>(q - 1)];
    if (c == ' ') continue;
    if (c == '/' || c == '.') {
      if (bar || (c == '.' && point)) ok = false;
      (c == '/' ? bar : point) = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    const char next = q < len ? text[static_cast<size_t>(q)] : ' ';
    if (letter_index(next) >= 0) break;
    const int d = c - '0';
    if (bar) {
      den = 10 * den + d;
      ++den_digits;
      if (den > int32_limit) ok = false, den = 0;
    } else if (point) {
      scale *= 10.0f;
      num += static_cast<float>(d) / scale;
    } else {
      num = 10.0f * num + static_cast<float>(d);
      if (whole <= int32_limit) whole = 10 * whole + d;
    }
  }
  if ((bar && den == 0) || whole > int32_limit) return {q - 1, 0.0f, false};
  float value = static_cast<float>(sign) * num;
  if (den_digits > 0) value = value / static_cast<float>(den);
  return {q - 1, value, ok};
}
}  // namespace

// Fields are read left to right; a one-digit multiplier must touch its
// letter, every other digit belongs to the translation of the field. The
// text is read whole or refused: a malformed translation, a sign directly
// followed by another sign ("--z", "- -x", "+-1/2") or ending its field, a
// letter term that follows another term without a sign ("zz", "1/2 z",
// "x2y"), and a separator after the third field ("x,y,z," or a fourth
// field) refuse it with the text named.
void read_xsym(std::string_view text, int32_t start, mat3<int32_t>& rot, vec3<float>* tr,
               bool check) {
  init_err_symm();
  rot = i3{};
  if (tr) *tr = f3{};
  const int last = kvx_base::trim_len(text);
  const int len = static_cast<int>(text.size());
  const auto wrong = [&] { set_err(std::string(" The above operator is wrong: ") + std::string(text)); };
  int p = start < 1 ? 1 : start;
  bool separated = false;  // the third field ended at a separator
  for (int i = 0; i < 3; ++i) {
    if (p > last) {
      set_err(" Blank operator field");
      return;
    }
    int sign = 1, mult = 1;
    // is_signed: a sign is waiting for its term; after_term: a term of the
    // field has been read, so the next letter term needs its own sign.
    bool is_signed = false, after_term = false, has_mult = false;
    bool empty = true, ended = false, malformed = false;
    float sum = 0.0f;
    int q = p;
    for (; q <= last; ++q) {
      const char c = text[static_cast<size_t>(q - 1)];
      if (c == ' ') continue;
      if (c == ',' || c == '*') {
        p = q + 1;
        ended = true;
        break;
      }
      empty = false;
      if (c == '+' || c == '-') {
        malformed = malformed || is_signed;
        sign = c == '+' ? 1 : -1;
        is_signed = true;
      } else if (c == '/' || c == '.' || (c >= '0' && c <= '9')) {
        const char next = q < len ? text[static_cast<size_t>(q)] : ' ';
        if (c != '/' && c != '.' && letter_index(next) >= 0) {
          malformed = malformed || (after_term && !is_signed);
          mult = c - '0';
          has_mult = true;
          continue;
        }
        const term_read t = read_term(text, last, q, sign);
        malformed = malformed || !t.ok;
        sum += t.value;
        q = t.end;
        is_signed = false;
        after_term = true;
      } else if (const int li = letter_index(c); li >= 0) {
        malformed = malformed || (after_term && !is_signed && !has_mult);
        rot[i][li] = sign * mult;
        sign = 1;
        mult = 1;
        is_signed = false;
        after_term = true;
        has_mult = false;
      } else {
        set_err(std::string(" Invalid character... ") + c + " in operator string");
        return;
      }
    }
    if (!ended) p = last + 1;
    separated = ended;
    if (empty) {
      set_err(" Blank operator field");
      return;
    }
    if (malformed || is_signed || !std::isfinite(sum)) return wrong();
    if (tr) (*tr)[i] = sum;
  }
  if (separated) return wrong();
  if (check && det(rot) == 0) wrong();
}

bool detail::put_on_grid(std::string_view text, f3& t) {
  for (int i = 0; i < 3; ++i) {
    int32_t k = 0;
    if (!on_grid(t[i], k)) {
      set_err(" Translation component " + std::to_string(i + 1) + " (" +
              left(kvx_base::trimmed(kvx_base::fmt_f(t[i], 12, 4))) + ") is no multiple of 1/24 in operator " +
              kvx_base::trimmed(text));
      return false;
    }
    t[i] = fraction_of(k);
  }
  return true;
}

namespace {
const char letters[3] = {'x', 'y', 'z'};

}  // namespace

// A coefficient in three columns ("***" when wider), "+" before a positive one.
// The editor form writes a single "*" after the sign from 10 on.
std::string detail::coefficient_text(int32_t c, char letter) {
  if constexpr (kvx_base::editor_form) {
    if (c >= 10 || c <= -10) return std::string(c > 0 ? "+*" : "-*") + letter;
  }
  std::string s = kvx_base::fmt_i(c, 3) + letter;
  if (c > 0) s = "+" + s;
  return packed(s);
}

// Integers, fractions with terms up to 24, else four decimals.
std::string detail::translation_text(float t) { return fraction_2dig(t); }

void get_symsymbi(const mat3<int32_t>& rot, const vec3<float>& tr, std::string& text) {
  // Each field is built in a work buffer without its blanks and without the
  // "+" it would begin with, and cut to 25 characters there; the text is
  // stored once. Kept for speed: the 300 operator texts of the benchmark are
  // written in 0.38x the peer's time this way and in 0.8x (0.7 to 1.1x)
  // with a text per field and the terms appended one by one (2.1x). A field
  // holds at most three coefficient texts and a translation text (each at
  // most 25 characters) before its cut.
  char buf[3 * 104 + 2];
  size_t len = 0;
  bool first = true;  // no character of the field kept or dropped yet
  auto put = [&](char ch) {
    if (ch == ' ') return;
    const bool lead = first;
    first = false;
    if (lead && ch == '+') return;
    buf[len++] = ch;
  };
  for (int i = 0; i < 3; ++i) {
    if (i > 0) buf[len++] = ',';
    const size_t start = len;
    first = true;
    const auto& row = rot[i];
    const auto unit = [](int32_t c) { return static_cast<uint32_t>(c) + 1u <= 2u; };
    if (unit(row[0]) && unit(row[1]) && unit(row[2])) {  // the terms from the table
      const unit_row& u = unit_rows[static_cast<size_t>(9 * (row[0] + 1) + 3 * (row[1] + 1) + (row[2] + 1))];
      std::memcpy(buf + len, u.text, sizeof u.text);
      len += u.len;
      first = u.len == 0;
    } else {
      for (int j = 0; j < 3; ++j) {
        const int32_t c = row[j];
        if (c == 0) continue;
        if (c == 1 || c == -1) {
          put(c == 1 ? '+' : '-');
          put(letters[j]);
        } else {
          const std::string term = coefficient_text(c, letters[j]);
          for (char ch : std::string_view(term).substr(0, 26)) put(ch);
        }
      }
    }
    if (std::fabs(tr[i]) > 2.0e-4f) {  // the text of translation_text
      // put of its first 25 characters: the blanks go, and a "+" that leads
      // the field
      const std::string& t = fraction_2dig_packed(tr[i]);
      const size_t skip = first && !t.empty() && t[0] == '+' ? 1 : 0;
      // A few characters, copied through locals (a character store could
      // otherwise alias the text's own fields and force their reloads).
      const char* from = t.data() + skip;
      const size_t n = t.size() - skip;
      char* to = buf + len;
      for (size_t q = 0; q < n; ++q) to[q] = from[q];
      len += n;
    }
    if (len - start > 25) len = start + 25;
  }
  text.assign(buf, len);
}

void get_symsymbr(const mat3<float>& rot, const vec3<float>& tr, std::string& text) {
  // The text is built in a work buffer and stored once. A coefficient's term
  // is its fraction text without blanks (at most 25 characters) and its
  // letter; a row holds at most three terms, a translation text (at most 25
  // characters) and a comma.
  char buf[3 * 104 + 2];
  size_t len = 0;
  auto put = [&](std::string_view s) {
    std::memcpy(buf + len, s.data(), s.size());
    len += s.size();
  };
  // A coefficient of exactly 1 or -1 is an integer within any tolerance
  // that is not negative, written "+1" or "-1": it goes straight in.
  const bool units_exact = kvx_math_general::epss >= 0.0f;
  for (int i = 0; i < 3; ++i) {
    bool any = false;
    for (int j = 0; j < 3; ++j) {
      const float c = rot[i][j];
      if (c == 0.0f) continue;
      if (units_exact && (c == 1.0f || c == -1.0f)) {
        if (c < 0.0f) buf[len++] = '-';
        else if (any) buf[len++] = '+';
        buf[len++] = letters[j];
        any = true;
        continue;
      }
      std::string_view cs = fraction_2dig_packed(c);
      if (cs == "0" || cs == "+0") continue;  // negligible coefficient
      if (cs == "+1") {
        if (any) buf[len++] = '+';
        buf[len++] = letters[j];
      } else if (cs == "-1") {
        buf[len++] = '-';
        buf[len++] = letters[j];
      } else {
        if (!any && !cs.empty() && cs[0] == '+') cs.remove_prefix(1);
        const size_t slash = cs.find('/');
        if (slash == std::string_view::npos) {
          put(cs);
        } else {
          // The letter goes before the slash, in place of a numerator 1.
          const std::string_view numer = cs.substr(0, slash);
          size_t k = 0;
          while (k < numer.size() && (numer[k] == '+' || numer[k] == '-')) ++k;
          put(numer.substr(k) == "1" ? numer.substr(0, k) : numer);
        }
        buf[len++] = letters[j];
        if (slash != std::string_view::npos) put(cs.substr(slash));
      }
      any = true;
    }
    const float t = tr[i];
    if (std::fabs(t) > 2.0e-4f || !any) {
      // The translation's text without blanks, and without a "+" that would
      // lead the field.
      std::string_view ts = fraction_2dig_packed(t);
      const float sum = std::fabs(rot[i][0]) + std::fabs(rot[i][1]) + std::fabs(rot[i][2]);
      if (!ts.empty() && ts[0] == '+' && sum <= 6.0e-4f) ts.remove_prefix(1);
      put(ts);
    }
    if (i < 2) buf[len++] = ',';
  }
  text.assign(buf, len);
}

}  // namespace kvx_crystallographic_symmetry
