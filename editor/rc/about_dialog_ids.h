// Identifiers of the about dialog.
#pragma once

namespace vendrag_ids::about_dialog {

inline constexpr int dialog = 107;
inline constexpr int program = 1162;  // the program's name and version
inline constexpr int release = 1163;  // the release month
inline constexpr int rights = 1164;
inline constexpr int ok = 1;

}  // namespace vendrag_ids::about_dialog
