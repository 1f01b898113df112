// Message boxes, their file lines and the Info Window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KVX_Base/units.h"
#include "KVX_IO_MessWin.h"
#include "kit/Kit.h"
#include "kit/core/Model.h"

namespace {

using namespace kvx_io_messages;

// One recorded call of the box function. The members stand in the order in which the recorder in
// SetUp fills them by aggregate initialisation, so moving one would mix up the values.
struct box {
  int buttons, icon, def;
  std::string message, title;
};

// Puts a recorder in place of the box function, so every message call in a test adds an entry to
// boxes instead of showing a box. The recorder captures this, so TearDown must put the old
// function back before the fixture is destroyed.
class MessWin : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes.clear();
    old = set_box_function([this](int b, int i, int d, const std::string& m, const std::string& t) {
      boxes.push_back({b, i, d, m, t});
    });
    // The toolkit model and the state behind wscroll and win_console outlive a single test, so
    // both are reset before each one.
    kit::core::reset();
    close_scroll_window();
  }
  void TearDown() override { set_box_function(old); }
  std::vector<box> boxes;
  box_function old;
};

// The process id keeps parallel runs of the test program from writing to the same file.
std::string temp_name(const char* tag) {
  return std::string("messwin_") + tag + "_" + std::to_string(::getpid()) + ".txt";
}

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Trailing blanks are cut from messages and from the question title. A stop box has an empty
// title, while the first three kinds have fixed ones.
TEST_F(MessWin, FiveBoxes) {
  info_message("Info text   ");
  warning_message("Careful");
  error_message("Went wrong  ");
  question_message("Go on?", "Question title  ");
  stop_message("Stop?");
  struct want {
    int buttons, icon;
    const char* message;
    const char* title;
  };
  const want w[] = {{0, 4, "Info text", "Information Message"},
                    {0, 3, "Careful", "Warning Message"},
                    {0, 3, "Went wrong", "Error Message"},
                    {3, 2, "Go on?", "Question title"},
                    {3, 1, "Stop?", ""}};
  // Must be an ASSERT, as the loop below indexes boxes up to 4.
  ASSERT_EQ(boxes.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(boxes[i].buttons, w[i].buttons);
    EXPECT_EQ(boxes[i].icon, w[i].icon);
    EXPECT_EQ(boxes[i].def, 1);
    EXPECT_EQ(boxes[i].message, w[i].message);
    EXPECT_EQ(boxes[i].title, w[i].title);
  }
}

TEST_F(MessWin, QuestionTitleHeldInEightyCharacters) {
  question_message("q", std::string(100, 'T'));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, std::string(80, 'T'));
}

TEST_F(MessWin, FileLines) {
  const std::string path = temp_name("lines");
  const int unit = 40;
  ASSERT_TRUE(kvx_base::open_write(unit, path));
  info_message("Hello ", unit);
  warning_message("Low cell", unit);
  error_message("Bad cell ", unit, "read_cell  ");
  error_message("Plain", unit);
  // Closed before reading back, so that all lines have reached the file.
  kvx_base::close_unit(unit);
  // An info message gives three lines, a warning three and an error four, the last of them two
  // blanks. A named subroutine adds one more line after these, so the total is 3 + 3 + 5 + 4 = 15.
  const std::vector<std::string> want = {
      "  ",          "  Hello",        "  ",
      " ****",       " **** WARNING: Low cell", " ****",
      " ****",       " **** ERROR: Bad cell",   " ****", "  ", " **** Subroutine: read_cell",
      " ****",       " **** ERROR: Plain",      " ****", "  "};
  EXPECT_EQ(read_lines(path), want);
  EXPECT_EQ(boxes.size(), 4u);
  std::remove(path.c_str());
}

TEST_F(MessWin, FatalWithoutFileShowsTheBoxAndReturns) {
  error_message("Fatal but no file", std::nullopt, "sub", true);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Error Message");
}

TEST_F(MessWin, FatalWithFileEndsTheProgram) {
  const std::string path = temp_name("fatal");
  // The statement runs in a child process, which ends with code 1. The path is built beforehand in
  // the parent, so both processes use the same file name although their process ids differ.
  EXPECT_EXIT(
      {
        kvx_base::open_write(41, path);
        error_message("Cannot go on", 41, "solve", true);
      },
      ::testing::ExitedWithCode(1), "");
  const std::vector<std::string> want = {" ****", " **** ERROR: Cannot go on", " ****", "  ",
                                         " **** Subroutine: solve", "",
                                         " **** The Program Will Stop Here."};
  EXPECT_EQ(read_lines(path), want);
  std::remove(path.c_str());
}

TEST_F(MessWin, ScrollWindowTakesThreeLines) {
  write_scroll_text("first  ");
  write_scroll_text("second", 1);
  write_scroll_text("third");
  ASSERT_TRUE(wscroll);
  const auto& children = kit::core::the_model().children;
  ASSERT_EQ(children.count(win_console), 1u);
  // Refers into the children map, so c must not be used after close_scroll_window, which empties
  // that map.
  const kit::core::child_window& c = children.at(win_console);
  EXPECT_EQ(c.title, "Info Window");
  EXPECT_EQ(c.height, kit::WInfoScreen(2) / 2);
  EXPECT_EQ(c.editor_flags, 8388652);  // mode 0 when the window opened
  EXPECT_FALSE(c.editable());
  EXPECT_EQ(c.text, "first\r\nsecond\r\nthird\r\n");
  EXPECT_EQ(kit::core::the_model().selected_window, 0);
  close_scroll_window();
  EXPECT_FALSE(wscroll);
  EXPECT_EQ(win_console, -1);
  EXPECT_TRUE(kit::core::the_model().children.empty());
}

TEST_F(MessWin, ModeOneOpensAViewOnlyWindowWithoutCommandField) {
  write_scroll_text("x", 1);
  const kit::core::child_window& c = kit::core::the_model().children.at(win_console);
  // Lower by 8 than the flags that mode 0 gives in the test above.
  EXPECT_EQ(c.editor_flags, 8388644);
  EXPECT_FALSE(c.command_field());
}

TEST_F(MessWin, CloseNeverOpenedOnlyResets) {
  // A window number set by hand while wscroll is still false, to show that closing resets it even
  // with no window open.
  win_console = 7;
  close_scroll_window();
  EXPECT_EQ(win_console, -1);
  EXPECT_FALSE(wscroll);
}

}  // namespace
