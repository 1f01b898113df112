// sstring_replace when `repl` does not contain `find`: the result of
// replacing the first occurrence again and again, each search from the
// start, and the bound of text length squared on the number of passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <random>
#include <string>
#include <tuple>

#include "KVX_String_Util.h"

namespace su = kvx_string_utilities;

namespace {

const std::string passes_cut = " => Warning! ... replacements stopped after too many passes";

std::string rtrim(const std::string& s) {
  const size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

std::string fitted(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// The plain form: every pass searches the whole text from its start and
// rebuilds it as text(1..p-1), repl, trimmed text(p+lf..end), cut or padded
// to the length of the text. A pass that would change nothing (a fixed
// point: the work would go on for ever) ends the work as finished. Returns
// the passes made, or -1 when `max_passes` were made and an occurrence is
// still left.
int64_t plain_replace(std::string& text, const std::string& find, const std::string& repl,
                      int64_t max_passes) {
  const size_t n = text.size();
  for (int64_t passes = 0;; ++passes) {
    const size_t p = text.find(find);
    if (p == std::string::npos) return passes;
    const std::string next = fitted(text.substr(0, p) + repl + rtrim(text.substr(p + find.size())), n);
    if (next == text) return passes;
    if (passes == max_passes) return -1;
    text = next;
  }
}

struct outcome {
  std::string text;
  bool cut = false;
};

outcome library(std::string text, const std::string& find, const std::string& repl) {
  std::string warning(80, '#');
  su::sstring_replace(text, find, repl, warning);
  EXPECT_TRUE(warning == std::string(80, ' ') || warning == fitted(passes_cut, 80)) << warning;
  return {text, warning != std::string(80, ' ')};
}

outcome reference(std::string text, const std::string& find, const std::string& repl) {
  const auto n = static_cast<int64_t>(text.size());
  const bool cut = plain_replace(text, find, repl, n * n) < 0;
  return {text, cut};
}

std::string lead_then_blanks(char lead, int k) {
  return std::string(static_cast<size_t>(k), lead) + std::string(static_cast<size_t>(2 * k), ' ');
}
std::string nuls_then_blanks(int k) { return lead_then_blanks('\0', k); }
std::string letters_then_blanks(int k) { return lead_then_blanks('a', k); }

const std::string nul_find("\0  ", 3);
const std::string nul_repl(" \0", 2);

// The library resumes each search near the last replacement; the result,
// cut or not, is the plain form's on random small texts over an alphabet
// that makes occurrences likely, and on the texts whose passes grow
// exponentially, to either side of the bound.
TEST(SstringReplacePasses, SameResultAsSearchingFromTheStartEveryPass) {
  std::mt19937 rng(20261217);
  const std::string alphabet("ab \0", 4);
  auto word = [&](size_t lo, size_t hi) {
    std::string s(std::uniform_int_distribution<size_t>(lo, hi)(rng), ' ');
    for (char& c : s) c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    return s;
  };
  int compared = 0, cut = 0;
  for (int trial = 0; trial < 200000; ++trial) {
    const std::string find = word(1, 3);
    const std::string repl = word(0, 4);
    if (rtrim(find).empty() || repl.find(find) != std::string::npos) continue;
    const std::string text = word(0, 12);
    const outcome got = library(text, find, repl);
    const outcome want = reference(text, find, repl);
    ASSERT_EQ(got.text, want.text) << "[" << text << "] [" << find << "] -> [" << repl << "]";
    ASSERT_EQ(got.cut, want.cut) << "[" << text << "] [" << find << "] -> [" << repl << "]";
    ++compared;
  }
  for (int k = 1; k <= 14; ++k) {
    for (const auto& [text, find, repl] :
         {std::tuple{nuls_then_blanks(k), nul_find, nul_repl},
          std::tuple{letters_then_blanks(k), std::string("a  "), std::string(" a")},
          std::tuple{"x" + letters_then_blanks(k) + "y ", std::string("a  "), std::string(" a")}}) {
      const outcome got = library(text, find, repl);
      const outcome want = reference(text, find, repl);
      ASSERT_EQ(got.text, want.text) << k;
      ASSERT_EQ(got.cut, want.cut) << k;
      cut += got.cut;
    }
  }
  EXPECT_GT(compared, 100000);
  EXPECT_GT(cut, 10);  // the bound was reached often enough to be compared
}

// A text of k leading characters then 2k blanks takes 1 pass for k = 1 and
// 7 for k = 2 (counted by hand), then more than twice as many for each k
// more: the bound of (3k)^2 passes is first reached at k = 6 (435 > 324).
// Below it the text is the plain form's; from it on the warning is set.
TEST(SstringReplacePasses, ExponentialTextsStopAtTheBound) {
  for (int k = 1; k <= 2; ++k) {
    std::string text = letters_then_blanks(k);
    EXPECT_EQ(plain_replace(text, "a  ", " a", 1000), k == 1 ? 1 : 7) << k;
  }
  int64_t last = 0;
  for (int k = 1; k <= 9; ++k) {
    for (const auto& [text0, find, repl] :
         {std::tuple{nuls_then_blanks(k), nul_find, nul_repl},
          std::tuple{letters_then_blanks(k), std::string("a  "), std::string(" a")}}) {
      std::string text = text0;
      const int64_t passes = plain_replace(text, find, repl, int64_t{1} << 20);
      ASSERT_GT(passes, 2 * last) << k;
      const outcome got = library(text0, find, repl);
      EXPECT_EQ(got.cut, passes > 9 * k * k) << k;
      EXPECT_EQ(got.cut, k >= 6) << k;
      if (!got.cut) {
        EXPECT_EQ(got.text, text) << k;
      }
    }
    std::string t = letters_then_blanks(k);
    last = plain_replace(t, "a  ", " a", int64_t{1} << 20);
  }
}

// Each took minutes or hours when nothing bounded the passes (k = 27: 136 s,
// and twice as long for each k more). The last is the longest text the
// fuzz target passes: its (3900)^2 passes stay within the fuzzer's limit of
// 10 s for one input.
TEST(SstringReplacePasses, ReproducersReturnWithinASecondWithTheWarning) {
  struct C {
    std::string text, find, repl;
    double limit;
  };
  const C cases[] = {
      {nuls_then_blanks(27), nul_find, nul_repl, 1.0},
      {letters_then_blanks(22), "a  ", " a", 1.0},
      {letters_then_blanks(27), "a  ", " a", 1.0},
      {nuls_then_blanks(1300), nul_find, nul_repl, 10.0},
  };
  for (const C& c : cases) {
    // Processor time, not wall time: a loaded machine does not count.
    const std::clock_t t0 = std::clock();
    const outcome got = library(c.text, c.find, c.repl);
    const double secs = static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
    EXPECT_TRUE(got.cut) << c.text.size();
    EXPECT_LT(secs, c.limit) << c.text.size();
    EXPECT_EQ(got.text.size(), c.text.size());
  }
  // The text is left as it stands after the last pass the bound allows.
  const C& c = cases[0];
  const outcome want = reference(c.text, c.find, c.repl);
  ASSERT_TRUE(want.cut);
  EXPECT_EQ(library(c.text, c.find, c.repl).text, want.text);
}

}  // namespace
