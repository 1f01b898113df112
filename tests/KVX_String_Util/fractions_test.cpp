/*
 * Runs tables of cases through the routines that write numbers and triplets as fractions, and
 * through those that read such text back into numbers, coefficients and matrices. Where the two
 * forms of the library differ, a case holds both expected results and kvx_base::editor_form picks
 * one. The readers report failure through the shared pair err_string and err_string_mess.
 * read_fract leaves that pair as it finds it, so its tests call init_err_string before each case,
 * while the matrix readers clear it themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVX_Base/form.h"
#include "KVX_Math_Gen.h"
#include "KVX_String_Util.h"

namespace su = kvx_string_utilities;

namespace {

// The text of the full library, then the editor form's (integer fields one
// column narrower, asterisks for a value that is no fraction).
struct writer_case {
  float v;
  std::string full, editor;
  // Returns a reference into the case itself, so it is good only while the case lives.
  const std::string& text() const { return kvx_base::editor_form ? editor : full; }
};

TEST(FractionWriters, TwoDigit) {
  // The sign comes from the value before rounding: 0.000001 counts as the integer 0 but keeps its
  // plus, while -0.000001 gives a bare 0. A number too wide for its field turns into asterisks:
  // -1000 needs five columns and has four in the full library, three in the editor form. In the
  // same way -12345.6 with four decimals needs eleven columns and has ten.
  const std::vector<writer_case> cases = {
      {0.5f, "+1/2", "+1/2"},           {0.000001f, "+0", "+0"},
      {-0.000001f, "0", "0"},           {-0.75f, "-3/4", "-3/4"},
      {1.0f / 12.0f, "+1/12", "+1/12"}, {13.0f / 24.0f, "+13/24", "+13/24"},
      {0.1f, "+1/10", "+1/10"},         {1.5f, "+3/2", "+3/2"},
      {1.0f, "+1", "+1"},               {0.0f, "0", "0"},
      {-2.0f, "-2", "-2"},              {0.1234f, "+0.1234", "***/**"},
      {-0.1234f, "-0.1234", "***/**"},  {0.66667f, "+2/3", "+2/3"},
      {-5.0f / 24.0f, "-5/24", "-5/24"}, {1000.0f, "+***", "+**"},
      {-1000.0f, "****", "***"},        {-999.0f, "-999", "***"},
      {99.0f, "+99", "+99"},            {-99.0f, "-99", "-99"},
      {9999.25f, "+9999.2500", "***/**"}, {-12345.6f, "**********", "***/**"},
      // integers 5, -5, 10, -10, 100; fractions 1/2, -3/4, 5/12
      {5.0f, "+5", "+5"},               {-5.0f, "-5", "-5"},
      {10.0f, "+10", "+10"},            {-10.0f, "-10", "-10"},
      {100.0f, "+100", "+**"},          {5.0f / 12.0f, "+5/12", "+5/12"},
  };
  for (const auto& c : cases) {
    // The '#' filling shows up in the comparison if the writer leaves the tail of the text without
    // blanks.
    std::string t(12, '#');
    su::get_fraction_2dig(c.v, t);
    EXPECT_EQ(t, kvx_base::fit(c.text(), 12)) << c.v;
  }
}

