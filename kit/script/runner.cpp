// Running a program from a script of user actions.
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "kit/core/Model.h"
#include "kit/script/Script.h"

namespace kit::script {
namespace {

using headless::run_error;

// The words of a line and, for each, where the rest of the line begins.
struct words {
  // Parallel to at: entry i of both describes the same word, so they must grow together.
  std::vector<std::string> w;
  std::vector<size_t> at;
  // Splits at runs of blanks and tabs and notes the offset of each word in the line. For "push 10
  // 5" the offsets are 0, 5 and 9. No stored word is empty, which lets callers read the first
  // character of a word unchecked.
  explicit words(const std::string& line) {
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      // Blanks at the end of the line stop here; otherwise an empty word would be stored.
      if (i >= line.size()) break;
      size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
      w.push_back(line.substr(i, j - i));
      at.push_back(i);
      i = j;
    }
  }
  size_t size() const { return w.size(); }
};

// The error quotes the whole line, so the failing action can be found in the script; run turns the
// exception into status 2.
int number(const std::string& s, const std::string& line) {
  int v = 0;
  if (!core::parse_integer(s, v)) throw run_error("script: not a number in \"" + line + "\"");
  return v;
}

// The text after the first n words and the one blank that follows them.
std::string rest(const std::string& line, const words& ws, size_t n) {
  // Needs n of at least 1, because the end of word n is looked up below. If nothing but blanks
  // follows word n, the result is empty.
  if (ws.size() <= n) return std::string();
  // Only one separator is dropped, so further leading blanks belong to the text: for "type 1 2
  // hi" and n = 3 the word ends at 8 and the text from 9 is " hi".
  size_t end_of_word = ws.at[n - 1] + ws.w[n - 1].size();
  return end_of_word + 1 <= line.size() ? line.substr(end_of_word + 1) : std::string();
}

// Turns a backslash and n into CR LF and a double backslash into one. Both characters are consumed
// together, so a double backslash followed by n gives a backslash and an n, not a line break. Any
// other backslash, also one at the end, is kept.
std::string unescape(const std::string& s) {
  std::string o;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      if (s[i + 1] == 'n') {
        o += "\r\n";
        ++i;
        continue;
      }
      if (s[i + 1] == '\\') {
        o += '\\';
        ++i;
        continue;
      }
    }
    o += s[i];
  }
  return o;
}

// Plays the script line by line. step, answer_step and finish share the cursor next_, so a line
// consumed by one isn't seen by the others. The backend and the stream are held by reference and
// must outlive the runner.
class runner {
 public:
  runner(const std::string& script, headless::backend& b, std::ostream& out) : b_(b), out_(out) {
    std::istringstream in(script);
    for (std::string l; std::getline(in, l);) {
      // getline removes only the line feed; this lets scripts with CR LF line ends read the same.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines_.push_back(l);
    }
  }

  // One line that is not blank or a comment; false at the end.
  bool step() {
    while (next_ < lines_.size()) {
      // The cursor moves on before the line is performed, so an answer_step called while the
      // action is still running starts at the following line.
      const std::string& line = lines_[next_++];
      words ws(line);
      if (ws.size() == 0 || ws.w[0][0] == '#') continue;
      if (ws.w[0] == "+" && ws.size() > 1) {
        // The action goes on: the line is part of the one before it.
        const core::gesture same(false);
        // The words are split again from the cut text because rest needs offsets into the very
        // string it is given.
        const std::string part = line.substr(ws.at[1]);
        if (!perform(part, words(part))) b_.record_ignored(line);
        return true;
      }
      // A false result is recorded as an ignored line, yet step returns true: the line was
      // consumed and the script goes on.
      if (!perform(line, ws)) b_.record_ignored(line);
      return true;
    }
    return false;
  }

  // The next line when it is an answer or a dump (a modal part waits for
  // its answer); false when it is an action or there is none.
  bool answer_step() {
    while (next_ < lines_.size()) {
      // Only looks at the line; the cursor stays put until the verb is known to fit, so an action
      // is left for step.
      const std::string& line = lines_[next_];
      words ws(line);
      if (ws.size() == 0 || ws.w[0][0] == '#') {
        ++next_;
        continue;
      }
      const std::string& v = ws.w[0];
      if (v != "box" && v != "select" && v != "dialog" && v != "dump") return false;
      ++next_;
      // The result can be dropped, since these four verbs either return true or throw.
      perform(line, ws);
      return true;
    }
    return false;
  }

