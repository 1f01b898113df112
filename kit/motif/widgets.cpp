// Small helpers over widgets: texts, names and label captions.
#include <X11/Xatom.h>
#include <Xm/TextF.h>
#include <Xm/Text.h>

#include "kit/motif/internal.h"

namespace kit::motif {

// Converts line ends, reads and writes widget texts, and fits captions to their labels. Text goes
// to a widget through set_widget_text(), which first reads the old text with widget_text();
// captions become an xm_string, broken into lines beforehand when they come through
// set_wrapped_label(). name_window() and text_property() write on the X window itself, so they do
// nothing until the widget is realized.
std::string crlf_to_lf(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  // Only a CR right before an LF is dropped; a lone CR stays, also at the very end of the text.
  for (size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
  return out;
}

// Expects bare LF line ends: a CR is put before every LF without a look at what precedes it, so CR
// LF would become CR CR LF.
std::string lf_to_crlf(const std::string& s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void name_window(Widget w, const std::string& name) {
  if (w && XtIsWidget(w) && XtIsRealized(w)) XStoreName(XtDisplay(w), XtWindow(w), name.c_str());
}

void text_property(Widget w, const std::string& text) {
  if (!w || !XtIsWidget(w) || !XtIsRealized(w)) return;
  Display* d = XtDisplay(w);
  XChangeProperty(d, XtWindow(w), XInternAtom(d, "VENDRAG_TEXT", False), XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

std::string widget_text(Widget w) {
  char* s = XmIsTextField(w) ? XmTextFieldGetString(w) : XmTextGetString(w);
  std::string out = s ? s : "";
  // Motif hands out a copy that the caller must free; XtFree takes null as well.
  XtFree(s);
  return out;
}

void set_widget_text(Widget w, const std::string& text) {
  // Setting a text moves the insertion cursor and calls the value-changed callbacks, so an equal
  // text is not written again.
  if (widget_text(w) == text) return;
  if (XmIsTextField(w))
    XmTextFieldSetString(w, const_cast<char*>(text.c_str()));
  else
    XmTextSetString(w, const_cast<char*>(text.c_str()));
}

bool text_fits(Widget w, const std::string& text) {
  XmRenderTable rt = nullptr;
  Dimension width = 0, mw = 0, sh = 0, hl = 0;
  XtVaGetValues(w, XmNrenderTable, &rt, XmNwidth, &width, XmNmarginWidth, &mw, XmNshadowThickness, &sh,
                XmNhighlightThickness, &hl, nullptr);
  if (!rt) return true;
  // Margin, shadow and highlight count on both sides: with 5, 2 and 1 pixels, a text of 80 needs a
  // width of 96.
  return XmStringWidth(rt, xm_string(text).get()) + 2 * (mw + sh + hl) <= static_cast<int>(width);
}

void set_label(Widget w, const std::string& text) {
  xm_string s(text);
  XtVaSetValues(w, XmNlabelString, s.get(), nullptr);
}

namespace {

// Whether a text fits `room` pixels in a render table.
bool fits(XmRenderTable rt, const std::string& text, int room) {
  return XmStringWidth(rt, xm_string(text).get()) <= room;
}

// The lines of a label's text, broken at blanks so that each fits the
// label's width, as many as its height holds; one line when it fits as it
// is or cannot be broken.
std::string broken_lines(Widget w, const std::string& text) {
  XmRenderTable rt = nullptr;
  Dimension width = 0, height = 0, mw = 0, ml = 0, mr = 0;
  XtVaGetValues(w, XmNrenderTable, &rt, XmNwidth, &width, XmNheight, &height, XmNmarginWidth, &mw,
                XmNmarginLeft, &ml, XmNmarginRight, &mr, nullptr);
  if (!rt || width == 0) return text;
  const int room = static_cast<int>(width) - 2 * mw - ml - mr;
  const int line = XmStringHeight(rt, xm_string(text).get());
  // Breaking is pointless when the text fits already or the label is not even two lines high.
  if (fits(rt, text, room) || line <= 0 || static_cast<int>(height) < 2 * line) return text;
  std::vector<std::string> lines;
  std::string rest = text;
  while (!rest.empty() && static_cast<int>(lines.size() + 1) * line <= static_cast<int>(height)) {
    // The longest head of the rest ending before a blank that fits.
    size_t cut = std::string::npos;
    for (size_t b = rest.find(' '); b != std::string::npos; b = rest.find(' ', b + 1)) {
      // Heads only grow from blank to blank, so the search ends at the first that is too wide.
      if (!fits(rt, rest.substr(0, b), room)) break;
      cut = b;
    }
    // Ends when the rest fits whole or its first word alone is too wide; the rest then becomes the
    // last line.
    if (fits(rt, rest, room) || cut == std::string::npos) break;
    lines.push_back(rest.substr(0, cut));
    // A run of blanks at the break is swallowed: "one  two" cut at 3 goes on at 5 with "two".
    const size_t next = rest.find_first_not_of(' ', cut);
    rest = next == std::string::npos ? std::string() : rest.substr(next);
  }
  if (lines.empty()) return text;
  lines.push_back(rest);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
  return joined;
}

}  // namespace

void set_wrapped_label(Widget w, const std::string& text) {
  xm_string s(broken_lines(w, text));
  XtVaSetValues(w, XmNlabelString, s.get(), nullptr);
}

}  // namespace kit::motif
