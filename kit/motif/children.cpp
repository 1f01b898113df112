// Child windows: a top-level shell each, with a text (editable with a File
// menu, or view only with an optional command field).
#include <Xm/CascadeB.h>
#include <Xm/MainW.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include "kit/motif/internal.h"

namespace kit::motif {

using core::the_model;

// Each child window of the model is mirrored by one top-level shell, keyed by the child's handle.
// sync_child brings the two in line: it creates, updates or destroys the shell, and calls
// build_child_editor once the child has an editor. Edits, saves and closes by the user travel the
// other way, through callbacks that carry the handle into core. The quiet_ flag keeps text written
// by sync_child from coming back as a user's edit.
void motif_backend::build_child_editor(child_widgets& w, const core::child_window& c, int handle) {
  Widget mw = XtVaCreateManagedWidget("main", xmMainWindowWidgetClass, w.shell, nullptr);
  Widget bar = nullptr;
  if (c.editable()) {
    bar = XmCreateMenuBar(mw, const_cast<char*>("menubar"), nullptr, 0);
    Widget pulldown = XmCreatePulldownMenu(bar, const_cast<char*>("pulldown"), nullptr, 0);
    xm_string file("File"), save("Save"), close("Close");
    XtVaCreateManagedWidget("file", xmCascadeButtonWidgetClass, bar, XmNlabelString, file.get(), XmNsubMenuId,
                            pulldown, nullptr);
    Widget s = XtVaCreateManagedWidget("save", xmPushButtonWidgetClass, pulldown, XmNlabelString, save.get(), nullptr);
    Widget cl =
        XtVaCreateManagedWidget("close", xmPushButtonWidgetClass, pulldown, XmNlabelString, close.get(), nullptr);
    // A child has no dialog, so the reference holds dialog 0 and the handle as its id; the
    // callbacks read it back as r->id.
    XtAddCallback(s, XmNactivateCallback, &motif_backend::on_child_save, ref(0, handle));
    XtAddCallback(cl, XmNactivateCallback, &motif_backend::on_child_close, ref(0, handle));
    XtManageChild(bar);
  }
  Arg args[2];
  Cardinal n = 0;
  XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT); ++n;
  XtSetArg(args[n], XmNeditable, c.editable() ? True : False); ++n;
  w.text = XmCreateScrolledText(mw, const_cast<char*>("text"), args, n);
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
  if (c.editable()) XtAddCallback(w.text, XmNvalueChangedCallback, &motif_backend::on_child_text, ref(0, handle));
  if (c.command_field()) w.command = XtVaCreateManagedWidget("command", xmTextFieldWidgetClass, mw, nullptr);
  // The work window is the scrolled window that XmCreateScrolledText put around the text, not the
  // text itself. The bar stays null for a view-only child.
  XtVaSetValues(mw, XmNmenuBar, bar, XmNworkWindow, XtParent(w.text), XmNmessageWindow, w.command, nullptr);
}

void motif_backend::sync_child(int handle) {
  core::model& m = the_model();
  auto it = m.children.find(handle);
  auto cw = children_.find(handle);
  if (it == m.children.end()) {
    if (cw != children_.end()) {
      // Destroying the shell takes the menu, text and command field with it, so only the map entry
      // is left to drop.
      XtDestroyWidget(cw->second.shell);
      children_.erase(cw);
    }
    return;
  }
  const core::child_window& c = it->second;
  if (cw == children_.end()) {
    child_widgets w;
    // Each size falls back on its own: a width of 0 with a height of 300 gives 640 by 300.
    const int width = c.width > 0 ? c.width : 640, height = c.height > 0 ? c.height : 480;
    w.shell = XtVaAppCreateShell("child", "Vendrag", topLevelShellWidgetClass, dpy_, XmNtitle, c.title.c_str(),
                                 XmNwidth, width, XmNheight, height, nullptr);
    // A position of -1, 50 sets neither coordinate.
    if (c.x >= 0 && c.y >= 0) XtVaSetValues(w.shell, XmNx, c.x, XmNy, c.y, nullptr);
    add_close(w.shell, handle);
    cw = children_.emplace(handle, w).first;
  }
  child_widgets& w = cw->second;
  XtVaSetValues(w.shell, XmNtitle, c.title.c_str(), nullptr);
  // The editor may arrive in a later sync than the shell. Once built it is kept, so a later change
  // of font or editability does not reach it here.
  if (c.has_editor && !w.text) build_child_editor(w, c, handle);
  if (w.text) {
    quiet q(quiet_);
    set_widget_text(w.text, c.text);
  }
  if (!XtIsRealized(w.shell)) XtRealizeWidget(w.shell);
  // For a shell already up, XtPopup raises it, so each sync brings the window to the front.
  XtPopup(w.shell, XtGrabNone);
  if (m.cursor) set_cursor(m.cursor);
}

void motif_backend::on_child_text(Widget w, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  if (r->self->quiet_) return;
  core::user_edit_child(r->id, widget_text(w));
}

void motif_backend::on_child_save(Widget, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  if (!core::child_save(r->id)) {
    const core::model& m = the_model();
    auto it = m.children.find(r->id);
    // The child may be gone from the model; the message then names no path.
    const std::string path = it == m.children.end() ? std::string() : it->second.path;
    r->self->message_box(0, 1, 1, "Cannot write " + path, "Vendra Editor");
  }
}

void motif_backend::on_child_close(Widget, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  // No widget is destroyed here: the shell goes when sync_child no longer finds the handle in the
  // model.
  core::user_close(r->id);
}

}  // namespace kit::motif
