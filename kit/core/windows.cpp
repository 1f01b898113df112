// The main window, its menu and status bar, child windows with their text,
// the cursor and the message loop.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "KVX_Base/atomic_save.h"
#include "kit/core/internal.h"

namespace kit {
using namespace core;

// Keeps the main window, its children, the status bar and the cursor as data in the model and
// announces changes through notify. WInitialise resets the model, so it belongs before other
// set-up; WindowOpen calls it if it has not run. WindowOpenChild selects the new child, and
// WEditFile and WEditPutTextPart work on whichever child is selected. WMessage then takes messages
// off the queue one at a time, in the order they were put there.
void WInitialise(const std::string& /*ini_file*/) {
  reset();
  model& m = the_model();
  build_all_dialogs();
  m.initialised = true;
}

void WindowOpen(int flags, int x, int y, int width, int height, int menu,
                const std::array<int, 4>& toolbars, int dialog_id, const std::string& title) {
  model& m = the_model();
  if (!m.initialised) WInitialise("");
  m.main_open = true;
  m.main_flags = flags;
  m.main_x = x;
  m.main_y = y;
  m.main_width = width;
  m.main_height = height;
  m.main_menu = menu;
  m.toolbars = toolbars;
  m.main_dialog = dialog_id;
  m.main_title = title;
  m.status.clear();
  // Flag 32 gives the window a status bar of one part. Without it there are no parts, and
  // WindowOutStatusBar does nothing until WindowStatusBarParts makes some.
  if (flags & 32) m.status.push_back(status_part{9999, 0, ""});
  // An id without a dialog leaves the current dialog as it was.
  if (m.find_dialog(dialog_id)) m.current_dialog = dialog_id;
  m.selected_window = 0;
  notify(change::main_window);
}

void WindowClose() {
  model& m = the_model();
  // The children go without their texts being saved; child_save has to come before this if they
  // are to be kept.
  m.children.clear();
  m.main_open = false;
  m.selected_window = 0;
  notify(change::main_window);
}

void WMenu(int menu) {
  the_model().main_menu = menu;
  notify(change::menu, 0);
}

void WMenuSetState(int item, int option, int value) {
  // Option 1, the enabled state, is the only one handled; item_enabled reads what is stored here.
  if (option != 1) return;
  the_model().menu_enabled[item] = value ? 1 : 0;
  notify(change::menu, item);
}

void WindowStatusBarParts(int n, const std::vector<int>& widths, const std::vector<int>& styles) {
  model& m = the_model();
  if (n < 1) return;
  // The new parts are built aside so that texts can be carried over by position: going from 2
  // parts to 3, the first two keep theirs. Where widths or styles is shorter than n, the part
  // keeps its default.
  std::vector<status_part> parts(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    status_part& p = parts[static_cast<size_t>(i)];
    if (static_cast<size_t>(i) < widths.size()) p.width = widths[static_cast<size_t>(i)];
    if (static_cast<size_t>(i) < styles.size()) p.style = styles[static_cast<size_t>(i)];
    if (static_cast<size_t>(i) < m.status.size()) p.text = m.status[static_cast<size_t>(i)].text;
  }
  m.status = std::move(parts);
  notify(change::status, 0);
}

void WindowOutStatusBar(int part, const std::string& text) {
  model& m = the_model();
  if (part < 1 || static_cast<size_t>(part) > m.status.size()) return;
  m.status[static_cast<size_t>(part - 1)].text = text;
  notify(change::status, part);
}

void WMessage(int& kind, message_record& message) {
  model& m = the_model();
  reap_children();
  // A loop, not a single wait, because wait_for_message may return with nothing queued, for
  // instance after an action whose message kind is disabled.
  while (m.queue.empty()) {
    backend* b = installed_backend();
    if (!b) {
      // Nobody can act: the only sensible message is the end.
      kind = msg_close_request;
      message = message_record{};
      return;
    }
    b->wait_for_message();
  }
  kind = m.queue.front().first;
  message = m.queue.front().second;
  m.queue.pop_front();
}

void WMessageEnable(int kind, int enable) { the_model().enabled_kinds[kind] = enable ? 1 : 0; }

void WindowOpenChild(int& handle, int flags, int x, int y, int width, int height,
                     const std::string& title) {
  model& m = the_model();
  child_window c;
  // The counter only goes up here, so the handle of a closed child is not given to the next one
  // opened. It must not yield 0, which stands for the main window or no child.
  c.handle = m.next_handle++;
  c.flags = flags;
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = height;
  c.title = title;
  m.children[c.handle] = c;
  m.selected_window = c.handle;
  handle = c.handle;
  notify(change::child, handle);
}

void WindowCloseChild(int handle) {
  model& m = the_model();
  if (m.children.erase(handle) == 0) return;
  // The selection must not name a closed child; with 0, the editor calls find no window and do
  // nothing.
  if (m.selected_window == handle) m.selected_window = 0;
  notify(change::child, handle);
}

void WindowSelect(int handle) {
  model& m = the_model();
  // An unknown handle leaves the selection as it was.
  if (handle == 0 || m.children.count(handle)) m.selected_window = handle;
}

// Makes the selected child an editor for the file, dropping the text it held. A blank name gives
// an empty editor without a path, which child_save refuses.
void WEditFile(const std::string& file, int flags, int font) {
  model& m = the_model();
  auto it = m.children.find(m.selected_window);
  if (it == m.children.end()) return;
  child_window& c = it->second;
  c.has_editor = true;
  c.editor_flags = flags;
  c.font = font;
  c.text.clear();
  c.path.clear();
  size_t a = file.find_first_not_of(' ');
  if (a != std::string::npos) {
    c.path = file.substr(a, file.find_last_not_of(' ') - a + 1);
    std::ifstream in(c.path, std::ios::binary);
    if (in) {
      std::ostringstream s;
      s << in.rdbuf();
      c.text = s.str();
    } else {
      // The path is kept although the file could not be opened, so a later child_save can still
      // write there. The text stays empty and InfoError(1) returns 2.
      m.last_error = 2;
    }
  }
  notify(change::child, c.handle);
}

void WEditPutTextPart(const std::string& text, int position) {
  model& m = the_model();
  auto it = m.children.find(m.selected_window);
  if (it == m.children.end() || !it->second.has_editor) return;
  std::string& t = it->second.text;
  // Position 1 is before the first byte: "X" put into "abc" at 2 gives "aXbc". A position below 1
  // inserts at the front, one past the end appends.
  size_t at = position < 1 ? 0 : static_cast<size_t>(position - 1);
  if (at > t.size()) at = t.size();
  t.insert(at, text);
  notify(change::child_text, it->first);
}

int WInfoEditor(int handle, int code) {
  model& m = the_model();
  auto it = m.children.find(handle);
  if (it == m.children.end()) return 0;
  if (code == 2) return static_cast<int>(it->second.text.size());
  return 0;
}

int WInfoScreen(int code) {
  backend* b = installed_backend();
  if (code == 2) return b ? b->screen_height() : 1024;
  return 0;
}

void WCursorShape(int shape) {
  the_model().cursor = shape;
  notify(change::cursor, shape);
}

namespace core {

// A text window's file is saved by the library's atomic save
// (KVX_Base/atomic_save.h): a temporary file ".<name>.XXXXXX" beside it,
// renamed over it when complete; the mode of the file replaced kept (a new
// file: 0666 less the umask); a link followed to the file it points to; a
// device or pipe written directly; the temporary file removed on failure
// and by any signal that ends the program.
bool child_save(int handle) {
  model& m = the_model();
  auto it = m.children.find(handle);
  // False means either that there was nothing to save, for want of an editable window or a path,
  // or that the save itself failed.
  if (it == m.children.end() || !it->second.editable() || it->second.path.empty()) return false;
  const child_window& c = it->second;
  return kvx_base::save_whole_file(c.path, c.text);
}

}  // namespace core
}  // namespace kit
