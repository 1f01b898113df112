// Operator texts: reading and writing.
#include <gtest/gtest.h>

#include "KVX_Base/form.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using M = mat3<int32_t>;
using V = vec3<float>;

// The nine numbers come in reading order, three to a row. Each row holds the x, y and z
// coefficients of one field of the text, so "X-Y, X, Z+1/3" has the rotation rows(1, -1, 0, 1, 0,
// 0, 0, 0, 1).
M rows(int a, int b, int c, int d, int e, int f, int g, int h, int i) {
  return M{{{a, b, c}, {d, e, f}, {g, h, i}}};
}

struct reading {
  const char* text;
  M rot;
  V tr;
};

// The table fixes how the terms of a field combine. Numeric terms add up, but a repeated letter
// replaces its earlier coefficient: "x-x" gives -1, not 0. A digit joined to a letter multiplies
// it, so "1/4+2x+1/4" gives coefficient 2 and translation 1/2. Upper and lower case read alike,
// and "*" ends a field just as a comma does, so "-y*x-y*z" has three fields.
TEST(ReadXsym, WorkedReadings) {
  const reading cases[] = {
      {"x,y,z", rows(1, 0, 0, 0, 1, 0, 0, 0, 1), {0, 0, 0}},
      {"-x,y+1/2,-z+1/2", rows(-1, 0, 0, 0, 1, 0, 0, 0, -1), {0, 0.5f, 0.5f}},
      {"X-Y, X, Z+1/3", rows(1, -1, 0, 1, 0, 0, 0, 0, 1), {0, 0, 1.0f / 3.0f}},
      {"1/2-x, -y, 0.25+z", rows(-1, 0, 0, 0, -1, 0, 0, 0, 1), {0.5f, 0, 0.25f}},
      {"2x,y,z", rows(2, 0, 0, 0, 1, 0, 0, 0, 1), {0, 0, 0}},
      {"1/2-2x,y,z", rows(-2, 0, 0, 0, 1, 0, 0, 0, 1), {0.5f, 0, 0}},
      {"x,y,z+1/12", rows(1, 0, 0, 0, 1, 0, 0, 0, 1), {0, 0, 1.0f / 12.0f}},
      {"x+x,y,z", rows(1, 0, 0, 0, 1, 0, 0, 0, 1), {0, 0, 0}},
      {"x-x,y,z", rows(-1, 0, 0, 0, 1, 0, 0, 0, 1), {0, 0, 0}},
      {"x/2,y,z", rows(1, 0, 0, 0, 1, 0, 0, 0, 1), {0, 0, 0}},
      {"X,y,Z", rows(1, 0, 0, 0, 1, 0, 0, 0, 1), {0, 0, 0}},
      {"-y*x-y*z", rows(0, -1, 0, 1, -1, 0, 0, 0, 1), {0, 0, 0}},
      // Several terms in a field are summed.
      {"x,y,z+1+1/3", rows(1, 0, 0, 0, 1, 0, 0, 0, 1), {0, 0, 1.0f + 1.0f / 3.0f}},
      {"x,y,1/2-1+z", rows(1, 0, 0, 0, 1, 0, 0, 0, 1), {0, 0, -0.5f}},
      {"-x+1/4+1/4,y,z", rows(-1, 0, 0, 0, 1, 0, 0, 0, 1), {0.5f, 0, 0}},
      {"x+0.25-1/8,y,z", rows(1, 0, 0, 0, 1, 0, 0, 0, 1), {0.125f, 0, 0}},
      {"1/4+2x+1/4,y,z", rows(2, 0, 0, 0, 1, 0, 0, 0, 1), {0.5f, 0, 0}},
      {"x+1 /2,y,z", rows(1, 0, 0, 0, 1, 0, 0, 0, 1), {0.5f, 0, 0}},
      // The largest whole part that fits in 32 bits.
      {"x,y,z+2147483647", rows(1, 0, 0, 0, 1, 0, 0, 0, 1), {0, 0, 2147483647.0f}},
  };
  for (const reading& c : cases) {
    M r{};
    V t{};
    // The second argument is the position where reading starts, counted from 1, so 1 reads the
    // whole text.
    read_xsym(c.text, 1, r, &t);
    EXPECT_FALSE(err_symm) << c.text << ": " << err_symm_mess;
    EXPECT_EQ(r, c.rot) << c.text;
    // Rotations are integers and must match exactly. Translations may differ by a few units in the
    // last place, which leaves room for the rounding of sums such as 1 + 1/3.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(t[i], c.tr[i]) << c.text;
  }
}

