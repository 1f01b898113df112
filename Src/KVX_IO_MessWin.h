// Message windows of the editor: modal boxes for information, warnings,
// errors and yes-or-no questions, whose text can also be copied into a file
// the caller has open, and the scrolling "Info Window" to which lines are
// appended. Everything is drawn through the window kit (kit/Kit.h).
//
// This module is built on its own (target kvx_io_messages), outside the
// library the converter links: only the editor and its tests link it.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kvx_io_messages {

// State of the Info Window: open or not, and its handle (-1 when closed).
inline bool wscroll = false;
inline int32_t win_console = -1;

// Information box ("Information Message", OK); with a file, three lines
// into it.
void info_message(std::string_view message, std::optional<int> file = std::nullopt);
// Warning box ("Warning Message", OK, exclamation); with a file, three lines.
void warning_message(std::string_view message, std::optional<int> file = std::nullopt);
// Error box ("Error Message", OK, exclamation). With a file: the error lines
// into it, and when fatal is given and true the program then ends with
// status 1. Without a file neither happens, whatever fatal says.
void error_message(std::string_view message, std::optional<int> file = std::nullopt,
                   std::optional<std::string_view> routine = std::nullopt,
                   std::optional<bool> fatal = std::nullopt);
// Yes/No boxes with the question or stop icon; the title (held in 80
// characters) is blank when absent. The answer is read with
// kit::WInfoDialog(4): 1 Yes, 2 No.
void question_message(std::string_view message,
                      std::optional<std::string_view> title = std::nullopt);
void stop_message(std::string_view message,
                  std::optional<std::string_view> title = std::nullopt);
// Append the text as one line to the Info Window, opening it first (mode 0
// or 1, 0 when absent; the mode counts only when the window is opened).
void write_scroll_text(std::string_view text, std::optional<int> mode = std::nullopt);
// Close the Info Window (only resets the state when it is not open).
void close_scroll_window();

// Every box goes through one function: buttons (0 OK, 3 Yes/No), icon
// (1 stop, 2 question, 3 exclamation, 4 information), default button
// (1 the first), message and title. The default shows it with
// kit::WMessageBox; a test may install a recorder. Returns the function
// that was installed before.
using box_function = std::function<void(int buttons, int icon, int default_button,
                                        const std::string& message,
                                        const std::string& title)>;
box_function set_box_function(box_function f);

}  // namespace kvx_io_messages
