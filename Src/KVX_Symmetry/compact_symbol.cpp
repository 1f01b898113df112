// Hermann-Mauguin symbols written without blanks. "P21/c" is read as the
// tabulated spelling whose blanks, taken out, leave it ("P 21/C"). Only a
// text that exactly one spelling leaves is read so: the blanks are what tell
// a screw axis "21" from the two axes "2 1", so a text that two spellings
// leave names neither.
#include "KVX_Symmetry/compact_symbol.h"

#include <algorithm>
#include <vector>

#include "KVX_Sym_Table.h"
#include "KVX_Symmetry/internal.h"

namespace kvx_crystallographic_symmetry::detail {

namespace tab = kvx_symmetry_tables;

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
  if (found.empty()) return compact_match::none;
  if (found.size() > 1) {
    // Each spelling as a built record shows it: the first character kept,
    // the others in lower case.
    std::string list;
    for (const std::string& s : found)
      list += (list.empty() ? "" : ", ") + s.substr(0, 1) + kvx_base::lower(std::string_view(s).substr(1));
    set_err(" Space-group symbol " + kvx_base::trimmed(left(text)) + " stands for several symbols: " + list);
    return compact_match::several;
  }
  spelling = found.front();
  return compact_match::one;
}

std::string wrong_symbol_message(std::string_view text) {
  return " Wrong space-group symbol: " + kvx_base::trimmed(left(text));
}

}  // namespace kvx_crystallographic_symmetry::detail
