#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KVX_Base/form.h"
#include "KVX_String_Util.h"

namespace su = kvx_string_utilities;

namespace {

const std::string data = std::string(KVX_TEST_DATA) + "/strings/";

TEST(NumberLines, CountsAndStops) {
  struct C {
    std::string file;
    std::optional<std::string> stop;
    int n;
  };
  // four_lines.txt: 'first line', '', '  END of data', 'after'.
  const std::vector<C> cases = {
      {"four_lines.txt", std::nullopt, 4},
      {"four_lines.txt", "end", 2},        // blanks before it and case do not matter
      {"four_lines.txt", "End of  ", 2},   // trailing blanks of stop_text do not count
      {"four_lines.txt", "endx", 4},
      {"four_lines.txt", "   ", 0},        // all blank: stops at the first line
      {"four_lines.txt", "FIRST", 0},
      {"no_newline.txt", std::nullopt, 2}, // a last line without newline counts
      {"missing_file.txt", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    su::init_err_string();
    int32_t n = -1;
    if (c.stop)
      su::number_lines(data + c.file, n, std::string_view(*c.stop));
    else
      su::number_lines(data + c.file, n);
    EXPECT_EQ(n, c.n) << c.file << " " << c.stop.value_or("-");
    EXPECT_FALSE(su::err_string);
  }
  // The unit is closed again.
  int32_t u = 0;
  su::get_logunit(u);
  EXPECT_EQ(u, 1);
}

TEST(ReadingLines, ReadsRequestedLines) {
  kvx_base::text_array lines(5, 6);
  for (int i = 1; i <= 5; ++i) lines.set1(i, "######");
  su::reading_lines(data + "four_lines.txt", 3, lines);
  EXPECT_FALSE(su::err_string);
  EXPECT_EQ(lines.at1(1), "first ");
  EXPECT_EQ(lines.at1(2), "      ");
  EXPECT_EQ(lines.at1(3), "  END ");
  EXPECT_EQ(lines.at1(4), "######");

  // More lines than the file holds: the rest is blank and the pair says so.
  const std::string name = data + "four_lines.txt";
  su::reading_lines(name + "  ", 5, lines);
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(su::err_string_mess, "The file " + name + " ends before the requested number of lines");
  EXPECT_EQ(lines.at1(4), "after ");
  EXPECT_EQ(lines.at1(5), "      ");
  int32_t u = 0;
  su::get_logunit(u);
  EXPECT_EQ(u, 1);
}

TEST(ReadingLines, RefusalsLeaveLinesUntouched) {
  kvx_base::text_array lines(2, 4);
  lines.set1(1, "keep");
  lines.set1(2, "keep");
  su::reading_lines(data + "four_lines.txt", 3, lines);
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(su::err_string_mess, "Dimension of LINES exceeded in READING_LINES");
  EXPECT_EQ(lines.at1(1), "keep");

  su::reading_lines("/nonexistent/dir/none.txt ", 1, lines);
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(su::err_string_mess, kvx_base::editor_form
                                     ? "Not exist the file"
                                     : "The file /nonexistent/dir/none.txt does not exist ");
  EXPECT_EQ(lines.at1(1), "keep");
}

TEST(ReadingLines, FileAlreadyConnectedElsewhere) {
  // Full library: a file is connected to one unit at a time, so a file the
  // caller holds open cannot be opened again.  Editor form: a file held open
  // for reading is read through the caller's unit, rewound before and after,
  // and left open.
  const std::string name = data + "four_lines.txt";
  ASSERT_TRUE(kvx_base::open_read(40, name));
  std::string line;
  ASSERT_EQ(kvx_base::read_line(40, line), kvx_base::read_status::ok);
  kvx_base::text_array lines(2, 12);
  su::reading_lines(name, 2, lines);
  int32_t n = -1;
  su::number_lines(name, n);
  if (kvx_base::editor_form) {
    EXPECT_FALSE(su::err_string) << su::err_string_mess;
    EXPECT_EQ(lines.at1(1), "first line  ");
    EXPECT_EQ(lines.at1(2), std::string(12, ' '));
    EXPECT_EQ(n, 4);
    EXPECT_TRUE(kvx_base::unit_is_open(40));
    ASSERT_EQ(kvx_base::read_line(40, line), kvx_base::read_status::ok);
    EXPECT_EQ(line, "first line");
    su::number_lines(name, n, "end");
    EXPECT_EQ(n, 2);
    ASSERT_EQ(kvx_base::read_line(40, line), kvx_base::read_status::ok);
    EXPECT_EQ(line, "first line");
  } else {
    EXPECT_TRUE(su::err_string);
    EXPECT_EQ(su::err_string_mess, "The file " + name + " cannot be opened");
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(kvx_base::unit_is_open(40));
    ASSERT_EQ(kvx_base::read_line(40, line), kvx_base::read_status::ok);
    EXPECT_EQ(line, "");  // the caller's unit went on where it was
  }
  kvx_base::close_unit(40);
  // A file open for writing is refused in both forms.
  const std::string out = ::testing::TempDir() + "held_" + std::to_string(::getpid()) + ".txt";
  ASSERT_TRUE(kvx_base::open_write(41, out));
  ASSERT_TRUE(kvx_base::write_line(41, "one"));
  su::reading_lines(out, 1, lines);
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(su::err_string_mess, "The file " + out + " cannot be opened");
  su::number_lines(out, n);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(kvx_base::unit_is_open(41));
  kvx_base::close_unit(41);
  std::remove(out.c_str());
}

kvx_base::text_array make_lines(const std::vector<std::string>& v, int len = 20) {
  kvx_base::text_array a(static_cast<int>(v.size()), len);
  for (size_t i = 0; i < v.size(); ++i) a.set1(static_cast<int>(i + 1), v[i]);
  return a;
}

TEST(ReadKeyStr, LookUp) {
  struct C {
    std::vector<std::string> lines;
    int first, last;
    std::string key;
    std::optional<char> comment;
    std::string rest;
    int first_after;
  };
  const std::vector<C> cases = {
      {{"! cell 1 2", "Cell 5.0 6.0"}, 1, 10, "cell", std::nullopt, "5.0 6.0", 2},
      {{"# cell 7", "  cell 8"}, 1, 2, "CELL", '#', "8", 2},
      {{"# cell 7", "  cell 8"}, 1, 2, "cell", std::nullopt, "7", 1},
      {{"xcell 1 2"}, 1, 1, "cell", std::nullopt, "1 2", 1},
      {{"cell 1", "cell 2"}, 2, 2, "cell", std::nullopt, "2", 2},
      {{"cell 1", "cell 2"}, 0, 1, "cell", std::nullopt, "1", 1},   // first_line < 1: line 1
      {{"cell 1", "cell 2"}, 2, 1, "cell", std::nullopt, "", 2},    // empty range
      {{"cell 5", "cell"}, 1, 2, "  cell", std::nullopt, "", 2},    // sought as 'cell  '
      {{"", "   ", "spin"}, 1, 3, "cell", std::nullopt, "", 1},
      {{"Cell MiXed Case"}, 1, 1, "cell", std::nullopt, "MiXed Case", 1},
  };
  for (const auto& c : cases) {
    const auto lines = make_lines(c.lines);
    int32_t first = c.first;
    std::string rest(12, '#');
    kvx_base::set_error(su::err_string, su::err_string_mess, "before");
    su::read_key_str(lines, first, c.last, c.key, rest, c.comment);
    EXPECT_EQ(rest, kvx_base::fit(c.rest, 12)) << c.lines[0] << " " << c.key;
    EXPECT_EQ(first, c.first_after) << c.lines[0] << " " << c.key;
    EXPECT_EQ(su::err_string_mess, "before");  // the look-up never touches the pair
  }
}

TEST(ReadKeyStrval, RestAndNumbers) {
  const auto lines = make_lines({"Cell 5.0 6.0", "SPIN abc"});
  float v[3];
  int32_t iv[3];
  int32_t n = -1;
  int32_t first = 1;
  std::string rest(10, ' ');
  su::read_key_strval(lines, first, 2, "cell", rest, std::span<float>(v), std::span<int32_t>(iv), &n);
  EXPECT_EQ(kvx_base::trimmed(rest), "5.0 6.0");
  EXPECT_EQ(n, 2);
  EXPECT_EQ(v[0], 5.0f);
  EXPECT_EQ(v[1], 6.0f);
  EXPECT_EQ(v[2], 0.0f);
  EXPECT_EQ(iv[1], 6);
  EXPECT_EQ(first, 1);

  su::read_key_strval(lines, first, 2, "spin", rest, std::span<float>(v), std::span<int32_t>(iv), &n);
  EXPECT_EQ(kvx_base::trimmed(rest), "abc");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(su::err_string_mess, "The variable cannot be computed as a number in GETNUM ");
  EXPECT_EQ(first, 2);

  // Without all three arrays only the rest is returned.
  su::init_err_string();
  first = 1;
  v[0] = 9.0f;
  su::read_key_strval(lines, first, 2, "cell", rest, std::span<float>(v));
  EXPECT_EQ(kvx_base::trimmed(rest), "5.0 6.0");
  EXPECT_EQ(v[0], 9.0f);
}

TEST(ReadKeyValue, NumbersFromLoweredRest) {
  const auto lines = make_lines({"CELL 5 6 7", "CELL 5 x", "SCALE 1E2"});
  float v[4];
  int32_t iv[4];
  int32_t n = -1;
  int32_t first = 1;
  std::string low;
  su::read_key_value(lines, first, 3, "cell", v, iv, n, std::nullopt, &low);
  EXPECT_FALSE(su::err_string);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(v[2], 7.0f);
  EXPECT_EQ(low, "5 6 7");
  EXPECT_EQ(first, 1);

  first = 2;
  su::read_key_value(lines, first, 3, "cell", v, iv, n);
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(su::err_string_mess, "The variable cannot be computed as a number in GETNUM ");
  EXPECT_EQ(first, 2);
  EXPECT_EQ(n, 1);

  first = 1;
  su::read_key_value(lines, first, 3, "scale", v, iv, n);
  EXPECT_FALSE(su::err_string);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(v[0], 100.0f);
  EXPECT_EQ(first, 3);

  // Not found: outputs zeroed, pair and first_line untouched.
  kvx_base::set_error(su::err_string, su::err_string_mess, "before");
  su::read_key_value(lines, first, 3, "spin", v, iv, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(su::err_string_mess, "before");
}

TEST(ReadKeyValuestd, ValuesWithEsd) {
  const auto lines = make_lines({"a 1.23(4) 5", "b", "c 1.2(3"});
  float v[3];
  float s[3];
  int32_t n = -1;
  int32_t first = 1;
  su::read_key_valuestd(lines, first, 3, "a", v, s, n);
  EXPECT_FALSE(su::err_string);
  ASSERT_EQ(n, 2);
  EXPECT_FLOAT_EQ(v[0], 1.23f);
  EXPECT_FLOAT_EQ(s[0], 0.04f);
  EXPECT_EQ(v[1], 5.0f);
  EXPECT_EQ(s[1], 0.0f);

  const std::vector<std::pair<std::string, std::string>> failing = {
      {"b", "Blank line"}, {"c", "Wrong format using Standard values"}};
  for (const auto& [key, mess] : failing) {
    first = 1;
    su::read_key_valuestd(lines, first, 3, key, v, s, n);
    EXPECT_TRUE(su::err_string) << key;
    EXPECT_EQ(su::err_string_mess, mess) << key;
    EXPECT_EQ(first, 1) << key;
  }
}

}  // namespace
