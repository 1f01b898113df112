#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "KVX_String_Util.h"

namespace su = kvx_string_utilities;

namespace {

TEST(Case, OnlyAsciiLettersChange) {
  EXPECT_EQ(su::u_case("ab1-\xc3\xa9z"), "AB1-\xc3\xa9Z");
  EXPECT_EQ(su::l_case("\xc3\x80" "B[`{@"), "\xc3\x80" "b[`{@");
  std::string t = "Mixed Case 9 ";
  su::ucase(t);
  EXPECT_EQ(t, "MIXED CASE 9 ");
  su::lcase(t);
  EXPECT_EQ(t, "mixed case 9 ");
}

TEST(PackString, RemovesBlanksKeepsTrimmedLength) {
  EXPECT_EQ(su::pack_string("a b c"), "abc  ");
  EXPECT_EQ(su::pack_string("a b   "), "ab ");
  EXPECT_EQ(su::pack_string("    "), "");
  EXPECT_EQ(su::pack_string(" a\tb"), "a\tb ");
}

TEST(StripString, CutsBeforeLastOccurrence) {
  EXPECT_EQ(su::strip_string("data.txt.bak  ", ".txt"), "data        ");
  EXPECT_EQ(su::strip_string("a.txt.txt", ".txt  "), "a.txt    ");
  EXPECT_EQ(su::strip_string("data.bak  ", ".txt"), "data.bak");
}

#if !KVX_EDITOR_FORM  // the substring procedures are absent from the editor form
TEST(StringCount, OverlapOfOneCharacterCounts) {
  struct C {
    std::string text, sub;
    int n;
  };
  const std::vector<C> cases = {
      {"aaaa", "aa", 3}, {"abc", "x", 0},      {"a-b-c", "-", 2}, {"ababa", "aba", 2},
      {"ababab", "abab", 1}, {"ABab", "ab", 1}, {"abc", "   ", 0}, {"a b a b  ", "a b ", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(su::string_count(c.text, c.sub), c.n) << c.text << "|" << c.sub;
}

TEST(SubstringPositions, AllStarts) {
  struct C {
    std::string text, sub;
    std::vector<int32_t> pos;
  };
  const std::vector<C> cases = {
      {"abab", "ab", {1, 3}},   {"aaa", "aa", {1, 2}}, {"    ", "a", {}},
      {"abc  ", "  ", {1, 2, 3}}, {"abc  ", "c ", {3}}, {"xAb ab", "ab", {5}},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> pos{99};
    int32_t n = -1;
    su::get_substring_positions(c.text, c.sub, pos, n);
    EXPECT_EQ(pos, c.pos) << c.text;
    EXPECT_EQ(n, static_cast<int32_t>(c.pos.size()));
  }
}

TEST(SstringReplace, BothPaths) {
  struct C {
    std::string text, find, repl, result;
  };
  const std::vector<C> cases = {
      {"x ab y ab", "ab", "cd", "x cd y cd"},
      {"x ab y ab", "ab", "[ab]", "x[ab] y[ab]"},  // blanks before occurrences dropped
      {"x y", "ab", "[ab]", "x y"},
      {"a  b", "b", "c", "a  c"},
      {"abb", "ab", "a", "a"},                      // occurrence formed by the replacement
      {"x ab y", "ab", "ab ", "xab y"},             // trailing blank of repl dropped
      {"x ab y", "  ", "z", "x ab y"},              // all-blank find: nothing
      {"x ab y", "", "z", "x ab y"},
      {"xa", "a ", "a", "xa"},                      // refilled by the padding: stops
      {"a b a", "a ", "c", "cb c"},
  };
  for (const auto& c : cases) {
    std::string text = kvx_base::fit(c.text, 20);
    std::string warning(10, '#');
    su::sstring_replace(text, c.find, c.repl, warning);
    EXPECT_EQ(text, kvx_base::fit(c.result, 20)) << c.text << "|" << c.find << "|" << c.repl;
    EXPECT_EQ(warning, std::string(10, ' '));
  }
  // The text keeps its length: the result is cut.
  std::string t = "x ab y ab";
  std::string w;
  su::sstring_replace(t, "ab", "[ab]", w);
  EXPECT_EQ(t, "x[ab] y[a");
}

// Each replacement can only make a new occurrence around itself: n a's then
// n b's with "ab" -> "ba" takes n*n replacements, not n*n passes over the
// whole text (2000 characters took seconds when every pass started over).
TEST(SstringReplace, ManyReplacementsStayQuadratic) {
  const int n = 1000;
  std::string text = std::string(n, 'a') + std::string(n, 'b');
  std::string warning(10, ' ');
  // Processor time, not wall time: a loaded machine does not count.
  const std::clock_t t0 = std::clock();
  su::sstring_replace(text, "ab", "ba", warning);
  const double secs = static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
  EXPECT_EQ(text, std::string(n, 'b') + std::string(n, 'a'));
  EXPECT_LT(secs, 2.0);

  // A growing replacement cut at the text's length: "ab" -> "bba" moves
  // each a to the end, doubling the b's it passes.
  text = kvx_base::fit("aab", 8);
  su::sstring_replace(text, "ab", "bba", warning);
  EXPECT_EQ(text, "bbbbaa  ");
  text = "aaab";
  su::sstring_replace(text, "ab", "bba", warning);
  EXPECT_EQ(text, "bbbb");
}

TEST(SstringReplace, LongPieceIsCutWithWarning) {
  const std::string mess = " => Warning! ... string too long to be fetch into the splitted_string";
  std::string text = kvx_base::fit("ab" + std::string(1100, 'x') + "ab", 3000);
  std::string warning(80, ' ');
  su::sstring_replace(text, "ab", "[ab]", warning);
  EXPECT_EQ(text, kvx_base::fit("[ab]" + std::string(1024, 'x') + "[ab]", 3000));
  EXPECT_EQ(warning, kvx_base::fit(mess, 80));

  // Occurrences 1026 apart leave a piece of exactly 1024: nothing is cut.
  text = kvx_base::fit("ab" + std::string(1024, 'y') + "ab", 3000);
  su::sstring_replace(text, "ab", "[ab]", warning);
  EXPECT_EQ(text, kvx_base::fit("[ab]" + std::string(1024, 'y') + "[ab]", 3000));
  EXPECT_EQ(warning, std::string(80, ' '));
}
#endif

kvx_base::text_array list(std::vector<std::string> items, int len) {
  kvx_base::text_array a(static_cast<int>(items.size()), len);
  for (size_t i = 0; i < items.size(); ++i) a.set1(static_cast<int>(i + 1), items[i]);
  return a;
}

TEST(EqualSetsText, OneWayTest) {
  EXPECT_TRUE(su::equal_sets_text(list({"x", "x"}, 4), 2, list({"x", "y"}, 4), 2));
  EXPECT_FALSE(su::equal_sets_text(list({"x", "y"}, 4), 2, list({"x", "x"}, 4), 2));
  EXPECT_TRUE(su::equal_sets_text(list({"b", "a"}, 4), 2, list({"a", "b"}, 4), 2));
  EXPECT_FALSE(su::equal_sets_text(list({"x"}, 4), 1, list({"x", "y"}, 4), 2));
  EXPECT_FALSE(su::equal_sets_text(list({"x"}, 4), 1, list({"x"}, 5), 1));
  EXPECT_FALSE(su::equal_sets_text(list({"A"}, 4), 1, list({"a"}, 4), 1));
  EXPECT_TRUE(su::equal_sets_text(list({}, 4), 0, list({}, 4), 0));
  EXPECT_TRUE(su::equal_sets_text(list({"p"}, 4), -1, list({"q"}, 4), -1));
}

TEST(FileNameParts, BasenameDirnameExtension) {
  std::string r = "#";
  su::get_basename("/a/b/c.txt", "/", r);
  EXPECT_EQ(r, "c.txt");
  su::get_basename("c.txt", "/", r);
  EXPECT_EQ(r, "c.txt");
  su::get_basename("a\\b\\c", "\\  ", r);
  EXPECT_EQ(r, "c");
  su::get_dirname("/a/b/c.txt", r);
  EXPECT_EQ(r, "/a/b");
  su::get_dirname("c.txt", r);
  EXPECT_EQ(r, "c.txt");
  su::get_dirname("/c", r);
  EXPECT_EQ(r, "");
  su::get_extension("dir.d/file", r);
  EXPECT_EQ(r, ".d/file");
  su::get_extension("a.b.c", r);
  EXPECT_EQ(r, ".c");
  su::get_extension("a.b.c", r, true);
  EXPECT_EQ(r, ".c");
  su::get_extension("a.b.c", r, false);
  EXPECT_EQ(r, "c");
  su::get_extension("abc", r);
  EXPECT_EQ(r, "");
}

TEST(GetLogunit, FirstUnitNotOpen) {
  auto path = [](int k) { return std::string(KVX_BINARY_DIR) + "/strings_logunit_" + std::to_string(::getpid()) + "_" + std::to_string(k) + ".txt"; };
  int32_t u = 0;
  su::get_logunit(u);
  EXPECT_EQ(u, 1);
  for (int k = 1; k <= 3; ++k) ASSERT_TRUE(kvx_base::open_write(k, path(k)));
  su::get_logunit(u);
  EXPECT_EQ(u, 4);
  // Units 5 and 6 (standard input and output) are never free.
  ASSERT_TRUE(kvx_base::open_write(4, path(4)));
  su::get_logunit(u);
  EXPECT_EQ(u, 7);
  for (int k = 1; k <= 4; ++k) {
    kvx_base::close_unit(k);
    std::remove(path(k).c_str());
  }
}

#if !KVX_EDITOR_FORM  // rformat is absent from the editor form
TEST(Rformat, FixedAndExponentForms) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct C {
    float v;
    int w;
    std::string field;
  };
  const std::vector<C> cases = {
      {123.4f, 10, " 123.40000"},
      {-123.4f, 10, "-123.40000"},
      {5.0f, 10, " 5.0000000"},
      {0.5f, 10, " 0.5000000"},
      {2.0e12f, 10, "0.2000E+13"},
      {-0.0005f, 10, "-0.0005000"},  // f = v + 0.001 > 0: the positive rule
      {-10.0f, 10, "-10.000000"},    // F10.7 overflows: one decimal fewer
      {99.99f, 5, "100.0"},
      {999.99f, 5, "1000."},
      {1.0e7f, 6, ".1E+08"},         // E6.1, never E6.0
      {-12345.0f, 5, "*****"},
      {nan, 8, "     NaN"},
      {inf, 5, "  INF"},
      {-inf, 3, "INF"},
  };
  for (const auto& c : cases) {
    const std::string r = su::rformat(c.v, c.w);
    ASSERT_EQ(r.size(), 40u);
    EXPECT_EQ(r, kvx_base::fit(c.field, 40)) << c.v << " w" << c.w;
  }
  // 1.0e20 at width 40: fixed form, the exact binary value of the float.
  const std::string big = su::rformat(1.0e20f, 40);
  EXPECT_EQ(big.find('E'), std::string::npos);
  EXPECT_NE(big.find("100000002004087734272."), std::string::npos) << big;
  EXPECT_EQ(su::rformat(1.0f, 2), std::string(40, ' '));
  EXPECT_EQ(su::rformat(1.0f, 41), std::string(40, ' '));
}
#endif

}  // namespace
