// Dialogs as bulletin boards, and one builder for each kind of field.
#include <Xm/ArrowB.h>
#include <Xm/BulletinB.h>
#include <Xm/ComboBox.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrolledW.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>

#include "kit/motif/internal.h"

namespace kit::motif {

using core::the_model;

namespace {

// A single-line text field: thin margins and frame, so that the widest
// value of a narrow field fits, the text centred in the field's height (a
// text field draws it below its top margin and leaves the rest of its
// height below it), and no insertion cursor until it has the focus. The
// size is given again: a text field takes a new margin as a reason to size
// itself by its columns.
void small_margins(Widget w, Dimension width, Dimension height) {
  constexpr int frame = 1;  // shadow and highlight, each
  XtVaSetValues(w, XmNmarginWidth, 2, XmNmarginHeight, 1, XmNshadowThickness, frame, XmNhighlightThickness, frame,
                XmNcursorPositionVisible, False, nullptr);
  XmRenderTable rt = nullptr;
  XtVaGetValues(w, XmNrenderTable, &rt, nullptr);
  const int line = rt ? XmStringHeight(rt, xm_string("0").get()) : 0;
  const int margin = std::max(1, (static_cast<int>(height) - 4 * frame - line) / 2);
  XtVaSetValues(w, XmNmarginHeight, margin, XmNwidth, width, XmNheight, height, nullptr);
}

// Whether the arrows of a spin field, `arrow` pixels wide, can stand to the
// right of it without covering another field of its dialog.
bool arrows_fit_beside(int dialog, const field_def& fd, int arrow) {
  const core::model& m = the_model();
  const dialog_def* def = m.res ? m.res->dialog(dialog) : nullptr;
  if (!def) return false;
  const int ax0 = px(fd.x + fd.width), ax1 = ax0 + arrow;
  const int ay0 = py(fd.y), ay1 = py(fd.y + fd.height);
  for (const field_def& o : def->fields) {
    if (&o == &fd || o.kind == field_kind::group_box || o.kind == field_kind::tab) continue;
    const int ox0 = px(o.x), ox1 = px(o.x + o.width), oy0 = py(o.y), oy1 = py(o.y + o.height);
    if (ox0 < ax1 && ax0 < ox1 && oy0 < ay1 && ay0 < oy1) return false;
  }
  return true;
}

}  // namespace

Widget motif_backend::build_dialog(Widget parent, int dialog, int x, int y, const std::string& name) {
  const core::model& m = the_model();
  const dialog_def* def = m.res ? m.res->dialog(dialog) : nullptr;
  if (!def) return nullptr;
  Widget board = XtVaCreateManagedWidget(name.c_str(), xmBulletinBoardWidgetClass, parent, XmNx, x, XmNy, y,
                                         XmNwidth, dx(def->width), XmNheight, dy(def->height), XmNmarginWidth, 0,
                                         XmNmarginHeight, 0, XmNresizePolicy, XmRESIZE_NONE, XmNshadowThickness,
                                         0, nullptr);
  boards_[dialog] = board;
  // Xt stacks the first child on top: the fields first, then the group
  // boxes, so the fields they enclose lie above them.
  for (const field_def& fd : def->fields)
    if (fd.kind != field_kind::group_box) build_field(board, dialog, fd);
  for (const field_def& fd : def->fields)
    if (fd.kind == field_kind::group_box) build_field(board, dialog, fd);
  mark_grid_headings(dialog);
  return board;
}

void motif_backend::build_field(Widget board, int dialog, const field_def& fd) {
  field_widgets& fw = fields_[{dialog, fd.id}];
  fw.dialog = dialog;
  fw.id = fd.id;
  fw.kind = fd.kind;
  const placement at{core::window_name(dialog, fd.id), px(fd.x), py(fd.y), dx(fd.width), dy(fd.height)};
  switch (fd.kind) {
    case field_kind::label: build_label(board, fw, fd, at); break;
    case field_kind::group_box: build_group_box(board, fw, fd, at); break;
    case field_kind::text: build_text(board, fw, fd, at); break;
    case field_kind::integer:
    case field_kind::real: build_number(board, fw, fd, at); break;
    case field_kind::push_button: build_push_button(board, fw, fd, at); break;
    case field_kind::check_box:
    case field_kind::radio_button: build_toggle(board, fw, fd, at); break;
    case field_kind::option_list: build_option_list(board, fw, fd, at); break;
    case field_kind::tab: build_tab(board, fw, fd, at); break;
    case field_kind::grid: build_grid(board, fw, fd); break;
  }
}

void motif_backend::add_typing_callbacks(Widget w, int dialog, int id, bool activates) {
  if (activates) XtAddCallback(w, XmNactivateCallback, &motif_backend::on_activate, ref(dialog, id));
  XtAddCallback(w, XmNvalueChangedCallback, &motif_backend::on_text_changed, ref(dialog, id));
  XtAddCallback(w, XmNfocusCallback, &motif_backend::on_focus, ref(dialog, id));
  XtAddCallback(w, XmNlosingFocusCallback, &motif_backend::on_losing_focus, ref(dialog, id));
}

void motif_backend::build_label(Widget board, field_widgets& fw, const field_def& fd, const placement& at) {
  Widget parent = board;
  if (fd.flags & f_framed) {
    Widget frame = XtVaCreateManagedWidget("frame", xmFrameWidgetClass, board, XmNx, at.x, XmNy, at.y, XmNwidth,
                                           at.width, XmNheight, at.height, XmNshadowType, XmSHADOW_IN, nullptr);
    fw.tops = {frame};
    parent = frame;
  }
  fw.main = XtVaCreateManagedWidget(at.name.c_str(), xmLabelWidgetClass, parent, XmNalignment,
                                    XmALIGNMENT_BEGINNING, XmNrecomputeSize, False, XmNmarginHeight, 0,
                                    XmNmarginWidth, 0, nullptr);
  if (!(fd.flags & f_framed)) {
    XtVaSetValues(fw.main, XmNx, at.x, XmNy, at.y, XmNwidth, at.width, XmNheight, at.height, nullptr);
    fw.tops = {fw.main};
  }
  if (fd.flags & f_colour) {
    XColor c{};
    c.red = static_cast<unsigned short>(fd.red * 257);
    c.green = static_cast<unsigned short>(fd.green * 257);
    c.blue = static_cast<unsigned short>(fd.blue * 257);
    if (XAllocColor(dpy_, DefaultColormapOfScreen(XtScreen(board)), &c))
      XtVaSetValues(fw.main, XmNforeground, c.pixel, nullptr);
  }
}

void motif_backend::build_group_box(Widget board, field_widgets& fw, const field_def& fd, const placement& at) {
  fw.main = XtVaCreateManagedWidget(at.name.c_str(), xmFrameWidgetClass, board, XmNshadowType, XmSHADOW_ETCHED_IN,
                                    nullptr);
  fw.title = XtVaCreateWidget("title", xmLabelWidgetClass, fw.main, XmNframeChildType, XmFRAME_TITLE_CHILD, nullptr);
  if (!fd.text.empty()) XtManageChild(fw.title);
  XtVaSetValues(fw.main, XmNx, at.x, XmNy, at.y, XmNwidth, at.width, XmNheight, at.height, nullptr);
  fw.width = at.width;
  fw.height = at.height;
  fw.tops = {fw.main};
}

void motif_backend::build_text(Widget board, field_widgets& fw, const field_def& fd, const placement& at) {
  if (fd.flags & f_multi_line) {
    Arg args[4];
    Cardinal n = 0;
    XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT); ++n;
    XtSetArg(args[n], XmNscrollHorizontal, False); ++n;
    XtSetArg(args[n], XmNwordWrap, False); ++n;
    if (fd.length > 0) {
      XtSetArg(args[n], XmNmaxLength, fd.length); ++n;
    }
    fw.main = XmCreateScrolledText(board, const_cast<char*>(at.name.c_str()), args, n);
    XtVaSetValues(fw.main, XmNcursorPositionVisible, False, nullptr);
    Widget sw = XtParent(fw.main);
    XtVaSetValues(sw, XmNx, at.x, XmNy, at.y, XmNwidth, at.width, XmNheight, at.height, nullptr);
    XtManageChild(fw.main);
    fw.tops = {sw};
  } else {
    fw.main = XtVaCreateManagedWidget(at.name.c_str(), xmTextFieldWidgetClass, board, XmNx, at.x, XmNy, at.y,
                                      XmNwidth, at.width, XmNheight, at.height, nullptr);
    small_margins(fw.main, at.width, at.height);
    if (fd.length > 0) XtVaSetValues(fw.main, XmNmaxLength, fd.length, nullptr);
    fw.tops = {fw.main};
  }
  add_typing_callbacks(fw.main, fw.dialog, fd.id, !(fd.flags & f_multi_line));
}