TEST(ReadXsym, StartPositionAndAbsentTranslation) {
  M r{};
  V t{};
  // Position 5 is the "-" of "-x": the four characters "op: " come before it and must not reach
  // the parser, where letters other than x, y and z are refused.
  read_xsym("op: -x,-y,z+1/2", 5, r, &t);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(r, rows(-1, 0, 0, 0, -1, 0, 0, 0, 1));
  EXPECT_FLOAT_EQ(t[2], 0.5f);
  // With no translation pointer the "+1/2" must still be accepted as valid text; only its value
  // has nowhere to go.
  read_xsym("-x,-y,z+1/2", 1, r);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(r, rows(-1, 0, 0, 0, -1, 0, 0, 0, 1));
}

struct failing {
  const char* text;
  // Passed as the last argument of read_xsym. It turns the test for a singular rotation on or off;
  // the cases with false show which errors are reported without that test.
  bool check;
  const char* mess;
  // What the rotation holds after the refusal. Rows of fields read before the error stay filled
  // and later ones are zero, so this shows how far the reading got.
  M rot;
};

// Errors inside a field stop the reading there: "x+a,y,z" keeps only the x of its first row. A
// singular rotation is found after the last field, so "0x,y,z" still has its second and third rows
// filled. A surplus fourth field also leaves three complete rows, and it is refused even with the
// check off, as "x,y,z," shows.
TEST(ReadXsym, Failures) {
  const failing cases[] = {
      {"   ", true, " Blank operator field", M{}},
      {"x,y", true, " Blank operator field", rows(1, 0, 0, 0, 1, 0, 0, 0, 0)},
      {"x,y,", true, " Blank operator field", rows(1, 0, 0, 0, 1, 0, 0, 0, 0)},
      {"x,,z", true, " Blank operator field", rows(1, 0, 0, 0, 0, 0, 0, 0, 0)},
      {"x+a,y,z", true, " Invalid character... a in operator string", rows(1, 0, 0, 0, 0, 0, 0, 0, 0)},
      {"x,x,z", true, " The above operator is wrong: x,x,z", rows(1, 0, 0, 1, 0, 0, 0, 0, 1)},
      // A sign without its term ends the reading at its field.
      {"+,y,z", true, " The above operator is wrong: +,y,z", M{}},
      {"0x,y,z", true, " The above operator is wrong: 0x,y,z", rows(0, 0, 0, 0, 1, 0, 0, 0, 1)},
      {"x+1/0,y,z", true, " The above operator is wrong: x+1/0,y,z", rows(1, 0, 0, 0, 0, 0, 0, 0, 0)},
      {"x+1/99999999999,y,z", true, " The above operator is wrong: x+1/99999999999,y,z",
       rows(1, 0, 0, 0, 0, 0, 0, 0, 0)},
      // Malformed numbers, a number that does not fit in 32 bits, a fourth
      // field (a decimal comma).
      {"x+1/2/3,y,z", true, " The above operator is wrong: x+1/2/3,y,z", rows(1, 0, 0, 0, 0, 0, 0, 0, 0)},
      {"x+0.5.5,y,z", true, " The above operator is wrong: x+0.5.5,y,z", rows(1, 0, 0, 0, 0, 0, 0, 0, 0)},
      {"x+1/2.5,y,z", true, " The above operator is wrong: x+1/2.5,y,z", rows(1, 0, 0, 0, 0, 0, 0, 0, 0)},
      {"x+-1/2,y,z", true, " The above operator is wrong: x+-1/2,y,z", rows(1, 0, 0, 0, 0, 0, 0, 0, 0)},
      {"x+1/,y,z", true, " The above operator is wrong: x+1/,y,z", rows(1, 0, 0, 0, 0, 0, 0, 0, 0)},
      {"x+1/2147483648,y,z", true, " The above operator is wrong: x+1/2147483648,y,z",
       rows(1, 0, 0, 0, 0, 0, 0, 0, 0)},
      {"x,y,z+2147483648", true, " The above operator is wrong: x,y,z+2147483648", rows(1, 0, 0, 0, 1, 0, 0, 0, 1)},
      {"x,y,z+0,5", true, " The above operator is wrong: x,y,z+0,5", rows(1, 0, 0, 0, 1, 0, 0, 0, 1)},
      {"x,y,z,w", true, " The above operator is wrong: x,y,z,w", rows(1, 0, 0, 0, 1, 0, 0, 0, 1)},
      {"x,y,z,", false, " The above operator is wrong: x,y,z,", rows(1, 0, 0, 0, 1, 0, 0, 0, 1)},
      // A number and a letter term with no sign between them: not a
      // multiplier of two digits nor a translation before its letter.
      {"12x,y,z", false, " The above operator is wrong: 12x,y,z", rows(2, 0, 0, 0, 0, 0, 0, 0, 0)},
      {"2 x,y,z", false, " The above operator is wrong: 2 x,y,z", rows(1, 0, 0, 0, 0, 0, 0, 0, 0)},
  };
  for (const failing& c : cases) {
    M r{};
    // The translation is handed over so that numeric terms have a target, but its content after a
    // refusal is not compared; callers get no promise about it from this test.
    V t{9, 9, 9};
    read_xsym(c.text, 1, r, &t, c.check);
    EXPECT_TRUE(err_symm) << c.text;
    // The comparison covers the whole message, including its leading blank and the operator text
    // repeated at its end.
    EXPECT_EQ(err_symm_mess, c.mess) << c.text;
    EXPECT_EQ(r, c.rot) << c.text;
  }
}

