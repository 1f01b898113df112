// Hermann-Mauguin symbols as they are written. "P21/c" is read as the
// tabulated spelling whose blanks, taken out, leave it ("P 21/C"). Only a
// text that exactly one spelling leaves is read so: the blanks are what tell
// a screw axis "21" from the two axes "2 1", so a text that two spellings
// leave names neither. The other usual writings (case, blank runs, "2_1",
// "2(1)", the suffixes ":H" and ":2" the table leaves out) are read through
// one usual form.
#include "KVX_Symmetry/compact_symbol.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "KVX_Sym_Table.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry::detail {

namespace tab = kvx_symmetry_tables;

namespace {

bool is_digit_char(char c) { return c >= '0' && c <= '9'; }

// A tabulated spelling cut at its suffix: "F D -3 M:1" is ("F D -3 M", "1").
struct split_symbol {
  std::string body, suffix;
};
split_symbol split_at_colon(const std::string& s) {
  const size_t colon = s.find(':');
  if (colon == std::string::npos) return {s, ""};
  return {s.substr(0, colon), s.substr(colon + 1)};
}

// Whether some row spells the body with the suffix given.
bool has_row(const std::string& body, std::string_view suffix) {
  const std::string want = suffix.empty() ? body : body + ":" + std::string(suffix);
  for (const tab::spgr_info_row& r : tab::spgr_info)
    if (kvx_base::trimmed(r.hm_symbol) == want) return true;
  return false;
}

// The suffix a row without one stands for: ":H" when the group has a row on
// rhombohedral axes (":R"), ":2" when it has a row of origin choice 1.
bool suffix_left_out(const std::string& body, const std::string& suffix) {
  if (suffix == "H") return has_row(body, "R");
  if (suffix == "2") return has_row(body, "1");
  return false;
}

// Sets the error pair naming the text and the distinct spellings found.
void several_found(std::string_view text, const std::vector<std::string>& found) {
  // Each spelling as a built record shows it: the first character kept, the
  // others in lower case.
  std::string list;
  for (const std::string& s : found)
    list += (list.empty() ? "" : ", ") + s.substr(0, 1) + kvx_base::lower(std::string_view(s).substr(1));
  set_err(" Space-group symbol " + kvx_base::trimmed(left(text)) + " stands for several symbols: " + list);
}

compact_match one_of(std::string_view text, std::vector<std::string>& found, std::string& spelling) {
  if (found.empty()) return compact_match::none;
  if (found.size() > 1) {
    several_found(text, found);
    return compact_match::several;
  }
  spelling = found.front();
  return compact_match::one;
}

}  // namespace

bool written_without_blanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1).find(' ') == std::string_view::npos;
}

compact_match tabulated_spelling(std::string_view text, std::string& spelling) {
  const std::string key = kvx_base::upper(packed(text));
  // The distinct spellings that match, in table order (a row may be
  // repeated, as the one of "P 1 2/C 1" is).
  std::vector<std::string> found;
  for (const tab::spgr_info_row& r : tab::spgr_info) {
    if (packed(r.hm_symbol) != key) continue;
    std::string s = kvx_base::trimmed(r.hm_symbol);
    if (std::find(found.begin(), found.end(), s) == found.end()) found.push_back(std::move(s));
  }
  return one_of(text, found, spelling);
}

std::string usual_symbol_form(std::string_view text) {
  const std::string u = kvx_base::upper(kvx_base::trimmed(left(text)));
  std::string r;
  for (size_t i = 0; i < u.size(); ++i) {
    const char c = u[i];
    // "2_1" and "2(1)" as "21".
    const bool after_digit = !r.empty() && is_digit_char(r.back()) && i + 1 < u.size() && is_digit_char(u[i + 1]);
    if (after_digit && c == '_') continue;
    if (after_digit && c == '(' && i + 2 < u.size() && u[i + 2] == ')') {
      r += u[i + 1];
      i += 2;
      continue;
    }
    if (c == ' ' && (r.empty() || r.back() == ' ' || r.back() == ':')) continue;
    if (c == ':' && !r.empty() && r.back() == ' ') r.pop_back();
    r += c;
  }
  return r;
}

compact_match usual_spelling(std::string_view text, std::string& spelling) {
  const split_symbol key = split_at_colon(usual_symbol_form(text));
  const bool one_word = key.body.find(' ') == std::string::npos;
  std::vector<std::string> found;
  for (const tab::spgr_info_row& r : tab::spgr_info) {
    std::string s = kvx_base::trimmed(r.hm_symbol);
    const split_symbol row = split_at_colon(s);
    if (row.body != key.body && !(one_word && packed(row.body) == key.body)) continue;
    if (row.suffix != key.suffix && !(row.suffix.empty() && suffix_left_out(row.body, key.suffix))) continue;
    if (std::find(found.begin(), found.end(), s) == found.end()) found.push_back(std::move(s));
  }
  return one_of(text, found, spelling);
}

std::string wrong_symbol_message(std::string_view text) {
  return " Wrong space-group symbol: " + kvx_base::trimmed(left(text));
}

}  // namespace kvx_crystallographic_symmetry::detail
