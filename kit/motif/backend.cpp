// The Motif back end: the main window with its menu, tool bar, dialog and
// status bar; the pages and fields as widgets; message boxes, the file
// selector and the modal dialog in nested loops; child windows with a text.
// Every user action goes through the kit::core::user_ functions, every
// change of the model comes back through shown().
#include <fcntl.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/Xft/Xft.h>
#include <Xm/ArrowB.h>
#include <Xm/AtomMgr.h>
#include <Xm/BulletinB.h>
#include <Xm/CascadeB.h>
#include <Xm/ComboBox.h>
#include <Xm/DialogS.h>
#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/MainW.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrolledW.h>
#include <Xm/Separator.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "kit/Kit.h"
#include "kit/core/Model.h"
#include "kit/motif/Motif.h"

namespace kit::motif {
namespace {

using core::the_model;

// Dialog units to pixels, rounded to the nearest pixel with halves away from zero: px(50) is 100,
// py(16) is 28, and py(14) is 24.5 and gives 25.
int px(double units) { return static_cast<int>(std::lround(units * scale_x)); }
int py(double units) { return static_cast<int>(std::lround(units * scale_y)); }
// At least one pixel, because X refuses a window of zero width or height. The maximum is taken
// before the cast, so a negative size cannot wrap round to a huge unsigned Dimension.
Dimension dx(double units) { return static_cast<Dimension>(std::max(1, px(units))); }
Dimension dy(double units) { return static_cast<Dimension>(std::max(1, py(units))); }

// A compound string for a label (freed by the caller with XmStringFree).
XmString xms(const std::string& s) { return XmStringCreateLocalized(const_cast<char*>(s.c_str())); }

// Drops a carriage return just where a line feed follows it, so "a\r\nb" becomes "a\nb" while the
// lone one in "a\rb" stays. The model keeps its multi-line texts with CR LF; the widgets get plain
// line feeds.
std::string crlf_to_lf(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
  return out;
}

// The way back from a multi-line widget to the model: "a\nb" becomes "a\r\nb". It expects bare
// line feeds and does not look for a carriage return already there, so don't run it on text that
// is in the model's form.
std::string lf_to_crlf(const std::string& s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Does nothing for a null widget, a gadget (which has no window of its own) or a widget not yet
// realized. Callers rely on this: message_box passes a null No button for a plain OK box, and
// name_fields goes over its whole map without checking.
void name_window(Widget w, const std::string& name) {
  if (w && XtIsWidget(w) && XtIsRealized(w)) XStoreName(XtDisplay(w), XtWindow(w), name.c_str());
}

// The text a field or status-bar part shows, kept in a property of its
// window (VENDRAG_TEXT) so that tests can read it with xprop.
void text_property(Widget w, const std::string& text) {
  // The property needs a window, so a call made before realization is lost. That is one reason why
  // build_main runs sync_field over the fields a second time once the windows exist.
  if (!w || !XtIsWidget(w) || !XtIsRealized(w)) return;
  Display* d = XtDisplay(w);
  XChangeProperty(d, XtWindow(w), XInternAtom(d, "VENDRAG_TEXT", False), XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

// Reads either of the two Motif text classes. Motif hands back an allocated copy, which has to go
// through XtFree after it has been copied into the string; a null result reads as the empty text.
std::string widget_text(Widget w) {
  char* s = XmIsTextField(w) ? XmTextFieldGetString(w) : XmTextGetString(w);
  std::string out = s ? s : "";
  XtFree(s);
  return out;
}

void set_widget_text(Widget w, const std::string& text) {
  // Equal text is left alone, since setting a string moves the insertion cursor to the start and
  // fires the value-changed callbacks. Without this test the model's echo of each typed character
  // would throw the user's cursor back.
  if (widget_text(w) == text) return;
  if (XmIsTextField(w))
    XmTextFieldSetString(w, const_cast<char*>(text.c_str()));
  else
    XmTextSetString(w, const_cast<char*>(text.c_str()));
}

void set_label(Widget w, const std::string& text) {
  XmString s = xms(text);
  // The label keeps its own copy of the compound string, so ours is freed right after the call.
  XtVaSetValues(w, XmNlabelString, s, nullptr);
  XmStringFree(s);
}

// A single-line text field: thin margins and frame, so that the widest
// value of a narrow field fits, and no insertion cursor until it has the
// focus. The size is given again: a text field takes a new margin as a
// reason to size itself by its columns.
void small_margins(Widget w, Dimension width, Dimension height) {
  XtVaSetValues(w, XmNmarginWidth, 2, XmNmarginHeight, 1, XmNshadowThickness, 1, XmNhighlightThickness, 1,
                XmNcursorPositionVisible, False, nullptr);
  XtVaSetValues(w, XmNwidth, width, XmNheight, height, nullptr);
}

// Whether the arrows of a spin field, `arrow` pixels wide, can stand to the
// right of it without covering another field of its dialog.
bool arrows_fit_beside(int dialog, const field_def& fd, int arrow) {
  const core::model& m = the_model();
  const dialog_def* def = m.res ? m.res->dialog(dialog) : nullptr;
  // Without a definition the answer is no, and build_field then keeps the arrows inside the
  // field's own width.
  if (!def) return false;
  // The arrows' rectangle begins where the field ends. A field at x 10 and 30 wide gives ax0 =
  // px(40) = 80, and with arrows of 16 pixels ax1 = 96. A neighbour beginning at unit 48, pixel
  // 96, only touches it: the comparisons below are strict, so touching edges don't count as
  // covering.
  const int ax0 = px(fd.x + fd.width), ax1 = ax0 + arrow;
  const int ay0 = py(fd.y), ay1 = py(fd.y + fd.height);
  for (const field_def& o : def->fields) {
    // The field itself is recognized by its address, so fd must be an element of this dialog's own
    // field list, as build_dialog passes it. Group boxes and tabs are left out because they
    // enclose other fields and would overlap nearly anything.
    if (&o == &fd || o.kind == field_kind::group_box || o.kind == field_kind::tab) continue;
    const int ox0 = px(o.x), ox1 = px(o.x + o.width), oy0 = py(o.y), oy1 = py(o.y + o.height);
    if (ox0 < ax1 && ax0 < ox1 && oy0 < ay1 && ay0 < oy1) return false;
  }
  return true;
}

// A label's text, broken at blanks onto as many lines as its height holds
// when it is too wide for one.
XmString wrapped(Widget w, const std::string& text) {
  // Each way out hands the caller exactly one compound string to free, either the unbroken text or
  // the broken one; set_wrapped_label does so. The width and height are read from the widget, so
  // it must have its final size before this is called.
  XmRenderTable rt = nullptr;
  Dimension width = 0, height = 0, mw = 0, ml = 0, mr = 0;
  XtVaGetValues(w, XmNrenderTable, &rt, XmNwidth, &width, XmNheight, &height, XmNmarginWidth, &mw,
                XmNmarginLeft, &ml, XmNmarginRight, &mr, nullptr);
  XmString one = xms(text);
  // With no render table to measure with, or no width yet, the text is returned in one piece.
  if (!rt || width == 0) return one;
  const int room = static_cast<int>(width) - 2 * mw - ml - mr;
  const int line = XmStringHeight(rt, one);
  // Nothing is broken when the text fits on one line, or when the height has no room for a second
  // one.
  if (XmStringWidth(rt, one) <= room || line <= 0 || static_cast<int>(height) < 2 * line) return one;
  std::vector<std::string> lines;
  std::string rest = text;
  while (!rest.empty() && static_cast<int>(lines.size() + 1) * line <= static_cast<int>(height)) {
    // The longest head of the rest ending before a blank that fits.
    size_t cut = std::string::npos;
    // Tries the blanks from left to right and remembers the last one whose head still fits. With
    // room for eight characters of equal width, "one two three" is cut at the second blank: "one
    // two" fits, the whole does not, and "three" is left for the next line.
    for (size_t b = rest.find(' '); b != std::string::npos; b = rest.find(' ', b + 1)) {
      XmString head = xms(rest.substr(0, b));
      const bool fits = XmStringWidth(rt, head) <= room;
      XmStringFree(head);
      if (!fits) break;
      cut = b;
    }
    XmString all = xms(rest);
    const bool whole = XmStringWidth(rt, all) <= room;
    XmStringFree(all);
    // Stops when the rest fits on one line, or when not even its first word does: a word is never
    // split, so a long one stays whole and runs over the edge.
    if (whole || cut == std::string::npos) break;
    lines.push_back(rest.substr(0, cut));
    // The blanks at the break are dropped, so the next line does not begin with one.
    const size_t next = rest.find_first_not_of(' ', cut);
    rest = next == std::string::npos ? std::string() : rest.substr(next);
  }
  if (lines.empty()) return one;
  // From here on the broken string is returned instead, so the unbroken one has to be freed first.
  XmStringFree(one);
  lines.push_back(rest);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
  return xms(joined);
}

void set_wrapped_label(Widget w, const std::string& text) {
  XmString s = wrapped(w, text);
  XtVaSetValues(w, XmNlabelString, s, nullptr);
  XmStringFree(s);
}

// The widgets of one field.
struct field_widgets {
  int dialog = 0;
  int id = 0;
  field_kind kind = field_kind::label;
  Widget main = nullptr;           // the widget named "vendrag:<dialog>:<field>"
  std::vector<Widget> tops;        // what is managed or unmanaged with the field
  Widget title = nullptr;          // group box caption
  // These three vectors run in parallel, with one entry for each stored grid row; build_grid fills
  // them and sync_grid indexes them together.
  std::vector<Widget> row_labels;  // grid
  std::vector<Widget> row_cells;
  std::vector<Widget> row_forms;
  // What the widgets show now, as against the state in the model. sync_field compares the two and
  // manages or unmanages the widgets just when they differ.
  bool hidden = false;
  // Filled in for group boxes and left 0 for other kinds. sync_field uses the size to restore a
  // frame after a title change, name_fields to order the boxes by area.
  Dimension width = 0, height = 0;  // the size in the resource, in pixels
};

// The client data of the callbacks: which back end, and which object. For a field it holds dialog
// and field number, and extra tells the up arrow (1) from the down arrow (0). For a menu entry or
// tool button dialog is 0 and id is the item; for a window id is its handle, 0 for the main
// window.
struct callback_ref {
  class motif_backend* self;
  int dialog;
  int id;
  int extra;
};

// The widgets of one child window. The text is null until the model's child has an editor, and the
// command line stays null for a child that has no command field; sync_child creates both.
struct child_widgets {
  Widget shell = nullptr;
  Widget text = nullptr;
  Widget command = nullptr;
};

// Data runs in a circle. A Motif callback finds its target through a callback_ref, reports any
// waiting leave, then calls a core::user_ function; the model changes and calls shown(), which
// picks a sync_ method that copies the model into the widgets. quiet_ cuts the circle, so that a
// value set by the program does not come back as a user action. The widgets hold no state of their
// own that counts: after a click or a refused entry they are set from the model again.
class motif_backend : public kit::backend {
 public:
  motif_backend(XtAppContext app, Display* display, Widget top) : app_(app), dpy_(display), top_(top) {
    // Interned once and used for each shell whose close button is handled here: the main window,
    // the children, the boxes, the selector and the modal dialog.
    wm_delete_ = XmInternAtom(dpy_, const_cast<char*>("WM_DELETE_WINDOW"), False);
  }

  void shown(change what, int a, int b) override;
  void wait_for_message() override;
  int message_box(int buttons, int icon, int default_button, const std::string& message,
                  const std::string& title) override;
  bool select_file(const std::string& filter, int flags, const std::string& title,
                   const std::string& proposed, std::string& path) override;
  void selection_refused(const std::string& path) override;
  int show_modal(int dialog) override;
  int screen_height() override { return HeightOfScreen(DefaultScreenOfDisplay(dpy_)); }

 private:
  // ---- building ----
  void build_main();
  void build_menu(Widget bar);
  void build_toolbar(Widget parent);
  void build_status();
  void layout_status();
  static void on_status_resize(Widget, XtPointer, XEvent*, Boolean*);
  Widget build_dialog(Widget parent, int dialog, int x, int y, const std::string& name);
  void build_field(Widget board, int dialog, const field_def& fd);
  void build_grid(Widget board, field_widgets& fw, const field_def& fd);
  void realize_and_name(Widget w);
  void name_fields();
  Pixmap make_pixmap(const rgba_image& img, int x0, int w, int h, Widget bg_from);
  void add_close(Widget shell, int handle);
  // Motif keeps the bare pointer as client data, so the entry must not move. A deque leaves its
  // elements in place when it grows at the end; a vector would move them and leave earlier
  // callbacks with dangling pointers. Entries are not removed, even when their widgets are
  // destroyed.
  callback_ref* ref(int dialog, int id, int extra = 0) {
    refs_.push_back({this, dialog, id, extra});
    return &refs_.back();
  }

  // ---- showing the model ----
  void sync_field(int dialog, int id);
  void sync_dialog(int dialog);
  void sync_grid(field_widgets& fw, const core::field& f);
  void sync_tab(field_widgets& fw, const core::field& f);
  void sync_menu_states();
  void sync_status_text();
  void sync_child(int handle);
  void set_cursor(int shape);
  // Null for a field that has not been built. The pointer stays valid while other fields are
  // added, since a map does not move its nodes; it ends when show_modal erases the fields of a
  // replaced dialog.
  field_widgets* widgets(int dialog, int id) {
    auto it = fields_.find({dialog, id});
    return it == fields_.end() ? nullptr : &it->second;
  }

  // ---- focus ----
  void flush_leave(int dialog_to = 0, int to = 0);
  void focus_gained(int dialog, int id);

  // ---- the loops ----
  void run_until(const bool& done);

  // ---- callbacks ----
  static void on_menu(Widget, XtPointer, XtPointer);
  static void on_tool(Widget, XtPointer, XtPointer);
  static void on_push(Widget, XtPointer, XtPointer);
  static void on_toggle(Widget, XtPointer, XtPointer);
  static void on_combo(Widget, XtPointer, XtPointer);
  static void on_text_changed(Widget, XtPointer, XtPointer);
  static void on_activate(Widget, XtPointer, XtPointer);
  static void on_focus(Widget, XtPointer, XtPointer);
  static void on_losing_focus(Widget, XtPointer, XtPointer);
  static void on_arrow(Widget, XtPointer, XtPointer);
  static void on_real_verify(Widget, XtPointer, XtPointer);
  static void on_close(Widget, XtPointer, XtPointer);
  static void on_expose(Widget, XtPointer, XEvent*, Boolean*);
  static void on_child_text(Widget, XtPointer, XtPointer);
  static void on_child_save(Widget, XtPointer, XtPointer);
  static void on_child_close(Widget, XtPointer, XtPointer);
  static void on_child(XtPointer, int*, XtInputId*);
  void watch_children();
  // The pipe registered with Xt, or -1 before there is one; it keeps watch_children from adding
  // the same input twice.
  int watched_fd_ = -1;

  XtAppContext app_;
  Display* dpy_;
  Widget top_;
  Atom wm_delete_;
  Widget main_window_ = nullptr;
  Widget menu_bar_ = nullptr;
  // Null unless flag 32 of the model's main window flags asks for a status bar; the status methods
  // that lay it out return early then.
  Widget status_form_ = nullptr;
  std::vector<Widget> status_labels_;
  // Parallel to status_labels_. The holder is what is attached and sized in the bar: a frame
  // around the label for a part of style 1, otherwise the label itself. Both lists can be shorter
  // than the model's, because building stops at a part that takes the rest of the bar.
  std::vector<Widget> status_holders_;
  std::map<int, std::vector<Widget>> menu_items_;  // item -> menu entry and tool-bar button
  std::map<std::pair<int, int>, field_widgets> fields_;
  std::map<int, Widget> boards_;  // dialog -> its bulletin board
  std::map<int, child_widgets> children_;
  std::deque<callback_ref> refs_;
  // Kept so that build_main can realize the menus before they are first opened.
  std::vector<Widget> pulldowns_;
  // Kept after the dialog closes, so that showing the same dialog again reuses its widgets;
  // modal_dialog_ tells which dialog it holds.
  Widget modal_shell_ = nullptr;
  int modal_dialog_ = 0;
  // Set by modal_close through a pointer to this member. It is a member and not a local because
  // the shell, with its callback, outlives a single show_modal call.
  bool modal_closed_ = false;
  int quiet_ = 0;  // programmatic changes under way: callbacks stay silent
  bool built_ = false;
  // A leave report waiting for the next gain of focus or for the loop to go idle.
  bool leave_pending_ = false;
  int leave_dialog_ = 0;
  int leave_field_ = 0;
  // Modal answers.
  int answer_ = 0;
  bool answered_ = false;
};

// Holds quiet_ up for the length of a scope. It counts instead of setting a flag because scopes
// nest: on_text_changed raises it to 1, the change it reports comes back through sync_field, which
// raises it to 2 and lowers it to 1 again, and the callbacks are still silent until the outer
// scope ends.
struct quiet {
  explicit quiet(int& q) : q_(q) { ++q_; }
  ~quiet() { --q_; }
  int& q_;
};

// ---------------------------------------------------------------- building

Pixmap motif_backend::make_pixmap(const rgba_image& img, int x0, int w, int h, Widget bg_from) {
  // Cuts w by h pixels from column x0 of the image and flattens them onto the background of
  // bg_from, because a plain X pixmap has no transparency. The caller sees to it that x0 + w and h
  // lie within the image, as build_toolbar checks; the widget must exist already so that its
  // background can be asked for. The pixmap belongs to the caller.
  Screen* scr = XtScreen(top_);
  const int depth = DefaultDepthOfScreen(scr);
  Visual* vis = DefaultVisualOfScreen(scr);
  Pixel bg = 0;
  XtVaGetValues(bg_from, XmNbackground, &bg, nullptr);
  XColor bgc{};
  bgc.pixel = bg;
  XQueryColor(dpy_, DefaultColormapOfScreen(scr), &bgc);
  XImage* xi = XCreateImage(dpy_, vis, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                            static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
  // Xlib worked out bytes_per_line from the width and the 32-bit padding, so the buffer can be
  // sized only after XCreateImage. It comes from malloc because XDestroyImage below frees it
  // together with the image.
  xi->data = static_cast<char*>(std::malloc(static_cast<size_t>(xi->bytes_per_line) * static_cast<size_t>(h)));
  auto shift_of = [](unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++s;
    }
    return s;
  };
  auto bits_of = [](unsigned long mask) {
    int b = 0;
    while (mask) {
      b += static_cast<int>(mask & 1);
      mask >>= 1;
    }
    return b;
  };
  // Where each colour sits in a pixel, read from the visual's masks. A red mask of 0xf800 gives
  // shift 11 and 5 bits.
  const int rs = shift_of(vis->red_mask), gs = shift_of(vis->green_mask), bs = shift_of(vis->blue_mask);
  const int rb = bits_of(vis->red_mask), gb = bits_of(vis->green_mask), bb = bits_of(vis->blue_mask);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Four bytes a pixel, with alpha last. The row length is that of the whole strip, not of the
      // tile: in a strip 160 wide with x0 = 16, the pixel x = 3, y = 2 begins at (2 * 160 + 19) *
      // 4 = 1356.
      const size_t o = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x0 + x)) * 4;
      const unsigned a = img.pixels[o + 3];
      auto mix = [&](unsigned c, unsigned short back) {
        // Weighs image against background by alpha; X gives 16-bit colours, so the background is
        // brought down to 8 bits first. A value of 200 with alpha 128 over white gives (200 * 128
        // + 255 * 127) / 255 = 227.
        return (c * a + (back >> 8) * (255 - a)) / 255;
      };
      const unsigned r = mix(img.pixels[o], bgc.red), g = mix(img.pixels[o + 1], bgc.green),
                     b = mix(img.pixels[o + 2], bgc.blue);
      // Keeps the top bits of each 8-bit value and moves them to their place. With 5 bits of red
      // at shift 11, 227 becomes 227 >> 3 = 28 and then 28 << 11.
      const unsigned long pix = ((static_cast<unsigned long>(r) >> (8 - std::min(8, rb))) << rs) |
                                ((static_cast<unsigned long>(g) >> (8 - std::min(8, gb))) << gs) |
                                ((static_cast<unsigned long>(b) >> (8 - std::min(8, bb))) << bs);
      XPutPixel(xi, x, y, pix);
    }
  }
  Pixmap pm = XCreatePixmap(dpy_, RootWindowOfScreen(scr), static_cast<unsigned>(w),
                            static_cast<unsigned>(h), static_cast<unsigned>(depth));
  GC gc = XCreateGC(dpy_, pm, 0, nullptr);
  XPutImage(dpy_, pm, gc, xi, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
  XFreeGC(dpy_, gc);
  XDestroyImage(xi);
  return pm;
}

void motif_backend::add_close(Widget shell, int handle) {
  // Without this Motif would destroy the shell on a close request by itself. Instead the request
  // goes through on_close to core::user_close with the window's handle, and the window goes away
  // when the model says so.
  XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
  XmAddWMProtocolCallback(shell, wm_delete_, &motif_backend::on_close, ref(0, handle));
}

void motif_backend::build_menu(Widget bar) {
  // The resource lists the menu flat, and pulldown carries the position in it: a popup entry opens
  // a new pulldown, and the items and separators that follow go into it until another popup or a
  // command on the bar comes.
  const core::model& m = the_model();
  const menu_def* menu = m.res ? m.res->menu(m.main_menu) : nullptr;
  if (!menu) return;
  Widget pulldown = nullptr;
  for (const menu_entry& e : menu->entries) {
    XmString label = xms(e.text);
    const std::string name = core::menu_name(e.id);
    switch (e.kind) {
      case menu_entry_kind::popup: {
        pulldown = XmCreatePulldownMenu(bar, const_cast<char*>("pulldown"), nullptr, 0);
        pulldowns_.push_back(pulldown);
        Widget c = XtVaCreateManagedWidget(name.c_str(), xmCascadeButtonWidgetClass, bar,
                                           XmNlabelString, label, XmNsubMenuId, pulldown, nullptr);
        menu_items_[e.id].push_back(c);
        break;
      }
      case menu_entry_kind::command: {
        Widget c = XtVaCreateManagedWidget(name.c_str(), xmCascadeButtonWidgetClass, bar,
                                           XmNlabelString, label, nullptr);
        XtAddCallback(c, XmNactivateCallback, &motif_backend::on_menu, ref(0, e.id));
        menu_items_[e.id].push_back(c);
        // A command sits on the bar itself and ends the pulldown before it, so a stray item after
        // it has no menu to go into and is left out.
        pulldown = nullptr;
        break;
      }
      case menu_entry_kind::item:
        if (pulldown) {
          Widget b = XtVaCreateManagedWidget(name.c_str(), xmPushButtonWidgetClass, pulldown,
                                             XmNlabelString, label, nullptr);
          XtAddCallback(b, XmNactivateCallback, &motif_backend::on_menu, ref(0, e.id));
          menu_items_[e.id].push_back(b);
        }
        break;
      case menu_entry_kind::separator:
        if (pulldown) XtVaCreateManagedWidget("separator", xmSeparatorWidgetClass, pulldown, nullptr);
        break;
    }
    XmStringFree(label);
  }
}

void motif_backend::build_toolbar(Widget parent) {
  const core::model& m = the_model();
  Widget row = XtVaCreateManagedWidget("toolbar", xmRowColumnWidgetClass, parent, XmNorientation,
                                       XmHORIZONTAL, XmNpacking, XmPACK_TIGHT, XmNspacing, 2, nullptr);
  for (int t : m.toolbars) {
    // A toolbar number of 0 stands for no toolbar and is skipped, as is a number without a
    // definition.
    const toolbar_def* tb = t && m.res ? m.res->toolbar(t) : nullptr;
    if (!tb) continue;
    const image_def* img = m.res->image(tb->image, 1);
    rgba_image strip;
    if (img) strip = decode_image(*img);
    // Counts buttons, not slots, because the strip has no picture for a gap. With buttons 16 wide
    // and the slots 5, 0, 6, button 5 takes the strip from x 0 and button 6 from x 16.
    int tile = 0;
    for (int slot : tb->slots) {
      if (slot == 0) {
        XtVaCreateManagedWidget("gap", xmSeparatorWidgetClass, row, XmNorientation, XmVERTICAL,
                                XmNwidth, 8, nullptr);
        continue;
      }
      const std::string name = core::tool_name(slot);
      Widget b = XtVaCreateManagedWidget(name.c_str(), xmPushButtonWidgetClass, row, nullptr);
      const int x0 = tile * tb->button_width;
      // Keeps make_pixmap from reading past the strip. A button whose picture does not fit keeps
      // its text label, which Motif takes from the widget's name, and still counts as a tile so
      // that the next ones stay aligned.
      if (!strip.pixels.empty() && x0 + tb->button_width <= strip.width && tb->button_height <= strip.height) {
        Pixmap pm = make_pixmap(strip, x0, tb->button_width, tb->button_height, b);
        XtVaSetValues(b, XmNlabelType, XmPIXMAP, XmNlabelPixmap, pm, nullptr);
      }
      ++tile;
      // The tip is the string resource with the same number as the button's item.
      if (const std::string* tip = m.res->string(slot)) {
        XmString s = xms(*tip);
        XtVaSetValues(b, XmNtoolTipString, s, nullptr);
        XmStringFree(s);
      }
      XtAddCallback(b, XmNactivateCallback, &motif_backend::on_tool, ref(0, slot));
      // Filed under the item's number, beside a menu entry with the same number, so that
      // sync_menu_states enables or greys both together.
      menu_items_[slot].push_back(b);
    }
  }
}

void motif_backend::build_status() {
  // Destroying a holder takes the label inside it along, so the labels are just forgotten. The
  // parts are rebuilt from nothing, which lets shown() call this whenever the model's parts
  // change.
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
    // Style 1 is drawn sunken in a frame. For other styles the same widget serves as holder and as
    // label, so the code below treats both cases alike.
    if (p.style == 1) {
      holder = XtVaCreateWidget("frame", xmFrameWidgetClass, status_form_, XmNshadowType,
                                XmSHADOW_IN, nullptr);
      label = XtVaCreateManagedWidget(name.c_str(), xmLabelWidgetClass, holder, XmNalignment,
                                      XmALIGNMENT_BEGINNING, nullptr);
    } else {
      holder = label = XtVaCreateWidget(name.c_str(), xmLabelWidgetClass, status_form_,
                                        XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
    }
    XtVaSetValues(holder, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    if (left)
      XtVaSetValues(holder, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, left, nullptr);
    else
      XtVaSetValues(holder, XmNleftAttachment, XmATTACH_FORM, nullptr);
    // A part of width 9999 or below zero, and the last part whatever its width, is tied to the
    // right edge so that it takes up what the others leave.
    if (p.width == 9999 || p.width < 0 || i + 1 == m.status.size())
      XtVaSetValues(holder, XmNrightAttachment, XmATTACH_FORM, nullptr);
    // The width comes from the part's definition; without this a longer text would make the label
    // resize itself and push the parts after it.
    XtVaSetValues(label, XmNrecomputeSize, False, nullptr);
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
  // Before the form has been laid out its width says nothing yet, so the main window's width is
  // used in its place.
  if (total < 10 && main_window_) XtVaGetValues(main_window_, XmNwidth, &total, nullptr);
  for (size_t i = 0; i < status_holders_.size() && i < m.status.size(); ++i) {
    const int w = m.status[i].width;
    if (w <= 0 || w == 9999) continue;
    // In a bar 800 pixels wide a part of 2500 units gets 2500 * 800 / 9999 = 200 pixels. The
    // product is taken as a long, and a tiny part still gets one pixel.
    const long px_width = std::max(1L, static_cast<long>(w) * total / 9999);
    Dimension now = 0;
    XtVaGetValues(status_holders_[i], XmNwidth, &now, nullptr);
    // Set just when it differs: a new width can bring another ConfigureNotify, and
    // on_status_resize would call this method again for it.
    if (now != px_width) XtVaSetValues(status_holders_[i], XmNwidth, static_cast<Dimension>(px_width), nullptr);
  }
}

void motif_backend::on_status_resize(Widget, XtPointer cd, XEvent* ev, Boolean*) {
  if (ev->type == ConfigureNotify) static_cast<motif_backend*>(cd)->layout_status();
}

void motif_backend::sync_status_text() {
  const core::model& m = the_model();
  for (size_t i = 0; i < status_labels_.size() && i < m.status.size(); ++i) {
    // An empty text is shown as a blank, but the property written below gets the true, empty text,
    // so a reader of the property sees what the model holds. Parts are named from 1, as the model
    // numbers them.
    set_label(status_labels_[i], m.status[i].text.empty() ? " " : m.status[i].text);
    name_window(status_labels_[i], "vendrag:status:" + std::to_string(i + 1));
    text_property(status_labels_[i], m.status[i].text);
  }
}

void motif_backend::build_grid(Widget board, field_widgets& fw, const field_def& fd) {
  // The rows the model can store are created at once but left unmanaged; sync_grid then shows as
  // many as the grid has. Adding or removing rows later thus needs no new widgets.
  Widget sw = XtVaCreateManagedWidget("grid", xmScrolledWindowWidgetClass, board, XmNx, px(fd.x), XmNy,
                                      py(fd.y), XmNwidth, dx(fd.width), XmNheight, dy(fd.height),
                                      XmNscrollingPolicy, XmAUTOMATIC, XmNscrollBarDisplayPolicy,
                                      XmAS_NEEDED, nullptr);
  fw.main = sw;
  fw.tops = {sw};
  const core::model& m = the_model();
  // The first field of the column dialog gives the cells their width and, if it has one, their
  // maximum length. Without it the cells take the grid's whole width and 120 characters.
  const dialog_def* col = m.res ? m.res->dialog(fd.grid_column_dialog) : nullptr;
  int cell_width = fd.width;
  int length = 120;
  if (col && !col->fields.empty()) {
    cell_width = col->fields.front().width;
    if (col->fields.front().length > 0) length = col->fields.front().length;
  }
  Widget area = XtVaCreateManagedWidget("rows", xmRowColumnWidgetClass, sw, XmNorientation, XmVERTICAL,
                                        XmNpacking, XmPACK_TIGHT, XmNspacing, 0, XmNmarginHeight, 0,
                                        XmNmarginWidth, 0, nullptr);
  for (int r = 0; r < core::grid_store_rows; ++r) {
    Widget row = XtVaCreateWidget("row", xmFormWidgetClass, area, nullptr);
    Widget label = XtVaCreateManagedWidget("label", xmLabelWidgetClass, row, XmNwidth,
                                           dx(fd.grid_label_width), XmNrecomputeSize, False,
                                           XmNleftAttachment, XmATTACH_FORM, XmNtopAttachment,
                                           XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    Widget cell = XtVaCreateManagedWidget("cell", xmTextFieldWidgetClass, row, XmNwidth, dx(cell_width),
                                          XmNheight, dy(16), XmNmaxLength, length, XmNeditable, False,
                                          XmNcursorPositionVisible, False, XmNmarginHeight, 1,
                                          XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, label,
                                          XmNtopAttachment, XmATTACH_FORM, nullptr);
    fw.row_forms.push_back(row);
    fw.row_labels.push_back(label);
    fw.row_cells.push_back(cell);
  }
}

void motif_backend::build_field(Widget board, int dialog, const field_def& fd) {
  // The entry is made first and filled in through this reference. For a tab, build_dialog comes
  // back here and adds more entries while the reference is still in use; that works because a map
  // does not move its nodes.
  field_widgets& fw = fields_[{dialog, fd.id}];
  fw.dialog = dialog;
  fw.id = fd.id;
  fw.kind = fd.kind;
  const std::string name = core::window_name(dialog, fd.id);
  const int x = px(fd.x), y = py(fd.y);
  const Dimension w = dx(fd.width), h = dy(fd.height);
  switch (fd.kind) {
    case field_kind::label: {
      Widget parent = board;
      // With a frame, the frame takes the field's place and size and is what gets hidden, while
      // the label inside carries the name and the text.
      if (fd.flags & f_framed) {
        Widget frame = XtVaCreateManagedWidget("frame", xmFrameWidgetClass, board, XmNx, x, XmNy, y,
                                               XmNwidth, w, XmNheight, h, XmNshadowType, XmSHADOW_IN,
                                               nullptr);
        fw.tops = {frame};
        parent = frame;
      }
      fw.main = XtVaCreateManagedWidget(name.c_str(), xmLabelWidgetClass, parent, XmNalignment,
                                        XmALIGNMENT_BEGINNING, XmNrecomputeSize, False, XmNmarginHeight,
                                        0, XmNmarginWidth, 0, nullptr);
      if (!(fd.flags & f_framed)) {
        XtVaSetValues(fw.main, XmNx, x, XmNy, y, XmNwidth, w, XmNheight, h, nullptr);
        fw.tops = {fw.main};
      }
      if (fd.flags & f_colour) {
        XColor c{};
        // Spreads 0..255 over X's range of 0..65535: 255 * 257 is 65535. If the colour cannot be
        // allocated the label keeps its usual foreground.
        c.red = static_cast<unsigned short>(fd.red * 257);
        c.green = static_cast<unsigned short>(fd.green * 257);
        c.blue = static_cast<unsigned short>(fd.blue * 257);
        if (XAllocColor(dpy_, DefaultColormapOfScreen(XtScreen(board)), &c))
          XtVaSetValues(fw.main, XmNforeground, c.pixel, nullptr);
      }
      break;
    }
    case field_kind::group_box: {
      fw.main = XtVaCreateManagedWidget(name.c_str(), xmFrameWidgetClass, board, XmNshadowType,
                                        XmSHADOW_ETCHED_IN, nullptr);
      fw.title = XtVaCreateWidget("title", xmLabelWidgetClass, fw.main, XmNframeChildType,
                                  XmFRAME_TITLE_CHILD, nullptr);
      // The caption widget exists even when the text is empty, so that sync_field can show it when
      // a text arrives later.
      if (!fd.text.empty()) XtManageChild(fw.title);
      XtVaSetValues(fw.main, XmNx, x, XmNy, y, XmNwidth, w, XmNheight, h, nullptr);
      fw.width = w;
      fw.height = h;
      fw.tops = {fw.main};
      break;
    }
    case field_kind::text: {
      if (fd.flags & f_multi_line) {
        Arg args[8];
        int n = 0;
        XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT); ++n;
        XtSetArg(args[n], XmNscrollHorizontal, False); ++n;
        XtSetArg(args[n], XmNwordWrap, False); ++n;
        if (fd.length > 0) {
          XtSetArg(args[n], XmNmaxLength, fd.length); ++n;
        }
        fw.main = XmCreateScrolledText(board, const_cast<char*>(name.c_str()), args, static_cast<Cardinal>(n));
        XtVaSetValues(fw.main, XmNcursorPositionVisible, False, nullptr);
        // Motif puts the text into a scrolled window of its own. Position, size and hiding
        // therefore apply to that parent, while the name and the callbacks belong to the text.
        Widget sw = XtParent(fw.main);
        XtVaSetValues(sw, XmNx, x, XmNy, y, XmNwidth, w, XmNheight, h, nullptr);
        XtManageChild(fw.main);
        fw.tops = {sw};
      } else {
        fw.main = XtVaCreateManagedWidget(name.c_str(), xmTextFieldWidgetClass, board, XmNx, x, XmNy, y,
                                          XmNwidth, w, XmNheight, h, nullptr);
        small_margins(fw.main, w, h);
        if (fd.length > 0) XtVaSetValues(fw.main, XmNmaxLength, fd.length, nullptr);
        XtAddCallback(fw.main, XmNactivateCallback, &motif_backend::on_activate, ref(dialog, fd.id));
        fw.tops = {fw.main};
      }
      // Attached to the single-line and the multi-line form alike. Enter is reported for the
      // single-line form alone, since in the other it makes a new line.
      XtAddCallback(fw.main, XmNvalueChangedCallback, &motif_backend::on_text_changed, ref(dialog, fd.id));
      XtAddCallback(fw.main, XmNfocusCallback, &motif_backend::on_focus, ref(dialog, fd.id));
      XtAddCallback(fw.main, XmNlosingFocusCallback, &motif_backend::on_losing_focus, ref(dialog, fd.id));
      break;
    }
    case field_kind::integer:
    case field_kind::real: {
      // A spin field's text area has the field's whole width; its arrows
      // stand beside it, to the right, unless another field of the dialog
      // lies there (then they take the right end of the field).
      const bool spin = fd.kind == field_kind::integer;
      // For a field 25 pixels high the arrows are 25 / 2 + 4 = 16 pixels wide; a real field has
      // none and gets 0.
      const Dimension arrow = spin ? static_cast<Dimension>(std::max(10, static_cast<int>(h) / 2 + 4)) : 0;
      const bool outside = spin && arrows_fit_beside(dialog, fd, arrow);
      // With a field 60 pixels wide and arrows of 16, the text keeps its 60 when the arrows stand
      // outside, or shrinks to 44 when they take the right end. In both cases they begin at x +
      // text_width.
      const Dimension text_width = static_cast<Dimension>(outside ? w : std::max(8, w - arrow));
      fw.main = XtVaCreateManagedWidget(name.c_str(), xmTextFieldWidgetClass, board, XmNx, x, XmNy, y,
                                        XmNwidth, text_width, XmNheight, h, nullptr);
      small_margins(fw.main, text_width, h);
      fw.tops = {fw.main};
      if (spin) {
        const int ax = x + text_width;
        // The upper arrow takes half the height and the lower one the remainder, so an odd height
        // is still filled: 25 is split into 12 and 13.
        const Dimension half = static_cast<Dimension>(std::max(4, static_cast<int>(h) / 2));
        // Traversal is off so that a click on an arrow does not pull the keyboard focus out of the
        // field it changes.
        Widget up = XtVaCreateManagedWidget("up", xmArrowButtonWidgetClass, board, XmNx, ax,
                                            XmNy, y, XmNwidth, arrow, XmNheight, half, XmNarrowDirection,
                                            XmARROW_UP, XmNtraversalOn, False, XmNshadowThickness, 1,
                                            nullptr);
        Widget down = XtVaCreateManagedWidget("down", xmArrowButtonWidgetClass, board, XmNx,
                                              ax, XmNy, y + half, XmNwidth, arrow, XmNheight,
                                              static_cast<Dimension>(std::max(4, h - half)),
                                              XmNarrowDirection, XmARROW_DOWN, XmNtraversalOn, False,
                                              XmNshadowThickness, 1, nullptr);
        XtAddCallback(up, XmNactivateCallback, &motif_backend::on_arrow, ref(dialog, fd.id, 1));
        XtAddCallback(down, XmNactivateCallback, &motif_backend::on_arrow, ref(dialog, fd.id, 0));
        // The arrows are siblings of the text, not its children, so they have to be listed here to
        // be hidden and greyed along with it.
        fw.tops.push_back(up);
        fw.tops.push_back(down);
      } else {
        // Real fields filter characters as they are typed; for integer fields the text goes to the
        // model unfiltered.
        XtAddCallback(fw.main, XmNmodifyVerifyCallback, &motif_backend::on_real_verify, ref(dialog, fd.id));
      }
      XtAddCallback(fw.main, XmNactivateCallback, &motif_backend::on_activate, ref(dialog, fd.id));
      XtAddCallback(fw.main, XmNvalueChangedCallback, &motif_backend::on_text_changed, ref(dialog, fd.id));
      XtAddCallback(fw.main, XmNfocusCallback, &motif_backend::on_focus, ref(dialog, fd.id));
      XtAddCallback(fw.main, XmNlosingFocusCallback, &motif_backend::on_losing_focus, ref(dialog, fd.id));
      break;
    }
    case field_kind::push_button:
      fw.main = XtVaCreateManagedWidget(name.c_str(), xmPushButtonWidgetClass, board, XmNx, x, XmNy, y,
                                        XmNwidth, w, XmNheight, h, XmNrecomputeSize, False, nullptr);
      XtAddCallback(fw.main, XmNactivateCallback, &motif_backend::on_push, ref(dialog, fd.id));
      fw.tops = {fw.main};
      break;
    case field_kind::check_box:
    case field_kind::radio_button: {
      // This sets just the look of the indicator. The buttons stand in a bulletin board and not in
      // a Motif radio box, so Motif does not clear the others of a group: that comes from the
      // model, through sync_field.
      const bool radio = fd.kind == field_kind::radio_button;
      fw.main = XtVaCreateManagedWidget(name.c_str(), xmToggleButtonWidgetClass, board, XmNx, x, XmNy, y,
                                        XmNwidth, w, XmNheight, h, XmNrecomputeSize, False, XmNalignment,
                                        XmALIGNMENT_BEGINNING, XmNmarginHeight, 0, XmNindicatorType,
                                        radio ? XmONE_OF_MANY : XmN_OF_MANY, nullptr);
      if (fd.flags & f_push_like)
        XtVaSetValues(fw.main, XmNindicatorOn, False, XmNshadowThickness, 2, XmNalignment,
                      XmALIGNMENT_CENTER, XmNfillOnSelect, True, nullptr);
      XtAddCallback(fw.main, XmNvalueChangedCallback, &motif_backend::on_toggle, ref(dialog, fd.id));
      fw.tops = {fw.main};
      break;
    }
    case field_kind::option_list: {
      // The closed box is at most 14 units high, dy(14) = 25 pixels, however tall the field is in
      // the resource. The length of the opened list follows from the number of options instead.
      const Dimension ch = dy(std::min(fd.height, 14));
      // Positions count from 1, as the model's option does, so on_combo and sync_field pass them
      // on without a shift.
      fw.main = XtVaCreateManagedWidget(name.c_str(), xmComboBoxWidgetClass, board, XmNx, x, XmNy, y,
                                        XmNwidth, w, XmNheight, ch, XmNcomboBoxType, XmDROP_DOWN_LIST,
                                        XmNpositionMode, XmONE_BASED, XmNmarginHeight, 0, nullptr);
      for (const std::string& o : fd.options) {
        XmString s = xms(o);
        XmComboBoxAddItem(fw.main, s, 0, False);
        XmStringFree(s);
      }
      // Motif wants at least one visible item, even when the list has no options.
      XtVaSetValues(fw.main, XmNvisibleItemCount, static_cast<int>(std::max<size_t>(1, fd.options.size())),
                    nullptr);
      XtAddCallback(fw.main, XmNselectionCallback, &motif_backend::on_combo, ref(dialog, fd.id));
      fw.tops = {fw.main};
      break;
    }
    case field_kind::tab: {
      fw.main = XtVaCreateManagedWidget(name.c_str(), xmBulletinBoardWidgetClass, board, XmNx, x, XmNy, y,
                                        XmNwidth, w, XmNheight, h, XmNmarginWidth, 0, XmNmarginHeight, 0,
                                        XmNresizePolicy, XmRESIZE_NONE, XmNshadowThickness, 0, nullptr);
      fw.tops = {fw.main};
      // The pages all exist from the start; only the one in front is managed.
      for (const tab_page& p : fd.pages) {
        // Each page is a dialog of its own, placed py(16) = 28 pixels below the tab's top. Its
        // fields are filed under the page's dialog number, and sync_tab finds its board in
        // boards_. A page without a definition gives null and is passed over.
        Widget page = build_dialog(fw.main, p.dialog, 0, py(16), "page");
        if (page) XtUnmanageChild(page);
      }
      break;
    }
    case field_kind::grid:
      build_grid(board, fw, fd);
      break;
  }
}

Widget motif_backend::build_dialog(Widget parent, int dialog, int x, int y, const std::string& name) {
  const core::model& m = the_model();
  const dialog_def* def = m.res ? m.res->dialog(dialog) : nullptr;
  if (!def) return nullptr;
  // With no margins and no resizing, the children stay at the coordinates of the resource; a
  // bulletin board would otherwise grow or shrink around them.
  Widget board = XtVaCreateManagedWidget(name.c_str(), xmBulletinBoardWidgetClass, parent, XmNx, x, XmNy, y,
                                         XmNwidth, dx(def->width), XmNheight, dy(def->height),
                                         XmNmarginWidth, 0, XmNmarginHeight, 0, XmNresizePolicy,
                                         XmRESIZE_NONE, XmNshadowThickness, 0, nullptr);
  boards_[dialog] = board;
  // Xt stacks the first child on top: the fields first, then the group
  // boxes, so the fields they enclose lie above them.
  for (const field_def& fd : def->fields)
    if (fd.kind != field_kind::group_box) build_field(board, dialog, fd);
  for (const field_def& fd : def->fields)
    if (fd.kind == field_kind::group_box) build_field(board, dialog, fd);
  return board;
}

void motif_backend::realize_and_name(Widget w) {
  // XtRealizeWidget goes down through managed children, but tab pages and grid rows that are not
  // in front are unmanaged. The recursion gives them windows too, so that name_fields can name
  // them before they are first shown.
  if (!XtIsRealized(w)) XtRealizeWidget(w);
  if (XtIsComposite(w)) {
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(w, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    // XmNchildren returns a pointer to the parent's own array, so the list is copied before the
    // recursion works on the children.
    std::vector<Widget> list(kids, kids + n);
    for (Widget k : list) realize_and_name(k);
  }
}

void motif_backend::name_fields() {
  std::vector<field_widgets*> boxes;
  for (auto& [key, fw] : fields_) {
    name_window(fw.main, core::window_name(key.first, key.second));
    // Boxes without a window are left out, since the lowering below needs one.
    if (fw.kind == field_kind::group_box && XtIsRealized(fw.main)) boxes.push_back(&fw);
  }
  // A group box lies below the fields it encloses, however it was realized,
  // and below the smaller boxes inside it: the largest is lowered last.
  std::stable_sort(boxes.begin(), boxes.end(), [](const field_widgets* a, const field_widgets* b) {
    // Smallest area first. A box of 40 by 20 (800) is lowered before the one of 100 by 50 (5000)
    // around it; the larger one, lowered later, ends up beneath.
    return static_cast<long>(a->width) * a->height < static_cast<long>(b->width) * b->height;
  });
  for (field_widgets* fw : boxes) XLowerWindow(dpy_, XtWindow(fw->main));
  for (auto& [item, ws] : menu_items_) {
    for (Widget w : ws) {
      // Tool buttons and menu entries share one list and are told apart by the parent's name, so
      // the name "toolbar" given in build_toolbar must stay the same as the one here.
      const bool tool = XtParent(w) && std::string(XtName(XtParent(w))) == "toolbar";
      name_window(w, tool ? core::tool_name(item) : core::menu_name(item));
    }
  }
}

void motif_backend::build_main() {
  // The order counts: the widgets are created, filled from the model, realized, named and filled
  // again. A first filling before realization lets the window come up with its contents; the
  // second is needed for what can be done just on a real window.
  core::model& m = the_model();
  XtVaSetValues(top_, XmNtitle, m.main_title.c_str(), XmNiconName, m.main_title.c_str(), nullptr);
  // A negative coordinate leaves the placing to the window manager.
  if (m.main_x >= 0 && m.main_y >= 0) XtVaSetValues(top_, XmNx, m.main_x, XmNy, m.main_y, nullptr);
  main_window_ = XtVaCreateManagedWidget("main", xmMainWindowWidgetClass, top_, XmNshowSeparator, False,
                                         nullptr);
  menu_bar_ = XmCreateMenuBar(main_window_, const_cast<char*>("menubar"), nullptr, 0);
  build_menu(menu_bar_);
  XtManageChild(menu_bar_);
  Widget toolbar_holder = XtVaCreateManagedWidget("toolframe", xmFrameWidgetClass, main_window_,
                                                  XmNshadowType, XmSHADOW_OUT, nullptr);
  build_toolbar(toolbar_holder);
  Widget work = build_dialog(main_window_, m.main_dialog, 0, 0, "dialog");
  if (m.main_flags & 32) {
    const dialog_def* content = m.res ? m.res->dialog(m.main_dialog) : nullptr;
    status_form_ = XtVaCreateManagedWidget("statusbar", xmFormWidgetClass, main_window_, XmNwidth,
                                           dx(content ? content->width : 400), nullptr);
    // The width of the parts follows the bar, so a change of the bar's size has to be heard;
    // on_status_resize then calls layout_status.
    XtAddEventHandler(status_form_, StructureNotifyMask, False, &motif_backend::on_status_resize, this);
    build_status();
  }
  XtVaSetValues(main_window_, XmNmenuBar, menu_bar_, XmNcommandWindow, toolbar_holder, XmNworkWindow,
                work, XmNmessageWindow, status_form_, nullptr);
  XtAddEventHandler(main_window_, ExposureMask, False, &motif_backend::on_expose, this);
  if (work) XtAddEventHandler(work, ExposureMask, False, &motif_backend::on_expose, this);
  add_close(top_, 0);
  // The program's icon, with its mask.
  if (const image_def* icon = m.res ? m.res->image(-1, 2) : nullptr) {
    rgba_image img = decode_image(*icon);
    if (!img.pixels.empty()) {
      Pixmap pm = make_pixmap(img, 0, img.width, img.height, top_);
      // One bit for each pixel, in X's bitmap form: rows padded to whole bytes, lowest bit
      // leftmost. An icon 20 wide takes (20 + 7) / 8 = 3 bytes a row, so x = 10, y = 1 is bit 2 of
      // byte 1 * 3 + 1 = 4. Pixels with alpha above 127 belong to the icon.
      std::vector<unsigned char> bits(static_cast<size_t>((img.width + 7) / 8 * img.height), 0);
      for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
          if (img.pixels[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4 + 3] > 127)
            bits[static_cast<size_t>(y * ((img.width + 7) / 8) + x / 8)] |= static_cast<unsigned char>(1u << (x % 8));
      Pixmap mask = XCreateBitmapFromData(dpy_, RootWindowOfScreen(XtScreen(top_)),
                                          reinterpret_cast<char*>(bits.data()), static_cast<unsigned>(img.width),
                                          static_cast<unsigned>(img.height));
      XtVaSetValues(top_, XmNiconPixmap, pm, XmNiconMask, mask, nullptr);
    }
  }
  // From now on shown() passes changes to the widgets. Those that came before needed no handling,
  // because the building reads the whole model.
  built_ = true;
  for (auto& [key, fw] : fields_) sync_field(key.first, key.second);
  sync_menu_states();
  XtRealizeWidget(top_);
  realize_and_name(top_);
  // The pulldown menus too, so their entries have named windows at once.
  for (Widget p : pulldowns_) realize_and_name(XtParent(p));
  name_fields();
  // Once more, now with windows: the first pass could not write the text properties, since
  // text_property does nothing for an unrealized widget.
  for (auto& [key, fw] : fields_) sync_field(key.first, key.second);
  // The bar has its real width just now, so the parts are measured again and their names and
  // properties written.
  layout_status();
  sync_status_text();
  if (m.cursor) set_cursor(m.cursor);
  XFlush(dpy_);
}

// ---------------------------------------------------------------- showing

void motif_backend::sync_tab(field_widgets& fw, const core::field& f) {
  if (!f.def) return;
  // Manages the board of the page in front and unmanages the others. The pages' fields are not
  // touched here; they are kept up to date by their own field changes even while hidden.
  for (const tab_page& p : f.def->pages) {
    auto it = boards_.find(p.dialog);
    if (it == boards_.end()) continue;
    if (p.dialog == f.page)
      XtManageChild(it->second);
    else
      XtUnmanageChild(it->second);
  }
  (void)fw;
}

void motif_backend::sync_grid(field_widgets& fw, const core::field& f) {
  for (int r = 0; r < core::grid_store_rows && static_cast<size_t>(r) < fw.row_forms.size(); ++r) {
    const size_t i = static_cast<size_t>(r);
    // Rows below the model's count are filled and shown, the rest are taken out but keep their
    // widgets. With f.rows = 3, rows 0 to 2 are managed and row 3 onwards are not.
    if (r < f.rows) {
      set_label(fw.row_labels[i], f.labels[i].empty() ? " " : f.labels[i]);
      set_widget_text(fw.row_cells[i], f.cells[i]);
      // A cell state of 0 greys the cell; any other value leaves it enabled.
      XtSetSensitive(fw.row_cells[i], f.cell_states[i] != 0);
      if (!XtIsManaged(fw.row_forms[i])) XtManageChild(fw.row_forms[i]);
    } else if (XtIsManaged(fw.row_forms[i])) {
      XtUnmanageChild(fw.row_forms[i]);
    }
  }
}

void motif_backend::sync_field(int dialog, int id) {
  field_widgets* fw = widgets(dialog, id);
  const core::field* f = the_model().find_field(dialog, id);
  // A field known to just one side, the model or the widgets, is passed over.
  if (!fw || !f || !fw->main) return;
  // Setting a text or a selection below fires the same callbacks as the user would; the count
  // keeps them from reporting it to the model as an action.
  quiet q(quiet_);
  const bool hide = f->state == state_hidden;
  if (hide != fw->hidden) {
    for (Widget w : fw->tops) {
      if (hide)
        XtUnmanageChild(w);
      else
        XtManageChild(w);
    }
    fw->hidden = hide;
  }
  // Any state but enabled makes the widgets insensitive, a hidden field included. The arrows of a
  // spin field and the frame of a label follow, as they are in tops.
  for (Widget w : fw->tops) XtSetSensitive(w, f->state == state_enabled);
  switch (f->kind) {
    case field_kind::label:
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
      // The last argument keeps Motif from calling on_toggle for this change.
      XmToggleButtonSetState(fw->main, f->checked ? True : False, False);
      break;
    case field_kind::text:
      // The widget gets line feeds alone, while the property below keeps the model's own text with
      // its CR LF.
      if (f->def && (f->def->flags & f_multi_line))
        set_widget_text(fw->main, crlf_to_lf(f->text));
      else
        set_widget_text(fw->main, f->text);
      text_property(fw->main, f->text);
      break;
    case field_kind::integer:
    case field_kind::real:
      set_widget_text(fw->main, f->text);
      text_property(fw->main, f->text);
      break;
    case field_kind::option_list: {
      int pos = 0;
      XtVaGetValues(fw->main, XmNselectedPosition, &pos, nullptr);
      // An option below 1 means that nothing is chosen in the model, and the box is left as it
      // stands.
      if (pos != f->option && f->option >= 1) XtVaSetValues(fw->main, XmNselectedPosition, f->option, nullptr);
      break;
    }
    case field_kind::tab:
      sync_tab(*fw, *f);
      break;
    case field_kind::grid:
      sync_grid(*fw, *f);
      break;
  }
}

void motif_backend::sync_dialog(int dialog) {
  for (auto& [key, fw] : fields_)
    if (key.first == dialog) sync_field(key.first, key.second);
}

void motif_backend::sync_menu_states() {
  const core::model& m = the_model();
  for (auto& [item, ws] : menu_items_) {
    auto it = m.menu_enabled.find(item);
    // An item is enabled unless the model says otherwise: the map need not have an entry for each
    // one.
    const bool on = it == m.menu_enabled.end() || it->second != 0;
    for (Widget w : ws) XtSetSensitive(w, on);
  }
}

void motif_backend::set_cursor(int shape) {
  // Created at the first use and kept for the later ones. It is set on each realized top-level
  // window, since a cursor given to one shell does not reach another; a shape other than 1 goes
  // back to the inherited cursor.
  static Cursor watch = 0;
  if (!watch) watch = XCreateFontCursor(dpy_, XC_watch);
  std::vector<Widget> shells;
  if (XtIsRealized(top_)) shells.push_back(top_);
  for (auto& [h, c] : children_)
    if (c.shell && XtIsRealized(c.shell)) shells.push_back(c.shell);
  if (modal_shell_ && XtIsRealized(modal_shell_)) shells.push_back(modal_shell_);
  for (Widget s : shells) {
    if (shape == 1)
      XDefineCursor(dpy_, XtWindow(s), watch);
    else
      XUndefineCursor(dpy_, XtWindow(s));
  }
  XFlush(dpy_);
}

void motif_backend::sync_child(int handle) {
  // Brings one child window in line with the model, whatever has changed: destroys it when the
  // model has dropped it, creates it at the first call, and otherwise updates title and text. So
  // shown() can call it for a new, changed or closed child alike.
  core::model& m = the_model();
  auto it = m.children.find(handle);
  auto cw = children_.find(handle);
  if (it == m.children.end()) {
    if (cw != children_.end()) {
      // Xt puts off the real destruction until the running event has been dispatched, so this may
      // be reached from a callback of the child itself, such as its Close entry.
      XtDestroyWidget(cw->second.shell);
      children_.erase(cw);
    }
    return;
  }
  const core::child_window& c = it->second;
  if (cw == children_.end()) {
    child_widgets w;
    // A size of zero or less means none was given, and 640 by 480 is used.
    const int width = c.width > 0 ? c.width : 640, height = c.height > 0 ? c.height : 480;
    w.shell = XtVaAppCreateShell("child", "Vendrag", topLevelShellWidgetClass, dpy_, XmNtitle,
                                 c.title.c_str(), XmNwidth, width, XmNheight, height, nullptr);
    if (c.x >= 0 && c.y >= 0) XtVaSetValues(w.shell, XmNx, c.x, XmNy, c.y, nullptr);
    add_close(w.shell, handle);
    cw = children_.emplace(handle, w).first;
  }
  child_widgets& w = cw->second;
  XtVaSetValues(w.shell, XmNtitle, c.title.c_str(), nullptr);
  // The editor may be given to the child after its window has appeared, so its widgets are made at
  // the first call that finds it, and once only. Whether there is a File menu and an editable text
  // is settled at that moment.
  if (c.has_editor && !w.text) {
    Widget mw = XtVaCreateManagedWidget("main", xmMainWindowWidgetClass, w.shell, nullptr);
    Widget bar = nullptr;
    if (c.editable()) {
      bar = XmCreateMenuBar(mw, const_cast<char*>("menubar"), nullptr, 0);
      Widget pulldown = XmCreatePulldownMenu(bar, const_cast<char*>("pulldown"), nullptr, 0);
      XmString file = xms("File"), save = xms("Save"), close = xms("Close");
      XtVaCreateManagedWidget("file", xmCascadeButtonWidgetClass, bar, XmNlabelString, file, XmNsubMenuId,
                              pulldown, nullptr);
      Widget s = XtVaCreateManagedWidget("save", xmPushButtonWidgetClass, pulldown, XmNlabelString, save,
                                         nullptr);
      Widget cl = XtVaCreateManagedWidget("close", xmPushButtonWidgetClass, pulldown, XmNlabelString, close,
                                          nullptr);
      XtAddCallback(s, XmNactivateCallback, &motif_backend::on_child_save, ref(0, handle));
      XtAddCallback(cl, XmNactivateCallback, &motif_backend::on_child_close, ref(0, handle));
      XmStringFree(file);
      XmStringFree(save);
      XmStringFree(close);
      XtManageChild(bar);
    }
    Arg args[4];
    int n = 0;
    XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT); ++n;
    XtSetArg(args[n], XmNeditable, c.editable() ? True : False); ++n;
    w.text = XmCreateScrolledText(mw, const_cast<char*>("text"), args, static_cast<Cardinal>(n));
    if (c.font == 4) {  // a fixed-width font
      XmFontListEntry e = XmFontListEntryLoad(dpy_, const_cast<char*>("fixed"), XmFONT_IS_FONT,
                                              const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
      if (e) {
        XmFontList fl = XmFontListAppendEntry(nullptr, e);
        XmFontListEntryFree(&e);
        XtVaSetValues(w.text, XmNfontList, fl, nullptr);
      }
    }
    XtManageChild(w.text);
    if (c.editable())
      XtAddCallback(w.text, XmNvalueChangedCallback, &motif_backend::on_child_text, ref(0, handle));
    if (c.command_field())
      w.command = XtVaCreateManagedWidget("command", xmTextFieldWidgetClass, mw, nullptr);
    // The work window is the scrolled window around the text, hence the parent. The bar and the
    // command line are null where the child has none.
    XtVaSetValues(mw, XmNmenuBar, bar, XmNworkWindow, XtParent(w.text), XmNmessageWindow, w.command, nullptr);
  }
  if (w.text) {
    // Keeps on_child_text from taking the program's own text for an edit by the user.
    quiet q(quiet_);
    set_widget_text(w.text, c.text);
  }
  if (!XtIsRealized(w.shell)) XtRealizeWidget(w.shell);
  XtPopup(w.shell, XtGrabNone);
  // A window made while the watch cursor was on would come up with the normal one, as set_cursor
  // reaches just the windows that exist when it runs.
  if (the_model().cursor) set_cursor(the_model().cursor);
}

// The meaning of a and b depends on the kind: dialog and field for a field, a tab or a grid; the
// dialog for a dialog; the handle for a child; the shape for a cursor. Nothing is taken from the
// arguments but the place to look, and the values come from the model.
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
        XFlush(dpy_);
      }
      break;
    case change::menu:
      if (built_) sync_menu_states();
      break;
    case change::status:
      if (!built_) break;
      // Part 0 stands for the bar as a whole: its parts have changed and are built anew. Any other
      // number is a new text, and the widgets stay.
      if (a == 0)
        build_status();
      else
        sync_status_text();
      break;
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
    case change::cursor:
      set_cursor(a);
      break;
  }
}

// ---------------------------------------------------------------- focus

// Motif moves the focus out of a field and back while menus are used: a
// leave waits for the next gain (dropped when the same field regains the
// focus) or for the loop to go idle, so focus traffic never makes an (F, F).
void motif_backend::flush_leave(int dialog_to, int to) {
  if (!leave_pending_) return;
  // Cleared before the report goes out, so that a flush reached from within user_leave does not
  // report the same leave again.
  leave_pending_ = false;
  // While a modal part is up the leave is dropped, not kept for later.
  if (the_model().modal_depth > 0) return;
  // The field gaining the focus is named just when it lies in the same dialog. Leaving field 5 of
  // dialog 108 for field 7 there reports (108, 5, 7); leaving it for a field of another dialog
  // reports (108, 5, 0).
  core::user_leave(leave_dialog_, leave_field_, dialog_to == leave_dialog_ ? to : 0);
}

void motif_backend::focus_gained(int dialog, int id) {
  if (!leave_pending_) return;
  // The focus has come back to where it left, as after a look into a menu: nothing is reported.
  if (leave_dialog_ == dialog && leave_field_ == id) {
    leave_pending_ = false;
    return;
  }
  flush_leave(dialog, id);
}

// ---------------------------------------------------------------- loops

void motif_backend::run_until(const bool& done) {
  // A nested loop for boxes and the selector. done is a reference to a flag that a button callback
  // sets during XtAppProcessEvent, so it is read afresh on each turn. A waiting leave goes out
  // before the loop blocks, but just when no modal part is counted in the model.
  while (!done) {
    if (leave_pending_ && !XtAppPending(app_) && the_model().modal_depth == 0) {
      flush_leave();
      continue;
    }
    XtAppProcessEvent(app_, XtIMAll);
  }
}

void motif_backend::wait_for_message() {
  core::model& m = the_model();
  // Pending drawing requests are sent before the loop may block, or the screen could lag behind
  // the model.
  XFlush(dpy_);
  watch_children();
  while (m.queue.empty()) {
    // XtAppPending says whether anything is left to handle; a gain of focus may still be among it
    // and settle the leave, so the report waits until there is nothing. The continue then looks at
    // the queue again, since user_leave may have put a message there, and blocking would hold it
    // back until the next event.
    if (leave_pending_ && !XtAppPending(app_)) {
      flush_leave();
      continue;
    }
    XtAppProcessEvent(app_, XtIMAll);
  }
}

// Programs the kit started wake the loop through a pipe when they end.
void motif_backend::watch_children() {
  // Called on each wait, because the pipe may not exist at the first one: a negative descriptor
  // means there is none yet.
  const int fd = kit::child_wakeup_fd();
  if (fd < 0 || fd == watched_fd_) return;
  watched_fd_ = fd;
  XtAppAddInput(app_, fd, reinterpret_cast<XtPointer>(XtInputReadMask), &motif_backend::on_child, this);
}

// Runs within XtAppProcessEvent. The wait itself goes on unless reaping the children puts a
// message into the queue.
void motif_backend::on_child(XtPointer, int*, XtInputId*) { kit::reap_children(); }

// ---------------------------------------------------------------- callbacks

void motif_backend::on_menu(Widget, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  // The leave goes first, so the program hears that the field was left, with the value typed
  // there, before it hears of the menu choice. The other action callbacks keep the same order.
  r->self->flush_leave();
  core::user_menu(r->id);
}

void motif_backend::on_tool(Widget, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  r->self->flush_leave();
  core::user_tool(r->id);
}

void motif_backend::on_push(Widget, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  if (r->self->quiet_) return;
  // The button counts as the field the focus goes to, although no focus callback is attached to
  // it.
  r->self->flush_leave(r->dialog, r->id);
  core::user_push(r->dialog, r->id);
}

void motif_backend::on_toggle(Widget, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  motif_backend* self = r->self;
  if (self->quiet_) return;
  self->flush_leave(r->dialog, r->id);
  core::user_click(r->dialog, r->id);
  // Motif toggled the button on its own: show the model again (a set radio
  // button stays set, a refused click changes nothing).
  self->sync_field(r->dialog, r->id);
}

void motif_backend::on_combo(Widget, XtPointer cd, XtPointer call) {
  auto* r = static_cast<callback_ref*>(cd);
  motif_backend* self = r->self;
  if (self->quiet_) return;
  auto* cbs = static_cast<XmComboBoxCallbackStruct*>(call);
  self->flush_leave(r->dialog, r->id);
  // The position is counted from 1. The box already shows the new choice, so the sync that follows
  // puts the old one back if the model did not take it.
  core::user_option(r->dialog, r->id, cbs->item_position);
  self->sync_field(r->dialog, r->id);
}

void motif_backend::on_text_changed(Widget w, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  if (r->self->quiet_) return;
  const core::field* f = the_model().find_field(r->dialog, r->id);
  if (!f) return;
  std::string text = widget_text(w);
  // Brought into the model's form before the comparison; with plain line feeds, each text of more
  // than one line would look changed.
  if (f->def && (f->def->flags & f_multi_line)) text = lf_to_crlf(text);
  if (text == f->text) return;
  // Held while the model takes the text, because its shown() call may set this same widget. If the
  // text is refused, sync_field puts the model's text back in place of what was typed.
  quiet q(r->self->quiet_);
  if (!core::user_type(r->dialog, r->id, text)) r->self->sync_field(r->dialog, r->id);
}

void motif_backend::on_activate(Widget, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  if (r->self->quiet_) return;
  // Enter leaves the focus where it is; what is flushed here is the leave of some other field that
  // still waits, with this one as its target.
  r->self->flush_leave(r->dialog, r->id);
  core::user_enter(r->dialog, r->id);
}

void motif_backend::on_focus(Widget w, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  // The insertion cursor is visible just in the field with the focus; on_losing_focus switches it
  // off again.
  XtVaSetValues(w, XmNcursorPositionVisible, True, nullptr);
  r->self->focus_gained(r->dialog, r->id);
}

void motif_backend::on_losing_focus(Widget w, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  XtVaSetValues(w, XmNcursorPositionVisible, False, nullptr);
  motif_backend* self = r->self;
  // There is room for one waiting leave. If another field's is still there it is reported now,
  // with this field as its target, before this one takes its place.
  if (self->leave_pending_ && (self->leave_dialog_ != r->dialog || self->leave_field_ != r->id))
    self->flush_leave(r->dialog, r->id);
  self->leave_pending_ = true;
  self->leave_dialog_ = r->dialog;
  self->leave_field_ = r->id;
}

void motif_backend::on_arrow(Widget, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  motif_backend* self = r->self;
  self->flush_leave(r->dialog, r->id);
  core::user_spin(r->dialog, r->id, r->extra == 1);
  // Shows what the model made of the step, for instance an unchanged value when it did not move.
  self->sync_field(r->dialog, r->id);
}

void motif_backend::on_real_verify(Widget, XtPointer cd, XtPointer call) {
  auto* r = static_cast<callback_ref*>(cd);
  if (r->self->quiet_) return;
  auto* cbs = static_cast<XmTextVerifyCallbackStruct*>(call);
  // A deletion inserts no text and passes.
  if (!cbs->text || !cbs->text->ptr) return;
  for (int i = 0; i < cbs->text->length; ++i) {
    const char c = cbs->text->ptr[i];
    // Checks characters, not the form of the number, since half-typed values such as "1e" or "-"
    // must pass on the way to "1e5" or "-2". Inserted text is taken or refused as a whole: pasting
    // "1.5e3" works, while "1,5" is refused because of its comma.
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E' || c == ' ')) {
      cbs->doit = False;
      return;
    }
  }
}

void motif_backend::on_close(Widget, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  r->self->flush_leave();
  core::user_close(r->id);
}

void motif_backend::on_expose(Widget, XtPointer cd, XEvent* ev, Boolean*) {
  (void)cd;
  // X sends one exposure as a series of events, with count telling how many are still to come;
  // just the last one is used.
  if (ev->type != Expose || ev->xexpose.count != 0) return;
  core::model& m = the_model();
  // Nothing is queued while a modal part is up, and the loop below leaves at most one expose
  // message waiting, however often the window is uncovered.
  if (m.modal_depth > 0) return;
  for (const auto& q : m.queue)
    if (q.first == msg_expose) return;  // one at a time
  core::user_expose();
}

void motif_backend::on_child_text(Widget w, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  if (r->self->quiet_) return;
  // The child's text goes to the model with plain line feeds, and sync_child sets it the same way,
  // without the conversion that multi-line fields need.
  core::user_edit_child(r->id, widget_text(w));
}

void motif_backend::on_child_save(Widget, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  // A failed save is told to the user here, in a nested box with the error icon. The path is
  // looked up again after the call and is empty if the child is no longer in the model.
  if (!core::child_save(r->id)) {
    const core::model& m = the_model();
    auto it = m.children.find(r->id);
    const std::string path = it == m.children.end() ? std::string() : it->second.path;
    r->self->message_box(0, 1, 1, "Cannot write " + path, "Vendra Editor");
  }
}

void motif_backend::on_child_close(Widget, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  core::user_close(r->id);
}

// ---------------------------------------------------------------- modal parts

struct box_state {
  bool done = false;
  // 1 for OK or Yes, 2 for No, and 0 when the window was closed without a button; message_box
  // turns the 0 into an answer.
  int answer = 0;
};

void box_answer_ok(Widget, XtPointer cd, XtPointer) {
  auto* s = static_cast<box_state*>(cd);
  s->answer = 1;
  s->done = true;
}
void box_answer_no(Widget, XtPointer cd, XtPointer) {
  auto* s = static_cast<box_state*>(cd);
  s->answer = 2;
  s->done = true;
}
void box_closed(Widget, XtPointer cd, XtPointer) {
  auto* s = static_cast<box_state*>(cd);
  s->answer = 0;
  s->done = true;
}
void modal_close(Widget, XtPointer cd, XtPointer) { *static_cast<bool*>(cd) = true; }

int motif_backend::message_box(int buttons, int icon, int default_button, const std::string& message,
                               const std::string& title) {
  unsigned char type = XmDIALOG_INFORMATION;
  switch (icon) {
    case 1: type = XmDIALOG_ERROR; break;
    case 2: type = XmDIALOG_QUESTION; break;
    case 3: type = XmDIALOG_WARNING; break;
    default: type = XmDIALOG_INFORMATION; break;
  }
  // Three is the Yes/No form; any other number gives a box with a single OK button.
  const bool yes_no = buttons == 3;
  XmString msg = xms(crlf_to_lf(message));
  XmString ttl = xms(title);
  XmString yes = xms(yes_no ? "Yes" : "OK");
  XmString no = xms("No");
  Widget parent = built_ ? main_window_ : top_;
  Arg args[8];
  int n = 0;
  XtSetArg(args[n], XmNmessageString, msg); ++n;
  XtSetArg(args[n], XmNdialogTitle, ttl); ++n;
  XtSetArg(args[n], XmNokLabelString, yes); ++n;
  XtSetArg(args[n], XmNcancelLabelString, no); ++n;
  XtSetArg(args[n], XmNdialogType, type); ++n;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL); ++n;
  XtSetArg(args[n], XmNdefaultButtonType,
           (yes_no && default_button == 2) ? XmDIALOG_CANCEL_BUTTON : XmDIALOG_OK_BUTTON); ++n;
  Widget box = XmCreateMessageDialog(parent, const_cast<char*>("box"), args, static_cast<Cardinal>(n));
  XmStringFree(msg);
  XmStringFree(ttl);
  XmStringFree(yes);
  XmStringFree(no);
  // The box's own buttons are gadgets, without windows of their own: they
  // give way to push-button widgets.
  XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
  XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
  XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
  // The callbacks write into this local through its address, so it has to live until run_until
  // returns, which it does after one of them has set done.
  box_state st;
  XmString first = xms(yes_no ? "Yes" : "OK");
  Widget ok = XtVaCreateManagedWidget("yes", xmPushButtonWidgetClass, box, XmNlabelString, first, nullptr);
  XmStringFree(first);
  XtAddCallback(ok, XmNactivateCallback, box_answer_ok, &st);
  Widget no_button = nullptr;
  if (yes_no) {
    XmString second = xms("No");
    no_button = XtVaCreateManagedWidget("no", xmPushButtonWidgetClass, box, XmNlabelString, second, nullptr);
    XmStringFree(second);
    XtAddCallback(no_button, XmNactivateCallback, box_answer_no, &st);
  }
  // Motif's own default refers to the hidden gadgets, so the default is set again for the
  // replacements: No when it is the second button of a Yes/No box, otherwise the first.
  XtVaSetValues(box, XmNdefaultButton, (yes_no && default_button == 2) ? no_button : ok, nullptr);
  Widget shell = XtParent(box);
  XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
  XmAddWMProtocolCallback(shell, wm_delete_, box_closed, &st);
  XtManageChild(box);
  XtRealizeWidget(shell);
  name_window(ok, yes_no ? "vendrag:box:yes" : "vendrag:box:ok");
  name_window(no_button, "vendrag:box:no");
  XFlush(dpy_);
  run_until(st.done);
  XtDestroyWidget(shell);
  XFlush(dpy_);
  // Closing a Yes/No box counts as No (2), closing a plain one as OK (1), so the caller gets no
  // third case.
  if (st.answer == 0) return yes_no ? 2 : 1;  // closed by the window manager
  return st.answer;
}

