// Identifiers of the main menu, its items and the tool bar.
#pragma once

namespace vendrag_ids {

inline constexpr int main_menu = 30001;
// The tool bar and the image of its button strip.
inline constexpr int tool_bar = 30101;

// Items of the main menu; the tool bar's buttons and their tips use the
// same numbers.
namespace menu {
inline constexpr int file = 40001;
inline constexpr int run = 40002;
inline constexpr int view = 40003;
inline constexpr int help = 40004;
inline constexpr int new_file = 40005;
inline constexpr int open = 40006;
inline constexpr int close = 40007;
inline constexpr int save = 40008;
inline constexpr int save_as = 40009;
inline constexpr int print = 40010;
inline constexpr int exit = 40011;
inline constexpr int manual = 40012;
inline constexpr int about = 40013;
}  // namespace menu

}  // namespace vendrag_ids
