// Modal parts: message boxes, the file selector and the modal dialog, each
// run in a nested loop until it is answered or closed.
#include <X11/IntrinsicP.h>  // XtConfigureWidget
#include <Xm/DialogS.h>
#include <Xm/FileSB.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <vector>

#include "kit/Kit.h"
#include "kit/motif/internal.h"
#include "kit/motif/message_lines.h"

namespace kit::motif {

using core::the_model;

namespace {

struct box_state {
  bool done = false;
  int answer = 0;  // 1 OK or Yes, 2 No, 0 closed by the window manager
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

// The box of an icon code, with Motif's own symbol: 1 stop (the error
// symbol), 2 question, 3 exclamation (the warning symbol), 4 information.
// (A message dialog takes no other type: it shows no symbol.)
using box_create = Widget (*)(Widget, String, ArgList, Cardinal);
box_create box_creator(int icon) {
  switch (icon) {
    case 1: return XmCreateErrorDialog;
    case 2: return XmCreateQuestionDialog;
    case 3: return XmCreateWarningDialog;
    default: return XmCreateInformationDialog;
  }
}

// A push-button widget (with a window of its own, unlike the box's own
// gadgets) in a box's button row.
Widget box_button(Widget box, const char* name, const std::string& label) {
  xm_string s(label);
  return XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, box, XmNlabelString, s.get(), nullptr);
}

// While a modal part is open no tool-bar tip shows: one showing is taken
// down when the part opens (the pointer still rests on the button that
// opened it), and none is posted until the part is closed.
class tips_off {
 public:
  explicit tips_off(Widget top) : top_(top) {
    XtVaGetValues(top_, XmNtoolTipEnable, &was_, nullptr);
    XtVaSetValues(top_, XmNtoolTipEnable, False, nullptr);
    if (Widget label = XmToolTipGetLabel(top_)) {
      Widget shell = XtParent(label);
      if (XtIsRealized(shell)) XtPopdown(shell);
    }
  }
  ~tips_off() { XtVaSetValues(top_, XmNtoolTipEnable, was_, nullptr); }
  tips_off(const tips_off&) = delete;
  tips_off& operator=(const tips_off&) = delete;