struct select_state {
  bool done = false;
  bool ok = false;
  std::string path;
  Widget text = nullptr;
};

void select_ok(Widget, XtPointer cd, XtPointer) {
  auto* s = static_cast<select_state*>(cd);
  // Read here, while the widget still exists: the shell is gone by the time select_file looks at
  // the path.
  s->path = widget_text(s->text);
  s->ok = true;
  s->done = true;
}
void select_cancel(Widget, XtPointer cd, XtPointer) {
  auto* s = static_cast<select_state*>(cd);
  s->ok = false;
  s->done = true;
}

bool motif_backend::select_file(const std::string& filter, int /*flags*/, const std::string& title,
                                const std::string& proposed, std::string& path) {
  // The pattern is the second part of "description|pattern|".
  std::string pattern = "*";
  // For "Text files|*.txt;*.doc|" the bars are at 10 and 22, which gives "*.txt;*.doc". The
  // selection box takes a single pattern, so just the part before the semicolon, "*.txt", is used.
  // A filter without a bar, or with an empty pattern, shows each file.
  const size_t a = filter.find('|');
  if (a != std::string::npos) {
    const size_t b = filter.find('|', a + 1);
    pattern = filter.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    if (const size_t semi = pattern.find(';'); semi != std::string::npos) pattern.resize(semi);
    if (pattern.empty()) pattern = "*";
  }
  std::string folder;
  IOsDirName(folder);
  XmString pat = xms(pattern);
  XmString dir = xms(folder);
  XmString ttl = xms(title);
  Widget parent = built_ ? main_window_ : top_;
  Arg args[8];
  int n = 0;
  XtSetArg(args[n], XmNpattern, pat); ++n;
  XtSetArg(args[n], XmNdirectory, dir); ++n;
  XtSetArg(args[n], XmNdialogTitle, ttl); ++n;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL); ++n;
  XtSetArg(args[n], XmNwidth, 720); ++n;
  Widget fsb = XmCreateFileSelectionDialog(parent, const_cast<char*>("selector"), args, static_cast<Cardinal>(n));
  XmStringFree(pat);
  XmStringFree(dir);
  XmStringFree(ttl);
  select_state st;
  st.text = XmFileSelectionBoxGetChild(fsb, XmDIALOG_TEXT);
  // Push-button widgets in place of the box's own gadgets (named windows).
  XtUnmanageChild(XmFileSelectionBoxGetChild(fsb, XmDIALOG_HELP_BUTTON));
  XtUnmanageChild(XmFileSelectionBoxGetChild(fsb, XmDIALOG_OK_BUTTON));
  XtUnmanageChild(XmFileSelectionBoxGetChild(fsb, XmDIALOG_CANCEL_BUTTON));
  // An empty work area, so the buttons below go to the button row.
  XtVaCreateManagedWidget("work", xmLabelWidgetClass, fsb, XmNwidth, 1, XmNheight, 1, XmNrecomputeSize,
                          False, XmNlabelString, nullptr, nullptr);
  XmString ok_label = xms("OK"), cancel_label = xms("Cancel");
  Widget ok = XtVaCreateManagedWidget("ok", xmPushButtonWidgetClass, fsb, XmNlabelString, ok_label, nullptr);
  Widget cancel = XtVaCreateManagedWidget("cancel", xmPushButtonWidgetClass, fsb, XmNlabelString,
                                          cancel_label, nullptr);
  XmStringFree(ok_label);
  XmStringFree(cancel_label);
  XtAddCallback(ok, XmNactivateCallback, select_ok, &st);
  XtAddCallback(cancel, XmNactivateCallback, select_cancel, &st);
  // The new buttons and the box's own callbacks lead to the same two functions, so either way ends
  // the loop with the same result.
  XtAddCallback(fsb, XmNokCallback, select_ok, &st);
  XtAddCallback(fsb, XmNcancelCallback, select_cancel, &st);
  XtVaSetValues(fsb, XmNdefaultButton, ok, nullptr);
  Widget shell = XtParent(fsb);
  XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
  XmAddWMProtocolCallback(shell, wm_delete_, select_cancel, &st);
  XtManageChild(fsb);
  // The proposed name, or nothing to type over.
  std::string start = proposed;
  // A relative name is put under the folder shown: "a.txt" in "/work" becomes "/work/a.txt", and
  // in "/" it becomes "/a.txt" without a doubled slash. An absolute name stays as it is.
  if (!start.empty() && start[0] != '/') start = (folder == "/" ? folder : folder + "/") + proposed;
  // Done after the box is managed, so that it replaces what the box has put into its text field by
  // itself.
  set_widget_text(st.text, start);
  XtRealizeWidget(shell);
  name_window(st.text, "vendrag:select:text");
  name_window(ok, "vendrag:select:ok");
  name_window(cancel, "vendrag:select:cancel");
  XFlush(dpy_);
  run_until(st.done);
  XtDestroyWidget(shell);
  XFlush(dpy_);
  if (!st.ok) return false;
  // Leading and trailing blanks are no part of a name.
  const size_t b = st.path.find_first_not_of(' ');
  if (b == std::string::npos) return true;  // empty: the kit asks again
  // Blanks inside the name stay: " /work/a b.txt " gives "/work/a b.txt". A name that ends in a
  // slash is a folder and is handed back as an empty path, still with true.
  path = st.path.substr(b, st.path.find_last_not_of(' ') - b + 1);
  if (!path.empty() && path.back() == '/') path.clear();  // a folder, no file
  return true;
}

