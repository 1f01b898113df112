// User actions, as the back ends report them: each changes the model as the
// user would and queues the message the action sends. An action a control
// cannot take (disabled, hidden, on a page not in front, greyed) changes
// nothing and sends nothing.
#include <algorithm>

#include "kit/core/internal.h"

namespace kit::core {
namespace {

// Turns what the back end reports of the user into model changes and into queued messages, which
// WMessage later hands to the program. A user_ call typically checks that the control can take the
// action, calls action_of_its_own, changes the model, calls notify and queues a message if its
// kind is enabled. The check comes first so that a refused action leaves the notice standing. A
// field message carries the dialog, the field and where the focus goes: the field's own id for a
// change in place, 0 for no field.
void field_message(const field& f, int to) {
  if (kind_enabled(msg_field_changed))
    queue_message(msg_field_changed, message_record{f.dialog, f.id, to});
}

bool takes_typing(const field& f) {
  return f.kind == field_kind::text || f.kind == field_kind::integer || f.kind == field_kind::real;
}

field* reachable_field(int d, int id) {
  if (!field_reachable(d, id)) return nullptr;
  return the_model().find_field(d, id);
}

bool on_menu(int item) {
  model& m = the_model();
  if (!m.main_open || !m.res) return false;
  const menu_def* menu = m.res->menu(m.main_menu);
  if (!menu) return false;
  for (const menu_entry& e : menu->entries)
    if (e.id == item && (e.kind == menu_entry_kind::item || e.kind == menu_entry_kind::command))
      return true;
  return false;
}

bool on_toolbar(int item) {
  model& m = the_model();
  if (!m.main_open || !m.res) return false;
  for (int t : m.toolbars) {
    // A toolbar number of 0 marks an unused place and is passed over.
    const toolbar_def* tb = t ? m.res->toolbar(t) : nullptr;
    if (!tb) continue;
    if (std::find(tb->slots.begin(), tb->slots.end(), item) != tb->slots.end()) return true;
  }
  return false;
}

// A user_ call begins an action of its own when the back end does not
// report presses and no gesture holds it.
void action_of_its_own() {
  // Inside a gesture, clearing the notice is left to the gesture's constructor; otherwise the
  // second call of one gesture would wipe a notice raised during the first.
  if (the_model().gestures > 0) return;
  const backend* b = installed_backend();
  if (b && b->reports_presses()) return;
  user_action();
}

bool item_enabled(int item) {
  const auto& states = the_model().menu_enabled;
  auto it = states.find(item);
  // An item without an entry counts as enabled; WMenuSetState adds the entries.
  return it == states.end() || it->second != 0;
}

}  // namespace

void queue_message(int kind, const message_record& m) { the_model().queue.emplace_back(kind, m); }

void clear_notice() {
  model& m = the_model();
  if (m.notice.empty()) return;
  m.notice.clear();
  notify(change::notice, 0);
}

void user_action() { clear_notice(); }

// While a gesture object lives, the user_ calls clear no notice themselves; with begins set, the
// old notice is cleared once, here. A count instead of a flag lets gestures nest, each destructor
// undoing its own step.
gesture::gesture(bool begins) {
  if (begins) user_action();
  ++the_model().gestures;
}

gesture::~gesture() { --the_model().gestures; }

bool kind_enabled(int kind) {
  const auto& k = the_model().enabled_kinds;
  auto it = k.find(kind);
  if (it != k.end()) return it->second != 0;
  return kind != msg_field_changed;  // field changes are off until enabled
}

bool field_reachable(int d, int id) {
  model& m = the_model();
  const field* f = m.find_field(d, id);
  if (!f || f->state != state_enabled) return false;
  if (m.modal_depth > 0) {
    const dialog* dl = m.find_dialog(d);
    if (!dl || !dl->shown) return false;  // only the modal dialog takes actions
  }
  return dialog_visible(d);
}

bool user_menu(int item) {
  if (the_model().modal_depth > 0) return false;
  if (!on_menu(item) || !item_enabled(item)) return false;
  action_of_its_own();
  if (kind_enabled(msg_menu)) queue_message(msg_menu, message_record{0, item, 0});
  return true;
}

// A tool is looked up on the toolbars instead of the menu, but shares the enabled state of the
// menu item and sends the same msg_menu message, so the program cannot tell the two apart.
bool user_tool(int item) {
  if (the_model().modal_depth > 0) return false;
  if (!on_toolbar(item) || !item_enabled(item)) return false;
  action_of_its_own();
  if (kind_enabled(msg_menu)) queue_message(msg_menu, message_record{0, item, 0});
  return true;
}

bool user_push(int d, int button) {
  field* f = reachable_field(d, button);
  if (!f || f->kind != field_kind::push_button) return false;
  action_of_its_own();
  const dialog* dl = the_model().find_dialog(d);
  // Button 1 of a dialog shown modally queues no message: the press is left in modal_button. Its
  // other buttons send msg_push_button as usual.
  if (dl && dl->shown && button == 1) {
    the_model().modal_button = 1;  // OK closes a modal dialog
    return true;
  }
  if (kind_enabled(msg_push_button))
    queue_message(msg_push_button, message_record{d, button, 0});
  return true;
}

bool user_click(int d, int id) {
  model& m = the_model();
  field* f = reachable_field(d, id);
  if (!f) return false;
  // Only the two kinds a click can change begin an action; a click on another kind returns false
  // below and leaves the notice alone.
  if (f->kind == field_kind::check_box || f->kind == field_kind::radio_button) action_of_its_own();
  if (f->kind == field_kind::check_box) {
    f->checked = f->checked ? 0 : 1;
    notify(change::field, d, id);
    field_message(*f, id);
    return true;
  }
  if (f->kind != field_kind::radio_button) return false;
  if (f->checked) return true;  // already set: nothing changes, nothing is sent
  dialog* dl = m.find_dialog(d);
  // radio_group works by position, so the button's index is needed, not its id. The group it
  // returns includes both first and last.
  for (size_t i = 0; i < dl->fields.size(); ++i) {
    if (dl->fields[i].id != id || dl->fields[i].kind != field_kind::radio_button) continue;
    auto [first, last] = dl->radio_group(static_cast<int>(i));
    for (int k = first; k <= last; ++k) {
      field& r = dl->fields[static_cast<size_t>(k)];
      const int want = k == static_cast<int>(i) ? 1 : 0;
      // Only buttons whose state differs are announced: when the choice moves from the first of
      // three to the third, the middle one is left alone. The program gets one message for the
      // whole group, naming the button clicked.
      if (r.checked != want) {
        r.checked = want;
        notify(change::field, d, r.id);
      }
    }
    field_message(dl->fields[i], id);
    return true;
  }
  return false;
}

bool user_option(int d, int id, int option) {
  field* f = reachable_field(d, id);
  if (!f || f->kind != field_kind::option_list || !f->def) return false;
  if (option < 1 || static_cast<size_t>(option) > f->def->options.size()) return false;
  action_of_its_own();
  // Choosing the option already set is accepted, but changes and sends nothing.
  if (f->option == option) return true;
  f->option = option;
  notify(change::field, d, id);
  field_message(*f, id);
  return true;
}

// Takes the whole new text of the field, not a single keystroke. The value is not parsed or held
// to its range here and no message is sent; that waits until user_enter, user_leave or user_spin
// settles the field.
bool user_type(int d, int id, const std::string& text) {
  field* f = reachable_field(d, id);
  if (!f) return false;
  if (!takes_typing(*f)) return false;
  if (!typed_text_allowed(*f, text)) return false;  // refused as typed
  action_of_its_own();
  const std::string kept = fit_length(*f, typed_text(*f, text));
  // Compared after conversion and fitting, so input that ends up as the text already there does
  // not mark the field as edited.
  if (kept != f->text) f->edited = true;
  f->text = kept;
  notify(change::field, d, id);
  return true;
}

bool user_enter(int d, int id) {
  field* f = reachable_field(d, id);
  if (!f) return false;
  if (f->kind == field_kind::text && f->def && (f->def->flags & f_multi_line)) {
    // In a multi-line field Return adds a line end; it neither settles the field nor sends a
    // message.
    f->text = fit_length(*f, f->text + "\r\n");
    notify(change::field, d, id);
    return true;
  }
  if (!takes_typing(*f)) return false;
  action_of_its_own();
  settle(*f);
  notify(change::field, d, id);
  field_message(*f, id);
  return true;
}

// Leaving a field the user typed into takes its value as Return does: the
// change in place (f, f) comes before the focus move.
bool user_leave(int d, int id, int to) {
  field* f = reachable_field(d, id);
  if (!f) return false;
  if (to == id) return true;  // the focus stays: nothing is left
  // Focus that goes anywhere but a field of the same dialog goes to no field.
  if (to != 0 && !field_reachable(d, to)) to = 0;
  action_of_its_own();
  // Taken before settle, so that the test sees the field as the user left it.
  const bool typed = f->edited && takes_typing(*f);
  settle(*f);
  notify(change::field, d, id);
  // With field messages enabled, leaving an edited field 5 for field 7 sends (5, 5) and then (5,
  // 7); leaving it unedited sends only (5, 7).
  if (typed) field_message(*f, id);
  field_message(*f, to);
  return true;
}

bool user_spin(int d, int id, bool up) {
  field* f = reachable_field(d, id);
  if (!f || f->kind != field_kind::integer) return false;
  action_of_its_own();
  // Typed text is settled first so that the step starts from what is shown: with 10 stored and 15
  // typed, a step up gives 16, not 11.
  settle(*f);
  const auto [lo, hi] = integer_bounds(*f);
  // The sum is made in long long, as INT_MAX + 1 would overflow an int before the clamp. In a
  // range of 0 to 500, a step up from 500 is clamped to 500 and sends nothing.
  const long long v = std::clamp<long long>(static_cast<long long>(f->int_value) + (up ? 1 : -1), lo, hi);
  if (v == f->int_value) return true;  // at the end of the range: nothing happens
  f->int_value = static_cast<int>(v);
  f->text = integer_text(f->int_value);
  notify(change::field, d, id);
  field_message(*f, id);
  return true;
}

bool user_cell(int d, int id, int row, const std::string& text) {
  field* f = reachable_field(d, id);
  if (!f || f->kind != field_kind::grid) return false;
  // Rows count from 1, the vectors from 0. cell_states and cells are indexed without a further
  // check, so both must hold at least f->rows entries.
  if (row < 1 || row > f->rows) return false;
  if (f->cell_states[static_cast<size_t>(row - 1)] != cell_enabled) return false;
  action_of_its_own();
  std::string v = text;
  const resource* r = the_model().res;
  // The length limit comes from the first field of the column's dialog: at length 4, "abcdef" is
  // stored as "abcd". Without such a dialog, or with a length of 0, the text is kept whole.
  const dialog_def* col = (r && f->def) ? r->dialog(f->def->grid_column_dialog) : nullptr;
  if (col && !col->fields.empty() && col->fields.front().length > 0 &&
      v.size() > static_cast<size_t>(col->fields.front().length))
    v.resize(static_cast<size_t>(col->fields.front().length));
  f->cells[static_cast<size_t>(row - 1)] = v;
  notify(change::grid, d, id);
  return true;
}

bool user_close(int handle) {
  model& m = the_model();
  if (m.modal_depth > 0) return false;
  if (handle == 0 ? !m.main_open : m.children.count(handle) == 0) return false;
  action_of_its_own();
  // This only asks: the window stays open until the program calls WindowClose or WindowCloseChild.
  if (kind_enabled(msg_close_request)) queue_message(msg_close_request, message_record{handle, 0, 0});
  return true;
}

bool user_edit_child(int handle, const std::string& text) {
  model& m = the_model();
  auto it = m.children.find(handle);
  if (it == m.children.end() || !it->second.editable()) return false;
  action_of_its_own();
  it->second.text = text;
  notify(change::child_text, handle);
  return true;
}

// An expose is no action of the user, so it leaves the notice alone.
void user_expose() {
  if (kind_enabled(msg_expose)) queue_message(msg_expose, message_record{0, 0, 0});
}

}  // namespace kit::core
