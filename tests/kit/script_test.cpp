// The script runner, driving a small program of our own.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "KVX_IO_MessWin.h"
#include "editor/rc/Vendrag_Rc.h"
#include "kit/Kit.h"
#include "kit/script/Script.h"

namespace {

using namespace kit;

// Opens the main window, enables field changes, and logs every message
// until Exit (40011), button 1052 or a close request of the main window.
// Menu 40013 shows the about dialog, 40006 the open-type selector, 40009
// asks a Yes/No question.
std::string program_log;

// Returns 0 on each way out, so a nonzero status from run comes from the script runner. The log is
// cleared at the start, not at the end, so a test can read it once the run is over.
int small_program() {
  program_log.clear();
  kvx_io_messages::close_scroll_window();  // module state of an earlier run
  WInitialise("");
  WindowOpen(35, 10, 125, -1, -1, 30001, {30101, 0, 0, 0}, 108, "Vendra Graphical Editor");
  WMenu(30001);
  WindowStatusBarParts(2, {630, -1}, {0, 1});
  WindowOutStatusBar(1, "WorkDir:");
  WMessageEnable(10, 1);
  for (;;) {
    int kind = 0;
    message_record m;
    WMessage(kind, m);
    // Logged before the exits below are tested, so the message that ends the loop is in the log
    // too: a push of 1052 ends it with "3:108:1052:0 ".
    program_log += std::to_string(kind) + ":" + std::to_string(m.win) + ":" +
                   std::to_string(m.value1) + ":" + std::to_string(m.value2) + " ";
    // Window 0 is the main window. Closing a child, logged as "9:1:0:0 ", must not end the loop.
    if (kind == 9 && m.win == 0) break;
    if (kind == 3 && m.value1 == 1052) break;
    if (kind == 2 && m.value1 == 40011) break;
    if (kind == 2 && m.value1 == 40013) {
      WDialogLoad(107);
      WDialogShow(-1, -1, 0, 1);
      WDialogSelect(108);
    }
    if (kind == 2 && m.value1 == 40006) {
      std::string path;
      WSelectFile("Vendra Input File (*.cdr)|*.cdr|", 10, path, "Select Vendra Files");
      // WInfoDialog(4) has to be read right after the selector. The path counts only when it gives
      // 1.
      WindowOutStatusBar(2, WInfoDialog(4) == 1 ? path : "cancelled");
    }
    if (kind == 2 && m.value1 == 40009) {
      kvx_io_messages::question_message("Really?");
      WindowOutStatusBar(2, WInfoDialog(4) == 1 ? "yes" : "no");
    }
    // This is what brings child window 1 into being, so a script needs menu 40003 before it can
    // say "close 1".
    if (kind == 2 && m.value1 == 40003) kvx_io_messages::write_scroll_text("a line");
  }
  WindowClose();
  return 0;
}

// Returns what the runner wrote: dumps and error lines. The messages the program received are in
// program_log instead, and the exit status is handed back only when a pointer is given.
std::string run(const std::string& script, int* status = nullptr,
                const headless::options& opts = {}) {
  std::ostringstream out;
  int s = kit::script::run(script, vendrag_resource(), small_program, out, opts);
  if (status) *status = s;
  return out.str();
}

// Nine lines come before the program ends but seven messages arrive: "select cancel" only queues
// an answer, and "type" followed by "enter" on field 1044 adds a single 10:102:1044:1044. In a
// "leave" message the last number is the field that is entered next, or 0.
TEST(Script, VerbsSendTheirMessagesInOrder) {
  int status = -1;
  const std::string out = run(
      "# a comment\n"
      "\n"
      "click 108 1047\n"
      "type 102 1044 A title with  blanks  \n"
      "enter 102 1044\n"
      "leave 102 1044 1002\n"
      "leave 102 1002 0\n"
      "redraw\n"
      "select cancel\n"
      "menu 40006\n"
      "push 108 1052\n"
      "menu 40011\n",
      &status);
  // The program itself returned 0 after the push of 1052; the line left over turns the status into
  // 2.
  EXPECT_EQ(status, 2);
  EXPECT_EQ(program_log,
            "10:108:1047:1047 10:102:1044:1044 10:102:1044:1002 10:102:1002:0 7:0:0:0 2:0:40006:0 "
            "3:108:1052:0 ");
  EXPECT_EQ(out, "error: script: the program has ended before \"menu 40011\"\n")
      << "lines after the end other than dumps are an error";
}

// The text runs to the end of the line, so double and trailing blanks survive. The script holds a
// backslash and an n, which become a line break that the dump shows as \r\n. Fields 1083 and 1004
// are not touched and show their starting state.
TEST(Script, DumpAndTextsToTheEndOfTheLine) {
  int status = -1;
  const std::string out = run(
      "type 102 1044 A title with  blanks  \n"
      "type 102 1008 C12\\nO4\n"
      "dump fields 102\n",
      &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("field vendrag:102:1044 text state=1 \"A title with  blanks  \"\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("field vendrag:102:1008 text state=1 \"C12\\r\\nO4\"\n"), std::string::npos);
  EXPECT_NE(out.find("field vendrag:102:1083 check state=0 checked=0 \"Centrosymmetric\"\n"),
            std::string::npos);
  EXPECT_NE(out.find("field vendrag:102:1004 option state=0 option=1 \"P\"\n"), std::string::npos);
  EXPECT_EQ(out.find("vendrag:103:"), std::string::npos) << "only dialog 102";
}

TEST(Script, OptionSpinCellAndChildClose) {
  int status = -1;
  const std::string out = run(
      "click 108 1050\n"
      "option 102 1004 2\n"  // disabled at first: ignored
      "spin 102 1044 up\n"   // not a spin field: ignored
      "menu 40003\n"
      "close 1\n"
      "cell 1 6 0.1 0.2 0.3 1.0\n"  // page 104 is not in front
      "dump ignored\n",
      &status);
  EXPECT_EQ(status, 0);
  // The three ignored lines add nothing here. The close of child 1 keeps the program running, and
  // the final 9:0:0:0 is the close request sent when the script is used up.
  EXPECT_EQ(program_log, "10:108:1050:1050 2:0:40003:0 9:1:0:0 9:0:0:0 ");
  EXPECT_EQ(out,
            "ignored \"option 102 1004 2\"\n"
            "ignored \"spin 102 1044 up\"\n"
            "ignored \"cell 1 6 0.1 0.2 0.3 1.0\"\n");
}

TEST(Script, IgnoredActionsAreRecorded) {
  const std::string out = run(
      "click 102 1083\n"
      "click 103 1076\n"
      "menu 40001\n"
      "dump ignored\n");
  EXPECT_EQ(out,
            "ignored \"click 102 1083\"\n"
            "ignored \"click 103 1076\"\n"
            "ignored \"menu 40001\"\n");
  EXPECT_EQ(program_log, "9:0:0:0 ") << "nothing reached the program but the end";
}

// A box or dialog blocks the program inside its own call, where no further action can be
// delivered, so its answer has to be waiting already: "box no" serves 40009, "dialog ok" 40013 and
// "select cancel" 40006.
TEST(Script, ModalAnswersAreQueuedBeforeTheAction) {
  int status = -1;
  const std::string out = run(
      "box no\n"
      "menu 40009\n"
      "dialog ok\n"
      "menu 40013\n"
      "select cancel\n"
      "menu 40006\n"
      "dump status\n"
      "dump boxes\n",
      &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("box buttons=3 icon=2 default=1 answer=2 title=\"\" \"Really?\"\n"),
            std::string::npos)
      << out;
  // Part 2 of the status bar is written twice, first "no" and then "cancelled". The earlier text
  // is found in the history, the later one as the current status.
  EXPECT_NE(out.find("status-history 2 \"no\"\n"), std::string::npos);
  EXPECT_NE(out.find("status 2 width=-1 style=1 \"cancelled\"\n"), std::string::npos);
}

// This program never asks for a message, yet the queued answer reaches its first box and the dump
// still runs after it has returned. One answer is enough for two boxes, because the one with
// buttons=0 takes none from the queue.
TEST(Script, MessageBoxesThroughTheKit) {
  std::ostringstream out;
  int after_stop = 0, after_error = 0;
  auto boxes = [&] {
    WInitialise("");
    kvx_io_messages::stop_message("Stop now?");
    after_stop = WInfoDialog(4);
    kvx_io_messages::error_message("Went wrong");
    after_error = WInfoDialog(4);
    return 0;
  };
  EXPECT_EQ(kit::script::run("box no\ndump boxes\n", vendrag_resource(), boxes, out), 0);
  EXPECT_EQ(after_stop, 2) << "No leaves 2";
  EXPECT_EQ(after_error, 1) << "an OK box answers itself";
  EXPECT_EQ(out.str(),
            "box buttons=3 icon=1 default=1 answer=2 title=\"\" \"Stop now?\"\n"
            "box buttons=0 icon=3 default=1 answer=1 title=\"Error Message\" \"Went wrong\"\n");
}

TEST(Script, MenuAndToolBarStatesInTheDump) {
  std::ostringstream out;
  // Asks for one message and returns its kind, which becomes the status of the run. Both actions
  // on 40008 are ignored, so that message is the close request at the end of the script, kind 9.
  auto greyed_save = [] {
    WInitialise("");
    WindowOpen(35, 10, 125, -1, -1, 30001, {30101, 0, 0, 0}, 108, "Vendra Graphical Editor");
    WMenu(30001);
    // One call greys the menu entry and the tool bar button that share the number 40008; the dump
    // below checks both.
    WMenuSetState(40008, 1, 0);
    int kind = 0;
    message_record m;
    WMessage(kind, m);
    return kind;
  };
  EXPECT_EQ(kit::script::run("tool 40008\nmenu 40008\ndump menu\ndump ignored\n",
                             vendrag_resource(), greyed_save, out),
            9);
  const std::string d = out.str();
  EXPECT_NE(d.find("menu vendrag:menu:40008 enabled=0 \"Save\"\n"), std::string::npos) << d;
  EXPECT_NE(d.find("tool vendrag:tool:40008 enabled=0 \"Save a CDR File\"\n"), std::string::npos);
  EXPECT_NE(d.find("tool vendrag:tool:40006 enabled=1 \"Open a CDR File\"\n"), std::string::npos);
  EXPECT_NE(d.find("ignored \"tool 40008\"\nignored \"menu 40008\"\n"), std::string::npos);
  EXPECT_EQ(d.find("vendrag:tool:40009"), std::string::npos) << "Save As has no button";
}

// Unlike an OK box, a Yes/No box has no answer of its own, so an empty queue ends the run with
// status 2 rather than a guessed reply.
TEST(Script, UnansweredYesNoBoxFailsTheRun) {
  int status = -1;
  const std::string out = run("menu 40009\n", &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(out, "error: WMessageBox \"\" \"Really?\": no answer queued\n");
}

TEST(Script, EndOfScriptIsACloseRequestOnce) {
  int status = -1;
  run("redraw\n", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(program_log, "7:0:0:0 9:0:0:0 ");

  // Ignores the close request and asks again. With the script used up there is nothing more to
  // deliver, so the run ends with status 2 instead of waiting for ever, although the lambda would
  // return 0.
  auto keeps_asking = [] {
    for (int i = 0; i < 3; ++i) {
      int kind = 0;
      message_record m;
      WMessage(kind, m);
    }
    return 0;
  };
  std::ostringstream out;
  EXPECT_EQ(kit::script::run("", vendrag_resource(), keeps_asking, out), 2);
  EXPECT_NE(out.str().find("keeps asking"), std::string::npos);
}

// The second menu 40003 appends to the window already open: the dump has one child holding both
// lines, not two children.
TEST(Script, InfoWindowAndSystemOption) {
  const std::string out = run("menu 40003\nmenu 40003\ndump children\n");
  EXPECT_EQ(out,
            "child 1 flags=0 height=512 title=\"Info Window\" editor=8388652 font=4 path=\"\" "
            "\"a line\\r\\na line\\r\\n\"\n");
  headless::options o;
  o.windows_system = true;
  std::ostringstream s;
  int kind = 0;
  // The script can be empty because the program returns without asking for a message. The option
  // is seen through WInfoSystem(1), which gives 6 when windows_system is set.
  kit::script::run("", vendrag_resource(), [&] { kind = WInfoSystem(1); return 0; }, s, o);
  EXPECT_EQ(kind, 6);
}

}  // namespace
