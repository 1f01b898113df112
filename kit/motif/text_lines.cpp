// Where the one line of a text stands in its field: in the middle of the
// field's height, in text fields and in the text of an option list.
#include <Xm/ComboBox.h>
#include <Xm/TextF.h>

#include <algorithm>

#include "kit/motif/internal.h"

namespace kit::motif {

// The one line of a single-line text field in the middle of its height,
// as much room above it as below (a text field draws its line below its
// top margin and leaves the rest of its height below it).
void centre_text_line(Widget w, Dimension height) {
  XmRenderTable rt = nullptr;
  Dimension shadow = 0, highlight = 0, width = 0;
  XtVaGetValues(w, XmNrenderTable, &rt, XmNshadowThickness, &shadow, XmNhighlightThickness, &highlight, XmNwidth,
                &width, nullptr);
  const int line = rt ? XmStringHeight(rt, xm_string("0").get()) : 0;
  const int margin = std::max(0, (static_cast<int>(height) - 2 * (shadow + highlight) - line) / 2);
  // A text field takes a new margin as a reason to size itself by its
  // columns: its size is given again.
  XtVaSetValues(w, XmNmarginHeight, static_cast<Dimension>(margin), nullptr);
  XtVaSetValues(w, XmNwidth, width, XmNheight, height, nullptr);
}

// An option list shows its option in the middle of its height, as a text
// field does: the list lays out its text area between its frame and its
// margins, and the text area draws its line at its top. The margins of the
// list leave the text area just the height of the line, in the middle.
void centre_option_text(Widget combo) {
  Widget text = nullptr;
  XtVaGetValues(combo, XmNtextField, &text, nullptr);
  if (!text) return;
  Dimension width = 0, height = 0, shadow = 0, highlight = 0;
  XtVaGetValues(combo, XmNwidth, &width, XmNheight, &height, XmNshadowThickness, &shadow, XmNhighlightThickness,
                &highlight, nullptr);
  Dimension text_margin = 0, text_shadow = 0, text_highlight = 0;
  XtVaGetValues(text, XmNmarginHeight, &text_margin, XmNshadowThickness, &text_shadow, XmNhighlightThickness,
                &text_highlight, nullptr);
  XmRenderTable rt = nullptr;
  XtVaGetValues(text, XmNrenderTable, &rt, nullptr);
  const int line = rt ? XmStringHeight(rt, xm_string("0").get()) : 0;
  const int room = static_cast<int>(height) - 2 * (shadow + highlight + text_margin + text_shadow + text_highlight) - line;
  if (room < 2) return;
  XtVaSetValues(combo, XmNmarginHeight, static_cast<Dimension>(room / 2), nullptr);
  XtVaSetValues(combo, XmNwidth, width, XmNheight, height, nullptr);
}

}  // namespace kit::motif
