// The kit's one model of windows, dialogs and fields. The kit routines
// (kit/Kit.h) change it and forward to the installed back end; a back end
// shows it and turns user actions into model changes and messages through
// the user_ functions below, so every rule lives here once.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kit/Kit.h"
#include "kit/Resource.h"

namespace kit::core {

inline constexpr int grid_store_rows = 100;

struct field {
  const field_def* def = nullptr;
  int dialog = 0;
  int id = 0;
  field_kind kind = field_kind::label;
  int state = state_enabled;  // 0 disabled, 1 enabled, 3 hidden
  // Text of a text field, caption of a label, group box or button, and the
  // text shown by an integer or real field.
  std::string text;
  int checked = 0;  // check box, radio button
  int option = 0;   // option list, 1-based, 0 none
  // Integer and real fields: the last valid value (the text may hold an
  // unparseable edit until it is read).
  int int_value = 0;
  float real_value = 0.0f;
  // The user typed into the field since its value was last taken (left,
  // confirmed, stepped, read or put by the program).
  bool edited = false;
  int page = 0;  // tab field: the dialog in front
  // Grid: rows shown, and the store of 100 rows.
  int rows = 0;
  std::vector<std::string> cells;
  std::vector<std::string> labels;
  std::vector<int> cell_states;
};

struct dialog {
  const dialog_def* def = nullptr;
  int id = 0;
  bool loaded = false;  // made ready (resource copy taken)
  bool shown = false;   // a modal dialog on screen
  std::vector<field> fields;

  field* find(int id);
  const field* find(int id) const;
  // The run of radio buttons holding `id`: [first, last] indices.
  std::pair<int, int> radio_group(int index) const;
};

struct status_part {
  int width = 0;
  int style = 0;
  std::string text;
};

struct child_window {
  int handle = 0;
  int flags = 0;
  int x = -1, y = -1, width = -1, height = -1;
  std::string title;
  bool has_editor = false;
  int editor_flags = 0;
  int font = 0;
  std::string path;  // file shown ("" for none)
  std::string text;  // the text, lines ended by LF as read
  bool editable() const;
  bool command_field() const;
};

struct menu_state {
  int id = 0;
  int enabled = 1;
};

struct model {
  const resource* res = nullptr;
  bool initialised = false;

  // Main window.
  bool main_open = false;
  int main_flags = 0;
  int main_x = 0, main_y = 0, main_width = 0, main_height = 0;
  int main_menu = 0;
  std::array<int, 4> toolbars{};
  int main_dialog = 0;
  std::string main_title;
  std::vector<status_part> status;
  std::map<int, int> menu_enabled;  // item -> 1 enabled / 0 greyed

  std::map<int, dialog> dialogs;
  int current_dialog = 0;

  std::map<int, child_window> children;
  int next_handle = 1;
  int selected_window = 0;

  // Modal parts on screen (boxes, selectors, modal dialogs): while one is,
  // the other windows take no action.
  int modal_depth = 0;
  int modal_button = -1;  // the button that closed the modal dialog (-1: open)

  // What the kit last said about a value it changed or refused (empty: none
  // standing): shown on the main window's status line until the user's
  // next action.
  std::string notice;
  int gestures = 0;  // gestures under way

  int cursor = 0;
  int last_dialog_button = 0;
  int last_error = 0;
  std::map<int, int> enabled_kinds;  // kinds switched off or on

  std::deque<std::pair<int, message_record>> queue;

