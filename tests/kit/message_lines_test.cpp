// A message box's lines: broken at blanks, else after a path separator,
// else at the width; no line longer than the width.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kit/motif/message_lines.h"

namespace {

using kit::motif::message_lines;

TEST(MessageLines, BreaksAtBlanksThenSeparatorsThenTheWidth) {
  struct line_case {
    const char* message;
    size_t width;
    const char* shown;
  };
  const line_case cases[] = {
      {"short enough", 80, "short enough"},
      {"aaa bbb ccc ddd", 7, "aaa bbb\nccc ddd"},         // the blank dropped
      {"aaa bbb ccc ddd", 8, "aaa bbb\nccc ddd"},         // a line ending at the width
      {"/home/user/data/x.cdr", 12, "/home/user/\ndata/x.cdr"},  // the separator kept
      {"ab /cdef/ghij/klm", 12, "ab /cdef/\nghij/klm"},         // "ab" alone: too short a line
      {"abcdef /gh/ij", 10, "abcdef\n/gh/ij"},                // a blank past half the width
      {"abcdefghij", 4, "abcd\nefgh\nij"},                // nowhere to break
      {"ab\ncd ef", 4, "ab\ncd\nef"},                     // lines of its own kept
      {"The file x.cdr", 20, "The file x.cdr"},
      {"", 80, ""},
  };
  for (const line_case& c : cases) EXPECT_EQ(message_lines(c.message, c.width), c.shown) << c.message;
}

// The message of a folder that does not exist, with a path of 111
// characters: every line within 80 characters, and nothing lost.
TEST(MessageLines, ALongPathFitsEightyCharacters) {
  const std::string path =
      "/home/crystallographer/projects/2026/beamline_december/Mo_complex_WWMM_measured_at_100K/second_crystal_x";
  const std::string message = "The folder " + path + "/refinement does not exist.";
  const std::string shown = message_lines(message);
  std::istringstream lines(shown);
  std::string line, joined;
  int count = 0;
  while (std::getline(lines, line)) {
    EXPECT_LE(line.size(), 80u) << line;
    // A line broken at a blank lost that blank; one broken after "/" lost nothing.
    if (count++ > 0 && !joined.empty() && joined.back() != '/') joined += ' ';
    joined += line;
  }
  EXPECT_EQ(joined, message);
  // The path (104 characters) does not fit after "The folder " (a line of
  // 10 characters, less than half of 80): the line goes on to the path's
  // last separator within 80 characters (its sixth, character 66 of the
  // message); the remaining 76 characters fit one line.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(shown, "The folder /home/crystallographer/projects/2026/beamline_december/\n"
                   "Mo_complex_WWMM_measured_at_100K/second_crystal_x/refinement does not exist.");
}

}  // namespace