TEST(FractionWriters, OneDigit) {
  // Numerator and denominator both stop at 9 here, so 5.5, which is 11/2, and 1/12 fall through to
  // decimals. A positive decimal has three places and a negative one four, hence +0.100 beside
  // -0.1000. In the editor form a positive integer has a single column, so 10 already becomes +*.
  const std::vector<writer_case> cases = {
      {0.1f, "+0.100", "**/*"},   {1.25f, "+5/4", "+5/4"},     {5.5f, "+5.500", "**/*"},
      {-0.1f, "-0.1000", "**/*"}, {0.5f, "+1/2", "+1/2"},      {-8.0f / 9.0f, "-8/9", "-8/9"},
      {150.0f, "+**", "+*"},      {-100.0f, "***", "**"},      {99.0f, "+99", "+*"},
      {-99.0f, "-99", "**"},      {1.0f / 12.0f, "+0.083", "**/*"},
      {5.0f, "+5", "+5"},         {-5.0f, "-5", "-5"},         {9.0f, "+9", "+9"},
      {10.0f, "+10", "+*"},       {-10.0f, "-10", "**"},       {100.0f, "+**", "+*"},
      {-0.75f, "-3/4", "-3/4"},   {5.0f / 12.0f, "+0.417", "**/*"}, {0.1234f, "+0.123", "**/*"},
  };
  for (const auto& c : cases) {
    std::string t(10, '#');
    su::get_fraction_1dig(c.v, t);
    EXPECT_EQ(t, kvx_base::fit(c.text(), 10)) << c.v;
  }
}

TEST(FractionWriters, ToleranceWindowAndShortText) {
  // 0.3334 lies about 0.00007 from 1/3, which is outside the default tolerance but inside the
  // 0.001 set below.
  const std::string no_third = kvx_base::editor_form ? "**/*" : "+0.333";
  std::string t(8, ' ');
  su::get_fraction_1dig(0.3334f, t);
  EXPECT_EQ(kvx_base::trimmed(t), no_third);
  {
    // The guard holds the wider tolerance only until the closing brace.
    kvx_math_general::epsg_guard g(0.001f);
    su::get_fraction_1dig(0.3334f, t);
    EXPECT_EQ(kvx_base::trimmed(t), "+1/3");
  }
  // The same value is a decimal again, which proves that the guard put the old tolerance back.
  su::get_fraction_1dig(0.3334f, t);
  EXPECT_EQ(kvx_base::trimmed(t), no_third);
  // A short text receives the form cut at its length.
  std::string s(4, ' ');
  su::get_fraction_2dig(13.0f / 24.0f, s);
  EXPECT_EQ(s, "+13/");
  // Integers and decimals are cut once their blanks are gone.
  const std::vector<writer_case> cut2 = {
      {0.1234f, "+0.123", "***/**"}, {5.0f, "+5", "+5"}, {-0.1234f, "-0.12", "***/*"}, {-7.0f, "-7", "-7"}};
  for (const auto& c : cut2) {
    std::string u(c.full.size(), ' ');
    su::get_fraction_2dig(c.v, u);
    EXPECT_EQ(u, c.text()) << c.v;
  }
  std::string u(4, ' ');
  su::get_fraction_1dig(0.1f, u);
  EXPECT_EQ(u, kvx_base::editor_form ? "**/*" : "+0.1");
}


