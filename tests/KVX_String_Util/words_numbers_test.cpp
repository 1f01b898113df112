#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KVX_String_Util.h"

namespace su = kvx_string_utilities;

namespace {

struct cutst_case {
  std::string text;
  std::string word;  // compared trimmed
  int word_length;
  std::string rest;  // compared trimmed
  int rest_length;
};

TEST(Cutst, TakesFirstWord) {
  const std::vector<cutst_case> cases = {
      {"   abc  def", "abc", 3, "def", 3},
      {"  abc", "abc", 3, "", 0},
      {"     ", "", 0, "", 0},
      {"", "", 0, "", 0},
      {"abcdef", "abcdef", 6, "", 0},  // filled to its last character
      {"x", "x", 1, "", 0},
      {"a\tb c", "a\tb", 3, "c", 1},  // a tab belongs to the word
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    std::string word(20, '#');
    int32_t wl = -1, rl = -1;
    su::cutst(text, &rl, &word, &wl);
    EXPECT_EQ(kvx_base::trimmed(word), c.word) << c.text;
    EXPECT_EQ(word.size(), 20u);
    EXPECT_EQ(wl, c.word_length) << c.text;
    EXPECT_EQ(kvx_base::trimmed(text), c.rest) << c.text;
    EXPECT_EQ(text.size(), c.text.size()) << c.text;
    EXPECT_EQ(rl, c.rest_length) << c.text;
  }
}

TEST(Cutst, ShortWordVariableKeepsFullLength) {
  std::string text = "abcdef gh";
  std::string word(3, ' ');
  int32_t wl = 0;
  su::cutst(text, nullptr, &word, &wl);
  EXPECT_EQ(word, "abc");
  EXPECT_EQ(wl, 6);
  EXPECT_EQ(kvx_base::trimmed(text), "gh");
}

std::vector<std::string> words_of(const kvx_base::text_array& d, int n) {
  std::vector<std::string> r;
  for (int i = 1; i <= n && i <= d.count(); ++i) r.push_back(kvx_base::trimmed(d.at1(i)));
  return r;
}

TEST(Getword, WordsAndQuotedGroups) {
  struct C {
    std::string text;
    int capacity;
    std::vector<std::string> words;
    int n;
    std::string mess;
  };
  const std::vector<C> cases = {
      {"a \"b c\" d", 5, {"a", "b c", "d"}, 3, ""},
      {"a \"b c d", 5, {"a"}, 1, "Non balanced quotes!"},
      {"a \"\" d", 5, {"a"}, 1, ""},
      {"a \"   \" d", 5, {"a"}, 1, ""},
      {"a b c", 2, {"a", "b"}, 3, "Dimension of DIRE exceeded"},
      {"", 3, {}, 0, ""},
      {"  x\"y  z", 3, {"x\"y", "z"}, 2, ""},
  };
  for (const auto& c : cases) {
    kvx_base::text_array dire(c.capacity, 10);
    int32_t n = -1;
    su::err_string = true;  // cleared on entry
    su::getword(c.text, dire, n);
    EXPECT_EQ(n, c.n) << c.text;
    EXPECT_EQ(words_of(dire, std::min(n, c.capacity)), c.words) << c.text;
    EXPECT_EQ(su::err_string, !c.mess.empty()) << c.text;
    EXPECT_EQ(su::err_string_mess, c.mess) << c.text;
  }
}

TEST(Getword, QuotedWordKeepsLeadingBlanks) {
  kvx_base::text_array dire(2, 8);
  int32_t n = 0;
  su::getword("\"  ab  \"", dire, n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(dire.at1(1), "  ab    ");
}

TEST(GetSeparatorPos, SkipsQuotedGroups) {
  struct C {
    std::string text;
    char sep;
    std::vector<int32_t> pos;
  };
  const std::vector<C> cases = {
      {"a,\"b,c\",d", ',', {2, 8}},
      {"x-y+1/2", '-', {2}},
      {"a,\"b,c", ',', {2}},  // unclosed quote ends the walk
      {"\"a\"", '"', {3}},    // the closing quote itself is compared
      {"   ", ',', {}},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> pos;
    int32_t n = -1;
    su::get_separator_pos(c.text, c.sep, pos, n);
    EXPECT_EQ(pos, c.pos) << c.text;
    EXPECT_EQ(n, static_cast<int32_t>(c.pos.size())) << c.text;
  }
}

TEST(Getnum, ReadsNumbers) {
  struct C {
    std::string text;
    std::vector<float> v;
    std::vector<int32_t> iv;
  };
  const std::vector<C> cases = {
      {"1 -2.5 3e2", {1.0f, -2.5f, 300.0f}, {1, -2, 3}},
      {"12.7 -12.7 1.5E2 .5", {12.7f, -12.7f, 150.0f, 0.5f}, {12, -12, 1, 0}},
      {"1.2.3", {1.23f}, {1}},
      {"2.5E-1 7E", {0.25f, 7.0f}, {2, 7}},
      {"", {}, {}},
      {"    ", {}, {}},
      {"1E-50", {0.0f}, {1}},
      {"0E50 -0.0E99", {0.0f, 0.0f}, {0, 0}},
      {"99999999999", {1.0e11f}, {2147483647}},
      {"-99999999999", {-1.0e11f}, {-2147483647}},
  };
  for (const auto& c : cases) {
    std::vector<float> v(6, 9.0f);
    std::vector<int32_t> iv(6, 9);
    int32_t n = -1;
    su::getnum(c.text, v, iv, n);
    EXPECT_FALSE(su::err_string) << c.text << " " << su::err_string_mess;
    ASSERT_EQ(n, static_cast<int32_t>(c.v.size())) << c.text;
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(v[i], c.v[i], std::fabs(c.v[i]) * 1e-6f) << c.text;
      EXPECT_EQ(iv[i], c.iv[i]) << c.text;
    }
    for (int i = n; i < 6; ++i) {
      EXPECT_EQ(v[i], 0.0f);
      EXPECT_EQ(iv[i], 0);
    }
  }
}

TEST(Getnum, ExactSinglePrecisionSum) {
  // 0.1 is read as 1 * 10^-1 (single precision reciprocal of 10).
  float v[1];
  int32_t iv[1];
  int32_t n = 0;
  su::getnum("0.1", v, iv, n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(v[0], 1.0f / 10.0f);
  su::getnum("-", v, iv, n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_TRUE(std::signbit(v[0]));
}

TEST(Getnum, Failures) {
  const std::string not_number = "The variable cannot be computed as a number in GETNUM ";
  const std::string limits = "Limits of digit variable exceeded in GETNUM";
  struct C {
    std::string text;
    int n;
    std::string mess;
  };
  const std::vector<C> cases = {
      {"1,2", 0, not_number},  {"+1", 0, not_number},      {"1E+2", 0, not_number},
      {"1D2", 0, not_number},  {"1-2", 0, limits},         {"3 4 x 5", 2, not_number},
      {"1E2.5", 0, limits},    {"1E50", 0, limits},        {"1 2 3 4", 3, "Dimension of VALUES exceeded in GETNUM"},
  };
  for (const auto& c : cases) {
    std::vector<float> v(3);
    std::vector<int32_t> iv(3);
    int32_t n = -1;
    su::getnum(c.text, v, iv, n);
    EXPECT_TRUE(su::err_string) << c.text;
    EXPECT_EQ(su::err_string_mess, c.mess) << c.text;
    EXPECT_EQ(n, c.n) << c.text;
  }
  // The values read before the failing word stay.
  std::vector<float> v(4);
  std::vector<int32_t> iv(4);
  int32_t n = 0;
  su::getnum("3 4 x 5", v, iv, n);
  EXPECT_EQ(v[0], 3.0f);
  EXPECT_EQ(v[1], 4.0f);
}

TEST(GetnumStd, ValuesWithStandardDeviations) {
  struct C {
    std::string text;
    std::vector<float> v;
    std::vector<float> s;
  };
  const std::vector<C> cases = {
      {"1.234(5) 7", {1.234f, 7.0f}, {0.005f, 0.0f}},
      {"1.2(15)", {1.2f}, {1.5f}},
      {"123(4)", {123.0f}, {4.0f}},
      {"-0.0123(12)x", {-0.0123f}, {0.0012f}},  // text after ")" ignored
      {"1.23E2(4)", {123.0f}, {4.0f}},
      {"5.5e-1(3)", {0.55f}, {0.03f}},
  };
  for (const auto& c : cases) {
    std::vector<float> v(4, 9.0f), s(4, 9.0f);
    int32_t n = -1;
    su::getnum_std(c.text, v, s, n);
    EXPECT_FALSE(su::err_string) << c.text << " " << su::err_string_mess;
    ASSERT_EQ(n, static_cast<int32_t>(c.v.size())) << c.text;
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(v[i], c.v[i], std::fabs(c.v[i]) * 1e-6f) << c.text;
      EXPECT_NEAR(s[i], c.s[i], std::fabs(c.s[i]) * 1e-6f) << c.text;
    }
    for (int i = n; i < 4; ++i) EXPECT_EQ(v[i], 0.0f);
  }
}

TEST(GetnumStd, Failures) {
  struct C {
    std::string text;
    int n;
    std::string mess;
  };
  const std::vector<C> cases = {
      {"1.2(3", 0, "Wrong format using Standard values"},
      {"1 2)3", 1, "Wrong format using Standard values"},
      {"1.2)3(", 0, "Wrong format using Standard values"},
      {"", 0, "Blank line"},
      {"   ", 0, "Blank line"},
      {"1 a", 1, "Bad format"},
      {"x(3)", 0, "Bad format"},
      {"2.5(y)", 1, "Bad format"},  // the value stays, its esd 0
      {"1 2 3", 2, "Dimension of VALUES exceeded in GETNUM_STD"},
  };
  for (const auto& c : cases) {
    std::vector<float> v(2), s(2);
    int32_t n = -1;
    su::getnum_std(c.text, v, s, n);
    EXPECT_TRUE(su::err_string) << c.text;
    EXPECT_EQ(su::err_string_mess, c.mess) << c.text;
    EXPECT_EQ(n, c.n) << c.text;
  }
  std::vector<float> v(2), s(2);
  int32_t n = 0;
  su::getnum_std("2.5(y)", v, s, n);
  EXPECT_EQ(v[0], 2.5f);
  EXPECT_EQ(s[0], 0.0f);
}

TEST(SetnumStd, ValueWithEsd) {
  struct C {
    float value, std;
    std::string text;
  };
  const std::vector<C> cases = {
      {1.23456f, 0.0023f, " 1.235(2)"},
      {1.23456f, 0.0019f, " 1.2346(19)"},
      {-12.3f, 0.15f, "-12.30(15)"},
      {100.0f, 3.0f, " 100(3)"},
      {5.0f, 0.0f, " 5.00000"},
      {-3.5f, 0.0f, "-3.50000"},
      {2.0f, 0.25f, " 2.0(3)"},          // 2.5 rounds away from zero
      {7.0f, -1.0f, " 7.00000"},         // negative esd: absent
      {7.0f, std::nanf(""), " 7.00000"}, // NaN esd: absent
      {1234567.0f, 0.0f, " 1234567.00"}, // above 999999: free form
      {0.5f, 25.0f, " 0(25)"},
  };
  for (const auto& c : cases) {
    std::string t(30, '#');
    su::setnum_std(c.value, c.std, t);
    EXPECT_EQ(t.size(), 30u);
    EXPECT_EQ(kvx_base::trimmed(t), c.text) << c.value << " " << c.std;
  }
}

TEST(SetnumStd, EsdThatDoesNotFit) {
  // '1.50(' uses 5 characters; '15' needs 2 plus one for ')'.  The leading
  // blank is put in front last, so the text is cut once more.
  struct C {
    int len;
    std::string text;
  };
  const std::vector<C> cases = {{7, " 1.50(*"}, {8, " 1.50(15"}, {9, " 1.50(15)"}, {12, " 1.50(15)   "}};
  for (const auto& c : cases) {
    std::string t(static_cast<size_t>(c.len), ' ');
    su::setnum_std(1.5f, 0.15f, t);
    EXPECT_EQ(t, c.text) << c.len;
  }
}

}  // namespace

namespace {

// One word, read in each of the two ways a line reads its numbers: the
// value it gives, or why it is no number.
struct number_word_case {
  std::string word;
  su::number_reading how;
  su::line_fault fault;
  float value;  // when it is a number
};

TEST(ReadNumberWord, AWordIsOneNumberWholeOrNoNumber) {
  using su::line_fault;
  constexpr auto block = su::number_reading::digit_sum;
  constexpr auto list = su::number_reading::nearest;
  const std::vector<number_word_case> cases = {
      {"12", block, line_fault::none, 12.0f},
      {"-0.5", block, line_fault::none, -0.5f},
      {".5", block, line_fault::none, 0.5f},
      {"1.5E2", block, line_fault::none, 150.0f},
      {"2.5e-1", block, line_fault::none, 0.25f},
      {"1,5", block, line_fault::not_a_number, 0},  // a decimal comma is no separator
      {"7.5,", block, line_fault::not_a_number, 0},
      {"1.2.3", block, line_fault::not_a_number, 0},
      {"-", block, line_fault::not_a_number, 0},
      {".", block, line_fault::not_a_number, 0},
      {"1.5E", block, line_fault::not_a_number, 0},
      {"+1", block, line_fault::not_a_number, 0},
      {"1.5D-3", block, line_fault::not_a_number, 0},
      {"2.O", block, line_fault::not_a_number, 0},
      {"1e39", block, line_fault::out_of_range, 0},
      {"12", list, line_fault::none, 12.0f},
      {"+1", list, line_fault::none, 1.0f},
      {"1.5D-3", list, line_fault::none, 1.5e-3f},
      {"7.5,", list, line_fault::none, 7.5f},  // a closing comma separates
      {"90.", list, line_fault::none, 90.0f},
      {"1,5", list, line_fault::not_a_number, 0},
      {"1,5,", list, line_fault::not_a_number, 0},
      {",", list, line_fault::not_a_number, 0},
      {"1/2", list, line_fault::not_a_number, 0},
      {"'1'", list, line_fault::not_a_number, 0},
      {"9.O", list, line_fault::not_a_number, 0},
      {"1e39", list, line_fault::out_of_range, 0},
  };
  for (const number_word_case& c : cases) {
    SCOPED_TRACE(c.word + (c.how == block ? " (block line)" : " (list-directed)"));
    float v = -99.0f;
    EXPECT_EQ(su::read_number_word(c.word, c.how, v), c.fault);
    if (c.fault == line_fault::none) {
      EXPECT_FLOAT_EQ(v, c.value);
    }
  }
}

// A line: its words split at blanks and tabs up to a "!", then the count of
// numbers it must hold; the fault names the word.
struct line_case {
  std::string text;
  size_t first, min_count, max_count;
  su::line_fault fault;
  std::string word;
  std::vector<float> values;
};

TEST(ReadLineNumbers, NamesTheWordAtFault) {
  using su::line_fault;
  const std::vector<line_case> cases = {
      {"0.25 0.25\t0.36 ! a comment 1", 0, 3, 3, line_fault::none, "", {0.25f, 0.25f, 0.36f}},
      {"0.25 0.38333 1,5 0.25", 0, 4, 4, line_fault::not_a_number, "1,5", {0.25f, 0.38333f}},
      {"1 2 3 4", 0, 3, 3, line_fault::too_many, "4", {1, 2, 3}},
      {"1 2 3 word", 0, 3, 3, line_fault::too_many, "word", {1, 2, 3}},
      {"1 2", 0, 3, 3, line_fault::too_few, "", {1, 2}},
      {"C1 C 1 2", 2, 0, 8, line_fault::none, "", {1, 2}},
      {"C1 C 1 2 3 0 0 0 0.5 1 7", 2, 0, 8, line_fault::too_many, "7",
       {1, 2, 3, 0, 0, 0, 0.5f, 1}},
      {"", 0, 0, 3, line_fault::none, "", {}},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.text);
    const su::line_numbers r =
        su::read_line_numbers(c.text, c.first, c.min_count, c.max_count, su::number_reading::digit_sum);
    EXPECT_EQ(r.fault, c.fault);
    EXPECT_EQ(r.word, c.word);
    ASSERT_EQ(r.values.size(), c.values.size());
    for (size_t k = 0; k < c.values.size(); ++k) EXPECT_FLOAT_EQ(r.values[k], c.values[k]);
  }
}

// A list-directed line (CELL, XYZ_FRAME) may run numbers together with
// commas only where no comma can be a decimal comma.
TEST(ReadLineNumbers, CommasBetweenNumbersWithTheirPoints) {
  using su::line_fault;
  const std::vector<line_case> cases = {
      {"0.1,0.2,0.4, 0.5", 0, 4, 4, line_fault::none, "", {0.1f, 0.2f, 0.4f, 0.5f}},
      {"0.1,0.2,", 0, 2, 2, line_fault::none, "", {0.1f, 0.2f}},
      {"0.1,0.2,0.4", 0, 2, 2, line_fault::too_many, "0.1,0.2,0.4", {0.1f, 0.2f}},
      {"0,25 0,5", 0, 2, 2, line_fault::not_a_number, "0,25", {}},
      {"0.25 1,5", 0, 2, 2, line_fault::not_a_number, "1,5", {0.25f}},
      {"0.5,1", 0, 2, 2, line_fault::not_a_number, "0.5,1", {}},
      {"0.5,,1.5", 0, 2, 2, line_fault::not_a_number, "0.5,,1.5", {}},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.text);
    const su::line_numbers r =
        su::read_line_numbers(c.text, c.first, c.min_count, c.max_count, su::number_reading::nearest);
    EXPECT_EQ(r.fault, c.fault);
    EXPECT_EQ(r.word, c.word);
    ASSERT_EQ(r.values.size(), c.values.size());
    for (size_t k = 0; k < c.values.size(); ++k) EXPECT_FLOAT_EQ(r.values[k], c.values[k]);
  }
}

TEST(ReadLineNumbers, FaultTexts) {
  using su::line_fault;
  su::line_numbers r;
  r.word = "1,5";
  r.fault = line_fault::not_a_number;
  EXPECT_EQ(su::line_fault_text(r, 3), "\"1,5\" cannot be read as a number");
  r.fault = line_fault::out_of_range;
  EXPECT_EQ(su::line_fault_text(r, 3), "\"1,5\" is out of range");
  r.fault = line_fault::too_many;
  EXPECT_EQ(su::line_fault_text(r, 3), "\"1,5\" is one word more than the line takes");
  r.fault = line_fault::too_few;
  r.values = {1.0f};
  EXPECT_EQ(su::line_fault_text(r, 3), "only 1 of the 3 numbers are given");
}

}  // namespace
