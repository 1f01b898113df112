/*
 * Checks the fixed-length text helpers and the conversions from real to 32-bit integer. Texts
 * behave as if padded with blanks: assignment pads or cuts, and comparison ignores trailing blanks
 * but not leading ones. Conversions report a value that does not fit through a flag and yield 0.
 * The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KVX_Base/numeric.h"
#include "KVX_Base/texts.h"

using namespace kvx_base;

TEST(Texts, BlankIsCode32Only) {
  EXPECT_EQ(trim_len("ab  "), 2);
  EXPECT_EQ(trim_len("ab\t"), 3);  // a tab is an ordinary character
  EXPECT_EQ(trim_len("   "), 0);
  EXPECT_EQ(trimmed(" a b  "), " a b");
  EXPECT_EQ(adjustl("  ab"), "ab  ");
}

TEST(Texts, FixedLengthAssignmentAndComparison) {
  EXPECT_EQ(fit("C1", 4), "C1  ");
  EXPECT_EQ(fit("Carbon", 4), "Carb");
  EXPECT_EQ(fit("x", 0), "");
  EXPECT_TRUE(same_text("P 1", "P 1     "));
  EXPECT_FALSE(same_text(" P1", "P1"));
  EXPECT_LT(compare_text("A", "B"), 0);
  EXPECT_GT(compare_text("a", "A"), 0);
  EXPECT_EQ(compare_text("AB", "AB  "), 0);
  // bytes compare unsigned: 0xE9 sorts after 'z'
  EXPECT_GT(compare_text("\xE9", "z"), 0);
  // a character below the blank sorts before the padding of the shorter text
  EXPECT_LT(compare_text("A\t", "A"), 0);
}

TEST(Texts, CaseTouchesAsciiLettersOnly) {
  // The byte 0xE9 passes through unchanged. Its escape ends before the x, which is not a
  // hexadecimal digit.
  EXPECT_EQ(upper("p 21/c \xe9x"), "P 21/C \xe9X");
  EXPECT_EQ(lower("FE3+ Ab"), "fe3+ ab");
}

TEST(Texts, IndexAndRindexAreOneBased) {
  EXPECT_EQ(index("x,y,z", ","), 2);
  EXPECT_EQ(rindex("x,y,z", ","), 4);
  EXPECT_EQ(index("x,y,z", "w"), 0);
}

TEST(Texts, TextArrayPadsItems) {
  text_array t(3, 5);
  // Items are numbered from 1 and hold 5 characters here, so the text loses its last three.
  t.set1(2, "MOLECULE");
  EXPECT_EQ(t.count(), 3);
  EXPECT_EQ(t.at1(2), "MOLEC");
  EXPECT_EQ(t.at1(1), "     ");
}

TEST(Texts, ErrorMessageCutAt150) {
  bool flag = false;
  std::string mess;
  set_error(flag, mess, std::string(200, 'x'));
  EXPECT_TRUE(flag);
  EXPECT_EQ(mess.size(), 150u);
  set_error(flag, mess, " Blank kept ");
  EXPECT_EQ(mess, " Blank kept ");
  clear_error(flag, mess);
  EXPECT_FALSE(flag);
  EXPECT_TRUE(mess.empty());
}

TEST(Numeric, NintRoundsHalvesAwayFromZero) {
  struct C { double x; int32_t n; } cases[] = {
      {0.5, 1}, {-0.5, -1}, {1.5, 2}, {2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-0.4, 0}};
  for (const auto& c : cases) EXPECT_EQ(nint(c.x), c.n) << c.x;
}

TEST(Numeric, ConversionsRefuseNanAndOutOfRange) {
  int32_t v = 7;
  EXPECT_FALSE(nint_checked(std::nan(""), v));
  // A refused value also overwrites the old 7 with 0.
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(nint_checked(std::numeric_limits<double>::infinity(), v));
  // Rounding comes before the range check: .5 rounds up to 2147483648, one too many, while .4
  // rounds down to the largest value allowed.
  EXPECT_FALSE(nint_checked(2147483647.5, v));
  EXPECT_TRUE(nint_checked(2147483647.4, v));
  EXPECT_EQ(v, 2147483647);
  EXPECT_TRUE(nint_checked(-2147483648.0, v));
  EXPECT_EQ(v, INT32_MIN);
  bool ok = true;
  EXPECT_EQ(int_trunc(-3.9, &ok), -3);
  EXPECT_TRUE(ok);
  EXPECT_EQ(int_floor(-3.1, &ok), -4);
  EXPECT_EQ(int_floor(1e12, &ok), 0);
  EXPECT_FALSE(ok);
  // Keeps the low 32 bits: 2^32 leaves 0, and 2^31 sets just the sign bit.
  EXPECT_EQ(wrap32(int64_t{1} << 32), 0);
  EXPECT_EQ(wrap32(int64_t{2147483648}), INT32_MIN);
}
