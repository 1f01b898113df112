// The one reader of the words and numbers of a description-file line: every
// line kind (atom, code, placement and tensor lines of a block, CELL and
// XYZ_FRAME lines) splits its words here, and a word is taken as a number
// only when it is one number whole. The two ways of turning a word into its
// value are kept apart because the printed digits depend on them: the lines
// of a block sum their digits in single precision (getnum), the CELL and
// XYZ_FRAME lines round to nearest (list-directed input).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_String_Util.h"

namespace kvx_string_utilities {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Number of digits from position i on; i moves past them.
size_t digits(std::string_view w, size_t& i) {
  const size_t b = i;
  while (i < w.size() && is_digit(w[i])) ++i;
  return i - b;
}

// The form a block line takes: an optional "-", digits with at most one
// decimal point (one digit at least), then optionally "E" or "e", an
// optional "-" and digits.
bool digit_sum_form(std::string_view w) {
  size_t i = !w.empty() && w[0] == '-' ? 1 : 0;
  size_t mantissa = digits(w, i);
  if (i < w.size() && w[i] == '.') {
    ++i;
    mantissa += digits(w, i);
  }
  if (mantissa == 0) return false;
  if (i < w.size() && (w[i] == 'E' || w[i] == 'e')) {
    ++i;
    if (i < w.size() && w[i] == '-') ++i;
    if (digits(w, i) == 0) return false;
  }
  return i == w.size();
}

// A word in the form of a number that no 32-bit real holds.
bool beyond_float(std::string_view w) {
  if (w.empty() || !(is_digit(w[0]) || w[0] == '-' || w[0] == '+' || w[0] == '.')) return false;
  std::string t(w);
  for (char& c : t)
    if (c == 'D' || c == 'd') c = 'e';
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size()) return false;
  return !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max();
}

line_fault digit_sum_value(std::string_view w, float& value) {
  if (!digit_sum_form(w)) return line_fault::not_a_number;
  float v[1] = {0.0f};
  int32_t iv[1] = {0};
  int32_t n = 0;
  getnum(w, v, iv, n);
  if (n != 1 || err_string) return line_fault::out_of_range;
  value = v[0];
  return line_fault::none;
}

line_fault nearest_value(std::string_view w, float& value) {
  if (w.find_first_of(",/'\"") != std::string_view::npos) return line_fault::not_a_number;
  std::vector<float> one;
  if (!kvx_base::read_list(w, one, 1)) {
    return beyond_float(w) ? line_fault::out_of_range : line_fault::not_a_number;
  }
  value = one[0];
  return line_fault::none;
}

// The number words a list-directed word holds. Commas separate numbers
// written without blanks ("0.1,0.2,0.4") only where every part has its
// decimal point, so that no comma can be read as one: "1,5" (a decimal
// comma) stays one word, and no number.
std::vector<std::string_view> list_parts(std::string_view w) {
  std::string_view body = w;
  if (body.size() > 1 && body.back() == ',') body.remove_suffix(1);
  if (body.find(',') == std::string_view::npos) return {w};
  std::vector<std::string_view> parts;
  size_t b = 0;
  while (b <= body.size()) {
    const size_t e = std::min(body.find(',', b), body.size());
    const std::string_view part = body.substr(b, e - b);
    if (part.find('.') == std::string_view::npos) return {w};
    parts.push_back(part);
    b = e + 1;
  }
  return parts;
}

}  // namespace

std::vector<std::string> line_words(std::string_view text) {
  const size_t bang = text.find('!');
  if (bang != std::string_view::npos) text = text.substr(0, bang);
  std::vector<std::string> words;
  size_t i = 0;
  auto blank = [&](size_t k) { return text[k] == ' ' || text[k] == '\t'; };
  while (i < text.size()) {
    while (i < text.size() && blank(i)) ++i;
    const size_t b = i;
    while (i < text.size() && !blank(i)) ++i;
    if (i > b) words.emplace_back(text.substr(b, i - b));
  }
  return words;
}

line_fault read_number_word(std::string_view word, number_reading how, float& value) {
  if (how == number_reading::digit_sum) return digit_sum_value(word, value);
  // A comma that closes a number separates it from the next one.
  if (word.size() > 1 && word.back() == ',') word.remove_suffix(1);
  return nearest_value(word, value);
}

line_numbers read_line_numbers(std::string_view text, size_t first, size_t min_count,
                               size_t max_count, number_reading how) {
  line_numbers r;
  r.words = line_words(text);
  for (size_t k = first; k < r.words.size(); ++k) {
    const std::vector<std::string_view> parts =
        how == number_reading::nearest ? list_parts(r.words[k])
                                       : std::vector<std::string_view>{r.words[k]};
    for (const std::string_view part : parts) {
      if (r.values.size() == max_count) {
        r.fault = line_fault::too_many;
        r.word = r.words[k];
        return r;
      }
      float v = 0.0f;
      const line_fault f = read_number_word(part, how, v);
      if (f != line_fault::none) {
        r.fault = f;
        r.word = r.words[k];
        return r;
      }
      r.values.push_back(v);
    }
  }
  if (r.values.size() < min_count) r.fault = line_fault::too_few;
  return r;
}

std::string line_fault_text(const line_numbers& read, size_t min_count) {
  const std::string quoted = "\"" + read.word + "\"";
  switch (read.fault) {
    case line_fault::none: return "";
    case line_fault::not_a_number: return quoted + " cannot be read as a number";
    case line_fault::out_of_range: return quoted + " is out of range";
    case line_fault::too_many: return quoted + " is one word more than the line takes";
    case line_fault::too_few:
      return "only " + std::to_string(read.values.size()) + " of the " + std::to_string(min_count) +
             " numbers are given";
  }
  return "";
}

}  // namespace kvx_string_utilities
