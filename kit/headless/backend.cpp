// The headless back end.
#include "kit/headless/Headless.h"
#include "kit/core/Model.h"

namespace kit::headless {
namespace {
// The case numbers follow the order of answer::kind_t (box 0, select 1, dialog 2); a kind added or
// moved there has to be matched here, or take() reports the wrong one.
const char* kind_name(int k) {
  switch (k) {
    case 0: return "a Yes/No box answer";
    case 1: return "a selector answer";
    default: return "a dialog answer";
  }
}
}  // namespace

void backend::answer_box(bool yes) { answers_.push_back({answer::box, yes, "", ""}); }
void backend::answer_select(bool ok, const std::string& path, const std::string& folder) {
  answers_.push_back({answer::select, ok, path, folder});
}
void backend::answer_dialog_ok() { answers_.push_back({answer::dialog, true, "", ""}); }

backend::answer backend::take(answer::kind_t kind, const std::string& call) {
  // Asks again after each true, because next_answer may have taken a record request and queued
  // nothing; the loop ends with an answer in the queue or with a false.
  while (answers_.empty() && next_answer && next_answer()) {
  }
  if (answers_.empty())
    throw run_error(call + ": no answer queued");
  // A mismatch throws before the pop, so the answer of the wrong kind stays at the front of the
  // queue.
  if (answers_.front().kind != kind)
    throw run_error(call + ": the next queued answer is " + kind_name(answers_.front().kind));
  answer a = answers_.front();
  answers_.pop_front();
  return a;
}

void backend::shown(change what, int a, int /*b*/) {
  core::model& m = core::the_model();
  // Parts count from 1, so a == 0 records nothing, and a part beyond the model's list is left out
  // as well.
  if (what == change::status && a >= 1 && static_cast<size_t>(a) <= m.status.size())
    status_history.push_back({a, m.status[static_cast<size_t>(a - 1)].text});
  if (what == change::cursor) cursor_history.push_back(a);
  if (what == change::notice && a == 1) notices.push_back(m.notice);
}

void backend::wait_for_message() {
  core::model& m = core::the_model();
  // When the actions run out, the first pass sets ended and queues one close request. If the
  // program comes back with an empty queue and still no action, the run stops with run_error.
  while (m.queue.empty()) {
    if (next_action && next_action()) continue;
    if (ended)
      throw run_error("WMessage: the actions have ended and the program keeps asking for messages");
    ended = true;
    core::queue_message(msg_close_request, message_record{0, 0, 0});
  }
}

int backend::message_box(int buttons, int icon, int default_button, const std::string& message,
                         const std::string& title) {
  box_record r{buttons, icon, default_button, message, title, 1};
  // Just the Yes/No form (3) uses up a queued answer; other boxes are recorded and answer 1 at
  // once.
  if (buttons == 3) {
    boxes.push_back(r);  // recorded even when the run stops here
    answer a = take(answer::box, "WMessageBox \"" + title + "\" \"" + message + "\"");
    boxes.back().answer = a.yes_or_ok ? 1 : 2;
    return boxes.back().answer;
  }
  boxes.push_back(r);
  return 1;
}

bool backend::select_file(const std::string& filter, int flags, const std::string& title,
                          const std::string& proposed, std::string& folder, std::string& selection) {
  // Recorded before take(), which may throw, so the request stays on record with ok false.
  selectors.push_back({filter, flags, title, folder, proposed, false, ""});
  answer a = take(answer::select, "WSelectFile \"" + title + "\"");
  selectors.back().ok = a.yes_or_ok;
  selectors.back().path = a.path;
  if (!a.yes_or_ok) return false;
  if (!a.folder.empty()) folder = a.folder;
  selection = a.path;
  return true;
}

void backend::selection_refused(const std::string& path, const std::string& message, const std::string&) {
  refused.push_back(path);
  refused_messages.push_back(message);
}

int backend::show_modal(int dialog) {
  take(answer::dialog, "WDialogShow " + std::to_string(dialog));
  return 1;
}

void backend::program_started(const std::vector<std::string>& argv, const std::string& folder) {
  programs.push_back({argv, folder});
}
void backend::file_printed(const std::string& path) { printed.push_back(path); }
void backend::help_shown(const std::string& path) { help_files.push_back(path); }

}  // namespace kit::headless
