// Shared pieces of the page code.
#pragma once
#include <string>
#include <string_view>

namespace vendrag_procedures::detail {

// Field states, as WDialogFieldState takes them.
inline constexpr int state_off = 0;
inline constexpr int state_on = 1;
inline constexpr int state_hidden = 3;

// Shows a read-back failure and sets exit_code.
void fail(std::string_view message);

// Powder data set on the Intensity Data page?
bool powder_selected();

// The nearest integer to ncell times the factor, in single precision with
// halves away from zero; 0 when it does not fit an integer.
int last_peak_suggestion(float factor);

// Grid headings and row texts of the known information. A heading's titles
// stand over the columns of the rows: the title before its tab over the
// row numbers, the rest character for character over the rows' text.
extern const char* const atom_heading;
extern const char* const phase_heading;
std::string model_row_text(int i);
std::string mask_row_text(int i);
// Rows of the known-information grid: max(n, 10) rows, 1..n labelled and enabled, n+1..10
// unlabelled and read-only (n is cut to 100).
void grid_rows_for(int n);
// Reads grid rows 1..n back into model (atoms) or mask (phases) and sets
// the count; false with the message shown when the count is out of 0..100
// or a row does not hold exactly five numbers. all_or_nothing: a failure
// changes nothing; otherwise the rows before the bad one stay stored.
bool read_grid_block(bool atoms, int n, bool all_or_nothing);

// Known Information: field states for the KARLE check box, the block shown
// (atoms or phases) and its count; the labels of the block; the count, rows
// and texts of a block (rows beyond its count emptied; the phases with their
// lowest d-spacing, DSMSK).
void known_states(bool checked, bool atoms, int count);
void known_labels(bool atoms);
void fill_known_block(bool atoms);

// Lattice code 1..7 of a centring letter (either case), 0 for another.
int lattice_code(std::string_view letter);

}  // namespace vendrag_procedures::detail
