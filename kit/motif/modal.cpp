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

#include <vector>

#include "kit/Kit.h"
#include "kit/motif/internal.h"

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

// The file selector's width and the width its list of files asks for,
// in pixels.
constexpr Dimension selector_width = 720;
constexpr Dimension selector_files_width = 400;

struct select_state {
  bool done = false;
  bool ok = false;
  std::string folder;
  std::string selection;
  Widget box = nullptr;
  Widget text = nullptr;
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
void select_cancel(Widget, XtPointer cd, XtPointer) {
  auto* s = static_cast<select_state*>(cd);
  if (s->done) return;
  s->ok = false;
  s->done = true;
}

// The two columns of the selector's lists, as they were when it appeared.
// The box lays them out again after every listing, after the widths of the
// names listed (a folder of short names gave Directories 360 of the 700
// pixels); they are held at the widths the user first saw.
struct list_columns {
  std::vector<Widget> left;   // the filter and the folders, with their captions
  std::vector<Widget> right;  // the files, with its caption
  Dimension left_width = 0;
  Position right_x = 0;
  Dimension right_width = 0;
};

list_columns columns_as_shown(Widget box) {
  list_columns c;
  for (unsigned char child : {XmDIALOG_FILTER_LABEL, XmDIALOG_FILTER_TEXT, XmDIALOG_DIR_LIST_LABEL})
    c.left.push_back(XmFileSelectionBoxGetChild(box, child));
  c.left.push_back(XtParent(XmFileSelectionBoxGetChild(box, XmDIALOG_DIR_LIST)));
  c.right.push_back(XmFileSelectionBoxGetChild(box, XmDIALOG_LIST_LABEL));
  c.right.push_back(XtParent(XmFileSelectionBoxGetChild(box, XmDIALOG_LIST)));
  XtVaGetValues(c.left.back(), XmNwidth, &c.left_width, nullptr);
  XtVaGetValues(c.right.back(), XmNx, &c.right_x, XmNwidth, &c.right_width, nullptr);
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
  if (event->type != ConfigureNotify) return;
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

}  // namespace

int motif_backend::message_box(int buttons, int icon, int default_button, const std::string& message,
                               const std::string& title) {
  const bool yes_no = buttons == 3;
  xm_string msg(crlf_to_lf(message));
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
  if (st.answer == 0) return yes_no ? 2 : 1;  // closed by the window manager
  return st.answer;
}

bool motif_backend::select_file(const std::string& filter, int /*flags*/, const std::string& title,
                                const std::string& proposed, std::string& folder, std::string& selection) {
  xm_string pat(filter_pattern(filter));
  xm_string dir(folder);
  xm_string ttl(title);
  Arg args[7];
  Cardinal n = 0;
  XtSetArg(args[n], XmNpattern, pat.get()); ++n;
  XtSetArg(args[n], XmNdirectory, dir.get()); ++n;
  XtSetArg(args[n], XmNdialogTitle, ttl.get()); ++n;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL); ++n;
  XtSetArg(args[n], XmNwidth, selector_width); ++n;
  // Folders by their own names, the folder shown above the lists: the
  // list of files, which the user picks from, takes the width the list of
  // folders does not need (with full paths the folders took nearly all).
  XtSetArg(args[n], XmNpathMode, XmPATH_MODE_RELATIVE); ++n;
  // The box keeps the size it appears with (it grew by a scroll bar's
  // height or width when a folder of longer names was listed).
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
  // An empty work area, so the buttons below go to the button row.
  XtVaCreateManagedWidget("work", xmLabelWidgetClass, fsb, XmNwidth, 1, XmNheight, 1, XmNrecomputeSize, False,
                          XmNlabelString, nullptr, nullptr);
  Widget ok = box_button(fsb, "ok", "OK");
  Widget cancel = box_button(fsb, "cancel", "Cancel");
  XtAddCallback(ok, XmNactivateCallback, select_ok, &st);
  XtAddCallback(cancel, XmNactivateCallback, select_cancel, &st);
  XtAddCallback(fsb, XmNokCallback, select_ok, &st);
  XtAddCallback(fsb, XmNcancelCallback, select_cancel, &st);
  // A double-click on a file and Return in the Selection field accept as
  // OK does: the box would pass them only to its own OK, which is hidden.
  XtAddCallback(files, XmNdefaultActionCallback, select_file_item, &st);
  XtAddCallback(st.text, XmNactivateCallback, select_ok, &st);
  XtVaSetValues(fsb, XmNdefaultButton, ok, nullptr);
  Widget shell = XtParent(fsb);
  XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
  XmAddWMProtocolCallback(shell, wm_delete_, select_cancel, &st);
  XtManageChild(fsb);
  // The proposed name, or nothing to type over.
  set_widget_text(st.text, proposed);
  XtRealizeWidget(shell);
  // The list of files asks for the larger share of the width; the column
  // of the filter and the folders takes what is left.
  XtVaSetValues(files, XmNwidth, selector_files_width, nullptr);
  list_columns columns = columns_as_shown(fsb);
  XtAddEventHandler(XtParent(folders), StructureNotifyMask, False, keep_columns, &columns);
  XtAddEventHandler(XtParent(files), StructureNotifyMask, False, keep_columns, &columns);
  name_window(st.text, "vendrag:select:text");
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

void motif_backend::selection_refused(const std::string& path) {
  message_box(0, 3, 1, "The file " + path + " does not exist.", "Open");
}

int motif_backend::show_modal(int dialog) {
  core::model& m = the_model();
  const dialog_def* def = m.res ? m.res->dialog(dialog) : nullptr;
  if (!def) return 0;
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
