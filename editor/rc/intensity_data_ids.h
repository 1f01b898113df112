// Identifiers of page 103, Intensity Data, named after the keywords they
// edit.
#pragma once

namespace vendrag_ids::intensity_data {

inline constexpr int dialog = 103;
// IPOW: one radio group.
inline constexpr int single_crystal = 1075;
inline constexpr int powder = 1076;
inline constexpr int ihkl = 1010;
inline constexpr int ifform = 1014;
inline constexpr int facdf = 1074;
inline constexpr int isk = 1054;
inline constexpr int sk = 1082;
inline constexpr int ibo = 1055;
inline constexpr int bo = 1056;
inline constexpr int nshell = 1058;

}  // namespace vendrag_ids::intensity_data
