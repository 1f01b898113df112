// The window kit the editor is written against: free functions over one
// model of windows, dialogs and fields (kit/core), shown by a back end that
// the program installs at start-up (kit/headless for scripted runs without a
// display, kit/motif for the real window). Nothing here names a toolkit.
//
// Conventions shared by every routine:
// - Identifiers are those of the interface resource: menu 30001 with items
//   40001-40013, tool bar 30101, dialogs 101-109. Field identifiers are
//   unique within a dialog only; the field routines act on the current
//   dialog, the one last selected (WDialogSelect) or loaded (WDialogLoad).
// - Numbers that count something (rows, parts, positions) are 1-based.
// - Out-arguments are references, in the order the editor passes them.
// - A programmatic change (any Put, state, clear, tab, grid or menu call)
//   never sends a message; only user actions do.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace kit {

// The record of a message taken by WMessage: the window or dialog it
// concerns and two values (see the kinds below).
struct message_record {
  int win = 0;
  int value1 = 0;
  int value2 = 0;
};

// Message kinds sent by the kit.
inline constexpr int msg_menu = 2;           // menu item or tool-bar button: value1 = item
inline constexpr int msg_push_button = 3;    // push button: win = dialog, value1 = button
inline constexpr int msg_expose = 7;         // the main window must be redrawn
inline constexpr int msg_close_request = 9;  // win = 0 main window, else a child's handle
inline constexpr int msg_field_changed = 10; // win = dialog, value1 = field left or changed,
                                             // value2 = field entered (0: none) or the same

// Field states (WDialogFieldState) and grid cell states (WGridStateCell).
inline constexpr int state_disabled = 0;
inline constexpr int state_enabled = 1;
inline constexpr int state_hidden = 3;
inline constexpr int cell_enabled = 1;
inline constexpr int cell_read_only = 2;

// WDialogShow types.
inline constexpr int dialog_modal = 1;
inline constexpr int dialog_modeless = 2;

// ---- start-up ----

// The command line the system routines report (IOsArgument, WInfoSystem 2),
// given by the program's main before anything else.
void set_command_line(int argc, const char* const* argv);

// ---- windows, menu and status bar ----

// Start the kit (the initialisation file name is not used).
void WInitialise(const std::string& ini_file);
// Open the main window: flags (32: status bar), position in pixels, width
// and height (-1 or 0: sized to the content dialog), menu identifier (0 for
// none), the four tool-bar places (0 for an empty place), the dialog that
// fills the window (it becomes the current dialog) and the title.
void WindowOpen(int flags, int x, int y, int width, int height, int menu,
                const std::array<int, 4>& toolbars, int dialog,
                const std::string& title);
// Close the main window and every child window.
void WindowClose();
// Put a menu of the resource on the main window.
void WMenu(int menu);
// Option 1: value 1 enables, 0 greys the item; the tool-bar button of the
// same identifier follows.
void WMenuSetState(int item, int option, int value);
// Status bar of n parts: widths in window units (9999 the whole width, -1
// the rest of the bar), styles 0 label, 1 sunken value.
void WindowStatusBarParts(int n, const std::vector<int>& widths,
                          const std::vector<int>& styles);
void WindowOutStatusBar(int part, const std::string& text);

// ---- message loop ----

// Wait for the next message (blocking).
void WMessage(int& kind, message_record& message);
// Switch a message kind on (1) or off (0); kind 10 is off at start.
void WMessageEnable(int kind, int enable);

// ---- dialogs and fields ----

void WDialogSelect(int dialog);
// Make a dialog of the resource ready to show (it becomes current).
void WDialogLoad(int dialog);
// Show the current dialog at x, y (-1: the kit's place). Type 1 is modal:
// the call returns when the dialog is closed (its OK button 1 or a close
// request); `button` names the default button (0: none).
void WDialogShow(int x, int y, int button, int type);

