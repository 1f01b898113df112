// What the sources of the Motif back end share (not seen outside this
// folder): the back end itself, the widgets of a field, and small helpers
// over widgets. Each source takes one concern: building the main window
// (main_window.cpp), the fields (fields.cpp), keeping them in step with the
// model (sync.cpp), child windows (children.cpp), modal parts (modal.cpp),
// pixmaps (images.cpp), callbacks and loops (events.cpp), the display
// (display.cpp).
#pragma once
#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kit/Resource.h"
#include "kit/core/Backend.h"
#include "kit/core/Model.h"
#include "kit/motif/Motif.h"
#include "kit/motif/xm_string.h"

namespace kit::motif {

// ---- dialog units to pixels ----

inline int px(double units) { return static_cast<int>(std::lround(units * scale_x)); }
inline int py(double units) { return static_cast<int>(std::lround(units * scale_y)); }
inline Dimension dx(double units) { return static_cast<Dimension>(std::max(1, px(units))); }
inline Dimension dy(double units) { return static_cast<Dimension>(std::max(1, py(units))); }

// Room between a grid's row numbers and its cells, in pixels.
inline constexpr Dimension grid_label_gap = 4;

// A font of a family at a size in pixels as a render table (display.cpp);
// null when it cannot be opened.
XmRenderTable xft_render_table(Display* dpy, const char* family, double pixels);

// The line of a single-line text field in the middle of a height it is
// given, and the option of an option list in the middle of its height
// (text_lines.cpp).
void centre_text_line(Widget w, Dimension height);
void centre_option_text(Widget combo);

// ---- widget helpers (widgets.cpp) ----

std::string crlf_to_lf(const std::string& s);
std::string lf_to_crlf(const std::string& s);
// Name a realized widget's window (tests find windows by these names).
void name_window(Widget w, const std::string& name);
// The text a field or status-bar part shows, kept in a property of its
// window (VENDRAG_TEXT) so that tests can read it with xprop.
void text_property(Widget w, const std::string& text);
// The text of a text or text-field widget.
std::string widget_text(Widget w);
void set_widget_text(Widget w, const std::string& text);
// Whether a text field shows a text whole, margins and frame included.
bool text_fits(Widget w, const std::string& text);
void set_label(Widget w, const std::string& text);
// A label's text broken at blanks onto as many lines as its height holds
// when it is too wide for one.
void set_wrapped_label(Widget w, const std::string& text);

// The widgets of one field.
struct field_widgets {
  int dialog = 0;
  int id = 0;
  field_kind kind = field_kind::label;
  Widget main = nullptr;           // the widget named "vendrag:<dialog>:<field>"
  std::vector<Widget> tops;        // what is managed or unmanaged with the field
  Widget title = nullptr;          // group box caption
  std::vector<Widget> row_labels;  // grid
  std::vector<Widget> row_cells;
  std::vector<Widget> row_forms;
  int shown_rows = -1;             // the rows the grid last showed
  bool hidden = false;
  Dimension width = 0, height = 0;  // the size in the resource, in pixels
};

// Where a field stands on its board, in pixels, and its window's name.
struct placement {
  std::string name;
  int x = 0, y = 0;
  Dimension width = 0, height = 0;
};

class motif_backend;

// What a callback is given: the back end and the control it belongs to.
struct callback_ref {
  motif_backend* self;
  int dialog;
  int id;
  int extra;
};

struct child_widgets {
  Widget shell = nullptr;
  Widget text = nullptr;
  Widget command = nullptr;
};

// Programmatic changes under way: the callbacks they cause stay silent.
struct quiet {
  explicit quiet(int& q) : q_(q) { ++q_; }
  ~quiet() { --q_; }
  quiet(const quiet&) = delete;
  quiet& operator=(const quiet&) = delete;
  int& q_;
};

class motif_backend : public kit::backend {
 public:
  motif_backend(XtAppContext app, Display* display, Widget top);

