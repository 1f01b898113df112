// Keeping the widgets in step with the model: the back end is told of every
// change (shown) and shows the model's state again.
#include <algorithm>

#include <X11/cursorfont.h>
#include <Xm/ComboBox.h>
#include <Xm/ScrollBar.h>
#include <Xm/ToggleB.h>

#include "kit/motif/internal.h"

namespace kit::motif {

using core::the_model;

// Carries changes of the model to the Motif widgets. shown() picks a routine by the kind of
// change, and that routine reads the present state from the_model(), so the two numbers mostly say
// where to look rather than what to show. A dialog is synced field by field through sync_field(),
// which brings visibility and sensitivity up to date first and then hands tabs, grids and numbers
// to routines of their own. Work on fields, menus and the status line waits until built_ is set.
// Widget texts are written under a guard on quiet_, which sync_field() also reads to learn who
// caused the change.
void motif_backend::shown(change what, int a, int b) {
  core::model& m = the_model();
  switch (what) {
    case change::main_window:
      if (m.main_open && !built_) {
        build_main();
      } else if (!m.main_open && built_) {
        for (auto& [h, c] : children_) XtDestroyWidget(c.shell);
        children_.clear();
        if (XtIsRealized(top_)) XtUnmapWidget(top_);
        // Xlib holds requests in a buffer; the flush takes the windows off the screen now, even if
        // the program does not go back to its event loop soon.
        XFlush(dpy_);
      }
      break;
    case change::menu:
      if (built_) sync_menu_states();
      break;
    case change::status:
      if (!built_) break;
      if (a == 0)
        build_status();
      else
        sync_status_text();
      break;
    // Tabs and grids are fields too: sync_field() branches on the field's kind, so one call serves
    // all three changes.
    case change::field:
    case change::tab:
    case change::grid:
      if (built_) sync_field(a, b);
      break;
    case change::dialog:
      if (built_) sync_dialog(a);
      break;
    case change::child:
    case change::child_text:
      sync_child(a);
      break;
    // built_ is not asked for here, as set_cursor() itself passes over shells that are not
    // realized.
    case change::cursor:
      set_cursor(a);
      break;
    case change::notice:
      if (a == 1) XBell(dpy_, 0);
      if (built_) show_notice();
      break;
    case change::modal:
      if (a > 0) cancel_tip();
      break;
  }
}

// Of the boards that belong to this tab, the one whose dialog equals f.page is managed and the
// others are unmanaged; a page without an entry in boards_ is passed over.
void motif_backend::sync_tab(const core::field& f) {
  if (!f.def) return;
  for (const tab_page& p : f.def->pages) {
    auto it = boards_.find(p.dialog);
    if (it == boards_.end()) continue;
    if (p.dialog == f.page)
      XtManageChild(it->second);
    else
      XtUnmanageChild(it->second);
  }
}

namespace {
// A scrolled window shows the top of what it holds: its vertical scroll bar
// goes to its least value, and the window follows it.
void scroll_to_top(Widget sw) {
  Widget bar = nullptr;
  XtVaGetValues(sw, XmNverticalScrollBar, &bar, nullptr);
  if (!bar) return;
  int value = 0, least = 0;
  XtVaGetValues(bar, XmNvalue, &value, XmNminimum, &least, nullptr);
  if (value == least) return;
  // The zeros leave slider size and increments as they are. The final True makes the bar call its
  // callbacks, which is what moves the window's contents; without it only the slider would move.
  XmScrollBarSetValues(bar, least, 0, 0, 0, True);
}
}  // namespace

// Rows are shown and hidden, not created: with 5 row forms and f.rows at 3, forms 0 to 2 are
// filled and managed, and 3 and 4 are unmanaged.
void motif_backend::sync_grid(field_widgets& fw, const core::field& f) {
  for (int r = 0; r < core::grid_store_rows && static_cast<size_t>(r) < fw.row_forms.size(); ++r) {
    const size_t i = static_cast<size_t>(r);
    if (r < f.rows) {
      set_label(fw.row_labels[i], f.labels[i].empty() ? " " : f.labels[i]);
      text_property(fw.row_labels[i], f.labels[i]);
      set_widget_text(fw.row_cells[i], f.cells[i]);
      text_property(fw.row_cells[i], f.cells[i]);
      // State 0 greys the cell. Any other state keeps it sensitive, but only cell_enabled lets the
      // user edit it.
      XtSetSensitive(fw.row_cells[i], f.cell_states[i] != 0);
      XtVaSetValues(fw.row_cells[i], XmNeditable, f.cell_states[i] == cell_enabled ? True : False, nullptr);
      if (!XtIsManaged(fw.row_forms[i])) XtManageChild(fw.row_forms[i]);
    } else if (XtIsManaged(fw.row_forms[i])) {
      XtUnmanageChild(fw.row_forms[i]);
    }
  }
  // A new number of rows is shown from its first row on. The keys that
  // entered the grid by Tab as its count changed (Motif gave them the first
  // row in view before the grid scrolled back) go to that first row now.
  if (fw.shown_rows != f.rows && f.rows > 0 && !fw.row_cells.empty()) {
    scroll_to_top(fw.main);
    // The focus moves only if it is on the cell in cell_by_keys_, that cell belongs to this grid,
    // and it is not the first one already.
    Widget focus = XmGetFocusWidget(fw.main);
    if (focus && focus == cell_by_keys_ && focus != fw.row_cells.front() &&
        std::find(fw.row_cells.begin(), fw.row_cells.end(), focus) != fw.row_cells.end())
      XmProcessTraversal(fw.row_cells.front(), XmTRAVERSE_CURRENT);
  }
  // Kept for a count of 0 as well, so going from 3 rows to 0 and back to 3 counts as a new number
  // and scrolls to the top again.
  fw.shown_rows = f.rows;
}

void motif_backend::sync_field(int dialog, int id) {
  field_widgets* fw = widgets(dialog, id);
  const core::field* f = the_model().find_field(dialog, id);
  if (!fw || !f || !fw->main) return;
  // The user's typing in a cell does not move the heading.
  const bool by_program = quiet_ == 0;
  // The guard comes after by_program is read, so that by_program tells the caller's state and not
  // this call's own.
  quiet q(quiet_);
  const bool hide = f->state == state_hidden;
  // fw->hidden is the visibility last applied; widgets are managed or unmanaged only when the
  // model differs from it.
  if (hide != fw->hidden) {
    for (Widget w : fw->tops) {
      if (hide)
        XtUnmanageChild(w);
      else
        XtManageChild(w);
    }
    fw->hidden = hide;
  }
  for (Widget w : fw->tops) XtSetSensitive(w, f->state == state_enabled);
  switch (f->kind) {
    case field_kind::label:
      if (is_grid_heading(dialog, id))
        align_grid_headings();
      else
        set_wrapped_label(fw->main, f->text.empty() ? " " : f->text);
      break;
    case field_kind::push_button:
      set_label(fw->main, f->text.empty() ? " " : f->text);
      break;
    case field_kind::group_box:
      if (fw->title) {
        if (f->text.empty()) {
          XtUnmanageChild(fw->title);
        } else {
          set_label(fw->title, f->text);
          XtManageChild(fw->title);
        }
        // A frame shrinks to its title when it changes: keep the resource's size.
        XtVaSetValues(fw->main, XmNwidth, fw->width, XmNheight, fw->height, nullptr);
      }
      break;
    case field_kind::check_box:
    case field_kind::radio_button:
      set_label(fw->main, f->text.empty() ? " " : f->text);
      // The last False keeps the toggle from calling its value-changed callbacks, so a state set
      // by the program does not come back as a click.
      XmToggleButtonSetState(fw->main, f->checked ? True : False, False);
      break;
    case field_kind::text:
      // A multi-line widget is given bare LF line ends, while the text property below gets the
      // model's text unchanged.
      if (f->def && (f->def->flags & f_multi_line))
        set_widget_text(fw->main, crlf_to_lf(f->text));
      else
        set_widget_text(fw->main, f->text);
      text_property(fw->main, f->text);
      break;
    case field_kind::integer:
    case field_kind::real:
      // A number field that has the focus shows its whole text, so digits are not rounded away
      // under the user's typing.
      show_number(*fw, *f, XmGetFocusWidget(fw->main) == fw->main);
      break;
    case field_kind::option_list: {
      int pos = 0;
      XtVaGetValues(fw->main, XmNselectedPosition, &pos, nullptr);
      // An option below 1 leaves the list's selection as it stands.
      if (pos != f->option && f->option >= 1) XtVaSetValues(fw->main, XmNselectedPosition, f->option, nullptr);
      break;
    }
    case field_kind::tab:
      sync_tab(*f);
      break;
    case field_kind::grid:
      sync_grid(*fw, *f);
      if (by_program) align_grid_headings();
      break;
  }
}

// The field keeps its text and value whole (they are read back as they
// are); only what it shows is rounded to the decimals its width holds.
void motif_backend::show_number(const field_widgets& fw, const core::field& f, bool typing) {
  std::string shown = f.text;
  if (f.kind == field_kind::real && !typing && !text_fits(fw.main, shown)) {
    const size_t point = f.text.find('.');
    // For "12.3456" the point is at 2 and the size is 7, which gives 4 decimals; the loop tries 3,
    // 2, 1 and 0 and takes the first that fits. If none fits, the whole text is shown.
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(f.text.size() - point - 1);
    for (int d = decimals - 1; d >= 0; --d) {
      const std::string shorter = core::fewer_decimals(f.text, d);
      if (text_fits(fw.main, shorter)) {
        shown = shorter;
        break;
      }
    }
  }
  quiet q(quiet_);
  set_widget_text(fw.main, shown);
  text_property(fw.main, shown);
}

void motif_backend::sync_dialog(int dialog) {
  for (auto& [key, fw] : fields_)
    if (key.first == dialog) sync_field(key.first, key.second);
}

void motif_backend::sync_menu_states() {
  const core::model& m = the_model();
  for (auto& [item, ws] : menu_items_) {
    auto it = m.menu_enabled.find(item);
    // An item the model has no entry for counts as enabled.
    const bool on = it == m.menu_enabled.end() || it->second != 0;
    for (Widget w : ws) XtSetSensitive(w, on);
  }
}

void motif_backend::sync_status_text() {
  const core::model& m = the_model();
  // Stops at the shorter of the two lists: with 4 labels and 3 model entries the fourth label is
  // left alone.
  for (size_t i = 0; i < status_labels_.size() && i < m.status.size(); ++i) {
    set_label(status_labels_[i], m.status[i].text.empty() ? " " : m.status[i].text);
    name_window(status_labels_[i], "vendrag:status:" + std::to_string(i + 1));
    text_property(status_labels_[i], m.status[i].text);
  }
}

void motif_backend::set_cursor(int shape) {
  // Made once and kept, since one cursor serves all shells on the display.
  static Cursor watch = 0;
  if (!watch) watch = XCreateFontCursor(dpy_, XC_watch);
  std::vector<Widget> shells;
  // A cursor is set on an X window, and a shell has one only once it is realized.
  if (XtIsRealized(top_)) shells.push_back(top_);
  for (auto& [h, c] : children_)
    if (c.shell && XtIsRealized(c.shell)) shells.push_back(c.shell);
  if (modal_shell_ && XtIsRealized(modal_shell_)) shells.push_back(modal_shell_);
  for (Widget s : shells) {
    // Only shape 1 gives the watch; any other value takes the shell's own cursor away, so the
    // parent window's shows.
    if (shape == 1)
      XDefineCursor(dpy_, XtWindow(s), watch);
    else
      XUndefineCursor(dpy_, XtWindow(s));
  }
  XFlush(dpy_);
}

}  // namespace kit::motif
