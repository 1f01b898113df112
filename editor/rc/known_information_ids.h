// Identifiers of page 104, Known Information, and of the dialog that
// defines the column of its grid.
#pragma once

namespace vendrag_ids::known_information {

inline constexpr int dialog = 104;
inline constexpr int karle = 1012;
// Which block the grid holds: one radio group.
inline constexpr int atoms = 1032;
inline constexpr int phases = 1033;
// Number of rows of the block, and its caption.
inline constexpr int count = 1015;
inline constexpr int count_label = 1073;
// The rows, and the heading above them.
inline constexpr int grid = 1030;
inline constexpr int heading = 1057;
// The lowest d-spacing of the known phases.
inline constexpr int dsmsk = 1072;
inline constexpr int dsmsk_label = 1071;

}  // namespace vendrag_ids::known_information

namespace vendrag_ids::grid_column {

inline constexpr int dialog = 101;
inline constexpr int cell = 1031;

}  // namespace vendrag_ids::grid_column
