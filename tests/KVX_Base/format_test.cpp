// Edit-descriptor output, the record builder and list-directed I/O.
// Expected fields are worked out by hand from the exact binary values and the
// classic editing rules (right adjustment, rounding of the exact value,
// optional leading zero, asterisks).
#include "KVX_Base/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace kvx_base;

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan_v = std::numeric_limits<double>::quiet_NaN();

struct num_case {
  double v;
  int w, d;
  const char* want;
};

std::string where(const num_case& c) {
  return "v=" + std::to_string(c.v) + " w=" + std::to_string(c.w) + " d=" + std::to_string(c.d);
}

TEST(Format, IntegerFields) {
  struct c_t {
    int64_t v;
    int w;
    const char* want;
  };
  const c_t cases[] = {
      {42, 5, "   42"},
      {-42, 3, "-42"},
      {-42, 2, "**"},
      {0, 1, "0"},
      {123456, 5, "*****"},
      {2147483647, 10, "2147483647"},
      {INT64_MIN, 20, "-9223372036854775808"},
      {-1, 0, "-1"},  // I0: as wide as needed
  };
  for (const auto& c : cases) EXPECT_EQ(fmt_i(c.v, c.w), c.want) << c.v << " I" << c.w;
}

TEST(Format, IntegerFieldsWithMinimumDigits) {
  struct c_t {
    int64_t v;
    int w, m;
    const char* want;
  };
  const c_t cases[] = {
      {7, 5, 3, "  007"}, {-7, 5, 3, " -007"}, {-12, 4, 3, "-012"}, {123, 5, 2, "  123"},
      {0, 4, 0, "    "},  // zero with m = 0 is all blanks
      {0, 4, 1, "   0"},  {5, 3, 4, "***"},   {-5, 3, 3, "***"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fmt_i(c.v, c.w, c.m), c.want) << c.v << " I" << c.w << "." << c.m;
}

TEST(Format, FixedFields) {
  const num_case cases[] = {
      {3.14159, 8, 3, "   3.142"},
      {-1.5, 6, 1, "  -1.5"},
      {12345.678, 8, 2, "12345.68"},
      {12345.678, 7, 2, "*******"},
      {9.9999, 5, 2, "10.00"},  // rounding adds a digit
      {9.9999, 4, 2, "****"},
      {1.0e10, 15, 2, " 10000000000.00"},
      // Leading zero: kept when it fits, dropped when one short, else stars.
      {0.5, 5, 3, "0.500"},
      {0.5, 4, 3, ".500"},
      {-0.5, 6, 3, "-0.500"},
      {-0.5, 5, 3, "-.500"},
      {-0.5, 4, 3, "****"},
      // d = 0 keeps the point; a zero integer part never leaves a bare ".".
      {2.0, 2, 0, "2."},
      {2.0, 1, 0, "*"},
      {0.3, 2, 0, "0."},
      {0.3, 1, 0, "*"},
      {0.7, 2, 0, "1."},
      // The exact binary value is rounded: ties to even only on exact ties.
      {0.125, 5, 2, " 0.12"},   // exact tie
      {0.375, 5, 2, " 0.38"},   // exact tie
      {0.0625, 5, 3, "0.062"},  // exact tie
      {2.5, 3, 0, " 2."},
      {3.5, 3, 0, " 4."},
      {2.675, 5, 2, " 2.67"},    // 2.67499999999999982236431605997495353221893310546875
      {1.005, 5, 2, " 1.00"},    // 1.00499999999999989341858963598497211933135986328125
      {99.995, 6, 2, "100.00"},  // 99.9950000000000045474735088646411895751953125
      {0.0005, 6, 3, " 0.001"},  // 0.000500000000000000010408340855860842566471546888351
      {0.1f, 12, 9, " 0.100000001"},  // single precision 0.1 widened exactly
      // A value that rounds to zero prints without "-".
      {-0.04, 3, 1, "0.0"},
      {-0.04, 2, 1, ".0"},
      {-0.0, 5, 2, " 0.00"},
      {-1.0e-10, 8, 3, "   0.000"},
      {-0.3, 2, 0, "0."},
      {-0.0625, 6, 3, "-0.062"},  // not zero: the minus stays
      // Short fields around the point.
      {0.05, 2, 1, ".1"},     // 0.05000000000000000277: above the tie
      {-0.25, 3, 1, "-.2"},   // exact tie, to even; one short
      {-0.25, 2, 1, "**"},
      {-0.6, 3, 0, "-1."},
      {-0.6, 2, 0, "**"},
      {0.0, 2, 0, "0."},
      {0.0, 1, 0, "*"},
      {0.5, 3, 3, "***"},     // ".500" needs four
  };
  for (const auto& c : cases) EXPECT_EQ(fmt_f(c.v, c.w, c.d), c.want) << where(c);
}

TEST(Format, VeryManyDigits) {
  // Beyond the last digit of the binary value only zeros follow.
  EXPECT_EQ(fmt_f(0.5, 1103, 1100), " 0.5" + std::string(1099, '0'));
  EXPECT_EQ(fmt_e(-0.5, 800, 790), "   -0.5" + std::string(789, '0') + "E+00");
  // 2^-1074 has exactly 1074 decimals, the last ones ...6419718265533447265625.
  const std::string tiny = fmt_f(4.9406564584124654e-324, 1200, 1100);
  ASSERT_EQ(tiny.size(), 1200u);
  EXPECT_EQ(tiny.substr(0, 98 + 2 + 323), std::string(98, ' ') + "0." + std::string(323, '0'));
  EXPECT_EQ(tiny.substr(98 + 2 + 323, 4), "4940");
  EXPECT_EQ(tiny.substr(1200 - 26 - 22), "6419718265533447265625" + std::string(26, '0'));
}

TEST(Format, ExponentFields) {
  const num_case cases[] = {
      {2.0e12, 10, 4, "0.2000E+13"},
      {2.0e12, 9, 4, ".2000E+13"},  // one short: the "0" goes
      {2.0e12, 8, 4, "********"},
      {0.0, 10, 4, "0.0000E+00"},
      {-0.0, 11, 4, " 0.0000E+00"},
      {1.0, 12, 5, " 0.10000E+01"},
      {-123.456, 12, 3, "  -0.123E+03"},
      {-1.5, 10, 4, "-.1500E+01"},
      {-0.5, 6, 1, "******"},
      {0.5, 6, 1, ".5E+00"},
      {1.0e-5, 10, 2, "  0.10E-04"},
      // Rounding the mantissa can raise the exponent.
      {9.99995, 10, 4, "0.1000E+02"},  // 9.99995000000000011652900866465643048286437988281250
      {0.099999, 10, 3, " 0.100E+00"},
      {0.125, 10, 2, "  0.12E+00"},  // exact tie, to even
      {0.135, 10, 2, "  0.14E+00"},  // 0.135000000000000008881784197001252323389053344726562
      // Three-digit exponents lose the letter.
      {1.0e100, 11, 4, " 0.1000+101"},
      {1.5e-120, 12, 4, "  0.1500-119"},
      {4.9406564584124654e-324, 12, 4, "  0.4941-323"},
      {0.96, 7, 1, "0.1E+01"},   // rounding raises the exponent
      {0.96, 6, 1, ".1E+01"},
      {-0.96, 7, 1, "-.1E+01"},
      {0.96, 5, 1, "*****"},
      {1.0e-100, 10, 4, "0.1000E-99"},    // the exponent -99 keeps its letter
      {9.9999e99, 10, 3, " 0.100+101"},   // rounds up into three digits
      {-1.0e100, 10, 3, "-0.100+101"},
      {-1.0e100, 9, 3, "-.100+101"},
      // E needs at least one digit after the point.
      {1.0, 8, 0, "********"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmt_e(c.v, c.w, c.d), c.want) << where(c);
}

TEST(Format, GeneralFields) {
  const num_case cases[] = {
      // F form in w-4 with d-s decimals, then four blanks, for 0.1 <= N < 10^d.
      {0.0, 12, 4, "   0.000    "},
      {0.5, 12, 4, "  0.5000    "},
      {1.0, 12, 4, "   1.000    "},
      {-2.5, 12, 4, "  -2.500    "},
      {123.456, 12, 4, "   123.5    "},
      {1234.5, 12, 4, "   1234.    "},  // exact tie, to even
      {0.099996, 12, 4, "  0.1000    "},  // rounds up into the F range
      {0.5, 7, 2, ".50    "},            // the F part drops its "0"
      {1.0, 6, 2, "******"},             // F2.1 cannot hold 1.0
      // E form outside that range.
      {9999.6, 12, 4, "  0.1000E+05"},  // rounds up out of the F range
      {99999.0, 12, 4, "  0.1000E+06"},
      {0.05, 12, 4, "  0.5000E-01"},
      {-1.0e-20, 12, 4, " -0.1000E-19"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmt_g(c.v, c.w, c.d), c.want) << where(c);
}

TEST(Format, NotANumberAndInfinity) {
  EXPECT_EQ(fmt_f(nan_v, 8, 3), "     NaN");
  EXPECT_EQ(fmt_f(nan_v, 2, 1), "**");
  EXPECT_EQ(fmt_e(nan_v, 10, 3), "       NaN");
  EXPECT_EQ(fmt_g(nan_v, 10, 3), "       NaN");
  struct c_t {
    double v;
    int w;
    const char* want;
  };
  const c_t cases[] = {
      {inf, 10, "  Infinity"}, {inf, 8, "Infinity"}, {inf, 7, "    Inf"},  {inf, 3, "Inf"},
      {inf, 2, "**"},          {-inf, 9, "-Infinity"}, {-inf, 8, "    -Inf"}, {-inf, 4, "-Inf"},
      {-inf, 3, "***"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fmt_f(c.v, c.w, 2), c.want) << c.v << " w=" << c.w;
    EXPECT_EQ(fmt_e(c.v, c.w, 2), c.want) << c.v << " w=" << c.w;
  }
}

TEST(Format, TextFields) {
  EXPECT_EQ(fmt_a("C1", 4), "  C1");  // shorter: right-adjusted
  EXPECT_EQ(fmt_a("Carbon", 3), "Car");
  EXPECT_EQ(fmt_a("ab", 2), "ab");
  EXPECT_EQ(fmt_a("", 3), "   ");
}

TEST(Format, FreeForm) {
  struct c_t {
    float v;
    const char* want;
  };
  const c_t cases[] = {
      {1.0f, "1.00000000"},
      {1.0e7f, "10000000.0"},
      {1.0e8f, "1.00000000E+08"},
      {0.1f, "0.100000001"},  // 0.100000001490116119384765625
      {0.0f, "0.00000000"},
      {-0.0f, "0.00000000"},
      {-2.5f, "-2.50000000"},
      {123.456f, "123.456001"},         // 123.4560012817382812500
      {0.01f, "9.99999978E-03"},        // 0.00999999977648258209228515625
      {3.0e38f, "3.00000001E+38"},      // 300000000549775575777803994281145270272
      {1.17549435e-38f, "1.17549435E-38"},
  };
  for (const auto& c : cases) EXPECT_EQ(free_real(c.v), c.want) << c.v;
  EXPECT_EQ(free_real(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(free_real(-std::numeric_limits<float>::infinity()), "-Infinity");
  EXPECT_EQ(free_real(1.0), "1.0000000000000000");
  EXPECT_EQ(free_real(0.1), "0.10000000000000001");
  EXPECT_EQ(free_real(1.0e15), "1000000000000000.0");
  EXPECT_EQ(free_real(1.0e16), "1.0000000000000000E+16");
  EXPECT_EQ(free_real(1.0e300), "1.0000000000000001E+300");
  EXPECT_EQ(free_int(-17), "-17");
  EXPECT_EQ(free_int(0), "0");
}

TEST(Format, RecordBuilder) {
  struct c_t {
    rec r;
    std::vector<std::string> want;
  };
  std::vector<c_t> cases;
  cases.push_back({rec().a("abcdef").t(3).a("X"), {"abXdef"}});      // T overwrites
  cases.push_back({rec().a("ab").x(3).a("c"), {"ab   c"}});
  cases.push_back({rec().a("ab").x(3), {"ab"}});                     // no trailing blanks
  cases.push_back({rec().a("abc").t(10), {"abc"}});
  cases.push_back({rec().t(5).a("Z"), {"    Z"}});
  cases.push_back({rec().a("abcdef").tl(2).a("Z"), {"abcdZf"}});
  cases.push_back({rec().a("abc").tl(10).a("Z"), {"Zbc"}});
  cases.push_back({rec().a("x").slash().a("y"), {"x", "y"}});
  cases.push_back({rec().a("x").slash(), {"x", ""}});
  cases.push_back({rec().slash(), {"", ""}});
  cases.push_back({rec().a(""), {""}});
  // Nothing transmitted after X or T: the skipped columns stay unwritten.
  cases.push_back({rec().a("ab").x(3).a(""), {"ab"}});
  cases.push_back({rec().a("abc").t(10).a("", 0).a("x", 0), {"abc"}});
  cases.push_back({rec().a("ab").x(2).a("").a("c"), {"ab  c"}});
  cases.push_back({rec().x(4).a(""), {""}});
  cases.push_back({rec(), {}});
  cases.push_back({rec().i(7, 3).f(0.25, 6, 2).e(1.0, 10, 3).a("C1", 4),
                   {"  7  0.25 0.100E+01  C1"}});
  for (size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(cases[k].r.lines(), cases[k].want) << "case " << k;

  rec r;
  r.a(" => Cell:").x(2).f(5.4321, 10, 4).t(40).i(7, 3);
  EXPECT_EQ(r.str(), std::string(" => Cell:") + "  " + "    5.4321" + std::string(18, ' ') + "  7");
  EXPECT_EQ(rec().a("a").slash().a("b").str(), "a\nb");
}

TEST(Format, ListWriter) {
  list_writer w;
  w << " => No XYZ_Frame instruction has been given for molecule #" << 3;
  EXPECT_EQ(w.str(), "  => No XYZ_Frame instruction has been given for molecule #           3");
  list_writer n;
  n << 12 << -5 << int64_t{-1234567890123};
  EXPECT_EQ(n.str(), "           12          -5-1234567890123");
  list_writer r;
  r << "x" << 1.5f;
  EXPECT_EQ(r.str(), " x 1.50000000");
  EXPECT_EQ(list_writer().str(), " ");
}

TEST(Format, ListReaderIntegers) {
  struct c_t {
    const char* text;
    int n;
    bool ok;
    std::vector<int32_t> want;
  };
  const c_t cases[] = {
      {"1 2 3", 3, true, {1, 2, 3}},
      {"  1,2 , 3  ", 3, true, {1, 2, 3}},
      {"+7 -8", 2, true, {7, -8}},
      {"1 2 3 garbage", 3, true, {1, 2, 3}},  // text after the last item is ignored
      {"1 2 /", 2, true, {1, 2}},
      {"-2147483648 2147483647", 2, true, {INT32_MIN, INT32_MAX}},
      {"1 2", 3, false, {}},
      {"1 2 / 3", 3, false, {}},
      {"1,,2", 2, false, {}},  // no null values
      {",1", 1, false, {}},
      {"1 x 3", 3, false, {}},
      {"1.5", 1, false, {}},
      {"2147483648", 1, false, {}},
      {"3*1", 1, false, {}},  // no repeat counts
      {"+", 1, false, {}},
      {"", 1, false, {}},
      {"", 0, true, {}},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> out;
    EXPECT_EQ(read_list(c.text, out, c.n), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_EQ(out, c.want) << "'" << c.text << "'";
    }
  }
}

TEST(Format, ListReaderReals) {
  std::vector<float> f;
  ASSERT_TRUE(read_list("1.5 -2.25e1 3D2 .5 5. +1e-2 7 -4.0E-1", f, 8));
  const float want[] = {1.5f, -22.5f, 300.0f, 0.5f, 5.0f, 0.01f, 7.0f, -0.4f};
  for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(f[static_cast<size_t>(k)], want[k]) << k;

  std::vector<double> d;
  ASSERT_TRUE(read_list("1e39, 2.5d-3", d, 2));
  EXPECT_DOUBLE_EQ(d[0], 1.0e39);
  EXPECT_DOUBLE_EQ(d[1], 0.0025);

  const char* bad[] = {".", "1e", "1e+", "e5", "1.2.3", "--1", "1.0+5", "inf", "nan", "0x1p3",
                       "5a", "'1.5'"};
  for (const char* t : bad) {
    std::vector<float> out;
    EXPECT_FALSE(read_list(t, out, 1)) << t;
  }
  // Beyond the range of the kind: refused, never an infinity.
  EXPECT_FALSE(read_list("1e39", f, 1));
  EXPECT_FALSE(read_list("1e400", d, 1));
  // Below it: zero, whether written with an exponent or with many zeros.
  ASSERT_TRUE(read_list("1e-50", f, 1));
  EXPECT_EQ(f[0], 0.0f);
  const std::string zeros50 = "0." + std::string(50, '0') + "1";  // 1e-51
  ASSERT_TRUE(read_list(zeros50 + " -" + zeros50 + " 0e99999999999999999999", f, 3));
  EXPECT_EQ(f[0], 0.0f);
  EXPECT_EQ(f[1], 0.0f);
  EXPECT_TRUE(std::signbit(f[1]));
  EXPECT_EQ(f[2], 0.0f);
  const std::string zeros400 = "." + std::string(400, '0') + "25e2";  // 2.5e-399
  ASSERT_TRUE(read_list(zeros400, d, 1));
  EXPECT_EQ(d[0], 0.0);
  ASSERT_TRUE(read_list("1e-99999999999999999999", d, 1));
  EXPECT_EQ(d[0], 0.0);
  // Subnormal values are values: 1e-40 lies between 2^-133 and 2^-132.
  ASSERT_TRUE(read_list("1e-40", f, 1));
  EXPECT_GT(f[0], std::ldexp(1.0f, -133));
  EXPECT_LT(f[0], std::ldexp(1.0f, -132));
  // Overflow stays refused in any notation: 1e40 fits a double, not a float.
  const std::string big40 = "1" + std::string(40, '0');
  EXPECT_FALSE(read_list(big40, f, 1));
  EXPECT_FALSE(read_list("0.0001e99999999999999999999", d, 1));
  ASSERT_TRUE(read_list(big40 + ".", d, 1));
  EXPECT_DOUBLE_EQ(d[0], 1.0e40);
}

TEST(Format, ListReaderMixedItems) {
  list_reader r("  12   3.5 abc, 'O''Brien' \"x y\"/ 9");
  int32_t i = 0;
  double x = 0;
  std::string a, b, c, d;
  ASSERT_TRUE(r.read_int(i));
  ASSERT_TRUE(r.read_real(x));
  ASSERT_TRUE(r.read_text(a));
  ASSERT_TRUE(r.read_text(b));
  ASSERT_TRUE(r.read_text(c));
  EXPECT_EQ(i, 12);
  EXPECT_DOUBLE_EQ(x, 3.5);
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(b, "O'Brien");
  EXPECT_EQ(c, "x y");
  EXPECT_TRUE(r.ok());
  EXPECT_FALSE(r.read_text(d));  // the slash ended the list
  EXPECT_FALSE(r.ok());

  list_reader u("'open");
  EXPECT_FALSE(u.read_text(d));  // unterminated quote
  list_reader v("5 oops 6");
  ASSERT_TRUE(v.read_int(i));
  EXPECT_FALSE(v.read_int(i));
  EXPECT_FALSE(v.read_int(i));  // a failed reader stays failed
  EXPECT_EQ(i, 5);
}

}  // namespace