// Text fields and the captions of labels, group boxes and buttons.
void WDialogGetString(int field, std::string& value);
void WDialogPutString(int field, const std::string& value);
// Integer fields. A number outside an integer or real field's range is set
// to the nearest bound the field can show (0 to 99.99 shown with one
// decimal: 0.0 to 99.9) when it is put, left, confirmed or read.
void WDialogGetInteger(int field, int& value);
void WDialogPutInteger(int field, int value);
// Real fields, shown in the given format ("(f8.3)"), else in the field's
// own, else with 4 decimals; never as asterisks.
void WDialogGetReal(int field, float& value);
void WDialogPutReal(int field, float value, const std::string& format = "");
// Check boxes: 0 clear, 1 checked.
void WDialogGetCheckBox(int field, int& state);
void WDialogPutCheckBox(int field, int state);
// Radio groups: `field` is any button of the group; the position is 1-based
// within the group. Put sets the named button and clears the others.
void WDialogGetRadioButton(int field, int& position);
void WDialogPutRadioButton(int field);
// Option lists, 1-based; an option outside the list changes nothing.
void WDialogGetMenu(int field, int& option);
void WDialogPutOption(int field, int option);
// 0 disabled, 1 enabled, 3 hidden (1 shows a hidden field again).
void WDialogFieldState(int field, int state);
void WDialogClearField(int field);
// Bring a page (a dialog identifier) to the front of a tab field.
void WDialogSetTab(int field, int page);

// ---- the grid: a store of 100 rows of one text column ----

void WGridRows(int field, int rows);
void WGridLabelRow(int field, int row, const std::string& label);
void WGridStateCell(int field, int column, int row, int state);
void WGridPutCellString(int field, int column, int row, const std::string& value);
void WGridGetCellString(int field, int column, int row, std::string& value);

// ---- file selector and dialog answers ----

// filter "description|pattern|"; flags: 1 save-type, 2 ask (open: refuse a
// name that does not exist; save: ask before replacing), 8 on OK make the
// folder shown current. `path` gives the proposed name and takes the chosen
// absolute path.
void WSelectFile(const std::string& filter, int flags, std::string& path,
                 const std::string& title);
// Code 4: the button that closed the last box, selector or dialog
// (1 OK or Yes, 2 No or Cancel).
int WInfoDialog(int code);

// ---- message boxes and child windows ----

// buttons 0 OK, 3 Yes/No; icons 1 stop, 2 question, 3 exclamation,
// 4 information; default_button 1 is the first button. Modal.
void WMessageBox(int buttons, int icon, int default_button,
                 const std::string& message, const std::string& title);
// Open a child window; its handle (above 0) goes into `handle`.
void WindowOpenChild(int& handle, int flags, int x, int y, int width,
                     int height, const std::string& title);
void WindowCloseChild(int handle);
// Make a window current for the editor routines (0: the main window).
void WindowSelect(int handle);
// Fill the current child window with a text editor on a file (a blank name
// for an empty text). Flags 0: editable, with a File menu (Save, Close);
// 8388652 and 8388644: view only, the first with a one-line command field.
void WEditFile(const std::string& file, int flags, int font);
// Insert text at a position (1-based, counted in the caller's characters,
// CR LF as two) of the current child's text.
void WEditPutTextPart(const std::string& text, int position);
// Code 2: the length of the text of a child window.
int WInfoEditor(int handle, int code);
// Code 2: the screen height in pixels.
int WInfoScreen(int code);
// 1 busy, 0 normal.
void WCursorShape(int shape);

// ---- system ----

// Code 1: kind of system (6 Windows, never on Linux); 2: the number of
// command-line arguments (the program name not counted); 6: the code of the
// path separator.
int WInfoSystem(int code);
// Command-line argument n (1-based); blank when absent.
void IOsArgument(int n, std::string& argument);
// Value of an environment variable; blank when unset.
void IOsVariable(const std::string& name, std::string& value);
// The current folder, without a trailing "/" ("/" for the root).
void IOsDirName(std::string& folder);
void IOsDirChange(const std::string& folder);
bool IOsDirExists(const std::string& folder);
// Create a folder with mode 0700.
void IOsDirMake(const std::string& folder);
void IOsDate(int& year, int& month, int& day);
// Options 0: "dd/mm/yyyy".
void WDateToString(int year, int month, int day, std::string& text,
                   int options = 0);
// Code 1: the last error code, which the call clears (13: a program could
// not be started).
int InfoError(int code);

// ---- programs, printing and help ----

// Start a program (argv[0] looked up on PATH) with its arguments in a
// working folder, without a shell and without waiting; a failure to start
// sets error 13.
void IOsCommand(const std::vector<std::string>& argv, int flags,
                const std::string& folder);
void IGrHardCopyOptions(int option, int value);
void IGrHardCopyTextFile(const std::string& path);
void WHelpFile(const std::string& file, const std::string& topic = "");

}  // namespace kit
