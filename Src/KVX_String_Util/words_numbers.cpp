// Words and numbers in a line: cutst, getword, get_separator_pos, getnum,
// getnum_std and setnum_std.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "KVX_String_Util.h"
#include "KVX_String_Util/internal.h"

namespace kvx_string_utilities {

using kvx_base::fit;
using kvx_base::trim_len;
using detail::powi_f;
using detail::slice;

void cutst(std::string& text, int32_t* rest_length, std::string* word, int32_t* word_length) {
  if (rest_length) *rest_length = 0;
  if (word) *word = fit("", static_cast<int>(word->size()));
  if (word_length) *word_length = 0;

  const int n = static_cast<int>(text.size());
  text = kvx_base::adjustl(text);
  if (trim_len(text) == 0) return;

  const int p = kvx_base::index(text, " ");
  if (n == 1) {
    if (word) *word = fit(text, static_cast<int>(word->size()));
    if (word_length) *word_length = 1;
    text.assign(1, ' ');
  } else if (p == 0) {
    if (word) *word = fit(text, static_cast<int>(word->size()));
    if (word_length) *word_length = n;
    text.assign(static_cast<size_t>(n), ' ');
  } else {
    if (word) *word = fit(text.substr(0, static_cast<size_t>(p - 1)), static_cast<int>(word->size()));
    if (word_length) *word_length = p - 1;
    text = fit(text.substr(static_cast<size_t>(p - 1)), n);
  }
  text = kvx_base::adjustl(text);
  if (rest_length) *rest_length = trim_len(text);
}

void getword(std::string_view text, text_array& dire, int32_t& n_words) {
  init_err_string();
  n_words = 0;
  std::string work(text);
  const int n = static_cast<int>(work.size());
  for (;;) {
    work = kvx_base::adjustl(work);
    std::string word;
    int len = 0;
    if (!work.empty() && work[0] == '"') {
      const size_t q = work.find('"', 1);
      if (q == std::string::npos) {
        kvx_base::set_error(err_string, err_string_mess, "Non balanced quotes!");
        return;
      }
      // Leading blanks inside the quotes are kept, trailing ones dropped.
      word = work.substr(1, q - 1);
      len = trim_len(word);
      work = fit(work.substr(q + 1), n);
    } else {
      word.assign(static_cast<size_t>(n), ' ');
      cutst(work, nullptr, &word, &len);
    }
    if (len == 0) return;
    ++n_words;
    if (n_words > dire.count()) {
      kvx_base::set_error(err_string, err_string_mess, "Dimension of DIRE exceeded");
      return;
    }
    dire.set1(n_words, word.substr(0, static_cast<size_t>(len)));
  }
}

void get_separator_pos(std::string_view text, char separator, std::vector<int32_t>& positions,
                       int32_t& n_separators) {
  n_separators = 0;
  positions.clear();
  const int l = trim_len(text);
  for (int p = 1; p <= l; ++p) {
    if (text[static_cast<size_t>(p - 1)] == '"') {
      // A quoted group is one unit: move to its closing quote.
      int q = 0;
      for (int k = p + 1; k <= l; ++k) {
        if (text[static_cast<size_t>(k - 1)] == '"') {
          q = k;
          break;
        }
      }
      if (q == 0) return;
      p = q;
    }
    if (text[static_cast<size_t>(p - 1)] == separator) {
      ++n_separators;
      positions.push_back(p);
    }
  }
}

namespace {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr const char* mess_not_number = "The variable cannot be computed as a number in GETNUM ";
constexpr const char* mess_limits = "Limits of digit variable exceeded in GETNUM";

// Reads one upper-cased word as a number.  False with the error pair set
// when it is not one.
bool read_number_word(const std::string& w, float& value, int32_t& int_value) {
  const int lw = static_cast<int>(w.size());
  for (char c : w) {
    if (c != 'E' && !is_digit(c) && c != '.' && c != '-') {
      kvx_base::set_error(err_string, err_string_mess, mess_not_number);
      return false;
    }
  }
  const bool negative = w[0] == '-';
  const int start = negative ? 2 : 1;
  const int q = kvx_base::index(w, "E");
  const int mend = q > 0 ? q - 1 : lw;
  const int dot = kvx_base::index(w, ".");
  const int t = dot > 0 ? dot : mend + 1;
  int k = t - start - 1;

  float sum = 0.0f;
  int64_t ipart = 0;  // saturated at the int32 limit
  for (int i = start; i <= mend; ++i) {
    const char c = w[static_cast<size_t>(i - 1)];
    if (c == '.') continue;
    if (!is_digit(c)) {
      kvx_base::set_error(err_string, err_string_mess, mess_limits);
      return false;
    }
    const int d = c - '0';
    sum = sum + static_cast<float>(d) * powi_f(10.0f, k);
    if (k >= 0) ipart = std::min<int64_t>(ipart * 10 + d, INT32_MAX);
    --k;
  }

  int expo = 0;
  bool exp_negative = false;
  if (q > 0) {
    int i = q + 1;
    if (i <= lw && w[static_cast<size_t>(i - 1)] == '-') {
      exp_negative = true;
      ++i;
    }
    for (; i <= lw; ++i) {
      const char c = w[static_cast<size_t>(i - 1)];
      if (!is_digit(c)) {
        kvx_base::set_error(err_string, err_string_mess, mess_limits);
        return false;
      }
      // Beyond a few hundred the power is 0 or infinite anyway.
      expo = std::min(expo * 10 + (c - '0'), 100000);
    }
  }

  float v = sum * (negative ? -1.0f : 1.0f);
  // A zero mantissa stays zero whatever the exponent (0 times an infinite
  // power of ten would give NaN).
  if (q > 0 && sum != 0.0f) {
    const float p10 = powi_f(10.0f, expo);
    v = exp_negative ? v * (1.0f / p10) : v * p10;
  }
  if (!std::isfinite(v)) {
    kvx_base::set_error(err_string, err_string_mess, mess_limits);
    return false;
  }
  value = v;
  int_value = static_cast<int32_t>(negative ? -ipart : ipart);
  return true;
}

}  // namespace

void getnum(std::string_view text, std::span<float> values, std::span<int32_t> int_values,
            int32_t& n_values) {
  init_err_string();
  n_values = 0;
  for (float& v : values) v = 0.0f;
  for (int32_t& v : int_values) v = 0;
  const size_t capacity = std::min(values.size(), int_values.size());

  std::string work = kvx_base::upper(text);
  const int n = static_cast<int>(work.size());
  for (;;) {
    std::string word(static_cast<size_t>(n), ' ');
    int32_t len = 0;
    int32_t rest = 0;
    cutst(work, &rest, &word, &len);
    if (len == 0) return;
    word.resize(static_cast<size_t>(len));
    float v = 0.0f;
    int32_t iv = 0;
    if (!read_number_word(word, v, iv)) return;
    if (static_cast<size_t>(n_values) >= capacity) {
      kvx_base::set_error(err_string, err_string_mess, "Dimension of VALUES exceeded in GETNUM");
      return;
    }
    values[static_cast<size_t>(n_values)] = v;
    int_values[static_cast<size_t>(n_values)] = iv;
    ++n_values;
    if (rest == 0) return;
  }
}

namespace {

// One number of a word through getnum: false unless exactly one, no error.
bool one_number(std::string_view part, float& v, bool need_no_error) {
  float vals[2] = {0.0f, 0.0f};
  int32_t ivals[2] = {0, 0};
  int32_t nv = 0;
  getnum(part, vals, ivals, nv);
  if (nv != 1) return false;
  if (need_no_error && err_string) return false;
  v = vals[0];
  return true;
}

}  // namespace

void getnum_std(std::string_view text, std::span<float> values, std::span<float> stds,
                int32_t& n_values) {
  for (float& v : values) v = 0.0f;
  for (float& v : stds) v = 0.0f;
  n_values = 0;
  init_err_string();
  if (trim_len(text) == 0) {
    kvx_base::set_error(err_string, err_string_mess, "Blank line");
    return;
  }
  const size_t capacity = std::min(values.size(), stds.size());
  auto bad = [] { kvx_base::set_error(err_string, err_string_mess, "Bad format"); };

  std::string work = kvx_base::adjustl(text);
  const int n = static_cast<int>(work.size());
  while (trim_len(work) > 0) {
    std::string word(static_cast<size_t>(n), ' ');
    int32_t len = 0;
    cutst(work, nullptr, &word, &len);
    word.resize(static_cast<size_t>(len));
    const int i1 = kvx_base::index(word, "(");
    const int i2 = kvx_base::index(word, ")");
    if (i2 < i1 || (i2 > 0 && i1 == 0)) {
      kvx_base::set_error(err_string, err_string_mess, "Wrong format using Standard values");
      return;
    }
    const std::string value_part = i1 == 0 ? word : slice(word, 1, i1 - 1);
    float v = 0.0f;
    if (!one_number(value_part, v, true)) {
      bad();
      return;
    }
    if (static_cast<size_t>(n_values) >= capacity) {
      kvx_base::set_error(err_string, err_string_mess, "Dimension of VALUES exceeded in GETNUM_STD");
      return;
    }
    values[static_cast<size_t>(n_values)] = v;
    ++n_values;
    init_err_string();
    if (i1 == 0) continue;

    float esd = 0.0f;
    if (!one_number(slice(word, i1 + 1, i2 - 1), esd, false)) {
      bad();
      return;
    }
    // The esd counts in units of the last decimal written: the decimals are
    // the characters between the point and the exponent (or the bracket), and
    // an exponent scales the esd with the value: 1.23E2(4) is 123 with 4.
    const std::string up = kvx_base::upper(value_part);
    const int j = kvx_base::index(up, ".");
    const int qe = kvx_base::index(up, "E");
    int scale = 0;
    if (j > 0) scale = -((qe > j ? qe : i1) - j - 1);
    if (qe > 0) {
      int e = 0;
      bool eneg = false;
      int k = qe + 1;
      if (k <= static_cast<int>(up.size()) && up[static_cast<size_t>(k - 1)] == '-') {
        eneg = true;
        ++k;
      }
      for (; k <= static_cast<int>(up.size()); ++k) e = std::min(e * 10 + (up[static_cast<size_t>(k - 1)] - '0'), 100000);
      scale += eneg ? -e : e;
    }
    float s = esd;
    if (scale < 0) s = esd / powi_f(10.0f, -scale);
    else if (scale > 0) s = esd * powi_f(10.0f, scale);
    stds[static_cast<size_t>(n_values - 1)] = s;
    init_err_string();
  }
}

void setnum_std(float value, float std, std::string& text) {
  const int n = static_cast<int>(text.size());
  // A negative, NaN, infinite or tiny standard deviation counts as absent.
  if (!(std >= 1.0e-7f) || std::isinf(std)) {
    std::string t = std::fabs(value) <= 999999.0f ? kvx_base::fmt_f(value, 14, 5)
                                                  : kvx_base::free_real(value);
    t = kvx_base::trimmed(kvx_base::adjustl(t));
    if (t.empty() || t[0] != '-') t = " " + t;
    text = fit(t, n);
    return;
  }
  int nd = 0;
  float s = std;
  while (s < 2.0f) {
    s = s * 10.0f;
    ++nd;
  }
  // The value with nd decimals, at its natural width.
  std::string t = kvx_base::trimmed(kvx_base::adjustl(kvx_base::fmt_f(value, 60, nd)));
  t = kvx_base::trimmed(fit(t, n));
  if (!t.empty() && t.back() == '.') t.pop_back();
  t += "(";
  t = fit(t, n);
  const int used = kvx_base::trim_len(t);

  // The esd digits: nearest integer, halves away from zero.
  std::string digits;
  int32_t e32 = 0;
  if (kvx_base::nint_checked(s, e32)) {
    digits = kvx_base::free_int(e32);
  } else {
    const double r = std::round(static_cast<double>(s));
    if (r < 9.2233720368547758e18) digits = detail::no_blanks(kvx_base::fmt_f(r, 40, 0));
    if (!digits.empty() && digits.back() == '.') digits.pop_back();
  }
  const int room = n - used;
  if (digits.empty() || static_cast<int>(digits.size()) > room - 1)
    t = kvx_base::trimmed(t) + "*)";
  else
    t = kvx_base::trimmed(t) + digits + ")";
  t = detail::no_blanks(fit(t, n));
  if (t.empty() || t[0] != '-') t = " " + t;
  text = fit(t, n);
}

}  // namespace kvx_string_utilities