void motif_backend::selection_refused(const std::string& path) {
  message_box(0, 3, 1, "The file " + path + " does not exist.", "Open");
}

int motif_backend::show_modal(int dialog) {
  core::model& m = the_model();
  const dialog_def* def = m.res ? m.res->dialog(dialog) : nullptr;
  if (!def) return 0;
  // The same dialog is shown again with the widgets it had. For another one the old shell is
  // destroyed and its fields are taken out of fields_, since sync_field and name_fields would
  // otherwise work on destroyed widgets.
  if (!modal_shell_ || modal_dialog_ != dialog) {
    if (modal_shell_) XtDestroyWidget(modal_shell_);
    for (auto it = fields_.begin(); it != fields_.end();)
      it = it->first.first == modal_dialog_ ? fields_.erase(it) : std::next(it);
    Widget parent = built_ ? main_window_ : top_;
    modal_shell_ = XtVaCreatePopupShell("modal", xmDialogShellWidgetClass, parent, XmNtitle,
                                        def->title.c_str(), XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Widget board = build_dialog(modal_shell_, dialog, 0, 0, "dialog");
    XtVaSetValues(board, XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, XmNnoResize, True, nullptr);
    // Managing the board is what makes its dialog shell appear, so it stays unmanaged until the
    // values have been filled in below.
    XtUnmanageChild(board);
    modal_dialog_ = dialog;
    XmAddWMProtocolCallback(modal_shell_, wm_delete_, modal_close, &modal_closed_);
  }
  // Clears a close left over from the last showing, which would end this one at its first event.
  modal_closed_ = false;
  sync_dialog(dialog);
  Widget board = boards_[dialog];
  XtManageChild(board);
  realize_and_name(modal_shell_);
  name_fields();
  XFlush(dpy_);
  bool done = false;
  while (!done) {
    XtAppProcessEvent(app_, XtIMAll);
    // Two things can end the dialog: a button recorded in the model, where -1 means none yet, or a
    // close by the window manager. That is why the loop stands here and does not use run_until,
    // which watches a single flag.
    done = m.modal_button != -1 || modal_closed_;
  }
  XtUnmanageChild(board);
  XFlush(dpy_);
  // A close without a button gives 0; when both have happened, the button counts.
  if (modal_closed_ && m.modal_button == -1) return 0;
  return m.modal_button;
}

// The render table of every widget: the program's font drawn through Xft
// (kept for the life of the program). It enters the display's resource
// database as a value of its own type, below the user's own render tables
// (which still win).
void install_font(Display* dpy) {
  XftFont* font = XftFontOpen(dpy, DefaultScreen(dpy), XFT_FAMILY, XftTypeString, font_family, XFT_PIXEL_SIZE,
                              XftTypeDouble, font_pixels, nullptr);
  // Without the font the widgets keep Motif's default one, and the program runs on.
  if (!font) return;
  // A rendition has to be created for a widget, and there is none yet. This shell serves for that
  // alone and is never realized.
  Widget holder = XtVaAppCreateShell("font", "Vendrag", applicationShellWidgetClass, dpy, nullptr);
  Arg args[3];
  int n = 0;
  XtSetArg(args[n], XmNfontType, XmFONT_IS_XFT); ++n;
  XtSetArg(args[n], XmNxftFont, font); ++n;
  XtSetArg(args[n], XmNloadModel, XmLOAD_IMMEDIATE); ++n;
  XmRendition r = XmRenditionCreate(holder, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), args, static_cast<Cardinal>(n));
  XmRenderTable table = XmRenderTableAddRenditions(nullptr, &r, 1, XmMERGE_REPLACE);
  XmRenditionFree(r);
  XtDestroyWidget(holder);
  XrmDatabase ours = nullptr;
  XrmValue value;
  value.size = sizeof table;
  // The value stored is the pointer to the table, not the table: Xrm copies these few bytes, so
  // the address of a local will do, but the table itself must not be freed. Each name is stored
  // with the type its resource expects, which spares Xt a conversion from a string.
  value.addr = reinterpret_cast<XPointer>(&table);
  const std::pair<const char*, const char*> names[] = {{"*renderTable", XmRRenderTable},
                                                       {"*labelRenderTable", XmRLabelRenderTable},
                                                       {"*buttonRenderTable", XmRButtonRenderTable},
                                                       {"*textRenderTable", XmRTextRenderTable}};
  for (const auto& [name, type] : names) XrmPutResource(&ours, name, type, &value);
  XrmDatabase db = XtDatabase(dpy);
  // False lets entries already in the display's database win over ours. The merge uses up the
  // source database, so it is not destroyed here.
  XrmCombineDatabase(ours, &db, False);
}

}  // namespace