 private:
  Widget top_;
  Boolean was_ = True;
};

// The file selector's size and the width of its column of the filter and
// the folders, in pixels: the same at every showing, whatever the folder
// holds. The list of files, which the user picks from, takes the rest of
// the width; a name wider than its list is read by scrolling the list.
constexpr Dimension selector_width = 800;
constexpr Dimension selector_height = 420;
constexpr Dimension selector_folders_width = 170;

struct select_state {
  bool done = false;
  bool ok = false;
  std::string folder;
  std::string selection;
  Widget box = nullptr;
  Widget text = nullptr;
  Widget ok_button = nullptr;  // ours, in place of the box's own
  bool keep_name = false;      // a save-type selector keeps the name across folders
  std::string before_folder;   // Selection as it was before a gesture in Directories
  Time pressed = 0;            // when that gesture's first press came
};

std::string xm_text(XmString s) {
  if (!s) return std::string();
  char* t = static_cast<char*>(
      XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  std::string out = t ? t : "";
  XtFree(t);
  return out;
}

// The folder the box shows now (the user may have moved since it appeared).
std::string shown_folder(Widget box) {
  XmString dir = nullptr;
  XtVaGetValues(box, XmNdirectory, &dir, nullptr);
  std::string folder = xm_text(dir);
  XmStringFree(dir);
  return folder;
}

// The box is answered with a selection (the first answer counts: a gesture
// may reach more than one of the callbacks below).
void select_accept(select_state& s, const std::string& selection) {
  if (s.done) return;
  s.folder = shown_folder(s.box);
  s.selection = selection;
  s.ok = true;
  s.done = true;
}
// OK, the box's own OK, or Return in the Selection field: the text typed.
void select_ok(Widget, XtPointer cd, XtPointer) {
  auto* s = static_cast<select_state*>(cd);
  select_accept(*s, widget_text(s->text));
}
// A double-click in Files: the file clicked.
void select_file_item(Widget, XtPointer cd, XtPointer call) {
  auto* s = static_cast<select_state*>(cd);
  const auto* cb = static_cast<XmListCallbackStruct*>(call);
  select_accept(*s, xm_text(cb->item));
}
// A double-click in Directories has entered a folder: the keyboard goes to
// the Selection field, where a name typed and Return accept as OK does, and
// OK is drawn as the default button again (the box draws its Filter button
// so while the list of folders has the focus). A save-type selector keeps
// the name the user gave: the file-name part of what Selection held before
// the gesture (the box puts the new folder there).
void select_folder_entered(Widget, XtPointer cd, XtPointer) {
  auto* s = static_cast<select_state*>(cd);
  if (s->keep_name) {
    const std::string name = s->before_folder.substr(s->before_folder.rfind('/') + 1);  // npos + 1 is 0
    if (name.find_first_not_of(' ') != std::string::npos) {
      set_widget_text(s->text, name);
      XmTextFieldSetInsertionPosition(s->text, static_cast<XmTextPosition>(name.size()));
      text_property(s->text, name);
    }
  }
  XmProcessTraversal(s->text, XmTRAVERSE_CURRENT);
}
// Before Directories acts on a press or a key: what Selection holds. The
// later presses of a double-click keep what the first one found.
void select_folder_gesture(Widget w, XtPointer cd, XEvent* event, Boolean*) {
  auto* s = static_cast<select_state*>(cd);
  if (event->type == ButtonPress) {
    const Time t = event->xbutton.time;
    const bool repeated =
        s->pressed != 0 && t - s->pressed <= static_cast<Time>(XtGetMultiClickTime(XtDisplay(w)));
    s->pressed = t;
    if (repeated) return;
  }
  s->before_folder = widget_text(s->text);
}
// The button drawn as default is the one Return triggers where the focus
// is: Filter while the filter or the list of folders has it (Return there
// lists a folder), OK while Selection or the list of files has it. The box
// itself would draw only its own, hidden, OK; its Filter it draws as default
// from the moment the list of folders had the focus.
void select_focus_in(Widget w, XtPointer cd, XEvent* event, Boolean*) {
  if (event->type != FocusIn) return;
  const auto* s = static_cast<select_state*>(cd);
  const bool filtering = w == XmFileSelectionBoxGetChild(s->box, XmDIALOG_FILTER_TEXT) ||
                         w == XmFileSelectionBoxGetChild(s->box, XmDIALOG_DIR_LIST);
  XtVaSetValues(XmFileSelectionBoxGetChild(s->box, XmDIALOG_APPLY_BUTTON), XmNshowAsDefault, filtering ? 1 : 0,
                nullptr);
  XtVaSetValues(s->ok_button, XmNshowAsDefault, filtering ? 0 : 1, nullptr);
}
void select_cancel(Widget, XtPointer cd, XtPointer) {
  auto* s = static_cast<select_state*>(cd);
  if (s->done) return;
  s->ok = false;
  s->done = true;
}

// The two columns of the selector's lists. The box lays them out again
// after every listing, after the widths of the names listed (a folder of
// short names gave Directories 287 of the 720 pixels, another 93); they are
// held at fixed widths: the folders' column selector_folders_width wide,
// the files' column the rest, up to where the box's layout ends it.
struct list_columns {
  std::vector<Widget> left;   // the filter and the folders, with their captions
  std::vector<Widget> right;  // the files, with its caption
  Dimension left_width = 0;
  Position right_x = 0;
  Dimension right_width = 0;
};

list_columns fixed_columns(Widget box) {
  list_columns c;
  for (unsigned char child : {XmDIALOG_FILTER_LABEL, XmDIALOG_FILTER_TEXT, XmDIALOG_DIR_LIST_LABEL})
    c.left.push_back(XmFileSelectionBoxGetChild(box, child));
  c.left.push_back(XtParent(XmFileSelectionBoxGetChild(box, XmDIALOG_DIR_LIST)));
  c.right.push_back(XmFileSelectionBoxGetChild(box, XmDIALOG_LIST_LABEL));
  c.right.push_back(XtParent(XmFileSelectionBoxGetChild(box, XmDIALOG_LIST)));
  // The box's own layout gives where the columns start and end and the
  // room between them; only the widths are its choice.
  Position left_x = 0, right_x = 0;
  Dimension left_width = 0, right_width = 0;
  XtVaGetValues(c.left.back(), XmNx, &left_x, XmNwidth, &left_width, nullptr);
  XtVaGetValues(c.right.back(), XmNx, &right_x, XmNwidth, &right_width, nullptr);
  const int gap = right_x - (left_x + left_width);
  const int right_end = right_x + right_width;
  c.left_width = selector_folders_width;
  c.right_x = static_cast<Position>(left_x + selector_folders_width + gap);
  c.right_width = static_cast<Dimension>(std::max(1, right_end - c.right_x));
  return c;
}

void place(Widget w, Position x, Dimension width, bool keep_x) {
  Position wx = 0, wy = 0;
  Dimension ww = 0, wh = 0, border = 0;
  XtVaGetValues(w, XmNx, &wx, XmNy, &wy, XmNwidth, &ww, XmNheight, &wh, XmNborderWidth, &border, nullptr);
  if (keep_x) x = wx;
  if (x != wx || width != ww) XtConfigureWidget(w, x, wy, width, wh, border);
}

// A list was moved or sized (by the box's own layout, or by this): the
// columns go back to their widths.
void keep_columns(Widget, XtPointer cd, XEvent* event, Boolean*) {
  if (event && event->type != ConfigureNotify) return;
  const auto* c = static_cast<list_columns*>(cd);
  for (Widget w : c->left) place(w, 0, c->left_width, true);
  for (Widget w : c->right) place(w, c->right_x, c->right_width, false);
}

// The pattern of a filter "description|pattern|" (its first part when it
// lists several), "*" when it gives none.
std::string filter_pattern(const std::string& filter) {
  const size_t a = filter.find('|');
  if (a == std::string::npos) return "*";
  const size_t b = filter.find('|', a + 1);
  std::string pattern = filter.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  if (const size_t semi = pattern.find(';'); semi != std::string::npos) pattern.resize(semi);
  return pattern.empty() ? std::string("*") : pattern;
}

// A shell no wider than its screen (what would stand past the edge is
// cut by the box's own layout instead of by the screen).
void within_screen(Widget shell) {
  Dimension width = 0;
  XtVaGetValues(shell, XmNwidth, &width, nullptr);
  const int screen = WidthOfScreen(XtScreen(shell));
  if (width > screen) XtVaSetValues(shell, XmNwidth, static_cast<Dimension>(screen), nullptr);
}

}  // namespace

int motif_backend::message_box(int buttons, int icon, int default_button, const std::string& message,
                               const std::string& title) {
  tips_off no_tips(top_);
  const bool yes_no = buttons == 3;
  // A long message (a path above all) is broken into lines a box can show.
  xm_string msg(message_lines(crlf_to_lf(message)));
  xm_string ttl(title);
  Arg args[3];
  Cardinal n = 0;
  XtSetArg(args[n], XmNmessageString, msg.get()); ++n;
  XtSetArg(args[n], XmNdialogTitle, ttl.get()); ++n;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL); ++n;
  Widget box = box_creator(icon)(dialog_parent(), const_cast<char*>("box"), args, n);
  // The box's own buttons are gadgets, without windows of their own: they
  // give way to push-button widgets.
  XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
  XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
  XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
  box_state st;
  Widget ok = box_button(box, "yes", yes_no ? "Yes" : "OK");
  XtAddCallback(ok, XmNactivateCallback, box_answer_ok, &st);
  Widget no_button = nullptr;
  if (yes_no) {
    no_button = box_button(box, "no", "No");
    XtAddCallback(no_button, XmNactivateCallback, box_answer_no, &st);
  }
  // Escape answers as the box's button that changes nothing: No in a
  // question, OK in a box that has only OK. The box itself is never taken
  // down by Motif alone: the loop below ends on an answer only.
  Widget cancel_answer = yes_no ? no_button : ok;
  XtVaSetValues(box, XmNdefaultButton, (yes_no && default_button == 2) ? no_button : ok, XmNcancelButton,
                cancel_answer, XmNautoUnmanage, False, nullptr);
  XtAddCallback(box, XmNcancelCallback, yes_no ? box_answer_no : box_answer_ok, &st);
  Widget shell = XtParent(box);
  XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
  XmAddWMProtocolCallback(shell, wm_delete_, box_closed, &st);
  XtManageChild(box);
  XtRealizeWidget(shell);
  within_screen(shell);
  name_window(ok, yes_no ? "vendrag:box:yes" : "vendrag:box:ok");
  name_window(no_button, "vendrag:box:no");
  text_property(ok, message);  // the message, for tests, on its first button
  XFlush(dpy_);
  run_until(st.done);
  XtDestroyWidget(shell);
  XFlush(dpy_);
  if (st.answer == 0) return yes_no ? 2 : 1;  // closed by the window manager
  return st.answer;
}

bool motif_backend::select_file(const std::string& filter, int flags, const std::string& title,
                                const std::string& proposed, std::string& folder, std::string& selection) {
  xm_string pat(filter_pattern(filter));
  xm_string dir(folder);
  xm_string ttl(title);
  tips_off no_tips(top_);
  Arg args[8];
  Cardinal n = 0;
  XtSetArg(args[n], XmNpattern, pat.get()); ++n;
  XtSetArg(args[n], XmNdirectory, dir.get()); ++n;
  XtSetArg(args[n], XmNdialogTitle, ttl.get()); ++n;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL); ++n;
  XtSetArg(args[n], XmNwidth, selector_width); ++n;
  XtSetArg(args[n], XmNheight, selector_height); ++n;
  // Folders by their own names, the folder shown above the lists (with
  // full paths the folders' names ran past their list).
  XtSetArg(args[n], XmNpathMode, XmPATH_MODE_RELATIVE); ++n;
  // The box keeps the size it is given (it grew by a scroll bar's height
  // or width when a folder of longer names was listed).
  XtSetArg(args[n], XmNresizePolicy, XmRESIZE_NONE); ++n;
  Widget fsb = XmCreateFileSelectionDialog(dialog_parent(), const_cast<char*>("selector"), args, n);
  select_state st;
  st.box = fsb;
  st.text = XmFileSelectionBoxGetChild(fsb, XmDIALOG_TEXT);
  Widget files = XmFileSelectionBoxGetChild(fsb, XmDIALOG_LIST);
  Widget folders = XmFileSelectionBoxGetChild(fsb, XmDIALOG_DIR_LIST);
  // Push-button widgets in place of the box's own gadgets (named windows).
  XtUnmanageChild(XmFileSelectionBoxGetChild(fsb, XmDIALOG_HELP_BUTTON));
  XtUnmanageChild(XmFileSelectionBoxGetChild(fsb, XmDIALOG_OK_BUTTON));
  XtUnmanageChild(XmFileSelectionBoxGetChild(fsb, XmDIALOG_CANCEL_BUTTON));
  // A work area, so the buttons below go to the button row; never managed,
  // it takes no room between the lists and Selection.
  XtVaCreateWidget("work", xmLabelWidgetClass, fsb, nullptr);
  Widget ok = box_button(fsb, "ok", "OK");
  Widget cancel = box_button(fsb, "cancel", "Cancel");
  XtAddCallback(ok, XmNactivateCallback, select_ok, &st);
  XtAddCallback(cancel, XmNactivateCallback, select_cancel, &st);
  st.ok_button = ok;
  Dimension shadow = 0;
  XtVaGetValues(XmFileSelectionBoxGetChild(fsb, XmDIALOG_APPLY_BUTTON), XmNdefaultButtonShadowThickness, &shadow,
                nullptr);
  XtVaSetValues(ok, XmNdefaultButtonShadowThickness, shadow, nullptr);
  XtVaSetValues(cancel, XmNdefaultButtonShadowThickness, shadow, nullptr);
  for (unsigned char child : {XmDIALOG_FILTER_TEXT, XmDIALOG_DIR_LIST, XmDIALOG_TEXT, XmDIALOG_LIST})
    XtAddEventHandler(XmFileSelectionBoxGetChild(fsb, child), FocusChangeMask, False, select_focus_in, &st);
  XtVaSetValues(ok, XmNshowAsDefault, 1, nullptr);
  XtAddCallback(fsb, XmNokCallback, select_ok, &st);
  XtAddCallback(fsb, XmNcancelCallback, select_cancel, &st);
  // A double-click on a file and Return in the Selection field accept as
  // OK does: the box would pass them only to its own OK, which is hidden.
  XtAddCallback(files, XmNdefaultActionCallback, select_file_item, &st);
  XtAddCallback(folders, XmNdefaultActionCallback, select_folder_entered, &st);
  st.keep_name = flags & 1;
  XtInsertEventHandler(folders, ButtonPressMask | KeyPressMask, False, select_folder_gesture, &st, XtListHead);
  XtAddCallback(st.text, XmNactivateCallback, select_ok, &st);
  XtVaSetValues(fsb, XmNdefaultButton, ok, nullptr);
  Widget shell = XtParent(fsb);
  XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
  XmAddWMProtocolCallback(shell, wm_delete_, select_cancel, &st);
  XtManageChild(fsb);
  // The proposed name, or nothing to type over.
  set_widget_text(st.text, proposed);
  XtRealizeWidget(shell);
  list_columns columns = fixed_columns(fsb);
  keep_columns(nullptr, &columns, nullptr, nullptr);
  XtAddEventHandler(XtParent(folders), StructureNotifyMask, False, keep_columns, &columns);
  XtAddEventHandler(XtParent(files), StructureNotifyMask, False, keep_columns, &columns);
  name_window(st.text, "vendrag:select:text");
  text_property(st.text, proposed);
  name_window(ok, "vendrag:select:ok");
  name_window(cancel, "vendrag:select:cancel");
  name_window(XtParent(files), "vendrag:select:files");
  name_window(XtParent(folders), "vendrag:select:folders");
  XFlush(dpy_);
  run_until(st.done);
  XtDestroyWidget(shell);
  XFlush(dpy_);
  if (!st.ok) return false;
  folder = st.folder;
  selection = st.selection;
  return true;
}

