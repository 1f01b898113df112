// Linear expressions in three letters: 'x-y+1/2' to coefficients, and three
// comma-separated expressions to a matrix.
#include <algorithm>

#include "KVX_String_Util.h"
#include "KVX_String_Util/internal.h"

namespace kvx_string_utilities {

namespace {
constexpr const char* mess_illegal = " The provided symbol is illegal: ";
}  // namespace

#if KVX_EDITOR_FORM
// The editor form: with the blanks removed, the coefficient of each letter
// is the text between that letter and the letter before it (or the start),
// read as a fraction: '' and '+' give 1, '-' gives -1.  What follows the
// last letter (the translation) is not read.  A letter met twice ends the
// call.
void get_num_string(std::string_view text, vec3<float>& coeffs, const std::array<char, 3>& letters) {
  const std::string t = detail::no_blanks(text);
  coeffs = {0.0f, 0.0f, 0.0f};
  std::array<bool, 3> used{false, false, false};
  size_t from = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    int k = -1;
    for (int m = 0; m < 3 && k < 0; ++m)
      if (t[i] == letters[static_cast<size_t>(m)]) k = m;
    if (k < 0) continue;
    if (used[static_cast<size_t>(k)]) {
      kvx_base::set_error(err_string, err_string_mess, mess_illegal + kvx_base::trimmed(text));
      return;
    }
    used[static_cast<size_t>(k)] = true;
    float v = 0.0f;
    read_fract(t.substr(from, i - from), v);
    coeffs[static_cast<size_t>(k)] = v;
    from = i + 1;
  }
}
#else
constexpr size_t max_terms = 3;
// An expression is cut into terms at its signs (outside double quotes); the
// first of the three letters found in a term names its column, and what is
// left once the letter is replaced is read as a fraction.  Terms without a
// letter (the translation) are not read.
void get_num_string(std::string_view text, vec3<float>& coeffs, const std::array<char, 3>& letters) {
  std::vector<int32_t> plus;
  std::vector<int32_t> minus;
  int32_t np = 0;
  int32_t nm = 0;
  get_separator_pos(text, '+', plus, np);
  get_separator_pos(text, '-', minus, nm);
  std::vector<int32_t> signs(plus);
  signs.insert(signs.end(), minus.begin(), minus.end());
  std::sort(signs.begin(), signs.end());

  // Term starts: the text start and every sign that is not the first character.
  std::vector<int32_t> starts{1};
  for (int32_t s : signs)
    if (s > 1) starts.push_back(s);
  const int len = static_cast<int>(text.size());
  std::vector<std::string> terms;
  for (size_t t = 0; t < starts.size(); ++t) {
    int a = starts[t];
    const int b = t + 1 < starts.size() ? starts[t + 1] - 1 : len;
    if (a <= len && text[static_cast<size_t>(a - 1)] == '+') ++a;
    terms.push_back(detail::no_blanks(detail::slice(text, a, b)));
  }

  coeffs = {0.0f, 0.0f, 0.0f};
  if (terms.size() > max_terms) {
    kvx_base::set_error(err_string, err_string_mess, mess_illegal + kvx_base::trimmed(text));
    return;
  }
  std::array<bool, 3> used{false, false, false};
  for (std::string& term : terms) {
    int k = -1;
    size_t at = std::string::npos;
    for (int m = 0; m < 3 && k < 0; ++m) {
      at = term.find(letters[static_cast<size_t>(m)]);
      if (at != std::string::npos) k = m;
    }
    if (k < 0) continue;
    if (used[static_cast<size_t>(k)]) {
      kvx_base::set_error(err_string, err_string_mess, mess_illegal + kvx_base::trimmed(text));
      return;
    }
    used[static_cast<size_t>(k)] = true;
    const size_t tl = term.size();
    const bool next_is_slash = at + 1 < tl && term[at + 1] == '/';
    bool as_one = false;
    if (at == 0)
      as_one = tl == 1 || next_is_slash;
    else
      as_one = term[at - 1] == '-' && next_is_slash;
    term[at] = as_one ? '1' : ' ';
    float v = 0.0f;
    read_fract(detail::no_blanks(term), v);
    coeffs[static_cast<size_t>(k)] = v;
  }
}
#endif

void get_mat_from_symb(std::string_view text, mat3<float>& mat, const std::array<char, 3>& letters) {
  init_err_string();
  const int i1 = kvx_base::index(text, ",");
  const int i2 = kvx_base::rindex(text, ",");
  std::array<std::string, 3> parts;
  if (i1 == 0) {
    parts[2] = std::string(text);
  } else if (i1 == i2) {
    parts[0] = detail::slice(text, 1, i1 - 1);
    parts[2] = detail::tail(text, i1 + 1);
  } else {
    parts[0] = detail::slice(text, 1, i1 - 1);
    parts[1] = detail::slice(text, i1 + 1, i2 - 1);
    parts[2] = detail::tail(text, i2 + 1);
  }
  for (size_t r = 0; r < 3; ++r) {
    vec3<float> row{};
    get_num_string(detail::no_blanks(parts[r]), row, letters);
    mat[r] = row;
  }
}

}  // namespace kvx_string_utilities