// Integer fields are spin fields: the text area has the field's whole
// width and the arrows stand beside it, to the right, unless another field
// of the dialog lies there (then they take the right end of the field).
void motif_backend::build_number(Widget board, field_widgets& fw, const field_def& fd, const placement& at) {
  const bool spin = fd.kind == field_kind::integer;
  const Dimension arrow = spin ? static_cast<Dimension>(std::max(10, static_cast<int>(at.height) / 2 + 4)) : 0;
  const bool outside = spin && arrows_fit_beside(fw.dialog, fd, arrow);
  const Dimension text_width = static_cast<Dimension>(outside ? at.width : std::max(8, at.width - arrow));
  fw.main = XtVaCreateManagedWidget(at.name.c_str(), xmTextFieldWidgetClass, board, XmNx, at.x, XmNy, at.y,
                                    XmNwidth, text_width, XmNheight, at.height, nullptr);
  small_margins(fw.main, text_width, at.height);
  fw.tops = {fw.main};
  if (spin) {
    const int ax = at.x + text_width;
    const Dimension half = static_cast<Dimension>(std::max(4, static_cast<int>(at.height) / 2));
    Widget up = XtVaCreateManagedWidget("up", xmArrowButtonWidgetClass, board, XmNx, ax, XmNy, at.y, XmNwidth,
                                        arrow, XmNheight, half, XmNarrowDirection, XmARROW_UP, XmNtraversalOn,
                                        False, XmNshadowThickness, 1, nullptr);
    Widget down = XtVaCreateManagedWidget("down", xmArrowButtonWidgetClass, board, XmNx, ax, XmNy, at.y + half,
                                          XmNwidth, arrow, XmNheight,
                                          static_cast<Dimension>(std::max(4, at.height - half)), XmNarrowDirection,
                                          XmARROW_DOWN, XmNtraversalOn, False, XmNshadowThickness, 1, nullptr);
    XtAddCallback(up, XmNactivateCallback, &motif_backend::on_arrow, ref(fw.dialog, fd.id, 1));
    XtAddCallback(down, XmNactivateCallback, &motif_backend::on_arrow, ref(fw.dialog, fd.id, 0));
    fw.tops.push_back(up);
    fw.tops.push_back(down);
  }
  XtAddCallback(fw.main, XmNmodifyVerifyCallback, &motif_backend::on_number_verify, ref(fw.dialog, fd.id));
  add_typing_callbacks(fw.main, fw.dialog, fd.id, true);
}

