// How a grid lies in its scrolled window: its cells no wider than the
// window shows beside the row numbers (no sideways scrolling for a column
// the window can hold), each row's number and text on one line in the
// middle of the row, and its heading kept over the columns whenever the
// rows move in the window.
#include <Xm/ScrolledW.h>

#include <algorithm>

#include "kit/motif/internal.h"

namespace kit::motif {

namespace {

// A row number drawn on the line of its cell's text: the label's line
// starts as far below the row's top as the cell's does.
void row_label_on_cell_line(Widget label, Widget cell, Dimension height) {
  Dimension shadow = 0, highlight = 0, margin = 0;
  XtVaGetValues(cell, XmNshadowThickness, &shadow, XmNhighlightThickness, &highlight, XmNmarginHeight, &margin, nullptr);
  const int above = shadow + highlight + margin;
  XmRenderTable rt = nullptr;
  XtVaGetValues(label, XmNrenderTable, &rt, nullptr);
  const int line = rt ? XmStringHeight(rt, xm_string("0").get()) : 0;
  // A label puts its line in the middle of what its margins leave: they
  // leave just the line, where the cell's line is.
  const int below = std::max(0, static_cast<int>(height) - above - line);
  XtVaSetValues(label, XmNmarginHeight, 0, XmNshadowThickness, 0, XmNhighlightThickness, 0, XmNmarginTop,
                static_cast<Dimension>(above), XmNmarginBottom, static_cast<Dimension>(below), nullptr);
}

// The width the window of a scrolled window shows once its vertical
// scroll bar stands beside it (the grid's rows are more than it shows at
// rest): the window as laid out without the bar, less the bar, its
// highlight frame and the spacing before it.
int width_beside_scroll_bar(Widget sw) {
  Widget clip = nullptr, bar = nullptr;
  Dimension spacing = 0;
  XtVaGetValues(sw, XmNclipWindow, &clip, XmNverticalScrollBar, &bar, XmNspacing, &spacing, nullptr);
  if (!clip) return 0;
  Position x = 0, bar_x = 0;
  Dimension width = 0, bar_width = 0, highlight = 0;
  XtVaGetValues(clip, XmNx, &x, XmNwidth, &width, nullptr);
  if (!bar) return width;
  XtVaGetValues(bar, XmNx, &bar_x, XmNwidth, &bar_width, XmNhighlightThickness, &highlight, nullptr);
  if (XtIsManaged(bar) && bar_x >= x + static_cast<int>(width)) return width;  // the bar already beside it
  return static_cast<int>(width) - spacing - bar_width - 2 * highlight;
}

}  // namespace

// The cells as wide as their column, or as the window shows beside the row
// numbers and the vertical scroll bar when that is less (a cell scrolls
// its own text when it holds more than it shows); each row centred on one
// line; the heading told when the rows move.
void motif_backend::lay_out_grid(field_widgets& fw, Dimension row_height) {
  if (fw.row_cells.empty()) return;
  Dimension label_width = 0, column = 0;
  XtVaGetValues(fw.row_labels.front(), XmNwidth, &label_width, nullptr);
  XtVaGetValues(fw.row_cells.front(), XmNwidth, &column, nullptr);
  const int room = width_beside_scroll_bar(fw.main) - static_cast<int>(label_width);
  const Dimension width = room > 0 ? std::min(column, static_cast<Dimension>(room)) : column;
  for (size_t r = 0; r < fw.row_cells.size(); ++r) {
    XtVaSetValues(fw.row_cells[r], XmNwidth, width, nullptr);
    centre_text_line(fw.row_cells[r], row_height);
    row_label_on_cell_line(fw.row_labels[r], fw.row_cells[r], row_height);
  }
  Widget rows = XtParent(fw.row_forms.front());
  XtAddEventHandler(rows, StructureNotifyMask, False, &motif_backend::on_rows_moved, ref(fw.dialog, fw.id));
}

// The rows moved sideways in their window: the heading follows them (the
// reference keeps where they were across, 0 at first).
void motif_backend::on_rows_moved(Widget, XtPointer cd, XEvent* event, Boolean*) {
  auto* r = static_cast<callback_ref*>(cd);
  if (event->type != ConfigureNotify || event->xconfigure.x == r->extra) return;
  r->extra = event->xconfigure.x;
  r->self->align_grid_headings();
}

}  // namespace kit::motif
