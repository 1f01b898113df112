// Dialogs and their fields: built from the resource, read and written by the
// program. No routine here sends a message.
#include <algorithm>
#include <climits>

#include "kit/core/internal.h"

namespace kit {
namespace core {

// Carries out the program's calls on the fields of the one dialog that is current, so a dialog has
// to be selected or loaded before they have an effect. build_dialog turns a resource definition
// into live fields, and numeric puts go through settle or keep_in_range so that text and value
// agree. Changes are then passed to notify, which does nothing when no back end is installed. An
// id that names no field of the current dialog leaves both the model and the caller's variable as
// they were.
void notify(change what, int a, int b) {
  if (backend* be = installed_backend()) be->shown(what, a, b);
}

std::string integer_text(int v) { return std::to_string(v); }

// An empty format falls back to the one in the field's definition, so settle and WDialogPutInteger
// show a real value as the resource lays it out.
std::string real_field_text(const field& f, float v, const std::string& format) {
  const std::string& fmt = format.empty() && f.def ? f.def->format : format;
  return real_text(v, fmt);
}

// The length counts bytes: with length 5, "abcdefg" becomes "abcde".
std::string fit_length(const field& f, const std::string& text) {
  if (f.def && f.def->length > 0 && text.size() > static_cast<size_t>(f.def->length))
    return text.substr(0, static_cast<size_t>(f.def->length));
  return text;
}

// Each field keeps a pointer into def, so the definition has to outlive the dialog built from it.
dialog build_dialog(const dialog_def& def) {
  dialog d;
  d.def = &def;
  d.id = def.id;
  d.loaded = true;
  for (const field_def& fd : def.fields) {
    field f;
    f.def = &fd;
    f.dialog = def.id;
    f.id = fd.id;
    f.kind = fd.kind;
    f.state = (fd.flags & f_disabled) ? state_disabled : state_enabled;
    f.text = fd.text;
    f.checked = (fd.flags & f_set) ? 1 : 0;
    // Options count from 1, so a list that has any starts on its first; an empty list stays at 0.
    if (fd.kind == field_kind::option_list && !fd.options.empty()) f.option = 1;
    if (fd.kind == field_kind::integer) parse_integer(fd.text, f.int_value);
    if (fd.kind == field_kind::real) parse_real(fd.text, f.real_value);
    if (fd.kind == field_kind::tab && !fd.pages.empty()) f.page = fd.pages.front().dialog;
    if (fd.kind == field_kind::grid) {
      // The store gets its full 100 rows however few are shown, so a row that passes row_ok can be
      // indexed in all three vectors.
      f.cells.assign(grid_store_rows, std::string());
      f.labels.assign(grid_store_rows, std::string());
      f.cell_states.assign(grid_store_rows, cell_enabled);
      // With 3 labelled rows the labels are "1", "2" and "3" and the other 97 stay empty.
      for (int r = 0; r < fd.grid_labelled_rows && r < grid_store_rows; ++r)
        f.labels[static_cast<size_t>(r)] = std::to_string(r + 1);
      f.rows = fd.grid_labelled_rows;
    }
    d.fields.push_back(std::move(f));
  }
  return d;
}

void build_all_dialogs() {
  model& m = the_model();
  // Destroys the dialogs, so a field or dialog pointer obtained earlier must not be used
  // afterwards.
  m.dialogs.clear();
  if (!m.res) return;
  for (const dialog_def& def : m.res->dialogs) m.dialogs[def.id] = build_dialog(def);
}

// The pointer is good only until the dialog is built again, so look the field up anew after a
// load.
field* current_field(int id) { return the_model().find_field(the_model().current_dialog, id); }

bool dialog_visible(int id) {
  model& m = the_model();
  dialog* d = m.find_dialog(id);
  if (!d) return false;
  if (d->shown) return true;
  if (m.main_open && m.main_dialog == id) return true;
  // A page in front of a tab field of a visible dialog.
  for (auto& [did, other] : m.dialogs) {
    if (did == id) continue;
    for (const field& f : other.fields) {
      // A page is as visible as the dialog that holds its tab field, so nested pages are followed
      // outwards until a dialog shown by itself is reached. A hidden tab field shows none of its
      // pages.
      if (f.kind == field_kind::tab && f.page == id && f.state != state_hidden)
        return dialog_visible(did);
    }
  }
  return false;
}

bool settle(field& f) {
  // The text and the typed mark are saved before anything changes: the notice quotes what the user
  // left, and the result compares against it.
  const std::string before = f.text;
  const bool typed = f.edited;
  f.edited = false;
  bool refused = false;
  if (f.kind == field_kind::integer) {
    int v = 0;
    refused = !parse_integer(f.text, v);
    if (!refused)
      f.int_value = v;
    else
      f.text = integer_text(f.int_value);
  } else if (f.kind == field_kind::real) {
    float v = 0;
    refused = !parse_real(f.text, v);
    if (!refused)
      f.real_value = v;
    else
      f.text = real_field_text(f, f.real_value, "");
  } else {
    return false;
  }
  // Runs after a refusal too, since the value put back must also lie within the range.
  const bool bounded = keep_in_range(f);
  // Values put by the program have the typed mark cleared beforehand, so correcting them raises no
  // notice.
  if (typed && (refused || bounded)) {
    the_model().notice = correction_notice(f, before, refused);
    notify(change::notice, 1);
  }
  // Only the text counts: "12" typed over a value of 5 sets the value to 12 yet returns false,
  // because the field already shows it.
  return f.text != before;
}

namespace {

void changed(const field& f) { notify(change::field, f.dialog, f.id); }

// These two overloads let get_number choose the parser by the type of its variable.
bool parse_number(const std::string& text, int& value) { return parse_integer(text, value); }
bool parse_number(const std::string& text, float& value) { return parse_real(text, value); }

// The value of an integer or real field as a number of type T (an integer
// takes the integer part of a real), settled from its text first; of any
// other field, its text when that reads as such a number.
template <typename T>
void get_number(int id, T& value) {
  field* f = current_field(id);
  if (!f) return;
  if (f->kind == field_kind::integer || f->kind == field_kind::real) {
    if (settle(*f)) changed(*f);  // the field shows what is read
    // A real value of 2.7 read as an integer gives 2.
    value = f->kind == field_kind::integer ? static_cast<T>(f->int_value) : static_cast<T>(f->real_value);
    return;
  }
  T v{};
  // Text that does not parse leaves the caller's variable untouched.
  if (parse_number(f->text, v)) value = v;
}

}  // namespace
}  // namespace core

using namespace core;

void WDialogSelect(int dialog_id) { the_model().current_dialog = dialog_id; }

// Loading replaces the whole dialog, so earlier entries, states and the shown mark are lost. An id
// not in the resource leaves the current dialog selected.
void WDialogLoad(int dialog_id) {
  model& m = the_model();
  if (!m.res) return;
  const dialog_def* def = m.res->dialog(dialog_id);
  if (!def) return;
  m.dialogs[dialog_id] = build_dialog(*def);
  m.current_dialog = dialog_id;
  notify(change::dialog, dialog_id);
}

void WDialogShow(int /*x*/, int /*y*/, int /*button*/, int type) {
  model& m = the_model();
  dialog* d = m.find_dialog(m.current_dialog);
  if (!d) return;
  // The id is kept because the dialog may be rebuilt while the modal loop runs; it is looked up
  // again afterwards instead of using d.
  const int id = d->id;
  d->shown = true;
  notify(change::dialog, id);
  if (type != dialog_modal) return;
  backend* b = installed_backend();
  // Without a back end a modal dialog ends at once as if button 1 had been pushed.
  int button = 1;
  if (b) {
    // The guard ends with this block, so the modal count is down again before the dialog is
    // announced as closed.
    modal_guard g;
    // Has to be set before show_modal, or the button of the previous modal dialog would still
    // stand.
    m.modal_button = -1;
    button = b->show_modal(id);
  }
  if (dialog* again = m.find_dialog(id)) again->shown = false;
  m.last_dialog_button = button;
  notify(change::dialog, id);
}

void WDialogGetString(int id, std::string& value) {
  field* f = current_field(id);
  if (!f) return;
  if ((f->kind == field_kind::integer || f->kind == field_kind::real) && settle(*f)) changed(*f);
  value = f->text;
}

void WDialogPutString(int id, const std::string& value) {
  field* f = current_field(id);
  if (!f) return;
  f->edited = false;
  f->text = fit_length(*f, value);
  // The text is cut to length first and then parsed, so the value comes from what fits in the
  // field.
  if (f->kind == field_kind::integer || f->kind == field_kind::real) settle(*f);
  changed(*f);
}

void WDialogGetInteger(int id, int& value) { get_number(id, value); }

void WDialogPutInteger(int id, int value) {
  field* f = current_field(id);
  if (!f) return;
  f->edited = false;
  if (f->kind == field_kind::real) {
    f->real_value = static_cast<float>(value);
    f->text = real_field_text(*f, f->real_value, "");
  } else {
    // Fields of the other kinds take the number as their text as well.
    f->int_value = value;
    f->text = integer_text(value);
  }
  keep_in_range(*f);
  changed(*f);
}

void WDialogGetReal(int id, float& value) { get_number(id, value); }

void WDialogPutReal(int id, float value, const std::string& format) {
  field* f = current_field(id);
  if (!f) return;
  f->edited = false;
  f->real_value = value;
  f->text = real_field_text(*f, value, format);
  keep_in_range(*f);
  changed(*f);
}

void WDialogGetCheckBox(int id, int& state) {
  field* f = current_field(id);
  if (f) state = f->checked;
}

void WDialogPutCheckBox(int id, int state) {
  field* f = current_field(id);
  if (!f) return;
  f->checked = state ? 1 : 0;
  changed(*f);
}

void WDialogGetRadioButton(int id, int& position) {
  model& m = the_model();
  dialog* d = m.find_dialog(m.current_dialog);
  if (!d) return;
  for (size_t i = 0; i < d->fields.size(); ++i) {
    if (d->fields[i].id != id || d->fields[i].kind != field_kind::radio_button) continue;
    auto [first, last] = d->radio_group(static_cast<int>(i));
    // The position counts from 1 within the group: if the group covers indices 4 to 6 and the
    // button at 5 is set, the result is 2. It stays 0 when none is set.
    position = 0;
    for (int k = first; k <= last; ++k)
      if (d->fields[static_cast<size_t>(k)].checked) position = k - first + 1;
    return;
  }
}

void WDialogPutRadioButton(int id) {
  model& m = the_model();
  dialog* d = m.find_dialog(m.current_dialog);
  if (!d) return;
  for (size_t i = 0; i < d->fields.size(); ++i) {
    if (d->fields[i].id != id || d->fields[i].kind != field_kind::radio_button) continue;
    auto [first, last] = d->radio_group(static_cast<int>(i));
    for (int k = first; k <= last; ++k) {
      field& r = d->fields[static_cast<size_t>(k)];
      const int want = (k == static_cast<int>(i)) ? 1 : 0;
      // Only buttons whose mark really changes are announced to the back end.
      if (r.checked != want) {
        r.checked = want;
        changed(r);
      }
    }
    return;
  }
}

void WDialogGetMenu(int id, int& option) {
  field* f = current_field(id);
  if (f) option = f->option;
}

void WDialogPutOption(int id, int option) {
  field* f = current_field(id);
  if (!f || f->kind != field_kind::option_list || !f->def) return;
  // Option 0 is ignored here; WDialogClearField is what leaves a list without a choice.
  if (option < 1 || static_cast<size_t>(option) > f->def->options.size()) return;
  f->option = option;
  changed(*f);
}

void WDialogFieldState(int id, int state) {
  field* f = current_field(id);
  if (!f) return;
  if (state != state_disabled && state != state_enabled && state != state_hidden) return;
  f->state = state;
  changed(*f);
}

void WDialogClearField(int id) {
  field* f = current_field(id);
  if (!f) return;
  f->edited = false;
  switch (f->kind) {
    case field_kind::check_box:
    case field_kind::radio_button:
      f->checked = 0;
      break;
    case field_kind::option_list:
      f->option = 0;
      break;
    case field_kind::grid:
      for (std::string& c : f->cells) c.clear();
      notify(change::grid, f->dialog, f->id);
      return;
    case field_kind::tab:
      return;
    default:
      // Only the text goes; int_value and real_value keep the last valid number.
      f->text.clear();
      break;
  }
  changed(*f);
}

void WDialogSetTab(int id, int page) {
  field* f = current_field(id);
  if (!f || f->kind != field_kind::tab || !f->def) return;
  for (const tab_page& p : f->def->pages) {
    if (p.dialog == page) {
      f->page = page;
      notify(change::tab, f->dialog, f->id);
      return;
    }
  }
}

namespace {

field* grid_field(int id) {
  field* f = current_field(id);
  return (f && f->kind == field_kind::grid) ? f : nullptr;
}

bool row_ok(int row) { return row >= 1 && row <= grid_store_rows; }

}  // namespace

void WGridRows(int id, int rows) {
  field* f = grid_field(id);
  if (!f) return;
  // A request for 250 rows gives 100 and -5 gives 0. Cells beyond the rows shown keep their text.
  f->rows = std::clamp(rows, 0, grid_store_rows);
  notify(change::grid, f->dialog, f->id);
}

void WGridLabelRow(int id, int row, const std::string& label) {
  field* f = grid_field(id);
  if (!f || !row_ok(row)) return;
  f->labels[static_cast<size_t>(row - 1)] = label;
  notify(change::grid, f->dialog, f->id);
}

void WGridStateCell(int id, int column, int row, int state) {
  field* f = grid_field(id);
  if (!f || column != 1 || !row_ok(row)) return;
  if (state != cell_enabled && state != cell_read_only && state != state_disabled) return;
  f->cell_states[static_cast<size_t>(row - 1)] = state;
  notify(change::grid, f->dialog, f->id);
}

namespace {
// The length of the grid's column (the text field of its column dialog).
size_t grid_cell_length(const field& f) {
  const resource* r = the_model().res;
  if (!r || !f.def) return 0;
  const dialog_def* col = r->dialog(f.def->grid_column_dialog);
  if (!col || col->fields.empty()) return 0;
  // A negative length becomes 0, which the caller takes as no limit.
  return static_cast<size_t>(std::max(0, col->fields.front().length));
}
}  // namespace

void WGridPutCellString(int id, int column, int row, const std::string& value) {
  field* f = grid_field(id);
  if (!f || column != 1 || !row_ok(row)) return;
  std::string v = value;
  const size_t len = grid_cell_length(*f);
  if (len > 0 && v.size() > len) v.resize(len);
  f->cells[static_cast<size_t>(row - 1)] = v;
  notify(change::grid, f->dialog, f->id);
}

void WGridGetCellString(int id, int column, int row, std::string& value) {
  field* f = grid_field(id);
  if (!f) return;
  // Reading stops at the rows shown, while writing reaches the whole store: with 10 rows shown,
  // text put in row 11 reads as empty until WGridRows shows that row.
  if (column != 1 || row < 1 || row > f->rows) {
    value.clear();
    return;
  }
  value = f->cells[static_cast<size_t>(row - 1)];
}

}  // namespace kit