void motif_backend::build_push_button(Widget board, field_widgets& fw, const field_def& fd, const placement& at) {
  fw.main = XtVaCreateManagedWidget(at.name.c_str(), xmPushButtonWidgetClass, board, XmNx, at.x, XmNy, at.y,
                                    XmNwidth, at.width, XmNheight, at.height, XmNrecomputeSize, False, nullptr);
  XtAddCallback(fw.main, XmNactivateCallback, &motif_backend::on_push, ref(fw.dialog, fd.id));
  fw.tops = {fw.main};
}

void motif_backend::build_toggle(Widget board, field_widgets& fw, const field_def& fd, const placement& at) {
  const bool radio = fd.kind == field_kind::radio_button;
  fw.main = XtVaCreateManagedWidget(at.name.c_str(), xmToggleButtonWidgetClass, board, XmNx, at.x, XmNy, at.y,
                                    XmNwidth, at.width, XmNheight, at.height, XmNrecomputeSize, False, XmNalignment,
                                    XmALIGNMENT_BEGINNING, XmNmarginHeight, 0, XmNindicatorType,
                                    radio ? XmONE_OF_MANY : XmN_OF_MANY, nullptr);
  if (fd.flags & f_push_like)
    XtVaSetValues(fw.main, XmNindicatorOn, False, XmNshadowThickness, 2, XmNalignment, XmALIGNMENT_CENTER,
                  XmNfillOnSelect, True, nullptr);
  XtAddCallback(fw.main, XmNvalueChangedCallback, &motif_backend::on_toggle, ref(fw.dialog, fd.id));
  fw.tops = {fw.main};
}