TEST(TranslationWriters, OneAndTwoDigit) {
  using V = kvx_base::vec3<float>;
  struct C {
    V v;
    std::string full, editor;
  };
  // Inside a triplet the plus sign is dropped but the column limits stay: 150 still overflows its
  // two columns and -100 its three, giving ** and ***. The overflow of one term does not disturb
  // its neighbours.
  const std::vector<C> one = {
      {{0.0f, 0.5f, -0.25f}, "(0,1/2,-1/4)", "(0,1/2,-1/4)"},
      {{1.0f, 0.0f, 0.0f}, "(1,0,0)", "(1,0,0)"},
      {{1.0f / 3.0f, 2.0f / 3.0f, 0.0f}, "(1/3,2/3,0)", "(1/3,2/3,0)"},
      {{150.0f, 0.0f, -100.0f}, "(**,0,***)", "(*,0,**)"},
      {{0.1f, -0.1f, 2.0f}, "(0.100,-0.1000,2)", "(**/*,**/*,2)"},
      {{5.0f, -5.0f, 10.0f}, "(5,-5,10)", "(5,-5,*)"},
      {{-10.0f, -0.75f, 0.1234f}, "(-10,-3/4,0.123)", "(**,-3/4,**/*)"},
  };
  for (const auto& c : one) {
    std::string t(30, '#');
    su::frac_trans_1dig(c.v, t);
    EXPECT_EQ(t, kvx_base::fit(kvx_base::editor_form ? c.editor : c.full, 30)) << c.full;
  }
  // Two-digit terms reach 24 in the denominator, so 1/12 and 5/24 stay fractions here, and a
  // positive decimal gets four places instead of three.
  const std::vector<C> two = {
      {{1.0f / 12.0f, 5.0f / 24.0f, 0.1234f}, "(1/12,5/24,0.1234)", "(1/12,5/24,***/**)"},
      {{1.0f / 3.0f, 0.1234f, -1.0f}, "(1/3,0.1234,-1)", "(1/3,***/**,-1)"},
      {{-0.5f, -0.1234f, 12.0f}, "(-1/2,-0.1234,12)", "(-1/2,***/**,12)"},
      {{100.0f, -100.0f, 5.0f / 12.0f}, "(100,-100,5/12)", "(**,***,5/12)"},
      {{-10.0f, 0.5f, -5.0f}, "(-10,1/2,-5)", "(-10,1/2,-5)"},
  };
  for (const auto& c : two) {
    std::string t(30, '#');
    su::frac_trans_2dig(c.v, t);
    EXPECT_EQ(t, kvx_base::fit(kvx_base::editor_form ? c.editor : c.full, 30)) << c.full;
  }
  // A triplet longer than the text is cut at the text's length, even in the middle of a fraction.
  std::string shortt(8, ' ');
  su::frac_trans_2dig({1.0f / 12.0f, 5.0f / 24.0f, 0.1234f}, shortt);
  EXPECT_EQ(shortt, "(1/12,5/");
}

TEST(ReadFract, Values) {
  // Empty or blank text and a lone plus mean 1, and a lone minus means -1. The coefficient readers
  // need this, because taking the letter out of "-y" leaves just "-". Either side of the slash may
  // hold decimals, so 1.5/3 gives 0.5.
  const std::vector<std::pair<std::string, float>> cases = {
      {"", 1.0f},      {"   ", 1.0f},   {"+", 1.0f},        {"-", -1.0f},    {"0", 0.0f},
      {"3/4", 0.75f},  {"-1/3", -1.0f / 3.0f}, {"0.25", 0.25f}, {"1.5/3", 0.5f}, {" 2 ", 2.0f},
      {"1e-1", 0.1f},
  };
  for (const auto& [t, v] : cases) {
    su::init_err_string();
    // The odd starting value makes a result that was never written visible.
    float x = 99.0f;
    su::read_fract(t, x);
    EXPECT_EQ(x, v) << t;
    EXPECT_FALSE(su::err_string) << t;
  }
}

TEST(ReadFract, FailuresNameThePart) {
  const std::string m = " The provided symbol is illegal: ";
  // The message ends with the part that could not be used, without its blanks: the numerator for
  // a/2, the denominator for 1/b. A zero denominator is refused in the same way, and an empty
  // numerator leaves nothing after the colon. The result is 0 in each case.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/2", m}, {"a/2", m + "a"}, {"x", m + "x"}, {"1/0", m + "0"}, {"1/b ", m + "b"}, {"2y", m + "2y"},
  };
  for (const auto& [t, mess] : cases) {
    su::init_err_string();
    float x = 99.0f;
    su::read_fract(t, x);
    EXPECT_EQ(x, 0.0f) << t;
    EXPECT_TRUE(su::err_string) << t;
    EXPECT_EQ(su::err_string_mess, mess) << t;
  }
  // The pair is not cleared on entry.
  float x = 0.0f;
  // The flag is still set from the last failing case above. A good read delivers its value and
  // leaves the flag alone, so a caller has to clear the pair before the call to learn anything
  // from it.
  su::read_fract("1/2", x);
  EXPECT_TRUE(su::err_string);
  EXPECT_EQ(x, 0.5f);
}

