// Identifiers of page 102, Crystal Data: title, cell, content and symmetry.
#pragma once

namespace vendrag_ids::crystal_data {

inline constexpr int dialog = 102;
inline constexpr int title = 1044;
inline constexpr int cell = 1002;
inline constexpr int content = 1008;
// How the symmetry is given: one radio group.
inline constexpr int by_space_group = 1080;
inline constexpr int by_operators = 1081;
inline constexpr int space_group = 1006;
// The operators given by hand: lattice letter, operators, centre.
inline constexpr int lattice = 1004;
inline constexpr int symmetry = 1079;
inline constexpr int centrosymmetric = 1083;

}  // namespace vendrag_ids::crystal_data
