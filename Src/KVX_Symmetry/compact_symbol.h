// Hermann-Mauguin symbols as they are written in files and papers ("P21/c",
// "Fm-3m", "P 2_1/c", "R 3:H", "F d -3 m :1"): the tabulated spelling the
// text stands for.
#pragma once
#include <string>
#include <string_view>

namespace kvx_crystallographic_symmetry::detail {

// Whether a text, leading and trailing blanks aside, is one word: not empty
// and without a blank inside.
bool written_without_blanks(std::string_view text);

// How many distinct tabulated H-M spellings a text stands for.
enum class compact_match { none, one, several };

// The tabulated spelling (upper case, trailing blanks cut) of a text written
// without blanks, in `spelling` when exactly one spelling matches: the
// table's spellings (in either case) that equal it once their blanks are
// taken out. When several match, the error pair is set with a message
// naming the text and them; when none matches, nothing is set.
compact_match tabulated_spelling(std::string_view text, std::string& spelling);

// The usual form of a written symbol: upper case, no outer blanks, runs of
// blanks as one, no blank next to the colon of a suffix, and a screw axis
// written "2_1" or "2(1)" as "21".
std::string usual_symbol_form(std::string_view text);

// The tabulated spelling of a symbol written in any of the usual ways: its
// usual form (above) compared with each spelling, a text without blanks
// compared with each spelling's blanks taken out, the suffix ":H" of a
// rhombohedral group read as its spelling without a suffix (hexagonal axes)
// and the suffix ":2" of a group with two origins as its spelling without a
// suffix (origin choice 2). Results and messages as tabulated_spelling.
compact_match usual_spelling(std::string_view text, std::string& spelling);

// The message of a space-group symbol that nothing reads: " Wrong
// space-group symbol: " and the text without its outer blanks.
std::string wrong_symbol_message(std::string_view text);

}  // namespace kvx_crystallographic_symmetry::detail