TEST(ReadXsym, SingularAcceptedWithoutCheckAndKeptWithIt) {
  M r{};
  V t{};
  read_xsym("x,x,z", 1, r, &t, false);
  // The first two rows are equal, so the determinant is 0; only the false passed as last argument
  // lets this operator through.
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(r, rows(1, 0, 0, 1, 0, 0, 0, 0, 1));
  // A special position: both outputs complete despite the refusal.
  read_xsym("0,y,1/2", 1, r, &t);
  // The check is on when the argument is left out. The first and third fields have no letter, so
  // their rows are zero and the rotation is singular.
  EXPECT_TRUE(err_symm);
  // r still held the rows of "x,x,z" before this read, so the zeros also show that old
  // coefficients do not survive into a new result.
  EXPECT_EQ(r, rows(0, 0, 0, 0, 1, 0, 0, 0, 0));
  EXPECT_FLOAT_EQ(t[2], 0.5f);
  // A successful read clears the error pair.
  read_xsym("x,y,z", 1, r, &t);
  // The refusal just before left the flag set, so this read has something to clear.
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(err_symm_mess, "");
}

struct text_i {
  M rot;
  V tr;
  const char* text;
};

// Letters come in the order x, y, z and the translation last. A coefficient of 1 is not written,
// nor is a leading "+", and a field with neither letter nor translation stays empty: a zero
// rotation with (1/2, 0, 3/4) gives "1/2,,3/4". A translation as small as 0.0001 counts as zero.
TEST(GetSymsymbi, WorkedTexts) {
  // Some expected texts depend on kvx_base::editor_form, so one table serves both output forms. A
  // new case with a coefficient of 10 or more, or a translation that is no fraction, needs both
  // texts.
  const text_i cases[] = {
      {rows(1, 0, 0, 0, 1, 0, 0, 0, 1), {0, 0, 0}, "x,y,z"},
      {rows(-1, 0, 0, 0, 1, 0, 0, 0, -1), {0, 0.5f, 0.5f}, "-x,y+1/2,-z+1/2"},
      {rows(0, -1, 0, 1, -1, 0, 0, 0, 1), {0, 0, 0}, "-y,x-y,z"},
      // the editor form writes a translation that is no fraction as "***/**"
      {rows(-2, 1, 0, 0, 1, 0, 0, 0, 1), {1.0f / 12.0f, 0, 0.1234f},
       kvx_base::editor_form ? "-2x+y+1/12,y,z***/**" : "-2x+y+1/12,y,z+0.1234"},
      {rows(2, 0, 0, 0, 1, 0, 0, 0, 1), {0, 0, -1}, "2x,y,z-1"},
      {M{}, {0.5f, 0, 0.75f}, "1/2,,3/4"},
      {rows(1, 0, 0, 0, 1, 0, 0, 0, 1), {0.0001f, 0, 0}, "x,y,z"},
      {rows(1, 0, 0, 0, 1, 0, 0, 0, 1), {1, -1, 0}, "x+1,y-1,z"},
      // and a coefficient of 10 or more as "*" after its sign
      {rows(1, 3, 0, 0, 1, 0, 10, 0, 0), {0, 0, -0.25f}, kvx_base::editor_form ? "x+3y,y,*x-1/4" : "x+3y,y,10x-1/4"},
      {rows(12, 0, 0, 0, -12, 9, 0, 0, -10), {0.1234f, 0, 0},
       kvx_base::editor_form ? "*x***/**,-*y+9z,-*z" : "12x+0.1234,-12y+9z,-10z"},
      {rows(1, 0, 0, 0, 1, 0, 0, 0, 0), {0, 0, 0}, "x,y,"},
  };
  for (const text_i& c : cases) {
    std::string s;
    get_symsymbi(c.rot, c.tr, s);
    EXPECT_EQ(s, c.text);
  }
}

