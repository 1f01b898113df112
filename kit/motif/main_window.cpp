// The main window: menu bar, tool bar, the dialog that fills it and the
// status bar; window names for every field, menu entry and tool button.
#include <Xm/CascadeB.h>
#include <Xm/ComboBox.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/MainW.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/VendorS.h>

#include <algorithm>

#include "kit/motif/internal.h"

namespace kit::motif {

using core::the_model;

// Sends the window manager's close request for the shell to on_close, with the handle packed by
// ref as its client data; build_main passes 0 for the main window.
void motif_backend::add_close(Widget shell, int handle) {
  // Motif's default response would destroy the shell itself after the callbacks; with this, what
  // happens on a close is left to on_close.
  XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
  XmAddWMProtocolCallback(shell, wm_delete_, &motif_backend::on_close, ref(0, handle));
}

// The menu is a flat list of entries: a popup opens a pulldown, and the items and separators after
// it go into that one until the next popup or command. With no resources or no such menu the bar
// stays empty.
void motif_backend::build_menu(Widget bar) {
  const core::model& m = the_model();
  const menu_def* menu = m.res ? m.res->menu(m.main_menu) : nullptr;
  if (!menu) return;
  Widget pulldown = nullptr;
  for (const menu_entry& e : menu->entries) {
    xm_string label(e.text);
    const std::string name = core::menu_name(e.id);
    switch (e.kind) {
      case menu_entry_kind::popup: {
        pulldown = XmCreatePulldownMenu(bar, const_cast<char*>("pulldown"), nullptr, 0);
        // Kept for build_main: a pulldown hangs in a menu shell that is not among the bar's
        // children, so the walk down from top_ does not reach it.
        pulldowns_.push_back(pulldown);
        Widget c = XtVaCreateManagedWidget(name.c_str(), xmCascadeButtonWidgetClass, bar, XmNlabelString,
                                           label.get(), XmNsubMenuId, pulldown, nullptr);
        // One id can own several widgets, so each id has a list; build_toolbar adds its buttons to
        // the same map.
        menu_items_[e.id].push_back(c);
        break;
      }
      case menu_entry_kind::command: {
        Widget c = XtVaCreateManagedWidget(name.c_str(), xmCascadeButtonWidgetClass, bar, XmNlabelString,
                                           label.get(), nullptr);
        XtAddCallback(c, XmNactivateCallback, &motif_backend::on_menu, ref(0, e.id));
        menu_items_[e.id].push_back(c);
        // A command standing in the bar itself ends the pulldown before it: items that follow are
        // dropped until another popup comes.
        pulldown = nullptr;
        break;
      }
      case menu_entry_kind::item:
        if (pulldown) {
          Widget b = XtVaCreateManagedWidget(name.c_str(), xmPushButtonWidgetClass, pulldown, XmNlabelString,
                                             label.get(), nullptr);
          XtAddCallback(b, XmNactivateCallback, &motif_backend::on_menu, ref(0, e.id));
          menu_items_[e.id].push_back(b);
        }
        break;
      case menu_entry_kind::separator:
        if (pulldown) XtVaCreateManagedWidget("separator", xmSeparatorWidgetClass, pulldown, nullptr);
        break;
    }
  }
}

// All the tool bars share one row, in the order of the model's list; a zero or unknown id is
// passed over.
void motif_backend::build_toolbar(Widget parent) {
  const core::model& m = the_model();
  Widget row = XtVaCreateManagedWidget("toolbar", xmRowColumnWidgetClass, parent, XmNorientation, XmHORIZONTAL,
                                       XmNpacking, XmPACK_TIGHT, XmNspacing, 2, nullptr);
  for (int t : m.toolbars) {
    // A non-null tb also proves that m.res is set, which the uses of m.res further down rely on.
    const toolbar_def* tb = t && m.res ? m.res->toolbar(t) : nullptr;
    if (!tb) continue;
    const image_def* img = m.res->image(tb->image, 1);
    rgba_image strip;
    if (img) strip = decode_image(*img);
    // Counts buttons, not slots, because a gap has no tile in the strip: slots 5, 0, 7 with
    // 16-pixel buttons take the tiles at x 0 and 16.
    int tile = 0;
    for (int slot : tb->slots) {
      if (slot == 0) {
        XtVaCreateManagedWidget("gap", xmSeparatorWidgetClass, row, XmNorientation, XmVERTICAL, XmNwidth, 8,
                                nullptr);
        continue;
      }
      const std::string name = core::tool_name(slot);
      Widget b = XtVaCreateManagedWidget(name.c_str(), xmPushButtonWidgetClass, row, nullptr);
      const int x0 = tile * tb->button_width;
      // The tile must lie wholly inside the strip: one 40 wide holds two 16-pixel tiles, and the
      // third, ending at 48, is refused. Such a button keeps Motif's default label, which is its
      // widget name.
      if (!strip.pixels.empty() && x0 + tb->button_width <= strip.width && tb->button_height <= strip.height) {
        // A greyed button shows its tile in greys, every button alike.
        Pixmap pm = make_pixmap(strip, x0, tb->button_width, tb->button_height, b);
        Pixmap grey = make_pixmap(strip, x0, tb->button_width, tb->button_height, b, true);
        XtVaSetValues(b, XmNlabelType, XmPIXMAP, XmNlabelPixmap, pm, XmNlabelInsensitivePixmap, grey, nullptr);
      }
      // Advances even when no picture was set, so that the buttons after this one still get their
      // own tiles.
      ++tile;
      if (const std::string* tip = m.res->string(slot)) {
        xm_string s(*tip);
        XtVaSetValues(b, XmNtoolTipString, s.get(), nullptr);
      }
      XtAddCallback(b, XmNactivateCallback, &motif_backend::on_tool, ref(0, slot));
      menu_items_[slot].push_back(b);
    }
  }
}

// The tip a tool-bar button shows: black text on a pale yellow, in a
// black border, so that it stands apart from the window under it.
void motif_backend::style_tip() {
  Widget label = XmToolTipGetLabel(top_);
  if (!label) return;
  Colormap cmap = DefaultColormapOfScreen(XtScreen(top_));
  // The allocation can fail, for instance on a full colormap; the fallback pixel is used then,
  // which makes the background white.
  auto pixel = [&](const char* name, Pixel fallback) {
    XColor c{}, exact{};
    return XAllocNamedColor(dpy_, cmap, name, &c, &exact) ? c.pixel : fallback;
  };
  const Pixel black = BlackPixelOfScreen(XtScreen(top_));
  XtVaSetValues(label, XmNbackground, pixel("#ffffe1", WhitePixelOfScreen(XtScreen(top_))), XmNforeground, black,
                XmNmarginWidth, 4, XmNmarginHeight, 2, nullptr);
  // The border goes on the label's parent, the tip's shell, and so runs round the label and its
  // margins.
  XtVaSetValues(XtParent(label), XmNborderWidth, 1, XmNborderColor, black, nullptr);
}

// The tip's window is named "vendrag:tip" (tests look for it).
void motif_backend::name_tip() {
  Widget label = XmToolTipGetLabel(top_);
  if (!label) return;
  Widget shell = XtParent(label);
  // Realizing a popup shell creates its window without showing it, so the name can be in place
  // before the first tip appears.
  if (!XtIsRealized(shell)) XtRealizeWidget(shell);
  name_window(shell, "vendrag:tip");
}

// Builds the parts afresh from the model and can be called again at any time. Entry i of
// status_labels_ and of status_holders_ belong to the same part; the holder is what the form
// places, the label is what carries the text.
void motif_backend::build_status() {
  // Destroying the holders is enough: a frame takes its label with it, and a part without a frame
  // is its own holder. Both lists are emptied before the return below, so no destroyed widget
  // stays in them.
  for (Widget w : status_holders_) XtDestroyWidget(w);
  status_labels_.clear();
  status_holders_.clear();
  if (!status_form_) return;
  const core::model& m = the_model();
  Widget left = nullptr;
  for (size_t i = 0; i < m.status.size(); ++i) {
    const core::status_part& p = m.status[i];
    Widget holder = nullptr;
    Widget label = nullptr;
    const std::string name = "status:" + std::to_string(i + 1);
    if (p.style == 1) {
      holder = XtVaCreateWidget("frame", xmFrameWidgetClass, status_form_, XmNshadowType, XmSHADOW_IN, nullptr);
      label = XtVaCreateManagedWidget(name.c_str(), xmLabelWidgetClass, holder, XmNalignment,
                                      XmALIGNMENT_BEGINNING, nullptr);
    } else {
      holder = label = XtVaCreateWidget(name.c_str(), xmLabelWidgetClass, status_form_, XmNalignment,
                                        XmALIGNMENT_BEGINNING, nullptr);
    }
    XtVaSetValues(holder, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    if (left)
      XtVaSetValues(holder, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, left, nullptr);
    else
      XtVaSetValues(holder, XmNleftAttachment, XmATTACH_FORM, nullptr);
    // The last part, and one whose width is 9999 or negative, stretches to the right edge of the
    // bar.
    if (p.width == 9999 || p.width < 0 || i + 1 == m.status.size())
      XtVaSetValues(holder, XmNrightAttachment, XmATTACH_FORM, nullptr);
    // Otherwise each new text would resize the label and undo the width that layout_status gives
    // the part.
    XtVaSetValues(label, XmNrecomputeSize, False, nullptr);
    // Managed only now, with its attachments set, so the form never lays the part out without
    // them.
    XtManageChild(holder);
    status_labels_.push_back(label);
    status_holders_.push_back(holder);
    // A part of the rest of the bar: the parts after it hang from the right.
    if (p.width < 0 || p.width == 9999) break;
    left = holder;
  }
  layout_status();
  sync_status_text();
}

// Part widths are in window units, 9999 the whole width of the bar: the
// pixels follow the window's width.
void motif_backend::layout_status() {
  if (!status_form_) return;
  const core::model& m = the_model();
  Dimension total = 0;
  XtVaGetValues(status_form_, XmNwidth, &total, nullptr);
  // A form not laid out yet reports a tiny width; the main window's width stands in for it.
  if (total < 10 && main_window_) XtVaGetValues(main_window_, XmNwidth, &total, nullptr);
  // Bounded by both sizes, since build_status stops at the first part that fills the bar and may
  // leave fewer holders than parts.
  for (size_t i = 0; i < status_holders_.size() && i < m.status.size(); ++i) {
    const int w = m.status[i].width;
    if (w <= 0 || w == 9999) continue;
    // In a bar 800 pixels wide, a part of 3000 units gets 3000 * 800 / 9999 = 240 pixels. A part
    // of 5 units would come to 0, which X does not allow as a window width, hence the minimum of
    // 1.
    const long px_width = std::max(1L, static_cast<long>(w) * total / 9999);
    Dimension now = 0;
    XtVaGetValues(status_holders_[i], XmNwidth, &now, nullptr);
    // Set only on a change, so that a resize event which alters no part does not start another
    // round of layout.
    if (now != px_width) XtVaSetValues(status_holders_[i], XmNwidth, static_cast<Dimension>(px_width), nullptr);
  }
}

// The notice stands in a line of its own at the foot of the main window's
// work area, just above the status bar, over the whole width: the status
// bar's parts (folder, document, date) stay in view.
void motif_backend::show_notice() {
  // Needs both the status bar and the main dialog's board. The label is made at the first call and
  // from then on only hidden or shown again.
  const core::model& m = the_model();
  auto board = boards_.find(m.main_dialog);
  if (!status_form_ || board == boards_.end() || !board->second) return;
  const std::string& text = m.notice;
  if (!notice_label_) {
    notice_label_ = XtVaCreateWidget("notice", xmLabelWidgetClass, board->second, XmNalignment,
                                     XmALIGNMENT_BEGINNING, XmNrecomputeSize, False, nullptr);
  }
  if (text.empty()) {
    XtUnmanageChild(notice_label_);
    text_property(notice_label_, "");
    return;
  }
  set_label(notice_label_, text);
  Dimension width = 0, height = 0, line = 0;
  XtVaGetValues(board->second, XmNwidth, &width, XmNheight, &height, nullptr);
  // Recomputing is on only while the label's own height is read; switched off again, it leaves the
  // full width set below alone, whatever the length of the text.
  XtVaSetValues(notice_label_, XmNrecomputeSize, True, nullptr);
  XtVaGetValues(notice_label_, XmNheight, &line, nullptr);
  // On a board 400 pixels high, a line of 18 is placed at y 382.
  XtVaSetValues(notice_label_, XmNrecomputeSize, False, XmNx, 0, XmNy, static_cast<Position>(height - line),
                XmNwidth, width, XmNheight, line, nullptr);
  XtManageChild(notice_label_);
  // Before the label is realized it has no window to raise or name.
  if (!XtIsRealized(notice_label_)) return;
  XRaiseWindow(dpy_, XtWindow(notice_label_));
  name_window(notice_label_, "vendrag:status:notice");
  text_property(notice_label_, text);
}

void motif_backend::on_status_resize(Widget, XtPointer cd, XEvent* ev, Boolean*) {
  // The mask also brings map and unmap events, which do not alter the width.
  if (ev->type == ConfigureNotify) static_cast<motif_backend*>(cd)->layout_status();
}

// Gives a window to the widget and everything below it, unmanaged children included, which
// XtRealizeWidget on the parent alone would leave out. The names themselves are set by
// name_fields, to be called afterwards.
void motif_backend::realize_and_name(Widget w) {
  if (!XtIsRealized(w)) XtRealizeWidget(w);
  if (XtIsComposite(w)) {
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(w, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    // Xt hands out the parent's own array of children; the copy stays valid should that array
    // change during the recursion.
    std::vector<Widget> list(kids, kids + n);
    for (Widget k : list) realize_and_name(k);
  }
}

// Runs over every field and menu entry at each call, so show_modal can call it again once its own
// fields have been added.
void motif_backend::name_fields() {
  std::vector<field_widgets*> boxes;
  for (auto& [key, fw] : fields_) {
    name_window(fw.main, core::window_name(key.first, key.second));
    // row_labels is read with the same index and must be as long as row_cells. Rows are numbered
    // from 1: the first is the field's name with ":1", its label the same with ":1:label".
    for (size_t r = 0; r < fw.row_cells.size(); ++r) {
      const std::string row = core::window_name(key.first, key.second) + ":" + std::to_string(r + 1);
      name_window(fw.row_cells[r], row);
      name_window(fw.row_labels[r], row + ":label");
    }
    if (fw.kind == field_kind::group_box && XtIsRealized(fw.main)) boxes.push_back(&fw);
    // An option list's drop-down list, in its own shell.
    Widget list = nullptr;
    if (fw.kind == field_kind::option_list) XtVaGetValues(fw.main, XmNlist, &list, nullptr);
    // For the other kinds of field the list stays null, and both the climb to the shell and the
    // naming are skipped.
    Widget shell = list;
    while (shell && !XtIsShell(shell)) shell = XtParent(shell);
    if (shell) {
      if (!XtIsRealized(shell)) XtRealizeWidget(shell);
      name_window(shell, core::window_name(key.first, key.second) + ":list");
    }
  }
  // A group box lies below the fields it encloses, however it was realized,
  // and below the smaller boxes inside it: the largest is lowered last.
  std::stable_sort(boxes.begin(), boxes.end(), [](const field_widgets* a, const field_widgets* b) {
    // A box of 100 by 50 (5000) sorts before one of 200 by 150 (30000); the larger is lowered
    // later and so ends up beneath.
    return static_cast<long>(a->width) * a->height < static_cast<long>(b->width) * b->height;
  });
  for (field_widgets* fw : boxes) XLowerWindow(dpy_, XtWindow(fw->main));
  for (auto& [item, ws] : menu_items_) {
    for (Widget w : ws) {
      // The parent's name is all that tells a tool button from a menu entry here, so it must match
      // the name build_toolbar gives the row.
      const bool tool = XtParent(w) && std::string(XtName(XtParent(w))) == "toolbar";
      name_window(w, tool ? core::tool_name(item) : core::menu_name(item));
    }
  }
}

// The order matters: all widgets are created and filled first, then realized, and only then named
// and measured, since those steps need windows and final sizes.
void motif_backend::build_main() {
  core::model& m = the_model();
  XtVaSetValues(top_, XmNtitle, m.main_title.c_str(), XmNiconName, m.main_title.c_str(), nullptr);
  // A negative coordinate in either direction leaves the placing to the window manager.
  if (m.main_x >= 0 && m.main_y >= 0) XtVaSetValues(top_, XmNx, m.main_x, XmNy, m.main_y, nullptr);
  main_window_ =
      XtVaCreateManagedWidget("main", xmMainWindowWidgetClass, top_, XmNshowSeparator, False, nullptr);
  menu_bar_ = XmCreateMenuBar(main_window_, const_cast<char*>("menubar"), nullptr, 0);
  build_menu(menu_bar_);
  XtManageChild(menu_bar_);
  Widget toolbar_holder = XtVaCreateManagedWidget("toolframe", xmFrameWidgetClass, main_window_, XmNshadowType,
                                                  XmSHADOW_OUT, nullptr);
  build_toolbar(toolbar_holder);
  Widget work = build_dialog(main_window_, m.main_dialog, 0, 0, "dialog");
  // Without this flag no status bar is made here, and build_status, layout_status and show_notice
  // return early while status_form_ is null.
  if (m.main_flags & 32) {
    const dialog_def* content = m.res ? m.res->dialog(m.main_dialog) : nullptr;
    status_form_ = XtVaCreateManagedWidget("statusbar", xmFormWidgetClass, main_window_, XmNwidth,
                                           dx(content ? content->width : 400), nullptr);
    XtAddEventHandler(status_form_, StructureNotifyMask, False, &motif_backend::on_status_resize, this);
    build_status();
  }
  XtVaSetValues(main_window_, XmNmenuBar, menu_bar_, XmNcommandWindow, toolbar_holder, XmNworkWindow, work,
                XmNmessageWindow, status_form_, nullptr);
  XtAddEventHandler(main_window_, ExposureMask, False, &motif_backend::on_expose, this);
  if (work) XtAddEventHandler(work, ExposureMask, False, &motif_backend::on_expose, this);
  add_close(top_, 0);
  set_program_icon();
  style_tip();
  watch_presses();
  built_ = true;
  for (auto& [key, fw] : fields_) sync_field(key.first, key.second);
  sync_menu_states();
  XtRealizeWidget(top_);
  realize_and_name(top_);
  // The pulldown menus too, so their entries have named windows at once.
  for (Widget p : pulldowns_) realize_and_name(XtParent(p));
  name_fields();
  name_tip();
  align_grid_headings();
  for (auto& [key, fw] : fields_) sync_field(key.first, key.second);
  layout_status();
  sync_status_text();
  // Comes after realizing and layout, because it takes the window's size at this moment as the
  // smallest one allowed.
  keep_whole_size();
  if (m.cursor) set_cursor(m.cursor);
  XFlush(dpy_);
}

// The window is never made smaller than the size that shows the whole of
// its work area, menus, tool bar and status bar (the work area is drawn at
// a fixed size: what a smaller window cut off could not be reached).
void motif_backend::keep_whole_size() {
  Dimension width = 0, height = 0;
  XtVaGetValues(top_, XmNwidth, &width, XmNheight, &height, nullptr);
  if (width > 0 && height > 0) XtVaSetValues(top_, XmNminWidth, width, XmNminHeight, height, nullptr);
}

}  // namespace kit::motif
