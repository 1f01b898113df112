// The unit table: binding numbers to files, line reading with its end and
// error statuses, stepping back, rewinding and raw byte access.
#include "KVX_Base/units.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace kvx_base;
namespace fs = std::filesystem;

namespace {

class Units : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kvx_units_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    for (int u = 1; u <= 40; ++u)
      if (u != unit_stdin && u != unit_stdout) close_unit(u);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string raw_file(const std::string& name, const std::string& bytes) const {
    std::ofstream o(path(name), std::ios::binary);
    o << bytes;
    return path(name);
  }
  static std::string slurp(const std::string& p) {
    std::ifstream i(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(i), std::istreambuf_iterator<char>());
  }
  // All lines of a unit up to its end.
  static std::vector<std::string> all_lines(int unit) {
    std::vector<std::string> out;
    std::string l;
    while (read_line(unit, l) == read_status::ok) out.push_back(l);
    return out;
  }
  fs::path dir_;
};

TEST_F(Units, StandardUnitsAreBoundAndNeverHandedOut) {
  EXPECT_TRUE(unit_is_open(5));
  EXPECT_TRUE(unit_is_open(6));
  close_unit(6);  // the standard units stay bound
  EXPECT_TRUE(unit_is_open(6));
  EXPECT_FALSE(unit_is_open(1));
  EXPECT_EQ(free_unit(1), 1);
  for (int u = 1; u <= 4; ++u)
    ASSERT_TRUE(open_read(u, raw_file("f" + std::to_string(u), "x\n")));
  const std::string f = path("f1");
  EXPECT_EQ(free_unit(1), 7);
  EXPECT_EQ(free_unit(5), 7);
  EXPECT_EQ(free_unit(10), 10);
  EXPECT_EQ(free_unit(1000), 0);
  EXPECT_FALSE(open_read(5, f));  // already bound
  EXPECT_FALSE(open_write(6, f));
  std::string l;
  EXPECT_EQ(read_line(6, l), read_status::error);  // standard output cannot be read
  EXPECT_FALSE(write_line(5, "x"));
}

TEST_F(Units, OpeningRules) {
  const std::string f = raw_file("a.txt", "alpha\n");
  EXPECT_TRUE(file_exists(f));
  EXPECT_FALSE(file_exists(path("missing.txt")));
  EXPECT_FALSE(file_exists(dir_.string()));  // a directory is not a file
  EXPECT_FALSE(file_exists(""));

  EXPECT_FALSE(open_read(11, path("missing.txt")));
  EXPECT_FALSE(unit_is_open(11));
  EXPECT_FALSE(open_read(11, dir_.string()));
  EXPECT_FALSE(open_read(0, f));
  EXPECT_FALSE(open_read(-3, f));
  ASSERT_TRUE(open_read(11, f));
  EXPECT_FALSE(open_read(11, f));  // unit already open
  EXPECT_EQ(unit_file_name(11), f);
  EXPECT_EQ(unit_of_file(f), 11);
  EXPECT_EQ(unit_of_file(path("missing.txt")), 0);
  // A file is connected to one unit at a time: no second reader, and no
  // writer truncating it under the reader.
  EXPECT_FALSE(open_read(12, f));
  EXPECT_FALSE(open_write(12, (dir_ / "." / "a.txt").string()));
  EXPECT_FALSE(unit_is_open(12));
  EXPECT_EQ(slurp(f), "alpha\n");
  close_unit(11);
  EXPECT_FALSE(unit_is_open(11));
  EXPECT_EQ(unit_of_file(f), 0);
  EXPECT_EQ(unit_file_name(11), "");
}

TEST_F(Units, WriteThenReadLines) {
  const std::string f = path("w.txt");
  ASSERT_TRUE(open_write(12, f));
  EXPECT_TRUE(write_line(12, "alpha"));
  EXPECT_TRUE(write_line(12, ""));
  EXPECT_TRUE(write_no_advance(12, "  gam"));
  EXPECT_TRUE(write_line(12, "ma  "));
  EXPECT_TRUE(write_lines(12, {"delta"}));
  std::string l;
  int ios = 0;
  EXPECT_EQ(read_line(12, l, &ios), read_status::error);  // not a reading unit
  EXPECT_GT(ios, 0);
  close_unit(12);
  EXPECT_EQ(slurp(f), "alpha\n\n  gamma  \ndelta\n");

  ASSERT_TRUE(open_read(12, f));
  EXPECT_FALSE(write_line(12, "x"));  // not a writing unit
  EXPECT_FALSE(write_no_advance(12, "x"));
  EXPECT_EQ(all_lines(12), (std::vector<std::string>{"alpha", "", "  gamma  ", "delta"}));
  EXPECT_EQ(read_line(12, l, &ios), read_status::end);
  EXPECT_EQ(ios, -1);
  EXPECT_EQ(read_line(12, l, &ios), read_status::end);  // end stays end
  close_unit(12);

  // Opening for writing truncates.
  ASSERT_TRUE(open_write(12, f));
  close_unit(12);
  EXPECT_EQ(slurp(f), "");
  EXPECT_EQ(read_line(12, l, &ios), read_status::error);  // closed unit
  EXPECT_GT(ios, 0);
}

