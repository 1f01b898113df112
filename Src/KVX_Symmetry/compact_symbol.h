// Hermann-Mauguin symbols written without blanks ("P21/c", "Fm-3m"): the
// tabulated spelling whose blanks, taken out, leave the text.
#pragma once
#include <string>
#include <string_view>

namespace kvx_crystallographic_symmetry::detail {

// Whether a text, leading and trailing blanks aside, is one word: not empty
// and without a blank inside.
bool written_without_blanks(std::string_view text);

// How many distinct tabulated H-M spellings a text without blanks stands
// for: the table's spellings (in either case) that equal it once their
// blanks are taken out.
enum class compact_match { none, one, several };

// The tabulated spelling (upper case, trailing blanks cut) of a text written
// without blanks, in `spelling` when exactly one spelling matches. When
// several match, the error pair is set with a message naming the text and
// them; when none matches, nothing is set.
compact_match tabulated_spelling(std::string_view text, std::string& spelling);

// The message of a space-group symbol that nothing reads: " Wrong
// space-group symbol: " and the text without its outer blanks.
std::string wrong_symbol_message(std::string_view text);

}  // namespace kvx_crystallographic_symmetry::detail