void motif_backend::build_option_list(Widget board, field_widgets& fw, const field_def& fd, const placement& at) {
  const Dimension ch = dy(std::min(fd.height, 14));
  fw.main = XtVaCreateManagedWidget(at.name.c_str(), xmComboBoxWidgetClass, board, XmNx, at.x, XmNy, at.y, XmNwidth,
                                    at.width, XmNheight, ch, XmNcomboBoxType, XmDROP_DOWN_LIST, XmNpositionMode,
                                    XmONE_BASED, XmNmarginHeight, 0, nullptr);
  for (const std::string& o : fd.options) XmComboBoxAddItem(fw.main, xm_string(o).get(), 0, False);
  XtVaSetValues(fw.main, XmNvisibleItemCount, static_cast<int>(std::max<size_t>(1, fd.options.size())), nullptr);
  XtAddCallback(fw.main, XmNselectionCallback, &motif_backend::on_combo, ref(fw.dialog, fd.id));
  // A click on the option shown opens the list as a click on the arrow does.
  Widget shown = nullptr;
  XtVaGetValues(fw.main, XmNtextField, &shown, nullptr);
  if (shown) XtAddEventHandler(shown, ButtonPressMask, False, &motif_backend::on_option_press, fw.main);
  centre_option_text(fw.main);
  fw.tops = {fw.main};
}

// The pages all exist from the start; only the one in front is managed.
void motif_backend::build_tab(Widget board, field_widgets& fw, const field_def& fd, const placement& at) {
  fw.main = XtVaCreateManagedWidget(at.name.c_str(), xmBulletinBoardWidgetClass, board, XmNx, at.x, XmNy, at.y,
                                    XmNwidth, at.width, XmNheight, at.height, XmNmarginWidth, 0, XmNmarginHeight, 0,
                                    XmNresizePolicy, XmRESIZE_NONE, XmNshadowThickness, 0, nullptr);
  fw.tops = {fw.main};
  for (const tab_page& p : fd.pages) {
    Widget page = build_dialog(fw.main, p.dialog, 0, py(16), "page");
    if (page) XtUnmanageChild(page);
  }
}