  void shown(change what, int a, int b) override;
  void wait_for_message() override;
  int message_box(int buttons, int icon, int default_button, const std::string& message,
                  const std::string& title) override;
  bool select_file(const std::string& filter, int flags, const std::string& title,
                   const std::string& proposed, std::string& folder, std::string& selection) override;
  void selection_refused(const std::string& path, const std::string& message,
                         const std::string& title) override;
  int show_modal(int dialog) override;
  bool reports_presses() const override { return true; }
  int screen_height() override { return HeightOfScreen(DefaultScreenOfDisplay(dpy_)); }

 private:
  // ---- the main window, menu, tool bar and status bar (main_window.cpp) ----
  void build_main();
  void build_menu(Widget bar);
  void build_toolbar(Widget parent);
  void build_status();
  void layout_status();
  void set_program_icon();
  void realize_and_name(Widget w);
  void name_fields();
  void add_close(Widget shell, int handle);
  static void on_status_resize(Widget, XtPointer, XEvent*, Boolean*);

  // ---- dialogs and fields (fields.cpp) ----
  Widget build_dialog(Widget parent, int dialog, int x, int y, const std::string& name);
  void build_field(Widget board, int dialog, const field_def& fd);
  void build_label(Widget board, field_widgets& fw, const field_def& fd, const placement& at);
  void build_group_box(Widget board, field_widgets& fw, const field_def& fd, const placement& at);
  void build_text(Widget board, field_widgets& fw, const field_def& fd, const placement& at);
  void build_number(Widget board, field_widgets& fw, const field_def& fd, const placement& at);
  void build_push_button(Widget board, field_widgets& fw, const field_def& fd, const placement& at);
  void build_toggle(Widget board, field_widgets& fw, const field_def& fd, const placement& at);
  void build_option_list(Widget board, field_widgets& fw, const field_def& fd, const placement& at);
  void build_tab(Widget board, field_widgets& fw, const field_def& fd, const placement& at);
  void build_grid(Widget board, field_widgets& fw, const field_def& fd);
  // The label just above a grid is its heading: drawn in the grid's
  // monospaced font, its text placed over the grid's columns whenever the
  // program changes either (align_grid_headings, which also puts the
  // heading's text).
  void mark_grid_headings(int dialog);
  void align_grid_headings();
  bool is_grid_heading(int dialog, int id) const;
  XmRenderTable fixed_font(double pixels);
  // The cells of a grid within its window's width, each row's number and
  // text on one line in the middle of the row, the heading following the
  // rows as they scroll (grid_layout.cpp).
  void lay_out_grid(field_widgets& fw, Dimension row_height);
  static void on_rows_moved(Widget, XtPointer, XEvent*, Boolean*);
  // The focus, change and activate callbacks of a field that takes typing.
  void add_typing_callbacks(Widget w, int dialog, int id, bool activates);

  // ---- images (images.cpp) ----
  // Tile [x0, x0 + w) of an image over the background of a widget; greyed:
  // in greys only, as a disabled button shows it.
  Pixmap make_pixmap(const rgba_image& img, int x0, int w, int h, Widget bg_from, bool greyed = false);
  // The tool-bar tip: a border and a light background.
  void style_tip();

  // ---- showing the model (sync.cpp) ----
  void sync_field(int dialog, int id);
  // The text of an integer or real field; a real field too narrow for its
  // value shows it with fewer decimals unless the user is typing into it.
  void show_number(const field_widgets& fw, const core::field& f, bool typing);
  void sync_dialog(int dialog);
  void sync_grid(field_widgets& fw, const core::field& f);
  void sync_tab(const core::field& f);
  void sync_menu_states();
  void sync_status_text();
  void set_cursor(int shape);
  field_widgets* widgets(int dialog, int id) {
    auto it = fields_.find({dialog, id});
    return it == fields_.end() ? nullptr : &it->second;
  }

  // ---- child windows (children.cpp) ----
  void sync_child(int handle);
  void build_child_editor(child_widgets& w, const core::child_window& c, int handle);
  static void on_child_text(Widget, XtPointer, XtPointer);
  static void on_child_save(Widget, XtPointer, XtPointer);
  static void on_child_close(Widget, XtPointer, XtPointer);

