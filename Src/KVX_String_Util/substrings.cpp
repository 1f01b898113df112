// Counting, locating and replacing substrings.
// Absent from the editor form of the library.
#include <algorithm>
#include <cstdint>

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
constexpr const char* mess_passes_cut =
    " => Warning! ... replacements stopped after too many passes";

// Replaces the first occurrence of `find` until none is left, each pass
// searching again from the start; `repl` does not contain `find`. The text
// keeps its length: its end is cut or padded with blanks. Some texts take a
// number of passes exponential in their length (NUL and two blanks replaced
// by a blank and NUL: k NULs then 2k blanks take 1, 7, 25, 71, ... passes,
// over twice as many for each k more), so after
// `max_passes` replacements the work stops with the text as it stands;
// returns false then.
bool replace_until_none(std::string& text, std::string_view find, std::string_view repl,
                        uint64_t max_passes) {
  // The text is split into `done`, which holds no occurrence, and `rest`,
  // taken one character at a time: an occurrence shows up at the end of
  // `done` as soon as its last character is taken, so the first one is
  // always found first. Its replacement goes back to the front of `rest`,
  // where it is read again together with the end of `done` (no earlier
  // occurrence can form): nothing else is scanned twice.
  const size_t n = text.size();
  const size_t lf = find.size();
  std::string done;
  done.reserve(n);
  // `rest` is kept reversed (its first character last) in rev[lo..], then
  // `pad` blanks: taking from its front, putting back before it, cutting
  // its end and padding it all cost O(1).
  std::string rev(text.rbegin(), text.rend());
  size_t lo = 0;
  size_t pad = 0;
  auto rest_size = [&] { return rev.size() - lo + pad; };
  auto take_front = [&] {
    if (rev.size() > lo) {
      done.push_back(rev.back());
      rev.pop_back();
    } else {
      done.push_back(' ');
      --pad;
    }
  };
  // A `find` ending in blanks and a `repl` equal to its start can be formed
  // again by the padding alone ('a ' by 'a'): when all after the occurrence
  // is blank the replacement changes nothing, and the work ends.
  const bool refilled = repl.size() < lf && find.substr(0, repl.size()) == repl &&
                        find.find_first_not_of(' ', repl.size()) == std::string_view::npos;
  uint64_t passes = 0;
  bool finished = true;
  while (rest_size() > 0) {
    take_front();
    if (done.size() < lf || std::string_view(done).substr(done.size() - lf) != find) continue;
    if (refilled && std::all_of(rev.begin() + static_cast<std::ptrdiff_t>(lo), rev.end(),
                                [](char c) { return c == ' '; })) {
      while (rest_size() > 0) take_front();
      break;
    }
    if (passes == max_passes) {
      finished = false;
      break;
    }
    ++passes;
    done.resize(done.size() - lf);
    for (size_t i = repl.size(); i-- > 0;) rev.push_back(repl[i]);
    while (done.size() + rest_size() > n) {
      if (pad > 0)
        --pad;
      else
        ++lo;
    }
    if (done.size() + rest_size() < n) pad += n - done.size() - rest_size();
  }
  done.append(rev.rbegin(), rev.rend() - static_cast<std::ptrdiff_t>(lo));
  done.append(pad, ' ');
  text = std::move(done);
  return finished;
}
}  // namespace

void sstring_replace(std::string& text, std::string_view find, std::string_view repl,
                     std::string& warning) {
  warning = fit("", static_cast<int>(warning.size()));
  // An empty or all-blank `find` would be found for ever: nothing to do.
  if (trim_len(find) == 0) return;
  const int n = static_cast<int>(text.size());
  const int lf = static_cast<int>(find.size());

  if (repl.find(find) == std::string_view::npos) {
    // Far more passes than any ordinary text needs (n a's then n b's with
    // "ab" -> "ba" take a quarter of it).
    const uint64_t max_passes = static_cast<uint64_t>(n) * static_cast<uint64_t>(n);
    if (!replace_until_none(text, find, repl, max_passes))
      warning = fit(mess_passes_cut, static_cast<int>(warning.size()));
    return;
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
