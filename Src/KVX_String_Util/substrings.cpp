// Counting, locating and replacing substrings.
// Absent from the editor form of the library.
#include <algorithm>

#include "KVX_String_Util.h"
#include "KVX_String_Util/internal.h"

#if !KVX_EDITOR_FORM
namespace kvx_string_utilities {

using kvx_base::fit;
using kvx_base::trim_len;

int32_t string_count(std::string_view text, std::string_view sub) {
  const int l = trim_len(text);
  const std::string s = kvx_base::trimmed(sub);
  const int ls = static_cast<int>(s.size());
  if (ls == 0) return 0;
  std::string w = kvx_base::trimmed(text);
  int32_t count = 0;
  for (;;) {
    const int p = kvx_base::index(w, s);
    if (p == 0) return count;
    ++count;
    // Restart on the last character of the occurrence (one past it for a
    // one-character sub): neighbours sharing one character both count.
    const int start = ls == 1 ? p + 1 : p + ls - 1;
    w = fit(detail::tail(w, start), l);
  }
}

void get_substring_positions(std::string_view text, std::string_view sub,
                             std::vector<int32_t>& positions, int32_t& n_positions) {
  n_positions = 0;
  positions.clear();
  const std::string s = kvx_base::trimmed(sub);
  const int ls = static_cast<int>(s.size());
  const int l = trim_len(text);
  for (int p = 1; p <= l; ++p) {
    if (p + ls - 1 > l) break;
    if (text.substr(static_cast<size_t>(p - 1), static_cast<size_t>(ls)) == s) {
      ++n_positions;
      positions.push_back(p);
    }
  }
}

namespace {
constexpr int piece_slot_len = 1024;
constexpr const char* mess_piece_cut =
    " => Warning! ... string too long to be fetch into the splitted_string";
}  // namespace

void sstring_replace(std::string& text, std::string_view find, std::string_view repl,
                     std::string& warning) {
  warning = fit("", static_cast<int>(warning.size()));
  // An empty or all-blank `find` would be found for ever: nothing to do.
  if (trim_len(find) == 0) return;
  const int n = static_cast<int>(text.size());
  const int lf = static_cast<int>(find.size());

  if (repl.find(find) == std::string_view::npos) {
    for (;;) {
      const size_t at = text.find(find);
      if (at == std::string::npos) return;
      const int p = static_cast<int>(at) + 1;
      std::string next =
          fit(text.substr(0, at) + std::string(repl) + kvx_base::trimmed(detail::tail(text, p + lf)), n);
      // A `find` ending in blanks can be formed again by the padding alone
      // ('a ' by 'a'): a pass that changes nothing would repeat for ever.
      if (next == text) return;
      text = std::move(next);
    }
  }

  std::vector<int32_t> pos;
  int32_t m = 0;
  get_substring_positions(text, find, pos, m);
  if (m == 0) return;
  // Pieces between the occurrences, each in a slot of fixed size.
  std::vector<std::string> pieces;
  pieces.push_back(detail::slice(text, 1, pos[0] - 1));
  for (int k = 1; k < m; ++k)
    pieces.push_back(detail::slice(text, pos[static_cast<size_t>(k - 1)] + lf, pos[static_cast<size_t>(k)] - 1));
  pieces.push_back(detail::tail(text, pos[static_cast<size_t>(m - 1)] + lf));
  bool cut = false;
  for (std::string& pc : pieces) {
    if (static_cast<int>(pc.size()) > piece_slot_len) {
      // Only a piece whose non-blank part is longer than the slot loses
      // anything: the pieces are joined trimmed.
      if (trim_len(pc) > piece_slot_len) cut = true;
      pc.resize(static_cast<size_t>(piece_slot_len));
    }
  }
  if (cut) warning = fit(mess_piece_cut, static_cast<int>(warning.size()));

  std::string t;
  for (int k = 0; k < m; ++k)
    t = fit(kvx_base::trimmed(t) + kvx_base::trimmed(pieces[static_cast<size_t>(k)]) + std::string(repl), n);
  text = fit(kvx_base::trimmed(t) + kvx_base::trimmed(pieces.back()), n);
}

}  // namespace kvx_string_utilities
#endif