void motif_backend::selection_refused(const std::string& /*path*/, const std::string& message,
                                      const std::string& title) {
  message_box(0, 3, 1, message, title);
}

int motif_backend::show_modal(int dialog) {
  core::model& m = the_model();
  const dialog_def* def = m.res ? m.res->dialog(dialog) : nullptr;
  if (!def) return 0;
  tips_off no_tips(top_);
  if (!modal_shell_ || modal_dialog_ != dialog) {
    if (modal_shell_) XtDestroyWidget(modal_shell_);
    for (auto it = fields_.begin(); it != fields_.end();)
      it = it->first.first == modal_dialog_ ? fields_.erase(it) : std::next(it);
    modal_shell_ = XtVaCreatePopupShell("modal", xmDialogShellWidgetClass, dialog_parent(), XmNtitle,
                                        def->title.c_str(), XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Widget board = build_dialog(modal_shell_, dialog, 0, 0, "dialog");
    XtVaSetValues(board, XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, XmNnoResize, True, nullptr);
    XtUnmanageChild(board);
    modal_dialog_ = dialog;
    XmAddWMProtocolCallback(modal_shell_, wm_delete_, modal_close, &modal_closed_);
  }
  modal_closed_ = false;
  sync_dialog(dialog);
  Widget board = boards_[dialog];
  // Its OK (button 1), if it has one, is the default button, pressed by
  // Return, and answers Escape as well.
  if (field_widgets* ok = widgets(dialog, 1); ok && ok->kind == field_kind::push_button)
    XtVaSetValues(board, XmNdefaultButton, ok->main, XmNcancelButton, ok->main, nullptr);
  XtManageChild(board);
  realize_and_name(modal_shell_);
  name_fields();
  XFlush(dpy_);
  bool done = false;
  while (!done) {
    XtAppProcessEvent(app_, XtIMAll);
    done = m.modal_button != -1 || modal_closed_;
  }
  XtUnmanageChild(board);
  XFlush(dpy_);
  if (modal_closed_ && m.modal_button == -1) return 0;
  return m.modal_button;
}

}  // namespace kit::motif
