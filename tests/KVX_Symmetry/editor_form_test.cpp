// Bounds and failures of group builds where the editor form of the library
// differs from the full library: each case gives the value of each form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVX_Base/form.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using texts = std::vector<std::string>;

const char* ed(const char* full, const char* editor) { return kvx_base::editor_form ? editor : full; }

spacegroup_record build(const texts& ops, const char* mode) {
  spacegroup_record g;
  set_spacegroup(" ", g, &ops, static_cast<int32_t>(ops.size()), mode);
  return g;
}

const char* too_many_centring = kvx_base::editor_form
                                    ? " Too many centring vectors (at most 11 besides the null vector)"
                                    : " Too many centring vectors (at most 191 besides the null vector)";

// x + k/12 for k = 1..11: with the identity, the twelve points of a row.
texts twelfths_along_x() {
  texts t = {"x,y,z"};
  for (int k = 1; k < 12; ++k) t.push_back("x+" + std::to_string(k) + "/12,y,z");
  return t;
}

TEST(EditorFormBuilds, FailuresOfGeneratorTexts) {
  struct C {
    texts gen;
    const char* full;
    const char* editor;
  };
  const C cases[] = {
      // A rotation of determinant 2: refused by the full library's generator
      // check; the editor form has none, and its closure overflows.
      {{"x,y,z", "2x,y,z"},
       "The matrix corresponding to a generator has a determinant with absolute value different of 1.0",
       " Dimension of Table exceeded (II)"},
      // A bad text in the middle ends the build in both forms.
      {{"-x,y+1/2,-z+1/2", "x+a,y,z", "-x,-y,-z"}, " Invalid character... a in operator string",
       " Invalid character... a in operator string"},
  };
  for (const C& c : cases) {
    const spacegroup_record g = build(c.gen, "GEN");
    EXPECT_TRUE(err_symm) << c.gen[1];
    EXPECT_EQ(err_symm_mess, ed(c.full, c.editor)) << c.gen[1];
    EXPECT_EQ(g.multip, 0) << c.gen[1];
    EXPECT_TRUE(g.symop_symb.empty()) << c.gen[1];
  }
}

TEST(EditorFormBuilds, CentringBound) {
  // 24 vectors besides the null vector given to latsym.
  Mat<float> v(3, 24, 0.0f);
  for (int k = 0; k < 24; ++k) v(0, k) = static_cast<float>(k + 1) / 25.0f;
  int32_t n = 24;
  latsym("Z", n, &v);
  EXPECT_EQ(err_symm, kvx_base::editor_form);
  if (kvx_base::editor_form) {
    EXPECT_EQ(err_symm_mess, too_many_centring);
  } else {
    EXPECT_EQ(nlat, 25);
  }
  latsym("Z", 11, &v);  // eleven fit both forms
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(nlat, 12);

  // (1/12,0,0) and (0,1/2,0) close to 23 vectors besides the null vector.
  Mat<float> w(3, 192, 0.0f);
  w(0, 0) = 1.0f / 12.0f;
  w(1, 1) = 0.5f;
  n = 2;
  std::string letter;
  init_err_symm();
  get_centring_vectors(n, w, letter);
  EXPECT_EQ(err_symm, kvx_base::editor_form);
  EXPECT_EQ(letter, "Z");
  if (kvx_base::editor_form) {
    EXPECT_EQ(err_symm_mess, too_many_centring);
    EXPECT_LE(n, 11);
  } else {
    EXPECT_EQ(n, 23);
  }

  // Through the builder: twelve points along x fit both forms (eleven
  // vectors besides the null one); with (0,1/2,0) besides, 24 points do not
  // fit the editor form, from generators or from a complete list.
  texts row = twelfths_along_x();
  spacegroup_record g = build({"x+1/12,y,z"}, "GEN");
  EXPECT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(g.lattice_char, "Z");
  EXPECT_EQ(g.num_lattice, 12);
  EXPECT_EQ(g.multip, 12);
  g = build(row, "FIX");
  EXPECT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(g.num_lattice, 12);
  // A fixed list is the whole group: all 24 points.
  for (int k = 0; k < 12; ++k) row.push_back(k == 0 ? "x,y+1/2,z" : "x+" + std::to_string(k) + "/12,y+1/2,z");
  for (const char* mode : {"GEN", "FIX"}) {
    g = build(mode[0] == 'G' ? texts{"x+1/12,y,z", "x,y+1/2,z"} : row, mode);
    EXPECT_EQ(err_symm, kvx_base::editor_form) << mode;
    if (kvx_base::editor_form) {
      EXPECT_EQ(err_symm_mess, too_many_centring) << mode;
      EXPECT_EQ(g.multip, 0) << mode;
    } else {
      EXPECT_EQ(g.lattice_char, "Z") << mode;
      EXPECT_EQ(g.num_lattice, 24) << mode;
    }
  }
}

TEST(EditorFormBuilds, OperatorBound) {
  // m-3m with the seven translations of halves: 48 x 8 = 384 operators, more
  // than the editor form's record holds.
  const texts gen = {"-x,-y,z", "-x,y,-z", "z,x,y", "y,x,-z", "-x,-y,-z", "x+1/2,y,z", "x,y+1/2,z", "x,y,z+1/2"};
  spacegroup_record g = build(gen, "GEN");
  EXPECT_EQ(err_symm, kvx_base::editor_form);
  if (kvx_base::editor_form) {
    EXPECT_EQ(err_symm_mess, " Too many operators for the group record (at most 192)");
    EXPECT_EQ(g.multip, 0);
    EXPECT_TRUE(g.symop_symb.empty());
  } else {
    EXPECT_EQ(g.num_lattice, 8);
    EXPECT_EQ(g.multip, 384);
  }
  // F m -3 m: 192 operators fit both forms.
  g = build({"-x,-y,z", "-x,y,-z", "z,x,y", "y,x,-z", "-x,-y,-z", "x,y+1/2,z+1/2", "x+1/2,y,z+1/2"}, "GEN");
  EXPECT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(g.lattice_char, "F");
  EXPECT_EQ(g.multip, 192);
  EXPECT_EQ(g.symop_symb.size(), 192u);
  EXPECT_EQ(g.generalized_hall.empty(), kvx_base::editor_form);
}

}  // namespace

namespace {

TEST(EditorFormBuilds, CdrOperatorsOfNoTabulatedGroup) {
  // The editor reads a .cdr file's SYMMETRY lines X,Y,Z and -X,-X+Y,-Z: it
  // builds their group and names it through the derived Hall symbol. The
  // two-fold -x,-x+y,-z is no reference rotation of the Hall notation, so
  // the symbol derived is "P 1", whose row has the identity alone: no row
  // holds these two operators, and the group stays untabulated.
  const texts ops = {"X,Y,Z", "-X,-X+Y,-Z"};
  spacegroup_record g = build(ops, "GEN");
  ASSERT_FALSE(err_symm) << err_symm_mess;
  std::string hall;
  get_hallsymb_from_gener(g, &hall);
  EXPECT_EQ(g.multip, 2);
  EXPECT_EQ(g.number, 0);
  EXPECT_EQ(g.hm_symbol, ed("Unknown", "unknown"));
}

}  // namespace
