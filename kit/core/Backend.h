// What a back end gives the kit. The kit keeps the model; the back end shows
// it, is told after every change the program makes, runs the modal parts
// (boxes, selectors, modal dialogs) and waits for user actions, which it
// turns into model changes and messages with the user_ functions of
// kit/core/Model.h.
#pragma once
#include <string>
#include <vector>

#include "kit/Resource.h"

namespace kit {

// What changed (the arguments of shown()).
enum class change {
  main_window,   // opened or closed
  menu,          // a menu item state: id
  status,        // status-bar parts or a part's text: part (0 all)
  field,         // dialog, field: value, caption, state or option
  tab,           // dialog, field: page in front
  grid,          // dialog, field: rows, labels, cells or states
  dialog,        // dialog loaded
  child,         // child window opened, filled or closed: handle
  child_text,    // text of a child changed: handle
  cursor,        // cursor shape
  notice,        // a field changed or refused what the user typed: a = 1 a new
                 // notice (model::notice, to be said with a beep), 0 taken down
  modal,         // a modal part opens or closes: a = the modal parts now open
};

class backend {
 public:
  virtual ~backend() = default;
  // The model changed (called after the change).
  virtual void shown(change what, int a = 0, int b = 0) = 0;
  // Wait until at least one message has been queued (kit::core::queue_message
  // through the user_ functions). Must not return without one.
  virtual void wait_for_message() = 0;
  // A modal box; returns the button pressed: 1 for OK or Yes, 2 for No
  // (a close request: 2 for Yes/No, 1 for OK).
  virtual int message_box(int buttons, int icon, int default_button,
                          const std::string& message, const std::string& title) = 0;
  // A file selector showing `folder` first; true on OK, false on Cancel.
  // On OK, `folder` is the folder shown at that moment and `selection` the
  // selection as the user left it (absolute, or relative to that folder).
  // The kit completes it (selection_path), applies the flag rules and asks
  // again, in the folder last shown, when it refuses it.
  virtual bool select_file(const std::string& filter, int flags, const std::string& title,
                           const std::string& proposed, std::string& folder,
                           std::string& selection) = 0;
  // A refused selection: the file it names (empty when it names none) and
  // why it is refused, to be told to the user in a box with the selector's
  // title before the selector shows again.
  virtual void selection_refused(const std::string& path, const std::string& message,
                                 const std::string& title) = 0;
  // A modal dialog (the current dialog) is shown; returns when it is closed
  // with the button that closed it (1 OK, 0 close request). A back end with
  // an event loop runs it until core::the_model().modal_button is set
  // (core::user_push of button 1 sets it to 1) or the window manager closes
  // the dialog. While any modal part is open the core refuses actions on
  // every other window.
  virtual int show_modal(int dialog) = 0;
  // Programs started, files printed and help files shown, for a back end
  // that keeps a record of them: the routines that start programs, print or
  // show help call these on the installed back end.
  virtual void program_started(const std::vector<std::string>& /*argv*/,
                               const std::string& /*folder*/) {}
  virtual void file_printed(const std::string& /*path*/) {}
  virtual void help_shown(const std::string& /*path*/) {}
  // True for a back end that calls core::user_action() at every press of a
  // button or key; the user_ calls then begin no actions of their own.
  virtual bool reports_presses() const { return false; }
  // The screen height in pixels (WInfoScreen 2).
  virtual int screen_height() = 0;
  // WInfoSystem(1): the kind of system (never 6 on Linux; a test back end
  // may answer 6).
  virtual int system_kind() { return 1; }
};

// The file a selection names: an absolute selection as it stands, a
// relative one within `folder` (the folder the selector showed); leading
// and trailing blanks are no part of it, and the steps "." and ".." of a
// relative one are taken within the folder. Empty when the selection names no
// file: empty, a folder ("sub/", "." or ".."), or relative with no folder.
std::string selection_path(const std::string& folder, const std::string& selection);

// Programs the kit started are reaped as they end: a SIGCHLD handler writes
// to a close-on-exec pipe whose read end (-1 before the first program) a
// back end that waits on descriptors may watch; reap_children() drains it
// and collects the programs that have ended (WMessage calls it too).
int child_wakeup_fd();
void reap_children();

// Install the back end and the interface resource (before any kit call).
void install(backend& b, const resource& r);
// Forget the back end (the resource stays).
void uninstall();
backend* installed_backend();
const resource* installed_resource();

}  // namespace kit