// Every row of entries -1, 0 and 1, with no translation, a positive and a
// negative one: "+x"/"-x" per entry that is not 0, then the translation,
// the "+" that would lead a field left out.
TEST(GetSymsymbi, EveryRowOfUnitEntries) {
  // One ending per field, in step with the translation (0, 0.5, -0.25) passed below; a change to
  // one needs the same change to the other.
  const char* const tr_text[3] = {"", "+1/2", "-1/4"};
  for (int k = 0; k < 27; ++k) {
    // The three base-3 digits of k, each lowered by 1, run through the 27 rows. For k = 5 the
    // digits 0, 1, 2 give (-1, 0, 1), hence "-x+z,-x+z+1/2,-x+z-1/4".
    const int c[3] = {k / 9 - 1, k / 3 % 3 - 1, k % 3 - 1};
    std::string terms;
    for (int j = 0; j < 3; ++j)
      if (c[j] != 0) terms += std::string(c[j] > 0 ? "+" : "-") + "xyz"[j];
    std::string want;
    for (int i = 0; i < 3; ++i) {
      std::string field = terms + tr_text[i];
      // Only a "+" in front goes; a leading "-" stays. At k = 13 the row is zero, the first field
      // is empty and the expected text is ",1/2,-1/4".
      if (!field.empty() && field[0] == '+') field.erase(0, 1);
      want += (i > 0 ? "," : "") + field;
    }
    std::string s;
    // The same row is used three times, so each set of coefficients meets the three translations
    // in a single call.
    get_symsymbi(rows(c[0], c[1], c[2], c[0], c[1], c[2], c[0], c[1], c[2]), {0.0f, 0.5f, -0.25f}, s);
    EXPECT_EQ(s, want) << c[0] << " " << c[1] << " " << c[2];
  }
}

struct text_r {
  mat3<float> rot;
  V tr;
  const char* text;
};

TEST(GetSymsymbr, WorkedTexts) {
  // 1/3 has no exact float value, so the cases built from it also require a fraction to be
  // recognised from a rounded coefficient.
  const float h = 0.5f, third = 1.0f / 3.0f;
  const text_r cases[] = {
      {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, "x,y,z"},
      {{{{h, 0, 0}, {-h, h, 0}, {0, 0, 1}}}, {0, 0, 0.25f}, "x/2,-x/2+y/2,z+1/4"},
      {{{{1.5f, 0, 0}, {2 * third, -third, 0}, {0, 0, -1}}}, {0, 0, 0}, "3x/2,2x/3-y/3,-z"},
      {{{{2, 0, 0}, {-1, 1, 0}, {0, 0, 0}}}, {0, 0, 0}, "2x,-x+y,0"},
      {{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {0.25f, 0, -0.5f}, "1/4,0,-1/2"},
      {{{{11.0f / 12.0f, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, "11x/12,y,z"},
      {{{{-1, 0, 0}, {0, -1, 0}, {0, 1, 1}}}, {0.75f, 0, 0.5f}, "-x+3/4,-y,y+z+1/2"},
      // A negligible coefficient left by a product is not written.
      {{{{1, 1.0e-7f, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, "x,y,z"},
  };
  for (const text_r& c : cases) {
    std::string s;
    get_symsymbr(c.rot, c.tr, s);
    EXPECT_EQ(s, c.text);
  }
}

// The texts must already be in the form the writer gives: lower case, no blanks, letters in x, y,
// z order and the translation last. "1/2-x,y,z" would read correctly and still fail here, because
// it comes back as "-x+1/2,y,z".
TEST(OperatorTexts, ReadBackGivesTheSameOperator) {
  const char* texts[] = {"-x+y,y,-z+1/2", "z+3/4,x+1/4,-y+3/4", "x-y,x,z+5/6", "-x,-y,-z"};
  for (const char* t : texts) {
    M r{};
    V v{};
    read_xsym(t, 1, r, &v);
    std::string s;
    get_symsymbi(r, v, s);
    EXPECT_EQ(s, t);
  }
}

}  // namespace
