// Text handling: fixed-length texts, words and numbers in a line, keyword look-up in line files, the free-format reader, file-name parts and the text forms of fractions and operator rows.
#pragma once
#include <array>
#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Base/form.h"
#include "KVX_Base/format.h"
#include "KVX_Base/matrix.h"
#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"

namespace kvx_string_utilities {

using kvx_base::Mat;
using kvx_base::mat3;
using kvx_base::vec3;

// ---- section A (core) ----

using kvx_base::text_array;

// Error pair of the module: false and empty at start.
inline bool err_string = false;
inline std::string err_string_mess;

// State of the free-format reader (findfmt and its steps).
struct message_lines_record {
  int32_t n_lines = 0;
  // Five report lines of at most 132 characters (stored without padding).
  std::array<std::string, 5> line_texts{};
};
inline constexpr int message_line_len = 132;
inline int32_t line_nb = 0;
inline int32_t ierr_fmt = 0;
inline message_lines_record mess_findfmt;

// ---- text basics ----
// Texts are fixed-length and blank-padded: the blank is code 32 only and case
// conversion touches only the 26 ASCII letters.  An output parameter marked
// "caller length" keeps its size on entry: results are cut or blank-padded to it.

void init_err_string();
std::string u_case(std::string_view text);
std::string l_case(std::string_view text);
void ucase(std::string& text);
void lcase(std::string& text);
// `text` without its blanks, padded to the trimmed length of `text`.
std::string pack_string(std::string_view text);
// `text` cut before the last occurrence of the trimmed `to_strip`, padded to
// the trimmed length of `text`.
std::string strip_string(std::string_view text, std::string_view to_strip);
#if !KVX_EDITOR_FORM
// Occurrences of the trimmed `sub` in the trimmed `text`; a found occurrence
// may share its last character with the next one.  All-blank `sub`: 0.
int32_t string_count(std::string_view text, std::string_view sub);
// Every start position (1-based, overlapping ones included) of the trimmed
// `sub` inside the trimmed `text`.
void get_substring_positions(std::string_view text, std::string_view sub,
                             std::vector<int32_t>& positions, int32_t& n_positions);
// Replaces every occurrence of `find` (full length) by `repl` in `text`
// (in/out, keeps its size).  `warning`: caller length.  When `repl` does not
// hold `find`, the first occurrence is replaced until none is left; after
// (text length)^2 replacements the text is left as it stands and `warning`
// says the work was cut (some short texts would need exponentially many).
void sstring_replace(std::string& text, std::string_view find, std::string_view repl,
                     std::string& warning);
#endif
// True when every element of list1(1..count1) occurs in list2(1..count2); the
// counts and the element lengths must agree.  Counts above an array's
// capacity are taken as its capacity.
bool equal_sets_text(const text_array& list1, int32_t count1, const text_array& list2,
                     int32_t count2);
void get_basename(std::string_view filename, std::string_view separator, std::string& basename);
void get_dirname(std::string_view filename, std::string& dirname);
void get_extension(std::string_view filename, std::string& extension,
                   std::optional<bool> dot_included = std::nullopt);
// First unit from 1 to 499 that names no open file, -1 if none.
void get_logunit(int32_t& unit);
#if !KVX_EDITOR_FORM
// `value` right-adjusted in the first `width` columns of a 40-character text
// (F or E form); width outside 3..40 gives 40 blanks.
std::string rformat(float value, int32_t width);
#endif

// ---- words and numbers ----
// Takes the first blank-separated word off `text` (in/out, keeps its size).
// `word`: caller length; `word_length` is the word's length even when `word`
// is shorter.
void cutst(std::string& text, int32_t* rest_length = nullptr, std::string* word = nullptr,
           int32_t* word_length = nullptr);
// Splits `text` into words; a double-quoted group is one word.  The capacity
// of `dire` is its count.
void getword(std::string_view text, text_array& dire, int32_t& n_words);
// Positions of `separator` outside double-quoted groups.
void get_separator_pos(std::string_view text, char separator, std::vector<int32_t>& positions,
                       int32_t& n_separators);
// All numbers of `text`; the extent of the spans is their capacity.
void getnum(std::string_view text, std::span<float> values, std::span<int32_t> int_values,
            int32_t& n_values);
// All values of `text` with or without a standard deviation, as in 1.234(5).
void getnum_std(std::string_view text, std::span<float> values, std::span<float> stds,
                int32_t& n_values);
// value(esd) text such as ' 1.235(2)'; `text`: caller length.
void setnum_std(float value, float std, std::string& text);

// ---- the words and numbers of a description-file line ----
// How a number word becomes its value: by the digit sums of getnum (the lines
// of a molecule block), or rounded to nearest as list-directed input reads
// it (CELL and XYZ_FRAME lines). The first takes `-1.5E-3` forms only; the
// second also a leading "+" and a "D" exponent, and lets a comma that closes
// a word separate it from the next ("7.5, 8"), as do commas between numbers
// that each have their decimal point ("0.1,0.2,0.4"); "1,5" is no number.
enum class number_reading { digit_sum, nearest };
// What stands where a number belongs, or after the numbers.
enum class line_fault { none, not_a_number, out_of_range, too_few, too_many };
// The numbers of a line: its words split at blanks and tabs, the comment
// from the first "!" on removed; every word is one number whole or no
// number at all (`1,5` and `1.2.3` are words that are no number).
struct line_numbers {
  std::vector<std::string> words;
  std::vector<float> values;  // of the words read as numbers, in order
  line_fault fault = line_fault::none;
  std::string word;  // the word at fault (empty for too_few)
};
// The words of `text`, split at blanks and tabs, up to the first "!".
std::vector<std::string> line_words(std::string_view text);
// One word as one number whole; line_fault::none when it is one.
line_fault read_number_word(std::string_view word, number_reading how, float& value);
// From the word `first` (0-based) on, between `min_count` and `max_count`
// numbers and no other word: the first word that is no number, or the first
// word beyond `max_count`, is named; too few numbers give too_few.
line_numbers read_line_numbers(std::string_view text, size_t first, size_t min_count,
                               size_t max_count, number_reading how);
// `"1,5" cannot be read as a number`, `"1e39" is out of range`, `"x" is one
// word more than the line takes`, `only 2 of the 3 numbers are given`.
std::string line_fault_text(const line_numbers& read, size_t min_count);

// ---- fractions and operator texts ----
// `text`: caller length.
void get_fraction_1dig(float value, std::string& text);
void get_fraction_2dig(float value, std::string& text);
void frac_trans_1dig(const vec3<float>& vec, std::string& text);
void frac_trans_2dig(const vec3<float>& vec, std::string& text);
// '1/2', '-0.25', '+', '-', '' (1.0).  Does not clear the error pair.
void read_fract(std::string_view text, float& value);
// Coefficients of the three letters in one expression such as 'x-y+1/2'.
// Does not clear the error pair.
void get_num_string(std::string_view text, vec3<float>& coeffs, const std::array<char, 3>& letters);
// Three comma-separated expressions to the rows of `mat`.
void get_mat_from_symb(std::string_view text, mat3<float>& mat, const std::array<char, 3>& letters);
#if !KVX_EDITOR_FORM
// A change of setting 'a-b,a+b,c;1/2,0,0' (parts in either order).  `codes`:
// the three letters and the separator, by default a, b, c and ';'.
void get_transf(std::string_view text, mat3<float>& mat, vec3<float>& origin,
                std::optional<std::array<char, 4>> codes = std::nullopt);
#endif

// ---- end of section A ----

// ---- section B (extended) ----

// ---- line files and keyword look-up ----
// Number of lines of a file, or of those before the first line that begins
// (blanks and case not mattering) with `stop_text`.  A missing file gives 0.
void number_lines(std::string_view filename, int32_t& n_lines,
                  std::optional<std::string_view> stop_text = std::nullopt);
// The first `n_lines` lines of a file into `lines` (capacity = its count).
void reading_lines(std::string_view filename, int32_t n_lines, text_array& lines);
// Keyword look-up over lines(first_line .. min(last_line, count)).  On
// success `first_line` holds the keyword line.  `rest`: caller length.
void read_key_str(const text_array& lines, int32_t& first_line, int32_t last_line,
                  std::string_view keyword, std::string& rest,
                  std::optional<char> comment = std::nullopt);
// The numbers are read only when `values`, `int_values` and `n_values` are all given.
void read_key_strval(const text_array& lines, int32_t& first_line, int32_t last_line,
                     std::string_view keyword, std::string& rest,
                     std::optional<std::span<float>> values = std::nullopt,
                     std::optional<std::span<int32_t>> int_values = std::nullopt,
                     int32_t* n_values = nullptr, std::optional<char> comment = std::nullopt);
// `rest_lower` receives the rest of the keyword line in lower case (trimmed).
void read_key_value(const text_array& lines, int32_t& first_line, int32_t last_line,
                    std::string_view keyword, std::span<float> values,
                    std::span<int32_t> int_values, int32_t& n_values,
                    std::optional<char> comment = std::nullopt, std::string* rest_lower = nullptr);
void read_key_valuestd(const text_array& lines, int32_t& first_line, int32_t last_line,
                       std::string_view keyword, std::span<float> values, std::span<float> stds,
                       int32_t& n_values, std::optional<char> comment = std::nullopt);

// ---- free-format reader ----
// Reads (unit > 0, skipping "!"/"#" comment lines and blank lines) or takes
// (unit <= 0) one data line, checks it against `field_mask` and builds in
// `fmt` the fixed-column format that reads it.  Status in `ierr_fmt`, report
// in `mess_findfmt`.  `line` and `fmt` keep their sizes.
void findfmt(int32_t unit, std::string& line, std::string_view field_mask, std::string& fmt,
             std::optional<int32_t> echo_unit = std::nullopt);
void sgetftmfield(int32_t& code, std::string_view field_mask, int32_t& mask_pos, int32_t mask_len);
void treatnumerfield(int32_t code, std::string& line, int32_t line_len, int32_t& pos,
                     int32_t& width);
void treatmcharfield(int32_t& code, std::string_view line, int32_t line_len, int32_t& pos,
                     int32_t& nblank);
void buildfmt(int32_t code, int32_t& width, int32_t& fmt_pos, std::string& fmt);
void findfmt_err(std::string_view line, int32_t pos);
void init_findfmt(std::optional<int32_t> start_line = std::nullopt);
void inc_linenum(int32_t increment);
// Columns covered by a numeric format text such as '(3F10.4,2X,I5)'.
void numcol_from_numfmt(std::string_view fmt, int32_t& ncol);

// ---- end of section B ----

}  // namespace kvx_string_utilities
