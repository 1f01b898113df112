// Symmetry codes, translation and transformation symbols.
#include <gtest/gtest.h>

#include <string>

#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using V = vec3<float>;

// The writer keeps the length of the string it is given, so len sets the field width, and any '#'
// it left behind would fail the comparison.
std::string code_of(int32_t n, V t, int len = 8) {
  std::string c(static_cast<size_t>(len), '#');
  write_symtrans_code(n, t, c);
  return c;
}

TEST(SymmetryCodes, Writing) {
  struct c {
    int32_t n;
    V t;
    const char* code;
  };
  // Each digit is 5 plus the translation component rounded to a whole cell: {-1, 1, 0} gives 4, 6,
  // 5. A digit holds only -5 to 4, so 5 and -6 come out as '*'. Operators below 1, and operator 1
  // without translation, give blanks.
  const c cases[] = {
      {1, {0, 0, 0}, "        "},
      {1, {1, 0, 0}, "_1.655  "},
      {0, {1, 2, 3}, "        "},
      {-4, {0, 0, 0}, "        "},
      {12, {0, 0, 1}, "_12.556 "},
      {3, {-1, 1, 0}, "_3.465  "},
      {2, {0.5f, -0.5f, 0}, "_2.645  "},   // halves away from zero
      {7, {0.4f, 0, -0.4f}, "_7      "},  // rounds to the null translation
      {192, {-5, 4, 0}, "_192.095"},
      {1000, {0, 0, 0}, "_***    "},
      {5, {5, 0, -6}, "_5.*5*  "},
  };
  for (const c& x : cases) EXPECT_EQ(code_of(x.n, x.t), x.code) << x.n;
  EXPECT_EQ(code_of(12, {0, 0, 1}, 4), "_12.");
  EXPECT_EQ(code_of(12, {0, 0, 1}, 0), "");
}

TEST(SymmetryCodes, Reading) {
  struct c {
    const char* code;
    int32_t n;
    V t;
  };
  // Digits after the point are aligned to the right, so "_4.56" reads as 056, which is -5, 0, 1.
  const c cases[] = {
      {"", 1, {0, 0, 0}},         {"        ", 1, {0, 0, 0}},
      {"_7", 7, {0, 0, 0}},       {"_12.556", 12, {0, 0, 1}},
      {"  _3.465 ", 3, {-1, 1, 0}}, {"_4.56", 4, {-5, 0, 1}},
      {"9", 9, {0, 0, 0}},        {"_192.095", 192, {-5, 4, 0}},
  };
  for (const c& x : cases) {
    init_err_symm();
    // No case expects these start values, so the reader has to set both outputs.
    int32_t n = -1;
    V t{9, 9, 9};
    read_symtrans_code(x.code, n, t);
    EXPECT_FALSE(err_symm) << x.code;
    EXPECT_EQ(n, x.n) << x.code;
    EXPECT_EQ(t, x.t) << x.code;
  }
  // Round trip over every digit.
  for (int n : {1, 2, 48, 192})
    for (int a = -5; a <= 4; a += 3) {
      // Both components take the values -5, -2, 1 and 4, in opposite order, and so stay within one
      // digit.
      const V t{static_cast<float>(a), static_cast<float>(-a - 1), 0};
      int32_t m = 0;
      V u{};
      read_symtrans_code(code_of(n, t), m, u);
      EXPECT_EQ(m, n);
      EXPECT_EQ(u, t);
    }
  // Texts that are no code: operator 1, no translation, the error set.
  for (const char* bad : {"_x", "_5.*55", "abc", "_.556", "_3.4a5"}) {
    // Reset for each text, so that an error left by the previous one cannot satisfy the check.
    init_err_symm();
    int32_t n = -1;
    V t{9, 9, 9};
    read_symtrans_code(bad, n, t);
    EXPECT_TRUE(err_symm) << bad;
    EXPECT_EQ(err_symm_mess, std::string(" Invalid symmetry code: ") + bad);
    EXPECT_EQ(n, 1) << bad;
    EXPECT_EQ(t, (V{0, 0, 0})) << bad;
  }
}

TEST(SymmetryCodes, TranslationSymbols) {
  struct c {
    V t;
    const char* symbol;
  };
  // A positive component has a blank in place of its sign, while zero is a bare 0.
  const c cases[] = {
      {{0.5f, 0, 0.25f}, "( 1/2,0, 1/4)"},
      {{0, 0, 0}, "(0,0,0)"},
      {{0.5f, 0, 0}, "( 1/2,0,0)"},
      {{-1.0f / 3, 2, -1}, "(-1/3, 2,-1)"},
      {{0.123456f, 0, 0}, "( 0.1235,0,0)"},  // wider than six characters, kept whole
  };
  for (const c& x : cases) {
    std::string s(30, ' ');
    get_transl_symbol(x.t, s);
    EXPECT_EQ(s, std::string(x.symbol) + std::string(30 - std::string(x.symbol).size(), ' '));
  }
}

TEST(SymmetryCodes, TransformationSymbols) {
  using M = mat3<int32_t>;
  struct c {
    M m;
    V t;
    const char* symbol;
  };
  // Each matrix row gives one axis as coefficients of a, b and c: {-1, 1, 0} becomes -a+b.
  // Positive translations have no leading blank here.
  const c cases[] = {
      {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, "(0,0,0; a,b,c)"},
      {{{{-1, 1, 0}, {0, 2, 0}, {0, 0, 1}}}, {0, 0, 0.5f}, "(0,0,1/2; -a+b,2b,c)"},
      {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.5f, 0, 0}, "(1/2,0,0; a,b,c)"},
      {{{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}}, {-0.25f, 0, 1}, "(-1/4,0,1; b+c,a+c,a+b)"},
  };
  for (const c& x : cases) {
    // The longest symbol has 23 characters, so 24 hold every case.
    std::string s(24, ' ');
    get_trasfm_symbol(x.m, x.t, s);
    EXPECT_EQ(s, std::string(x.symbol) + std::string(24 - std::string(x.symbol).size(), ' '));
  }
}

}  // namespace
