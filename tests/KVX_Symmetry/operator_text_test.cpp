// Operator texts given to the space-group builder as generators ("GEN") and
// as a complete operator list ("FIX"): both read each text the same way,
// whole, and refuse a text that is not one operator written out plainly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using M = mat3<int32_t>;
using V = vec3<float>;
using texts = std::vector<std::string>;

M rows(int a, int b, int c, int d, int e, int f, int g, int h, int i) {
  return M{{{a, b, c}, {d, e, f}, {g, h, i}}};
}

// The group built from the text: as the only generator, or with the
// identity as a complete list (every accepted text below is of order 2).
spacegroup_record build(const std::string& text, const char* mode) {
  const texts given = std::string(mode) == "GEN" ? texts{text} : texts{"x,y,z", text};
  spacegroup_record g;
  set_spacegroup(" ", g, &given, static_cast<int32_t>(given.size()), mode);
  return g;
}

bool same_modulo_cell(float a, float b) {
  const float d = a - b;
  return std::fabs(d - std::round(d)) < 1.0e-5f;
}

bool holds(const spacegroup_record& g, const M& rot, const V& tr) {
  for (const symop_record& op : g.symop)
    if (op.rot == rot && same_modulo_cell(op.tr[0], tr[0]) && same_modulo_cell(op.tr[1], tr[1]) &&
        same_modulo_cell(op.tr[2], tr[2]))
      return true;
  return false;
}

const char* const modes[] = {"GEN", "FIX"};

// Plain writings, with the operator worked by hand: blanks anywhere (also
// between a sign and its letter), either case, a leading "+", the
// translation before or after the letters.
TEST(OperatorTextsInGenAndFix, PlainWritingsAreReadAsWritten) {
  struct c {
    const char* text;
    M rot;
    V tr;
  };
  const c cases[] = {
      {"-x,-y,z", rows(-1, 0, 0, 0, -1, 0, 0, 0, 1), {0, 0, 0}},
      {"-x,y+1/2,-z+1/2", rows(-1, 0, 0, 0, 1, 0, 0, 0, -1), {0, 0.5f, 0.5f}},
      {"1/2-x, -y, z", rows(-1, 0, 0, 0, -1, 0, 0, 0, 1), {0.5f, 0, 0}},
      {" X , -Y , 1/2 - Z ", rows(1, 0, 0, 0, -1, 0, 0, 0, -1), {0, 0, 0.5f}},
      {"- x,- y,- z", rows(-1, 0, 0, 0, -1, 0, 0, 0, -1), {0, 0, 0}},
      {"+x,-y,+z+1/2", rows(1, 0, 0, 0, -1, 0, 0, 0, 1), {0, 0, 0.5f}},
      {"-x+y,y,-z", rows(-1, 1, 0, 0, 1, 0, 0, 0, -1), {0, 0, 0}},
      {"y,x,-z+0.25", rows(0, 1, 0, 1, 0, 0, 0, 0, -1), {0, 0, 0.25f}},
  };
  for (const char* mode : modes)
    for (const c& x : cases) {
      const spacegroup_record g = build(x.text, mode);
      ASSERT_FALSE(err_symm) << mode << " " << x.text << ": " << err_symm_mess;
      EXPECT_EQ(g.multip % 2, 0) << mode << " " << x.text;
      EXPECT_TRUE(holds(g, x.rot, x.tr)) << mode << " " << x.text;
    }
}

// A letter written twice in a row, a separator after the third field, a
// sign directly followed by another sign (blanks between them or not), a
// sign that ends its field and a term without its sign are refused in both
// modes with the same message, which names the text; no group is built.
TEST(OperatorTextsInGenAndFix, MalformedWritingsAreRefusedInBothModes) {
  const char* const cases[] = {
      "-x,-y,zz",   "-xx,-y,z",    "-x,-y,-z,",  "-x,-y,z,",     "-x,-y,--z",  "-+x,-y,z",
      "- -x,y,z",   "x,y,+-z",     "x,-y,-z-",   "x,y,1/2 z",    "x,y z,z",    "x2y,y,-z",
      "-x,-y,z,w",
  };
  for (const char* mode : modes)
    for (const char* text : cases) {
      const spacegroup_record g = build(text, mode);
      EXPECT_TRUE(err_symm) << mode << " " << text;
      EXPECT_EQ(err_symm_mess, std::string(" The above operator is wrong: ") + text) << mode;
      EXPECT_EQ(g.multip, 0) << mode << " " << text;
    }
}

// The reader alone refuses the same writings whether or not the
// determinant is tested.
TEST(OperatorTextsInGenAndFix, ReaderRefusesThemWithoutTheDeterminantTest) {
  const char* const cases[] = {"-x,-y,zz", "-x,-y,-z,", "-x,-y,--z", "- -x,y,z", "x,-y,-z-"};
  for (const char* text : cases) {
    M r{};
    V t{};
    read_xsym(text, 1, r, &t, false);
    EXPECT_TRUE(err_symm) << text;
    EXPECT_EQ(err_symm_mess, std::string(" The above operator is wrong: ") + text);
  }
}

// The moment part of a magnetic operator follows the same rule; the
// number after the last comma is the time reversal.
TEST(OperatorTextsInGenAndFix, MomentPartsFollowTheSameRule) {
  M m{};
  int32_t n = 0;
  read_msymm("msym -u, - v,+w,-1", m, n, true);
  EXPECT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(m, rows(-1, 0, 0, 0, -1, 0, 0, 0, 1));
  EXPECT_EQ(n, -1);
  const char* const cases[] = {"msym -u,-v,--w,1", "msym - -u,v,w,1", "msym -+u,v,w,1", "msym uu,v,w,1",
                               "msym u,v,w-,1",    "msym u,v,w,,1",   "msym u,v,w,u,1"};
  for (const char* text : cases) {
    read_msymm(text, m, n, false);
    EXPECT_TRUE(err_symm) << text;
    EXPECT_EQ(err_symm_mess, std::string(" The above operator is wrong ") + text);
  }
}

}  // namespace