// A scrolled window of 100 rows (a label and a one-line cell each), of
// which the rows the grid shows are managed; a cell's window is named
// "vendrag:<dialog>:<field>:<row>".
void motif_backend::build_grid(Widget board, field_widgets& fw, const field_def& fd) {
  Widget sw = XtVaCreateManagedWidget("grid", xmScrolledWindowWidgetClass, board, XmNx, px(fd.x), XmNy, py(fd.y),
                                      XmNwidth, dx(fd.width), XmNheight, dy(fd.height), XmNscrollingPolicy,
                                      XmAUTOMATIC, XmNscrollBarDisplayPolicy, XmAS_NEEDED, nullptr);
  fw.main = sw;
  fw.tops = {sw};
  const core::model& m = the_model();
  const dialog_def* col = m.res ? m.res->dialog(fd.grid_column_dialog) : nullptr;
  int cell_width = fd.width;
  int length = 120;
  if (col && !col->fields.empty()) {
    cell_width = col->fields.front().width;
    if (col->fields.front().length > 0) length = col->fields.front().length;
  }
  Widget area = XtVaCreateManagedWidget("rows", xmRowColumnWidgetClass, sw, XmNorientation, XmVERTICAL, XmNpacking,
                                        XmPACK_TIGHT, XmNspacing, 0, XmNmarginHeight, 0, XmNmarginWidth, 0, nullptr);
  for (int r = 0; r < core::grid_store_rows; ++r) {
    Widget row = XtVaCreateWidget("row", xmFormWidgetClass, area, nullptr);
    // Row numbers end at the right of their column, where a heading's
    // title over them ends too.
    Widget label = XtVaCreateManagedWidget("label", xmLabelWidgetClass, row, XmNwidth, dx(fd.grid_label_width),
                                           XmNrecomputeSize, False, XmNalignment, XmALIGNMENT_END,
                                           XmNmarginRight, grid_label_gap, XmNleftAttachment, XmATTACH_FORM,
                                           XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                                           nullptr);
    Widget cell = XtVaCreateManagedWidget("cell", xmTextFieldWidgetClass, row, XmNwidth, dx(cell_width), XmNheight,
                                          dy(16), XmNmaxLength, length, XmNeditable, False,
                                          XmNcursorPositionVisible, False, XmNmarginHeight, 1, XmNleftAttachment,
                                          XmATTACH_WIDGET, XmNleftWidget, label, XmNtopAttachment, XmATTACH_FORM,
                                          nullptr);
    // A text field takes a new font as a reason to size itself by its
    // columns: its size is given again.
    if (XmRenderTable rt = fixed_font(grid_font_pixels)) {
      XtVaSetValues(label, XmNrenderTable, rt, XmNwidth, dx(fd.grid_label_width), nullptr);
      XtVaSetValues(cell, XmNrenderTable, rt, nullptr);
      XtVaSetValues(cell, XmNwidth, dx(cell_width), XmNheight, dy(16), nullptr);
    }
    // A cell takes typing while its state is enabled (see sync_grid).
    XtAddCallback(cell, XmNvalueChangedCallback, &motif_backend::on_cell_changed, ref(fw.dialog, fd.id, r + 1));
    XtAddCallback(cell, XmNfocusCallback, &motif_backend::on_cell_focus, this);
    XtAddCallback(cell, XmNlosingFocusCallback, &motif_backend::on_cell_focus, this);
    // Seen before the cell's own press takes the focus.
    XtInsertEventHandler(cell, ButtonPressMask, False, &motif_backend::on_cell_press, this, XtListHead);
    fw.row_forms.push_back(row);
    fw.row_labels.push_back(label);
    fw.row_cells.push_back(cell);
  }
  lay_out_grid(fw, dy(16));
  Widget bar = nullptr;
  XtVaGetValues(sw, XmNverticalScrollBar, &bar, nullptr);
  if (bar)
    for (const char* reason : {XmNvalueChangedCallback, XmNdragCallback, XmNincrementCallback, XmNdecrementCallback,
                               XmNpageIncrementCallback, XmNpageDecrementCallback, XmNtoTopCallback,
                               XmNtoBottomCallback})
      XtAddCallback(bar, reason, &motif_backend::on_grid_scrolled, ref(fw.dialog, fd.id));
}

XmRenderTable motif_backend::fixed_font(double pixels) {
  auto it = fixed_fonts_.find(pixels);
  if (it == fixed_fonts_.end())
    it = fixed_fonts_.emplace(pixels, xft_render_table(dpy_, fixed_font_family, pixels)).first;
  return it->second;
}

// A label whose bottom edge lies on a grid's top edge (within two units)
// and which overlaps it across is the grid's heading.
void motif_backend::mark_grid_headings(int dialog) {
  const core::model& m = the_model();
  const dialog_def* def = m.res ? m.res->dialog(dialog) : nullptr;
  if (!def) return;
  constexpr int touch = 2;
  for (const field_def& grid : def->fields) {
    if (grid.kind != field_kind::grid) continue;
    for (const field_def& fd : def->fields) {
      const int gap = grid.y - (fd.y + fd.height);
      const bool above = gap >= 0 && gap <= touch;
      const bool across = fd.x < grid.x + grid.width && grid.x < fd.x + fd.width;
      field_widgets* hw = widgets(dialog, fd.id);
      if (fd.kind != field_kind::label || !above || !across || !hw) continue;
      if (XmRenderTable rt = fixed_font(grid_font_pixels)) XtVaSetValues(hw->main, XmNrenderTable, rt, nullptr);
      grid_headings_.push_back({dialog, grid.id, fd.id});
    }
  }
}

