// Sequential unformatted records: byte layout of the items, framing, and a
// reader that refuses damaged or short records without reading past them.
#include "KVX_Base/records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "KVX_Base/units.h"

using namespace kvx_base;
namespace fs = std::filesystem;
using bytes_t = std::vector<unsigned char>;

namespace {

// Puts the lowest byte first: 0x3F800000 becomes 00 00 80 3F. The expected bytes are built here by
// shifts, independent of the writer under test.
bytes_t le32(uint32_t u) {
  return {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
          static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
}

// Appends the parts in order. Each part is a byte list of its own, so le32() results and literal
// byte lists can be mixed in one call.
bytes_t cat(std::initializer_list<bytes_t> parts) {
  bytes_t out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A framed record around a payload, with the trailing count given.
bytes_t framed(const bytes_t& payload, uint32_t head, uint32_t tail) {
  return cat({le32(head), payload, le32(tail)});
}
// A sound record: the payload size stands both before and after the payload. An empty payload
// still gives 8 bytes, two zero counts.
bytes_t framed(const bytes_t& payload) {
  const auto n = static_cast<uint32_t>(payload.size());
  return framed(payload, n, n);
}

TEST(Records, ItemLayout) {
  rec_writer w;
  // Text is padded with blanks or cut to the length given, so "AB" fills 4 bytes and "LONGER"
  // keeps 3. A true logical is written with all 32 bits set.
  w.put_i(1).put_i(-2).put_r(1.0f).put_r(-2.5f).put_l(true).put_l(false).put_text("AB", 4).put_text(
      "LONGER", 3);
  // IEEE single: 1.0 = 0x3F800000, -2.5 = 0xC0200000.
  const bytes_t want = cat({le32(1), le32(0xFFFFFFFEu), le32(0x3F800000u), le32(0xC0200000u),
                            le32(0xFFFFFFFFu), le32(0), {'A', 'B', ' ', ' '}, {'L', 'O', 'N'}});
  EXPECT_EQ(w.bytes(), want);

  rec_writer d;
  d.put_d(1.0);  // 0x3FF0000000000000
  EXPECT_EQ(d.bytes(), (bytes_t{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));

  // Matrices column by column; vectors in order.
  rec_writer m;
  // The initializer lists rows, but the bytes run down the columns, hence 1, 4, 7 first in the
  // expected order below.
  m.put_i(mat3<int32_t>{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}});
  bytes_t wm;
  for (uint32_t v : {1u, 4u, 7u, 2u, 5u, 8u, 3u, 6u, 9u}) wm = cat({wm, le32(v)});
  EXPECT_EQ(m.bytes(), wm);
  rec_writer v;
  // No element count goes in front of a vector: the one-element vector adds just its 4 bytes. A
  // reader has to know the length beforehand.
  v.put_r(vec3<float>{0.0f, 1.0f, -2.5f}).put_i(vec3<int32_t>{7, 8, 9}).put_i(std::vector<int32_t>{3});
  EXPECT_EQ(v.bytes(), cat({le32(0), le32(0x3F800000u), le32(0xC0200000u), le32(7), le32(8), le32(9),
                            le32(3)}));
  m.clear();
  EXPECT_TRUE(m.bytes().empty());
}

TEST(Records, ReadItemsBack) {
  rec_writer w;
  const mat3<float> a{{{1.5f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {7.0f, 8.0f, -9.25f}}};
  w.put_i(-7).put_r(0.1f).put_d(-1.0e-300).put_l(true).put_text("Fe3+", 6).put_r(a).put_r(
      std::vector<float>{1.0f, 2.0f});
  size_t off = 0;
  // The payload is 4 + 4 + 8 + 4 + 6 + 36 + 8 = 70 bytes, so the framed file has 78 and off must
  // end there, past the trailing count.
  const bytes_t file = framed(w.bytes());
  rec_reader r;
  ASSERT_EQ(r.read_bytes(file, off), rec_status::ok);
  EXPECT_EQ(off, file.size());
  int32_t i = 0;
  float x = 0;
  double d = 0;
  bool l = false;
  std::string t;
  mat3<float> b{};
  std::vector<float> v;
  // The items carry no type or length marks, so the gets must follow the order and the lengths of
  // the puts above. The && chain stops at the first get that fails.
  ASSERT_TRUE(r.get_i(i) && r.get_r(x) && r.get_d(d) && r.get_l(l) && r.get_text(t, 6) && r.get_r(b) &&
              r.get_r(v, 2));
  EXPECT_EQ(i, -7);
  EXPECT_FLOAT_EQ(x, 0.1f);
  EXPECT_DOUBLE_EQ(d, -1.0e-300);
  EXPECT_TRUE(l);
  // The padding added on writing comes back as part of the text; reading does not trim it.
  EXPECT_EQ(t, "Fe3+  ");
  EXPECT_EQ(b, a);
  EXPECT_EQ(v, (std::vector<float>{1.0f, 2.0f}));
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_EQ(r.status(), rec_status::ok);
  EXPECT_EQ(r.message(), "");
}

TEST(Records, LogicalsReadFromTheLowestBit) {
  const struct {
    // Bit 0 alone decides: 3 (binary 11) is true, while 2 (binary 10) and 0x80000000 are false
    // although they are not zero.
    uint32_t raw;
    bool want;
  } cases[] = {{0xFFFFFFFFu, true}, {1, true}, {3, true}, {0, false}, {2, false}, {0x80000000u, false}};
  for (const auto& c : cases) {
    const bytes_t file = framed(le32(c.raw));
    size_t off = 0;
    rec_reader r;
    ASSERT_EQ(r.read_bytes(file, off), rec_status::ok);
    // Starts as the opposite of the expected value, so a get_l that returned true without storing
    // anything would be caught.
    bool l = !c.want;
    ASSERT_TRUE(r.get_l(l));
    EXPECT_EQ(l, c.want) << c.raw;
  }
}

TEST(Records, ShortRecord) {
  const bytes_t file = framed(cat({le32(5), {'x', 'y'}}));
  size_t off = 0;
  rec_reader r;
  ASSERT_EQ(r.read_bytes(file, off), rec_status::ok);
  EXPECT_EQ(r.remaining(), 6u);
  double d = 42.0;
  EXPECT_FALSE(r.get_d(d));  // 8 bytes wanted, 6 there: nothing read
  EXPECT_EQ(d, 42.0);
  EXPECT_EQ(r.status(), rec_status::short_record);
  EXPECT_FALSE(r.message().empty());
  EXPECT_EQ(r.remaining(), 6u);
  int32_t i = 0;
  // Four bytes would fit in the 6 that remain, so this failure comes from the status left by get_d
  // and not from a lack of data.
  EXPECT_FALSE(r.get_i(i));  // the failed record stays failed

  // Counts are checked against the payload before anything is allocated.
  const struct {
    // After one integer is taken, 8 bytes are left, room for two more, so 3 is the smallest count
    // that must fail. For 1000000000 the size is 4000000000 bytes, which a signed 32-bit product
    // could not hold.
    int n;
  } counts[] = {{-1}, {3}, {1000000000}, {INT32_MAX}};
  for (const auto& c : counts) {
    rec_reader q;
    size_t o = 0;
    const bytes_t f = framed(cat({le32(1), le32(2), le32(3)}));
    ASSERT_EQ(q.read_bytes(f, o), rec_status::ok);
    ASSERT_TRUE(q.get_i(i));
    // The 99 is a marker: a refused read must leave the caller's vector as it was, neither cleared
    // nor resized.
    std::vector<int32_t> v{99};
    EXPECT_FALSE(q.get_i(v, c.n)) << c.n;
    EXPECT_EQ(v, std::vector<int32_t>{99}) << c.n;
    EXPECT_EQ(q.status(), rec_status::short_record);
  }
  rec_reader m;
  size_t o = 0;
  // Eight of the nine elements are there. The matrix is taken whole or not at all, so all 32 bytes
  // must still be unread afterwards.
  const bytes_t f = framed(bytes_t(32, 0));
  ASSERT_EQ(m.read_bytes(f, o), rec_status::ok);
  mat3<int32_t> a{};
  EXPECT_FALSE(m.get_i(a));  // 36 bytes wanted
  EXPECT_EQ(m.remaining(), 32u);

  // A text longer than what is left is refused before it is allocated.
  const struct {
    int len;
    bool ok;
    const char* want;
  } texts[] = {{4, true, "abcd"}, {5, false, "old"}, {INT32_MAX, false, "old"}, {0, true, ""}};
  for (const auto& c : texts) {
    rec_reader q;
    size_t to = 0;
    const bytes_t tf = framed({'a', 'b', 'c', 'd'});
    ASSERT_EQ(q.read_bytes(tf, to), rec_status::ok);
    std::string s = "old";
    EXPECT_EQ(q.get_text(s, c.len), c.ok) << c.len;
    EXPECT_EQ(s, c.want) << c.len;
    EXPECT_EQ(q.status(), c.ok ? rec_status::ok : rec_status::short_record) << c.len;
    // A successful read uses up exactly len bytes, and a refused one uses none. Length 0 succeeds,
    // empties the string and leaves all 4 bytes.
    EXPECT_EQ(q.remaining(), c.ok ? 4u - static_cast<size_t>(c.len) : 4u) << c.len;
  }
}

// Only a file with no bytes at all counts as a regular end; a header cut after 2 bytes is already
// damage. In "count beyond data" 8 bytes do follow the header, but taking them all as payload
// would leave nothing for the trailing count. 0xFFFFFFFC is -4 when read as a signed count.
TEST(Records, FramingFaults) {
  const bytes_t p = le32(7);
  const struct {
    const char* what;
    bytes_t file;
    rec_status want;
  } cases[] = {
      {"empty", {}, rec_status::end},
      {"zero length", framed({}), rec_status::ok},
      {"header cut", {4, 0}, rec_status::damaged},
      {"negative count", framed(p, 0xFFFFFFFCu, 0xFFFFFFFCu), rec_status::damaged},
      {"count beyond data", framed(p, 8, 8), rec_status::damaged},
      {"huge count", framed(p, 0x7FFFFFFFu, 4), rec_status::damaged},
      {"trailing count differs", framed(p, 4, 5), rec_status::damaged},
      {"trailing count missing", cat({le32(4), p}), rec_status::damaged},
      {"trailing count cut", cat({le32(4), p, {4, 0}}), rec_status::damaged},
  };
  for (const auto& c : cases) {
    rec_reader r;
    size_t off = 0;
    EXPECT_EQ(r.read_bytes(c.file, off), c.want) << c.what;
    if (c.want != rec_status::ok) {
      // A record that is not accepted must not move the offset, and it leaves no payload behind to
      // read from.
      EXPECT_EQ(off, 0u) << c.what;
      EXPECT_EQ(r.remaining(), 0u) << c.what;
      EXPECT_FALSE(r.message().empty()) << c.what;
    }
  }
}

// Gives each test a scratch directory whose name holds the process id, so test programs running at
// the same time do not share files. Unit 21 is closed before the directory is removed, also when a
// test stops early on a failed ASSERT. The error_code overload keeps a failed removal from
// throwing.
class RecordFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kvx_records_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    close_unit(21);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Writes the bytes as they are, in binary mode and without framing, replacing an older file of
  // that name. The stream is closed on return, so the data is on file before the caller opens it.
  std::string raw_file(const std::string& name, const bytes_t& b) const {
    std::ofstream o(path(name), std::ios::binary);
    o.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path(name);
  }
  fs::path dir_;
};

TEST_F(RecordFiles, WriteAndReadThroughAUnit) {
  const std::string f = path("r.bin");
  ASSERT_TRUE(open_unformatted_write(21, f));
  rec_writer a;
  a.put_i(3).put_i(4).put_i(5);
  ASSERT_TRUE(a.write(21));
  rec_writer b;
  b.put_text("P 21/c", 8);
  ASSERT_TRUE(b.write(21));
  close_unit(21);
  // Each record costs 8 bytes of framing: 12 + 8 for the three integers and 8 + 8 for the text.
  EXPECT_EQ(fs::file_size(f), 20u + 16u);

  ASSERT_TRUE(open_unformatted_read(21, f));
  rec_reader r;
  ASSERT_EQ(r.read(21), rec_status::ok);
  int32_t i = 0;
  ASSERT_TRUE(r.get_i(i));  // the rest of the record is skipped
  EXPECT_EQ(i, 3);
  ASSERT_EQ(r.read(21), rec_status::ok);
  std::string t;
  ASSERT_TRUE(r.get_text(t, 8));
  EXPECT_EQ(t, "P 21/c  ");
  // Asking again at the end gives the same answer; it does not turn into an error.
  EXPECT_EQ(r.read(21), rec_status::end);
  EXPECT_EQ(r.read(21), rec_status::end);
  close_unit(21);
  EXPECT_EQ(r.read(21), rec_status::io_error);  // not open
  ASSERT_TRUE(open_read(21, f));
  EXPECT_EQ(r.read(21), rec_status::io_error);  // open for text, not records
  EXPECT_FALSE(r.message().empty());
}

// The same kinds of damage as in FramingFaults, now met through a unit, where the record comes
// from a file and not from a byte vector.
TEST_F(RecordFiles, DamagedFilesAreRefused) {
  const bytes_t p = le32(7);
  const struct {
    const char* what;
    bytes_t file;
  } cases[] = {
      {"huge count", framed(p, 0x7FFFFFFFu, 4)},
      {"negative count", framed(p, 0x80000000u, 0x80000000u)},
      {"count beyond file", framed(p, 12, 12)},
      {"trailing count differs", framed(p, 4, 3)},
      {"header cut", {4, 0, 0}},
      {"trailing count cut", cat({le32(4), p, {4}})},
  };
  for (const auto& c : cases) {
    const std::string f = raw_file("d.bin", c.file);
    ASSERT_TRUE(open_unformatted_read(21, f));
    rec_reader r;
    EXPECT_EQ(r.read(21), rec_status::damaged) << c.what;
    EXPECT_EQ(r.remaining(), 0u) << c.what;
    int32_t i = 0;
    // After a refused record the reader holds nothing, so a get must fail too instead of returning
    // data from the bad record.
    EXPECT_FALSE(r.get_i(i)) << c.what;
    // Every pass reuses unit 21 and the name d.bin, so the unit is released before the file is
    // written anew.
    close_unit(21);
  }
  // A good record followed by a damaged one.
  const std::string f = raw_file("g.bin", cat({framed(p), framed(p, 4, 9)}));
  ASSERT_TRUE(open_unformatted_read(21, f));
  rec_reader r;
  // Damage is reported only when its own record is reached: the first one is still delivered
  // although the second ends with 9 instead of 4.
  EXPECT_EQ(r.read(21), rec_status::ok);
  EXPECT_EQ(r.read(21), rec_status::damaged);
}

}  // namespace
