// Geometric symbols of operators, generalized Hall symbols and Hall symbols
// derived from operators.
#include <gtest/gtest.h>

#include <vector>

#include "KVX_Base/form.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using M = mat3<int32_t>;
using V = vec3<float>;

// Each operator text goes through symmetry_symbol_xyz and the symbol must match to the character,
// blanks included. The location part is the set of points the operator leaves fixed once its screw
// or glide part is taken out: "-x+1/2,-y,-z" needs x = 1/2 - x, so the inversion sits at 1/4,0,0.
TEST(SymmetrySymbol, ElementsOfInternationalTables) {
  // The first row carries shifts of 0.0002 at most and must still read as the identity. Signs of
  // glide vectors matter: a half along +x is "a", whereas the same half along -x is spelled out as
  // "g (-1/2,0,0)".
  const std::pair<const char*, const char*> cases[] = {
      {"x+0.0002,y+0.0002,z+0.0001", "1"},
      {"x+1/2,y+1/2,z", "t (1/2,1/2,0)"},
      {"x-1/2,y,z", "t (-1/2,0,0)"},
      {"-x,-y,-z", "-1 0,0,0"},
      {"-x+1/2,-y,-z", "-1 1/4,0,0"},
      {"-x,y,-z", "2 0,y,0"},
      {"-x,y+1/2,-z", "2 (0,1/2,0) 0,y,0"},
      {"-x+1/2,y+1/2,-z", "2 (0,1/2,0) 1/4,y,0"},
      {"-y,x,z", "4+ 0,0,z"},
      {"y,-x,z", "4- 0,0,z"},
      {"-y,x,z+1/4", "4+ (0,0,1/4) 0,0,z"},
      {"y,-x,-z", "-4+ 0,0,z; 0,0,0"},
      {"-y,x-y,z", "3+ 0,0,z"},
      {"-x+y,-x,z", "3- 0,0,z"},
      {"z,x,y", "3+ x,x,x"},
      {"x-y,x,z+1/6", "6+ (0,0,1/6) 0,0,z"},
      {"x,y,-z", "m x,y,0"},
      {"x,y,-z+1/2", "m x,y,1/4"},
      {"x+1/2,y,-z", "a x,y,0"},
      {"x+1/2,y+1/2,-z", "n (1/2,1/2,0) x,y,0"},
      {"x+1/4,y+1/4,-z", "d (1/4,1/4,0) x,y,0"},
      {"x-1/4,y+1/4,-z", "g (-1/4,1/4,0) x,y,0"},
      {"x-1/2,y,-z", "g (-1/2,0,0) x,y,0"},
      {"-y,-x,z", "m x,-x,z"},
      {"y,x,z+1/2", "c x,x,z"},
  };
  for (const auto& c : cases) {
    std::string s;
    // Raised before the call, so the check below proves that a successful call clears the flag;
    // starting from false it would pass even if the call never touched it.
    err_symm = true;
    symmetry_symbol_xyz(c.first, s);
    EXPECT_EQ(s, c.second) << c.first;
    EXPECT_FALSE(err_symm);
  }
  // A leftover text shows that the empty result is really written and not just left over.
  std::string s = "old";
  // Two equal rows make the determinant zero, so there is no symmetry element to name; the result
  // is an empty text and not an error.
  symmetry_symbol_str(M{{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, V{}, s);
  EXPECT_EQ(s, "");
  EXPECT_FALSE(err_symm);
  // The record form must agree with the text form: x = 1/2 - x puts this half-turn about z at x =
  // 1/4.
  symmetry_symbol_op(symop_record{M{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, V{0.5f, 0, 0}}, s);
  EXPECT_EQ(s, "2 1/4,0,z");
}

TEST(SymmetrySymbol, FixedPointTexts) {
  std::string s;
  // The last argument picks the letter of each coordinate (1 is x, 2 is y, 0 leaves the constant
  // alone). Coefficients 1/2 and 1 come out as y,2y: the same line with its parameter doubled to
  // clear the fraction, while the constant 1/4 stays as it is.
  get_string_resolv({0, 0, 0.25f}, {0.5f, 1, 0}, {2, 2, 0}, s);
  EXPECT_EQ(s, "y,2y,1/4");
  get_string_resolv({0, 0.5f, 0}, {1, -1, 0}, {1, 1, 0}, s);
  EXPECT_EQ(s, "x,-x+1/2,0");
  get_string_resolv({0.5f, 0.5f, 0}, {0, 0, 0}, {0, 0, 0}, s);
  EXPECT_EQ(s, "1/2,1/2,0");
}

TEST(GeneralizedHall, FromGeneratorTexts) {
  struct c {
    std::vector<std::string> gen;
    const char* symbol;
  };
  // A centring translation among the generators sets the lattice letter, as x+1/2,y+1/2,z gives C,
  // and an inversion at the origin becomes the leading minus. An inversion elsewhere can stay a
  // separate term with its location at half the translation: -x+1/4,-y+1/4,-z+1/4 gives
  // -1(1/8,1/8,1/8). The singular "x,x,z" is written as 0[] instead of being dropped.
  const c cases[] = {
      {{"P", "-x,-y,z", "-x,-y,-z"}, "-P 2"},
      {{"-x,-y,z", "x+1/2,y+1/2,z"}, "C 2"},
      {{"-x,-y,z+1/2", "-x+1/2,-y+1/2,-z+1/2"}, "P 2(0,0,1/2) -1(1/4,1/4,1/4)"},
      {{"-x,y+1/2,-z", "-x,-y,-z"}, "-P 2(0,1/2,0)"},
      {{"-y,x,z", "x,y,-z"}, "P 4 m"},
      {{"y,-x,z"}, "P 4-"},
      {{"-I", "-x,-y,-z"}, "-P"},
      {{"-x,-y,-z", "-x,-y,z", "-x+1/2,-y,-z"}, "-P 2 -1"},
      {{"x,x,z"}, "P 0[]"},
      // An upper-case operator text is an operator, not a lattice code.
      {{"-X,-Y,Z", "x,y,-z"}, "P 2 m"},
      {{"-x,y,-z", "x+1/2,y+1/2,z+1/2", "-x+1/4,-y+1/4,-z+1/4"}, "I 2 -1(1/8,1/8,1/8)"},
  };
  for (const c& x : cases) {
    std::string s;
    get_gensymb_from_gener(x.gen, static_cast<int32_t>(x.gen.size()), s);
    EXPECT_EQ(s, x.symbol);
  }
  std::string s = "old";
  // A count of zero must win over the filled list and empty the text.
  get_gensymb_from_gener(cases[0].gen, 0, s);
  EXPECT_EQ(s, "");
}

// Fills only the fields the Hall derivation starts from. In the cases below, centred 2 stands for
// an inversion at the origin that is not listed among the operators, and centred 0 goes with an
// inversion at the point given as centre.
spacegroup_record reduced(std::initializer_list<const char*> texts, int centred = 1, const char* lattice = "P",
                          V centre = {}) {
  spacegroup_record g;
  for (const char* t : texts) {
    symop_record o;
    read_xsym(t, 1, o.rot, &o.tr);
    g.symop.push_back(o);
  }
  g.num_ops = static_cast<int32_t>(g.symop.size());
  g.centred = centred;
  g.lattice_char = lattice;
  g.centre_coord = centre;
  return g;
}

TEST(HallFromOperators, SymbolsAndLookUp) {
  struct c {
    spacegroup_record g;
    const char* symbol;
    int number;
    const char* hm;
    const char* setting;
  };
  // The same mirror x,-y,z gives "P -2y" when centred is 1 but "-P 2y" when it is 2, because
  // mirror times inversion is the half-turn -x,y,-z. An empty operator list counts as P 1. Number
  // 0 marks symbols that have no row in the settings table.
  const c cases[] = {
      {reduced({"x,y,z"}), "P 1", 1, "P 1", ""},
      {reduced({}), "P 1", 1, "P 1", ""},
      {reduced({"x,y,z"}, 2), "-P 1", 2, "P -1", ""},
      {reduced({"x,y,z", "-x,y,-z"}), "P 2y", 3, "P 1 2 1", "b"},
      {reduced({"x,y,z", "x,-y,z"}), "P -2y", 6, "P 1 M 1", "b"},
      {reduced({"x,y,z", "x,-y,-z", "-x,y,-z", "-x,-y,z"}), "P 2 2", 16, "P 2 2 2", ""},
      {reduced({"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z", "x,-y,-z", "-x,y,-z", "y,x,-z", "-y,-x,-z"}), "P 4 2", 89,
       "P 4 2 2", ""},
      {reduced({"x,y,z", "-y,x,z+1/4", "-x,-y,z+1/2", "y,-x,z+3/4"}), "P 4w", 76, "P 41", ""},
      {reduced({"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3"}), "P 31", 144, "P 31", ""},
      {reduced({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"}), "P 3 2\"", 150,
       "P 3 2 1", ""},
      {reduced({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}), "P 3 2", 149, "P 3 1 2",
       ""},
      {reduced({"x,y,z", "-x+1/2,-y+1/2,z+1/2", "-x,y,-z+1/2", "x,-y,-z"}, 1, "C"), "C 2c 2", 20, "C 2 2 21", ""},
      {reduced({"x,y,z", "z,x,y", "y,z,x"}), "P 3*", 146, "R 3:R", "R"},
      {reduced({"x,y,z", "-x+1/2,-y+1/2,z"}), "P 2ab", 0, "Unknown", "User-"},
      // A translation spelled from its least sum modulo the I vector:
      // (0,1/2,1/2) is (1/2,0,0), "a"; (3/4,0,3/4) is (1/4,1/2,1/4), "buw".
      {reduced({"x,y,z", "x,-y+1/2,-z+1/2"}, 1, "I"), "I 2xa", 0, "Unknown", "User-"},
      {reduced({"x,y,z", "-x+3/4,y,-z+3/4"}, 1, "I"), "I 2ybuw", 0, "Unknown", "User-"},
      {reduced({"x,y,z", "x,-y,z"}, 2), "-P 2y", 10, "P 1 2/M 1", "b"},
      {reduced({"x,y,z", "-x,-y,z", "y,-x,-z", "-y,x,-z", "x,-y,z", "-x,y,z", "-y,-x,-z", "y,x,-z"}), "P -4 -2",
       115, "P -4 M 2", ""},
  };
  for (const c& x : cases) {
    // Worked on as a copy because the call writes into the record, and the untouched original is
    // needed below for comparison.
    spacegroup_record g = x.g;
    std::string text;
    err_symm = false;
    get_hallsymb_from_gener(g, &text);
    EXPECT_FALSE(err_symm) << x.symbol << err_symm_mess;
    std::string expect = x.symbol;
    // The first column is kept for the sign, so a symbol without a leading minus starts with a
    // blank: " P 2 2" against "-P 1".
    if (expect[0] != '-') expect = " " + expect;
    EXPECT_EQ(text, expect);
    EXPECT_EQ(g.hall_symbol, expect);
    if (x.number != 0) {
      EXPECT_EQ(g.number, x.number) << x.symbol;
      EXPECT_EQ(g.hm_symbol, x.hm) << x.symbol;
      EXPECT_EQ(g.table_setting, x.setting) << x.symbol;
    } else if (std::string(x.hm) == "Unknown") {
      // The editor form writes nothing into either.
      EXPECT_EQ(g.hm_symbol, kvx_base::editor_form ? x.g.hm_symbol : "Unknown");
      EXPECT_EQ(g.table_setting, kvx_base::editor_form ? x.g.table_setting : "User-");
      EXPECT_EQ(g.number, 0);
    }
  }
}

TEST(HallFromOperators, OriginChoiceRowAndFailures) {
  // The fourfold operators carry halves and the inversion lies at 1/4,1/4,0 instead of the origin,
  // which must select the row of origin choice 1 and not just the right group number.
  spacegroup_record g =
      reduced({"x,y,z", "-x,-y,z", "-y+1/2,x+1/2,z", "y+1/2,-x+1/2,z"}, 0, "P", {0.25f, 0.25f, 0});
  get_hallsymb_from_gener(g);
  EXPECT_EQ(g.number, 85);
  EXPECT_EQ(g.hm_symbol, "P 4/N:1");
  EXPECT_EQ(g.table_setting, "1");
  EXPECT_EQ(g.laue, "4/m");
  EXPECT_EQ(g.point_group, "4/m");
  EXPECT_FLOAT_EQ(g.asym_unit[0][1], 0.5f);
  EXPECT_FLOAT_EQ(g.asym_unit[2][1], 0.5f);

  spacegroup_record bad = reduced({"x,y,z", "z,x,y", "y,z,x", "-y,-x,-z", "-x,-z,-y", "-z,-y,-x"}, 0, "P",
                                  {0.25f, 0.25f, 0.25f});
  // A marker text: when the derivation fails, the record must keep the Hall symbol it came with.
  bad.hall_symbol = "keep";
  get_hallsymb_from_gener(bad);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Error in generators");
  EXPECT_EQ(bad.hall_symbol, "keep");
}

}  // namespace
