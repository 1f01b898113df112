// Identifiers of the main dialog: the column of page buttons beside the
// page shown.
#pragma once

namespace vendrag_ids::main_dialog {

inline constexpr int dialog = 108;
// The page buttons, one radio group in this order.
inline constexpr int crystal_data_button = 1046;
inline constexpr int intensity_data_button = 1047;
inline constexpr int sfft_button = 1048;
inline constexpr int fourier_button = 1049;
inline constexpr int known_information_button = 1050;
// The tab field holding the five pages.
inline constexpr int pages = 1045;
inline constexpr int save = 1051;
inline constexpr int exit = 1052;

}  // namespace vendrag_ids::main_dialog