  // ---- tips and notices (events.cpp, main_window.cpp) ----
  // A button or key press anywhere takes the tool-bar tip down and cancels
  // one waiting to show; so does a modal part opening. The tip's window is
  // named "vendrag:tip".
  void watch_presses();
  void cancel_tip();
  static Boolean on_press(XEvent* ev);
  void name_tip();
  // What the kit says about a value it changed or refused: a beep, and the
  // text over the status bar until it is taken down.
  void show_notice();
  void keep_whole_size();
  Widget notice_label_ = nullptr;

  // ---- focus, loops and callbacks (events.cpp) ----
  void flush_leave(int dialog_to = 0, int to = 0);
  void focus_gained(int dialog, int id);
  void run_until(const bool& done);
  void watch_children();
  static void on_menu(Widget, XtPointer, XtPointer);
  static void on_tool(Widget, XtPointer, XtPointer);
  static void on_push(Widget, XtPointer, XtPointer);
  static void on_toggle(Widget, XtPointer, XtPointer);
  static void on_combo(Widget, XtPointer, XtPointer);
  static void on_option_press(Widget, XtPointer, XEvent*, Boolean*);
  static void on_text_changed(Widget, XtPointer, XtPointer);
  static void on_activate(Widget, XtPointer, XtPointer);
  static void on_focus(Widget, XtPointer, XtPointer);
  static void on_losing_focus(Widget, XtPointer, XtPointer);
  static void on_arrow(Widget, XtPointer, XtPointer);
  static void on_number_verify(Widget, XtPointer, XtPointer);
  static void on_cell_changed(Widget, XtPointer, XtPointer);
  static void on_cell_focus(Widget, XtPointer, XtPointer);
  static void on_cell_press(Widget, XtPointer, XEvent*, Boolean*);
  static void on_grid_scrolled(Widget, XtPointer, XtPointer);
  static void on_close(Widget, XtPointer, XtPointer);
  static void on_expose(Widget, XtPointer, XEvent*, Boolean*);
  static void on_child(XtPointer, int*, XtInputId*);

  callback_ref* ref(int dialog, int id, int extra = 0) {
    refs_.push_back({this, dialog, id, extra});
    return &refs_.back();
  }
  Widget dialog_parent() const { return built_ ? main_window_ : top_; }

  XtAppContext app_;
  Display* dpy_;
  Widget top_;
  Atom wm_delete_;
  int watched_fd_ = -1;
  Widget main_window_ = nullptr;
  Widget menu_bar_ = nullptr;
  Widget status_form_ = nullptr;
  std::vector<Widget> status_labels_;
  std::vector<Widget> status_holders_;
  std::map<int, std::vector<Widget>> menu_items_;  // item -> menu entry and tool-bar button
  std::map<std::pair<int, int>, field_widgets> fields_;
  std::map<int, Widget> boards_;  // dialog -> its bulletin board
  std::map<double, XmRenderTable> fixed_fonts_;   // monospaced, by size in pixels
  struct grid_heading {
    int dialog, grid, label;
  };
  std::vector<grid_heading> grid_headings_;
  std::map<int, child_widgets> children_;
  std::deque<callback_ref> refs_;
  std::vector<Widget> pulldowns_;
  Widget modal_shell_ = nullptr;
  int modal_dialog_ = 0;
  bool modal_closed_ = false;
  int quiet_ = 0;  // programmatic changes under way: callbacks stay silent
  bool built_ = false;
  // A leave report waiting for the next gain of focus or for the loop to go idle.
  bool leave_pending_ = false;
  int leave_dialog_ = 0;
  int leave_field_ = 0;
  // The grid cell last pressed with the pointer (until it takes the focus),
  // and the cell that holds the focus given by the keys (Tab), not by a click.
  Widget pressed_cell_ = nullptr;
  Widget cell_by_keys_ = nullptr;
};

}  // namespace kit::motif