TEST_F(Units, LineEndings) {
  struct c_t {
    const char* bytes;
    std::vector<std::string> want;
  };
  const std::vector<c_t> cases = {
      {"a\r\nb\r\nc", {"a", "b", "c"}},  // CR before the newline dropped; last line without newline
      {"a\nb\n", {"a", "b"}},
      {"", {}},
      {"\n", {""}},
      {"\r\n\n", {"", ""}},
      {"a\rb\n", {"a\rb"}},  // only a CR right before the newline goes
      {"x\r", {"x"}},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    const std::string f = raw_file("e" + std::to_string(k), std::string(cases[k].bytes));
    ASSERT_TRUE(open_read(13, f));
    EXPECT_EQ(all_lines(13), cases[k].want) << "case " << k;
    close_unit(13);
  }
}

TEST_F(Units, StepBackAndRewind) {
  const std::string f = raw_file("b.txt", "one\ntwo\r\nthree");
  ASSERT_TRUE(open_read(14, f));
  std::string l;
  ASSERT_EQ(read_line(14, l), read_status::ok);
  ASSERT_EQ(read_line(14, l), read_status::ok);
  EXPECT_EQ(l, "two");
  ASSERT_TRUE(backspace_unit(14));
  ASSERT_EQ(read_line(14, l), read_status::ok);
  EXPECT_EQ(l, "two");  // the last line again
  ASSERT_TRUE(backspace_unit(14));
  ASSERT_TRUE(backspace_unit(14));
  ASSERT_EQ(read_line(14, l), read_status::ok);
  EXPECT_EQ(l, "one");
  ASSERT_TRUE(backspace_unit(14));
  ASSERT_TRUE(backspace_unit(14));  // at the start: stays there
  ASSERT_EQ(read_line(14, l), read_status::ok);
  EXPECT_EQ(l, "one");
  EXPECT_EQ(all_lines(14), (std::vector<std::string>{"two", "three"}));
  ASSERT_EQ(read_line(14, l), read_status::end);
  ASSERT_TRUE(backspace_unit(14));  // back over the last line (no newline)
  ASSERT_EQ(read_line(14, l), read_status::ok);
  EXPECT_EQ(l, "three");
  ASSERT_TRUE(rewind_unit(14));
  EXPECT_EQ(all_lines(14), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_FALSE(backspace_unit(15));  // not open
  EXPECT_FALSE(rewind_unit(15));
}

TEST_F(Units, StepBackAfterTheEnd) {
  // After the end, stepping back gives the last line again, with or without
  // a final newline, empty last lines included; the end then comes again.
  const struct {
    const char* bytes;
    const char* last;
  } cases[] = {{"a\nb\n", "b"}, {"a\nb", "b"}, {"a\n\n", ""}, {"only\r\n", "only"}};
  for (const auto& c : cases) {
    const std::string f = raw_file("end.txt", c.bytes);
    ASSERT_TRUE(open_read(18, f));
    std::string l;
    while (read_line(18, l) == read_status::ok) {
    }
    ASSERT_TRUE(backspace_unit(18));
    ASSERT_EQ(read_line(18, l), read_status::ok) << c.bytes;
    EXPECT_EQ(l, c.last);
    EXPECT_EQ(read_line(18, l), read_status::end);
    close_unit(18);
  }
  // An empty file: stepping back stays at its start.
  ASSERT_TRUE(open_read(18, raw_file("empty.txt", "")));
  std::string l;
  EXPECT_EQ(read_line(18, l), read_status::end);
  EXPECT_TRUE(backspace_unit(18));
  EXPECT_EQ(read_line(18, l), read_status::end);
}

TEST_F(Units, StandardInputStepsBackOneLine) {
  // Unit 5 reads from a pipe, which cannot seek: the last line is kept.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string data = "first\r\nsecond";
  ASSERT_EQ(::write(fds[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
  ::close(fds[1]);
  const int saved = ::dup(0);
  ASSERT_GE(saved, 0);
  ASSERT_EQ(::dup2(fds[0], 0), 0);
  ::close(fds[0]);
  std::clearerr(stdin);
  std::string l;
  std::vector<std::string> got;
  const bool before = backspace_unit(5);  // nothing read yet: nothing to give back
  if (read_line(5, l) == read_status::ok) got.push_back(l);
  if (backspace_unit(5) && read_line(5, l) == read_status::ok) got.push_back(l);
  if (read_line(5, l) == read_status::ok) got.push_back(l);
  const read_status at_end = read_line(5, l);
  if (backspace_unit(5) && read_line(5, l) == read_status::ok) got.push_back(l);
  const bool rewound = rewind_unit(5);
  ::dup2(saved, 0);
  ::close(saved);
  std::clearerr(stdin);
  EXPECT_FALSE(before);
  EXPECT_EQ(got, (std::vector<std::string>{"first", "first", "second", "second"}));
  EXPECT_EQ(at_end, read_status::end);
  EXPECT_FALSE(rewound);
}

TEST_F(Units, LongLines) {
  const std::string big(5000, 'q');
  const std::string f = raw_file("long.txt", big + "\nz\n");
  ASSERT_TRUE(open_read(16, f));
  std::string l;
  ASSERT_EQ(read_line(16, l), read_status::ok);
  EXPECT_EQ(l, big);
  ASSERT_EQ(read_line(16, l), read_status::ok);
  ASSERT_TRUE(backspace_unit(16));
  ASSERT_TRUE(backspace_unit(16));  // steps back over the long line in blocks
  ASSERT_EQ(read_line(16, l), read_status::ok);
  EXPECT_EQ(l, big);
}

TEST_F(Units, UnformattedBytes) {
  const std::string f = path("u.bin");
  ASSERT_TRUE(open_unformatted_write(17, f));
  const unsigned char out[] = {1, 2, 3, 0, 255, 10};
  EXPECT_TRUE(unit_write_bytes(17, out, sizeof out));
  EXPECT_EQ(unit_tell(17), 6);
  EXPECT_EQ(unit_size(17), 6);
  EXPECT_FALSE(write_line(17, "text"));  // not a text unit
  close_unit(17);
  EXPECT_EQ(slurp(f), std::string("\x01\x02\x03\x00\xff\n", 6));

  ASSERT_TRUE(open_unformatted_read(17, f));
  EXPECT_FALSE(unit_write_bytes(17, out, 1));
  unsigned char in[8] = {};
  EXPECT_EQ(unit_read_bytes(17, in, 4), 4u);
  EXPECT_EQ(in[2], 3);
  EXPECT_EQ(unit_read_bytes(17, in, 8), 2u);  // only what is left
  EXPECT_EQ(in[0], 255);
  EXPECT_EQ(unit_read_bytes(17, in, 8), 0u);
  EXPECT_TRUE(unit_seek(17, 1));
  EXPECT_EQ(unit_read_bytes(17, in, 1), 1u);
  EXPECT_EQ(in[0], 2);
  EXPECT_FALSE(unit_seek(17, -1));
  EXPECT_TRUE(rewind_unit(17));
  EXPECT_EQ(unit_tell(17), 0);
  EXPECT_EQ(unit_size(17), 6);
  EXPECT_EQ(unit_tell(6), -1);  // standard output has no position
  EXPECT_EQ(unit_size(99), -1);
}

}  // namespace

TEST_F(Units, WriteErrorsAreReported) {
  ASSERT_TRUE(open_write(31, (dir_ / "ok.txt").string()));
  EXPECT_TRUE(write_line(31, "fine"));
  EXPECT_TRUE(unit_write_ok(31));
  close_unit(31);
  EXPECT_FALSE(unit_write_ok(31));  // not open
  EXPECT_FALSE(unit_write_ok(5));   // standard input is not for writing
  if (std::filesystem::exists("/dev/full")) {
    ASSERT_TRUE(open_write(32, "/dev/full"));
    write_line(32, "lost");  // buffered: the failure shows when flushed
    EXPECT_FALSE(unit_write_ok(32));
    close_unit(32);
  }
}
