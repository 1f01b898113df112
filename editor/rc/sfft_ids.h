// Identifiers of page 109, S-FFT, named after the keywords they edit.
#pragma once

namespace vendrag_ids::sfft {

inline constexpr int dialog = 109;
inline constexpr int nset = 1063;
inline constexpr int cctlv = 1061;
inline constexpr int binit = 1064;
inline constexpr int elim = 1059;
inline constexpr int dsdm = 1060;
inline constexpr int eratio = 1020;
inline constexpr int negpks = 1070;
inline constexpr int rotlv = 1087;
inline constexpr int rotlv_label = 1088;
// The peak search and density modification (powder data only).
inline constexpr int ipicup = 1084;
inline constexpr int ipicup_label = 1027;  // "Search for peaks every"
inline constexpr int ipicup_unit = 1085;   // "cycles"
inline constexpr int irodm = 1086;
inline constexpr int rocutl = 1089;
inline constexpr int rocutl_label = 1062;
inline constexpr int rocuth = 1090;
inline constexpr int rocuth_label = 1065;

}  // namespace vendrag_ids::sfft
