// User actions: the callbacks of the widgets, each turned into a model
// change and a message through the kit's user_ functions; the focus
// reports; and the loops that wait for messages and modal answers.
#include <Xm/ComboBox.h>
#include <Xm/GrabShell.h>
#include <Xm/MenuShell.h>
#include <Xm/Text.h>

#include <algorithm>

#include "kit/Kit.h"
#include "kit/motif/internal.h"

#if KIT_HAS_XM_TOOLTIP_LEAVE
// Motif's own leave of a widget with a tip: it cancels the tip's timer or
// takes a posted tip down (libXm exports it; no public header declares it;
// the build checks that the library has it).
extern "C" void _XmToolTipLeave(Widget w, XEvent* event, String* params, Cardinal* num_params);
#endif

namespace kit::motif {

using core::the_model;

// ---------------------------------------------------------------- tips

namespace {
motif_backend* press_watcher = nullptr;
XtEventDispatchProc next_dispatch[LASTEvent] = {};
}  // namespace

// Every button and key press passes here on its way to its widget, in the
// main loop and in the loops of modal parts alike.
void motif_backend::watch_presses() {
  if (press_watcher) return;
  press_watcher = this;
  for (int type : {ButtonPress, KeyPress}) next_dispatch[type] = XtSetEventDispatcher(dpy_, type, &on_press);
}

// A press inside a posted menu or a drop-down list goes on with the action
// that opened it (the choice of an item is part of the click that posted
// the menu); any other press begins an action of the user's.
namespace {
bool continues_action(const XEvent* ev) {
  for (Widget w = XtWindowToWidget(ev->xany.display, ev->xany.window); w; w = XtParent(w))
    if (XmIsMenuShell(w) || XmIsGrabShell(w)) return true;
  return false;
}
}  // namespace

Boolean motif_backend::on_press(XEvent* ev) {
  if (press_watcher) press_watcher->cancel_tip();
  if (!continues_action(ev)) core::user_action();
  const XtEventDispatchProc next = next_dispatch[ev->type];
  return next ? next(ev) : False;
}

// Without Motif's leave action only a tip already posted is taken down
// (through the public label of the tips); one whose delay runs may show.
void motif_backend::cancel_tip() {
  if (!XtIsRealized(top_)) return;
#if !KIT_HAS_XM_TOOLTIP_LEAVE
  if (Widget label = XmToolTipGetLabel(top_))
    if (XtIsRealized(XtParent(label))) XtPopdown(XtParent(label));
#else
  XEvent leave{};
  leave.xcrossing.type = LeaveNotify;
  leave.xcrossing.display = dpy_;
  leave.xcrossing.window = XtWindow(top_);
  leave.xcrossing.time = CurrentTime;  // no recent leave: the next tip waits its whole delay
  Cardinal none = 0;
  _XmToolTipLeave(top_, &leave, nullptr, &none);
#endif
}

// ---------------------------------------------------------------- focus

// Motif moves the focus out of a field and back while menus are used: a
// leave waits for the next gain (dropped when the same field regains the
// focus) or for the loop to go idle, so focus traffic never makes an (F, F).
void motif_backend::flush_leave(int dialog_to, int to) {
  if (!leave_pending_) return;
  leave_pending_ = false;
  if (the_model().modal_depth > 0) return;
  core::user_leave(leave_dialog_, leave_field_, dialog_to == leave_dialog_ ? to : 0);
}

void motif_backend::focus_gained(int dialog, int id) {
  if (!leave_pending_) return;
  if (leave_dialog_ == dialog && leave_field_ == id) {
    leave_pending_ = false;
    return;
  }
  flush_leave(dialog, id);
}

// ---------------------------------------------------------------- loops

void motif_backend::run_until(const bool& done) {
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
  XFlush(dpy_);
  watch_children();
  while (m.queue.empty()) {
    if (leave_pending_ && !XtAppPending(app_)) {
      flush_leave();
      continue;
    }
    XtAppProcessEvent(app_, XtIMAll);
  }
}

// Programs the kit started wake the loop through a pipe when they end.
void motif_backend::watch_children() {
  const int fd = kit::child_wakeup_fd();
  if (fd < 0 || fd == watched_fd_) return;
  watched_fd_ = fd;
  XtAppAddInput(app_, fd, reinterpret_cast<XtPointer>(XtInputReadMask), &motif_backend::on_child, this);
}

void motif_backend::on_child(XtPointer, int*, XtInputId*) { kit::reap_children(); }

// ---------------------------------------------------------------- callbacks

void motif_backend::on_menu(Widget, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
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
  core::user_option(r->dialog, r->id, cbs->item_position);
  self->sync_field(r->dialog, r->id);
}

void motif_backend::on_option_press(Widget, XtPointer cd, XEvent* event, Boolean*) {
  if (event->type != ButtonPress || event->xbutton.button != Button1) return;
  Widget combo = static_cast<Widget>(cd);
  if (!XtIsSensitive(combo)) return;
  XtCallActionProc(combo, const_cast<char*>("CBDropDownList"), event, nullptr, 0);
}

void motif_backend::on_text_changed(Widget w, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  if (r->self->quiet_) return;
  const core::field* f = the_model().find_field(r->dialog, r->id);
  if (!f) return;
  std::string text = widget_text(w);
  if (f->def && (f->def->flags & f_multi_line)) text = lf_to_crlf(text);
  if (text == f->text) return;
  quiet q(r->self->quiet_);
  if (!core::user_type(r->dialog, r->id, text)) r->self->sync_field(r->dialog, r->id);
}

void motif_backend::on_activate(Widget, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  if (r->self->quiet_) return;
  r->self->flush_leave(r->dialog, r->id);
  core::user_enter(r->dialog, r->id);
}

void motif_backend::on_focus(Widget w, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  XtVaSetValues(w, XmNcursorPositionVisible, True, nullptr);
  r->self->focus_gained(r->dialog, r->id);
}

void motif_backend::on_losing_focus(Widget w, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  XtVaSetValues(w, XmNcursorPositionVisible, False, nullptr);
  motif_backend* self = r->self;
  // A number typed too wide for its field shows what fits once left.
  const core::field* f = the_model().find_field(r->dialog, r->id);
  field_widgets* fw = self->widgets(r->dialog, r->id);
  if (f && fw && f->kind == field_kind::real) self->show_number(*fw, *f, false);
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
  self->sync_field(r->dialog, r->id);
}

// What cannot be part of the number a field takes is refused as it is
// typed, judged on the whole text the keystroke (or paste) would leave; a
// comma typed into a real field is its decimal point.
void motif_backend::on_number_verify(Widget w, XtPointer cd, XtPointer call) {
  auto* r = static_cast<callback_ref*>(cd);
  if (r->self->quiet_) return;
  auto* cbs = static_cast<XmTextVerifyCallbackStruct*>(call);
  if (!cbs->text || !cbs->text->ptr || cbs->text->length <= 0) return;
  const core::field* f = the_model().find_field(r->dialog, r->id);
  if (!f) return;
  const std::string typed(cbs->text->ptr, static_cast<size_t>(cbs->text->length));
  std::string after = widget_text(w);
  const size_t from = std::min(after.size(), static_cast<size_t>(std::max<XmTextPosition>(0, cbs->startPos)));
  const size_t to = std::min(after.size(), static_cast<size_t>(std::max<XmTextPosition>(0, cbs->endPos)));
  after.replace(from, to > from ? to - from : 0, typed);
  if (!core::typed_text_allowed(*f, after)) {
    cbs->doit = False;
    return;
  }
  const std::string kept = core::typed_text(*f, typed);
  if (kept != typed) std::copy(kept.begin(), kept.end(), cbs->text->ptr);
}

// A grid cell the user typed into: the model takes the text (a cell that
// is not enabled shows the model's text again).
void motif_backend::on_cell_changed(Widget w, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  motif_backend* self = r->self;
  if (self->quiet_) return;
  quiet q(self->quiet_);
  if (!core::user_cell(r->dialog, r->id, r->extra, widget_text(w))) self->sync_field(r->dialog, r->id);
}

// The insertion cursor of a grid cell shows only while the cell has the
// focus; a cell that takes the focus without a press on it took it by the
// keys (see sync_grid).
void motif_backend::on_cell_focus(Widget w, XtPointer cd, XtPointer call) {
  auto* self = static_cast<motif_backend*>(cd);
  auto* cbs = static_cast<XmAnyCallbackStruct*>(call);
  const bool gained = cbs && cbs->reason == XmCR_FOCUS;
  XtVaSetValues(w, XmNcursorPositionVisible, gained ? True : False, nullptr);
  if (gained) {
    self->cell_by_keys_ = w == self->pressed_cell_ ? nullptr : w;
    self->pressed_cell_ = nullptr;
  } else if (self->cell_by_keys_ == w) {
    self->cell_by_keys_ = nullptr;
  }
}

void motif_backend::on_cell_press(Widget w, XtPointer cd, XEvent* event, Boolean*) {
  if (event->type == ButtonPress) static_cast<motif_backend*>(cd)->pressed_cell_ = w;
}

// The grid scrolled: a cell with the keyboard focus that has left the view
// gives the focus to the scroll bar (Motif would hand it to the first row
// in view, where the user's next keys would change a row not chosen).
void motif_backend::on_grid_scrolled(Widget bar, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  field_widgets* fw = r->self->widgets(r->dialog, r->id);
  Widget focus = XmGetFocusWidget(bar);
  if (!fw || !focus || std::find(fw->row_cells.begin(), fw->row_cells.end(), focus) == fw->row_cells.end()) return;
  Widget clip = nullptr;
  XtVaGetValues(fw->main, XmNclipWindow, &clip, nullptr);
  if (!clip) return;
  Position cell_x = 0, cell_y = 0, clip_x = 0, clip_y = 0;
  Dimension cell_h = 0, clip_h = 0;
  XtTranslateCoords(focus, 0, 0, &cell_x, &cell_y);
  XtTranslateCoords(clip, 0, 0, &clip_x, &clip_y);
  XtVaGetValues(focus, XmNheight, &cell_h, nullptr);
  XtVaGetValues(clip, XmNheight, &clip_h, nullptr);
  if (cell_y >= clip_y && cell_y + cell_h <= clip_y + clip_h) return;  // still in view
  XmProcessTraversal(bar, XmTRAVERSE_CURRENT);
}

void motif_backend::on_close(Widget, XtPointer cd, XtPointer) {
  auto* r = static_cast<callback_ref*>(cd);
  r->self->flush_leave();
  core::user_close(r->id);
}

void motif_backend::on_expose(Widget, XtPointer, XEvent* ev, Boolean*) {
  if (ev->type != Expose || ev->xexpose.count != 0) return;
  core::model& m = the_model();
  if (m.modal_depth > 0) return;
  for (const auto& q : m.queue)
    if (q.first == msg_expose) return;  // one at a time
  core::user_expose();
}

}  // namespace kit::motif