TEST(GetNumString, Coefficients) {
  // Full library: terms cut at the signs, the letter replaced and the rest
  // read.  Editor form: the coefficient of a letter is the text between it
  // and the letter before it; the text after the last letter is not read.
  const std::array<char, 3> xyz{'x', 'y', 'z'};
  // The coefficients are checked on failure too, since those read before the error are kept.
  struct form {
    kvx_base::vec3<float> c;
    std::string mess;
  };
  struct C {
    std::string text;
    form full, editor;
  };
  const std::string m = " The provided symbol is illegal: ";
  // In the full library "x-y+1/2" splits into x, -y and +1/2; the first two give 1 and -1, and the
  // last has no letter and is ignored. A letter met twice stops the reading, with the whole text
  // in the message. In "xy+z" only the first term fails, since y is left over once x is taken out,
  // and z is still read. Four terms are refused outright with all coefficients 0. Letters are
  // compared by case, so X matches nothing and raises no error.
  const std::vector<C> cases = {
      {"x-y+1/2", {{1, -1, 0}, ""}, {{1, -1, 0}, ""}},
      {"-2x+y", {{-2, 1, 0}, ""}, {{-2, 1, 0}, ""}},
      // editor: z's coefficient is '/2-', whose numerator is empty
      {"x/2-z", {{0.5f, 0, -1}, ""}, {{1, 0, 0}, m}},
      {" - y ", {{0, -1, 0}, ""}, {{0, -1, 0}, ""}},
      {"+x-z", {{1, 0, -1}, ""}, {{1, 0, -1}, ""}},
      {"1/2", {{0, 0, 0}, ""}, {{0, 0, 0}, ""}},
      {"-x/2+1/2x+2z/3", {{-0.5f, 0, 0}, m + "-x/2+1/2x+2z/3"},  // x twice: stops there
       {{-1, 0, 0}, m + "-x/2+1/2x+2z/3"}},
      {"-y/2+2z/3", {{0, -0.5f, 2.0f / 3.0f}, ""}, {{0, -1, 0}, m}},
      {"x+x", {{1, 0, 0}, m + "x+x"}, {{1, 0, 0}, m + "x+x"}},
      {"X", {{0, 0, 0}, ""}, {{0, 0, 0}, ""}},
      {"xy+z", {{0, 0, 1}, m + "y"}, {{1, 1, 1}, ""}},
      {"x+y+z+1", {{0, 0, 0}, m + "x+y+z+1"}, {{1, 1, 1}, ""}},
      {"x/2", {{0.5f, 0, 0}, ""}, {{1, 0, 0}, ""}},      // the editor form misreads it
      {"2x/3", {{2.0f / 3.0f, 0, 0}, ""}, {{2, 0, 0}, ""}},
      {"-y+x", {{1, -1, 0}, ""}, {{1, -1, 0}, ""}},
      {"-2x+y/2-z", {{-2, 0.5f, -1}, ""}, {{-2, 1, 0}, m}},
      {"1/2+x", {{1, 0, 0}, ""}, {{0, 0, 0}, m + "2+"}},  // editor: '1/2+' is x's coefficient
  };
  for (const auto& c : cases) {
    const form& f = kvx_base::editor_form ? c.editor : c.full;
    su::init_err_string();
    // The nines would show any coefficient that the call does not set.
    kvx_base::vec3<float> k{9, 9, 9};
    su::get_num_string(c.text, k, xyz);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(k[i], f.c[i]) << c.text << " " << i;
    EXPECT_EQ(su::err_string, !f.mess.empty()) << c.text;
    EXPECT_EQ(su::err_string_mess, f.mess) << c.text;
  }
}