namespace {

// Where on the screen the text of a label or text field starts.
int text_origin(Widget w) {
  Position x = 0, y = 0;
  XtTranslateCoords(w, 0, 0, &x, &y);
  Dimension mw = 0, sh = 0, hl = 0, ml = 0;
  XtVaGetValues(w, XmNmarginWidth, &mw, XmNshadowThickness, &sh, XmNhighlightThickness, &hl, nullptr);
  if (!XmIsTextField(w)) XtVaGetValues(w, XmNmarginLeft, &ml, nullptr);
  return x + mw + sh + hl + ml;
}

int text_width(Widget w, const std::string& text) {
  XmRenderTable rt = nullptr;
  XtVaGetValues(w, XmNrenderTable, &rt, nullptr);
  return rt ? XmStringWidth(rt, xm_string(text).get()) : 0;
}

// Where on the screen the text of a row label (drawn at the right of its
// column) ends.
int row_label_end(Widget w) {
  Position x = 0, y = 0;
  XtTranslateCoords(w, 0, 0, &x, &y);
  Dimension width = 0, mw = 0, sh = 0, hl = 0, mr = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNmarginWidth, &mw, XmNshadowThickness, &sh, XmNhighlightThickness, &hl,
                XmNmarginRight, &mr, nullptr);
  return x + width - mw - sh - hl - mr;
}

}  // namespace

bool motif_backend::is_grid_heading(int dialog, int id) const {
  for (const grid_heading& h : grid_headings_)
    if (h.dialog == dialog && h.label == id) return true;
  return false;
}

// A heading is shown over its grid as the grid shows its rows, scrolled
// sideways or not: the part after a tab (the whole text when it holds none)
// starts where the cells' text starts, so that each of its characters
// stands over the cells' character of the same place; the part before the
// tab ends where the row numbers end, to the nearest character.
void motif_backend::align_grid_headings() {
  core::model& m = the_model();
  for (const grid_heading& h : grid_headings_) {
    const field_widgets* gw = widgets(h.dialog, h.grid);
    const field_widgets* lw = widgets(h.dialog, h.label);
    const core::field* label = m.find_field(h.dialog, h.label);
    if (!gw || !lw || !label || gw->row_cells.empty()) continue;
    const size_t tab = label->text.find('\t');
    const std::string over_labels = tab == std::string::npos ? std::string() : label->text.substr(0, tab);
    const std::string over_cells = tab == std::string::npos ? label->text : label->text.substr(tab + 1);
    Widget cell = gw->row_cells.front();
    Position scrolled = 0;
    XtVaGetValues(XtParent(XtParent(cell)), XmNx, &scrolled, nullptr);
    const int cells_start = text_origin(cell) - scrolled;
    const int labels_end = row_label_end(gw->row_labels.front()) - scrolled;
    Dimension left = 0;
    XtVaGetValues(lw->main, XmNmarginLeft, &left, nullptr);
    const int start = text_origin(lw->main) - left;
    const int blank = text_width(lw->main, " ");
    int gap = 0;  // blanks between the two parts
    if (!over_labels.empty() && blank > 0)
      gap = std::max(1, static_cast<int>(std::lround(static_cast<double>(cells_start - labels_end) / blank)));
    int margin = cells_start - start - text_width(lw->main, over_labels) - gap * blank;
    std::string shown = over_labels + std::string(static_cast<size_t>(gap), ' ') + over_cells;
    // The rows scrolled sideways: the heading moves with them, its first
    // characters gone past the left edge as the rows' are.
    margin += scrolled;
    if (margin < 0 && blank > 0) {
      const size_t gone = std::min(shown.size(), static_cast<size_t>((blank - 1 - margin) / blank));
      shown.erase(0, gone);
      margin += static_cast<int>(gone) * blank;
    }
    set_label(lw->main, shown.empty() ? " " : shown);
    if (margin != left) XtVaSetValues(lw->main, XmNmarginLeft, static_cast<Dimension>(std::max(0, margin)), nullptr);
  }
}

}  // namespace kit::motif
