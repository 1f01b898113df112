// The headless back end: the kit without a display. The model is the whole
// state; user actions come from a source the owner gives (a script, or a
// test calling the kit::core::user_ functions); modal answers are queued
// before the action that needs them; what a test needs is recorded.
#pragma once
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/core/Backend.h"

namespace kit::headless {

// A run that cannot go on: a modal part with no answer queued, or a program
// that keeps asking for messages after the end. Thrown through the program.
class run_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct options {
  bool windows_system = false;  // WInfoSystem(1) answers 6
  int screen_height = 1024;     // WInfoScreen(2)
};

struct box_record {
  int buttons = 0;
  int icon = 0;
  int default_button = 0;
  std::string message;
  std::string title;
  int answer = 0;  // 1 OK or Yes, 2 No
};

struct selector_record {
  std::string filter;
  int flags = 0;
  std::string title;
  std::string folder;  // the folder it showed first
  std::string proposed;  // the name it offered in its selection
  bool ok = false;
  std::string path;  // the answer as given
};

struct status_record {
  int part = 0;
  std::string text;
};

struct program_record {
  std::vector<std::string> argv;
  std::string folder;
};

class backend : public kit::backend {
 public:
  explicit backend(options o = {}) : opts_(o) {}

  // Modal answers, taken in order.
  void answer_box(bool yes);
  // A selector's answer: the selection, and the folder the user moved to
  // (empty: the folder it showed first).
  void answer_select(bool ok, const std::string& path = "", const std::string& folder = "");
  void answer_dialog_ok();
  size_t answers_left() const { return answers_.size(); }

  // Where user actions come from when WMessage finds no message: perform
  // one action (or answer or dump) and return true, or return false when
  // there are no more. Without a source there are none.
  std::function<bool()> next_action;
  // Where a modal part looks for its answer when none is queued: take the
  // next answer (or record request) if that is what comes next, and return
  // true; false when what comes next is no answer.
  std::function<bool()> next_answer;

  // A refused action, kept in the record of ignored actions.
  void record_ignored(const std::string& what) { ignored.push_back(what); }

  // Records.
  std::vector<box_record> boxes;
  std::vector<selector_record> selectors;
  std::vector<std::string> refused;          // selections refused: the file named ("" none)
  std::vector<std::string> refused_messages;  // and why, as the user is told
  std::vector<status_record> status_history;
  std::vector<int> cursor_history;
  // What the kit said about values it changed or refused, each with its
  // beep, in order.
  std::vector<std::string> notices;
  std::vector<program_record> programs;
  std::vector<std::string> printed;
  std::vector<std::string> help_files;
  std::vector<std::string> ignored;
  bool ended = false;  // the end of the actions has been reported (kind 9)

  const options& opts() const { return opts_; }

  // kit::backend
  void shown(change what, int a, int b) override;
  void wait_for_message() override;
  int message_box(int buttons, int icon, int default_button, const std::string& message,
                  const std::string& title) override;
  bool select_file(const std::string& filter, int flags, const std::string& title,
                   const std::string& proposed, std::string& folder, std::string& selection) override;
  void selection_refused(const std::string& path, const std::string& message,
                         const std::string& title) override;
  int show_modal(int dialog) override;
  void program_started(const std::vector<std::string>& argv, const std::string& folder) override;
  void file_printed(const std::string& path) override;
  void help_shown(const std::string& path) override;
  int screen_height() override { return opts_.screen_height; }
  int system_kind() override { return opts_.windows_system ? 6 : 1; }

 private:
  struct answer {
    enum kind_t { box, select, dialog } kind;
    bool yes_or_ok = false;
    std::string path;
    std::string folder;
  };
  answer take(answer::kind_t kind, const std::string& call);

  options opts_;
  std::deque<answer> answers_;
};

}  // namespace kit::headless