std::unique_ptr<kit::backend> open_display(const char* program_name) {
  XtToolkitInitialize();
  XtAppContext app = XtCreateApplicationContext();
  // Xt sees no command line: every argument goes to the program unchanged.
  int argc = 1;
  char* argv[2] = {const_cast<char*>(program_name), nullptr};
  Display* dpy = XtOpenDisplay(app, nullptr, program_name, "Vendrag", nullptr, 0, &argc, argv);
  if (!dpy) {
    // Nothing else has been made at this point, so the context is the one thing to take down
    // before null tells the caller that there is no display.
    XtDestroyApplicationContext(app);
    return nullptr;
  }
  // Before any lasting widget is created, since a widget looks up its render table at its creation
  // and would not notice a later entry.
  install_font(dpy);
  // Programs the editor starts must not inherit the X connection.
  ::fcntl(ConnectionNumber(dpy), F_SETFD, ::fcntl(ConnectionNumber(dpy), F_GETFD) | FD_CLOEXEC);
  // Tool tips are switched on here for the whole shell; the strings given in build_toolbar would
  // not appear without it. As with the other shells, a close request must not destroy the window
  // by itself.
  Widget top = XtVaAppCreateShell(program_name, "Vendrag", applicationShellWidgetClass, dpy,
                                  XmNdeleteResponse, XmDO_NOTHING, XmNtoolTipEnable, True, nullptr);
  return std::make_unique<motif_backend>(app, dpy, top);
}

}  // namespace kit::motif
