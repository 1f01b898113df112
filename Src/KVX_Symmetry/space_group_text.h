// The reader of space-group texts as people write them: one normal form of
// spelling for Hermann-Mauguin and Hall symbols and for group numbers, and
// the tabulated spelling an H-M text stands for ("P21/c", "Fm-3m",
// "P 2_1/c", "R 3:H", "F d -3 m :1", "C m c e", "P 21/n 21/m 21/a").
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kvx_crystallographic_symmetry::detail {

// Whether a text, leading and trailing blanks aside, is one word: not empty
// and without a blank inside.
bool written_without_blanks(std::string_view text);

// The text with each tab as a blank and each typographic minus (U+2212) as
// "-"; nothing else changed.
std::string plain_text(std::string_view text);

// How a text stands for the tabulated H-M spellings: none, exactly one, or
// refused (error pair set: the text names several settings or groups, or
// is written in a form that names none).
enum class compact_match { none, one, several, refused };

// The usual form of a written H-M symbol: plain_text, upper case, no outer
// blanks, runs of blanks as one, a blank after the lattice letter, no blank
// next to the colon of a suffix, and a screw written "2_1" or "2(1)" as "21"
// (a word following the subscript directly is a word of its own). Empty
// when the text holds "_" or "()" where they write no screw, or a colon
// with no suffix after it.
std::string usual_symbol_form(std::string_view text);

// The tabulated spelling of a symbol written in any of the usual ways: its
// usual form (above) compared with each spelling, a text whose directions
// are written without blanks compared with each spelling's blanks taken
// out, the suffix ":H" of a rhombohedral group read as its spelling without
// a suffix (hexagonal axes) and the suffix ":2" of a group with two origins
// as its spelling without a suffix (origin choice 2). A full symbol is read
// as its short symbol; a plane letter of a glide that the centring makes an
// e-glide may be written with either of its two letters or as "e" (the
// first setting of the table in that spelling is taken). Refused: a text
// that two spellings leave, a trigonal or hexagonal symbol with a direction
// left out, and a 2_1 axis written in a centred monoclinic cell that the
// table does not write so.
compact_match usual_spelling(std::string_view text, std::string& spelling);

// A group number written as digits alone (blanks around it aside); with
// fraction_read, digits, a point and digits, the integer part taken.
std::optional<int> group_number_text(std::string_view text, bool fraction_read);

// The normal form of a Hall symbol: plain_text, upper case, no outer
// blanks, runs of blanks as one.
std::string hall_normal_form(std::string_view text);
void hall_normal_form(std::string_view text, std::string& form);

// A text as messages show it: outer blanks and tabs dropped, each byte that
// is no printable ASCII character written as \xHH.
std::string shown_text(std::string_view text);

// The message of a space-group symbol that nothing reads: " Wrong
// space-group symbol: " and the text as shown.
std::string wrong_symbol_message(std::string_view text);

}  // namespace kvx_crystallographic_symmetry::detail