TEST(GetMatFromSymb, Rows) {
  const std::array<char, 3> xyz{'x', 'y', 'z'};
  using M = kvx_base::mat3<float>;
  // A constant such as the +1/3 after z has no place in the matrix and is dropped. With fewer than
  // three parts the last one goes to the third row: "x,y" fills rows one and three, and "z" alone
  // fills row three.
  const std::vector<std::pair<std::string, M>> cases = {
      {"x,y,z", M{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {"-y,x-y,z+1/3", M{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}},
      {" -y , x - y , z ", M{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}},
      {"x,y", M{{{1, 0, 0}, {0, 0, 0}, {0, 1, 0}}}},
      {"z", M{{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}}},
  };
  for (const auto& [t, expect] : cases) {
    // The flag is set on purpose, to show that this routine clears it, unlike read_fract.
    su::err_string = true;
    M m{};
    su::get_mat_from_symb(t, m, xyz);
    EXPECT_EQ(m, expect) << t;
    EXPECT_FALSE(su::err_string) << t;
  }
}

#if !KVX_EDITOR_FORM  // get_transf is absent from the editor form
TEST(GetTransf, SettingsAndFailures) {
  using M = kvx_base::mat3<float>;
  using V = kvx_base::vec3<float>;
  const M unit{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  struct C {
    std::string text;
    M mat;
    V origin;
    std::string mess;
  };
  // The sevens mark what a failing call leaves untouched.
  const M keep{{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}};
  const V vkeep{7, 7, 7};
  // The matrix is written before the origin is checked: "a,b,c;0,0" delivers the unit matrix and
  // keeps the old origin, while a text without separator changes neither. Both orders of the two
  // parts are accepted, and so are enclosing parentheses. An empty origin component counts as 1,
  // as it does for read_fract. An error in the matrix does not stop the origin from being read,
  // but its message comes back wrapped in the origin's, as the a+a case shows.
  const std::vector<C> cases = {
      {"a-b,a+b,c;1/2,0,0", M{{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}, V{0.5f, 0, 0}, ""},
      {"(0,0,1/4;b,c,a)", M{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, V{0, 0, 0.25f}, ""},
      {"A,B,C;0,0,0", unit, V{0, 0, 0}, ""},
      {"a,b,c;0,,0", unit, V{0, 1, 0}, ""},
      {"a,b,c", keep, vkeep, " No appropriate separator (;) is present in the input string:a,b,c"},
      {"a,b,c;0,0", unit, vkeep, " Bad origin setting...: 0,0"},
      {"a,b,c;0,q,0", unit, V{0, 0, 0}, " Bad origing setting...:  The provided symbol is illegal: q :: 0,q,0"},
      {"a+a,b,c;0,0,0", M{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, V{0, 0, 0},
       " Bad origing setting...:  Bad matrix setting...:  The provided symbol is illegal: a+a :: 0,0,0"},
  };
  for (const auto& c : cases) {
    M m = keep;
    V o = vkeep;
    su::get_transf(c.text, m, o);
    EXPECT_EQ(m, c.mat) << c.text;
    EXPECT_EQ(o, c.origin) << c.text;
    EXPECT_EQ(su::err_string, !c.mess.empty()) << c.text;
    EXPECT_EQ(su::err_string_mess, c.mess) << c.text;
  }
  // Own codes; upper-case codes match nothing once the text is lowered.
  M m = keep;
  V o = vkeep;
  // The first three characters name the axes and the fourth is the separator.
  su::get_transf("x+y,-x,z|0,0,1/2", m, o, std::array<char, 4>{'x', 'y', 'z', '|'});
  EXPECT_EQ(m, (M{{{1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}));
  EXPECT_EQ(o, (V{0, 0, 0.5f}));
  // The last case of the table left the flag set, so the call itself has cleared it.
  EXPECT_FALSE(su::err_string);
  // m and o still hold the previous results, so the zeros expected below must come from this call.
  su::get_transf("X,Y,Z|0,0,0", m, o, std::array<char, 4>{'X', 'Y', 'Z', '|'});
  EXPECT_EQ(m, (M{}));
  EXPECT_EQ(o, (V{0, 0, 0}));
}
#endif

}  // namespace