  dialog* find_dialog(int id);
  field* find_field(int dialog, int id);
};

model& the_model();
// Forget every window, dialog and message (the resource stays).
void reset();

// Names of field windows, menu entries and tool-bar buttons, the same in
// every back end and in the headless dump: "vendrag:<dialog>:<field>",
// "vendrag:menu:<id>", "vendrag:tool:<id>".
std::string window_name(int dialog, int field);
std::string menu_name(int item);
std::string tool_name(int item);

// ---- user actions, for back ends ----
// Each changes the model as the user would and queues the message the
// action sends; it returns false, changing nothing, when the control cannot
// take the action (disabled, hidden, on a page not in front, greyed).

bool field_reachable(int dialog, int field);
bool user_menu(int item);                 // menu entry: kind 2
bool user_tool(int item);                 // tool-bar button: kind 2
bool user_push(int dialog, int button);   // push button: kind 3 (1 of a modal dialog closes it)
bool user_click(int dialog, int field);   // check box or radio: (f, f)
bool user_option(int dialog, int field, int option);  // (f, f)
bool user_type(int dialog, int field, const std::string& text);  // nothing sent
bool user_enter(int dialog, int field);   // (f, f); a line in a multi-line text
bool user_leave(int dialog, int field, int to);  // (f, to); nothing when to == f;
                                                 // (f, 0) when `to` is no field of the dialog;
                                                 // (f, f) first when the user typed into f
bool user_spin(int dialog, int field, bool up);  // one step in range: (f, f)
bool user_cell(int dialog, int field, int row, const std::string& text);  // grid cell, nothing sent
bool user_close(int handle);              // kind 9 (a modal dialog: closed with 0)
void user_expose();                       // kind 7
// The user edited the text of an editable child window.
bool user_edit_child(int handle, const std::string& text);
// Save the text of an editable child window over the file it shows (through
// a temporary file and rename); false when it cannot be written.
bool child_save(int handle);

void queue_message(int kind, const message_record& m);
// Take down the notice standing, if any.
void clear_notice();
// A notice stands until the user's next action after the one that made it.
// An action is a press of a button or a key with all it leads to: the
// release of the button (a click is one action, however long the button is
// held), the leave of the field the focus goes from, and the control's own
// action. user_action() begins one and takes down a notice an earlier
// action made. A back end that sees the presses (a window) calls it at
// every press; for one that does not, each user_ call above begins an
// action of its own, unless it is made within a gesture.
void user_action();
// One action made of several user_ calls, for a back end that does not see
// presses (a click on a button after typing: the field is left, then the
// button acts): what the leave says stands through the button's action.
class gesture {
 public:
  // A new action (the notice an earlier one made goes), or, with
  // `begins` false, the calls within go on with the action under way.
  explicit gesture(bool begins = true);
  ~gesture();
  gesture(const gesture&) = delete;
  gesture& operator=(const gesture&) = delete;
};
// The notice for a value the user typed into an integer or real field and
// the field did not take as typed: refused (no number: its last value is
// shown again) or set to the nearest bound of its range. `typed` is the
// text the user left; the field holds what it shows now.
std::string correction_notice(const field& f, const std::string& typed, bool refused);
// Set the code InfoError(1) reports next (13: a program could not be started).
void set_error(int code);
bool kind_enabled(int kind);

// Text of a real value in a format "(fw.d)" (any case; 4 decimals without
// one): as many characters as needed, never asterisks.
std::string real_text(float value, const std::string& format);
// A real field's text with no more than `decimals` decimals, the value
// rounded to them (no point when none is left): "1234567.0000" with one is
// "1234567.0". The text itself when it has no more, or is no plain number
// with a point (an exponent, a blank inside).
std::string fewer_decimals(const std::string& text, int decimals);
// The decimals real_text shows for a format (4 without one).
int real_decimals(const std::string& format);
// Whether the whole text of an integer or real field, as the user leaves it
// with a keystroke, can be (the beginning of) what the field takes: in an
// integer field only digits, and a minus in front of them where the field's
// range admits negatives (a blank or a sign anywhere else is no part of an
// integer); in a real field digits, signs, blanks, the decimal point or
// comma and the exponent E. Any text in other fields.
bool typed_text_allowed(const field& f, const std::string& text);
// A text the user typed as the field keeps it: a real field takes a comma
// as the decimal point ("2,5" is 2.5).
std::string typed_text(const field& f, const std::string& text);
// Parse the text of an integer or real field (blanks around allowed, E
// exponent accepted); false when it is not a number.
bool parse_integer(const std::string& text, int& value);
bool parse_real(const std::string& text, float& value);

}  // namespace kit::core