  // The lines after the program ended that only answer or dump.
  void finish() {
    while (next_ < lines_.size()) {
      const std::string& line = lines_[next_++];
      words ws(line);
      if (ws.size() == 0 || ws.w[0][0] == '#') continue;
      // Only dump is accepted here; any other verb throws.
      if (ws.w[0] == "dump") {
        out_ << dump(b_, rest(line, ws, 1));
        continue;
      }
      throw run_error("script: the program has ended before \"" + line + "\"");
    }
  }

 private:
  bool perform(const std::string& line, const words& ws) {
    const std::string& v = ws.w[0];
    // The count includes the verb, so need(3) asks for two arguments. It must run before num,
    // which indexes the words without a check.
    auto need = [&](size_t n) {
      if (ws.size() < n) throw run_error("script: too few words in \"" + line + "\"");
    };
    auto num = [&](size_t i) { return number(ws.w[i], line); };
    if (v == "menu") { need(2); return core::user_menu(num(1)); }
    if (v == "tool") { need(2); return core::user_tool(num(1)); }
    if (v == "push") { need(3); return core::user_push(num(1), num(2)); }
    if (v == "click") { need(3); return core::user_click(num(1), num(2)); }
    if (v == "option") { need(4); return core::user_option(num(1), num(2), num(3)); }
    if (v == "type") {
      need(3);
      // The text is optional: with three words an empty string is typed.
      return core::user_type(num(1), num(2), unescape(rest(line, ws, 3)));
    }
    if (v == "enter") { need(3); return core::user_enter(num(1), num(2)); }
    if (v == "leave") { need(4); return core::user_leave(num(1), num(2), num(3)); }
    if (v == "spin") {
      need(4);
      if (ws.w[3] != "up" && ws.w[3] != "down")
        throw run_error("script: spin up or down in \"" + line + "\"");
      return core::user_spin(num(1), num(2), ws.w[3] == "up");
    }
    // The script gives only the third argument and the text, which is passed on without unescape.
    if (v == "cell") { need(2); return core::user_cell(104, 1030, num(1), rest(line, ws, 2)); }
    if (v == "close") { need(2); return core::user_close(num(1)); }
    if (v == "redraw") {
      if (!core::the_model().main_open) return false;
      core::user_expose();
      return true;
    }
    if (v == "box") {
      need(2);
      if (ws.w[1] != "yes" && ws.w[1] != "no")
        throw run_error("script: box yes or no in \"" + line + "\"");
      b_.answer_box(ws.w[1] == "yes");
      return true;
    }
    if (v == "select") {
      need(2);
      if (ws.w[1] == "cancel") {
        b_.answer_select(false);
        return true;
      }
      if (ws.w[1] != "ok") throw run_error("script: select ok or cancel in \"" + line + "\"");
      // Asked only after ok, as cancel takes no path. The path is the rest of the line and may
      // contain blanks.
      need(3);
      b_.answer_select(true, rest(line, ws, 2));
      return true;
    }
    if (v == "dialog") {
      need(2);
      if (ws.w[1] != "ok") throw run_error("script: dialog ok in \"" + line + "\"");
      b_.answer_dialog_ok();
      return true;
    }
    if (v == "dump") {
      out_ << dump(b_, rest(line, ws, 1));
      return true;
    }
    throw run_error("script: unknown verb in \"" + line + "\"");
  }

  headless::backend& b_;
  std::ostream& out_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

}  // namespace

// Runs the program with the script behind the two callbacks, which the backend calls for actions
// and answers. Returns the program's own status, or 2 after a script error. The model is reset
// before the backend is installed, so a run doesn't start from the state of the one before.
int run(const std::string& script, const kit::resource& res, const std::function<int()>& program,
        std::ostream& out, const headless::options& opts) {
  headless::backend b(opts);
  runner r(script, b, out);
  b.next_action = [&r] { return r.step(); };
  b.next_answer = [&r] { return r.answer_step(); };
  core::reset();
  kit::install(b, res);
  int status = 0;
  try {
    status = program();
    // Inside the try block, so script lines left over after the program ended also give status 2,
    // even if the program returned 0.
    r.finish();
  } catch (const run_error& e) {
    out << "error: " << e.what() << "\n";
    status = 2;
  }
  // Placed after the catch so that it is reached after a script error too.
  kit::uninstall();
  out.flush();
  return status;
}

int run_file(const std::string& path, const kit::resource& res, const std::function<int()>& program,
             std::ostream& out, const headless::options& opts) {
  // Binary mode keeps the bytes as they are; the runner's constructor deals with the carriage
  // returns.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out << "error: cannot read the script " << path << "\n";
    // Tells an unreadable script from a script error, which gives 2; the program isn't started.
    return 3;
  }
  std::ostringstream s;
  s << in.rdbuf();
  return run(s.str(), res, program, out, opts);
}

}  // namespace kit::script
