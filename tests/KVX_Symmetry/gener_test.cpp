// Generator check, closure of generators and complete operator lists.
#include <gtest/gtest.h>

#include <vector>

#include "KVX_Base/form.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using M = mat3<int32_t>;
using V = vec3<float>;

TEST(CheckGenerator, TextsAndNames) {
  struct c {
    const char* text;
    bool ok;
    const char* name;
    const char* mess;
  };
  const char* non_integer = "The matrix corresponding to a generator has non-integer values!";
  const char* determinant =
      "The matrix corresponding to a generator has a determinant with absolute value different of 1.0";
  const c cases[] = {
      {"x,y,z", true, "1  [undet. loc.]", ""},
      {"-x,-y,-z", true, "-1  [undet. loc.]", ""},
      {"-x+1/2,-y,z+1/2", true, "2 or 21  [undet. loc.]", ""},
      {"1/2-x,y,z", true, "m or g  [undet. loc.]", ""},
      {"X , Y , Z", true, "1  [undet. loc.]", ""},
      {"-y,x-y,z", true, "3 or 31/32  [undet. loc.]", ""},
      {"x-y,x,z+1/6", true, "6 or 61,62,...  [undet. loc.]", ""},
      {"-y,x,z+1/4", true, "4 or 41,42...  [undet. loc.]", ""},
      {"y,-x,-z", true, "-4  [undet. loc.]", ""},
      {"-z,-x,-y", true, "-3  [undet. loc.]", ""},
      {"-x+y,-x,-z", true, "-6  [undet. loc.]", ""},
      // Two fields only: the operator reader refuses the text before any
      // matrix is formed, so no name is given.
      {"x,y", false, "in", " Blank operator field"},
      {"x,y,1/2", false, "in  [undet. loc.]", determinant},
      // trace 2.5 and determinant 0.5 round to 3 and 1.
      // the editor form's expression reader takes 'x/2' as x
      {"x/2,y,z", kvx_base::editor_form, "1  [undet. loc.]", kvx_base::editor_form ? "" : non_integer},
      {"2x,y,z", false, "in  [undet. loc.]", determinant},
  };
  for (const c& x : cases) {
    bool ok = !x.ok;
    std::string name = "in";
    check_generator(x.text, ok, &name);
    EXPECT_EQ(ok, x.ok) << x.text;
    EXPECT_EQ(name, x.name) << x.text;
    EXPECT_EQ(err_symm, !x.ok) << x.text;
    EXPECT_EQ(err_symm_mess, x.mess) << x.text;
  }
  bool ok = false;
  check_generator("-x,-y,z", ok);
  EXPECT_TRUE(ok);
}

struct gen_out {
  int32_t system = 0, centre = 0, code = 0, n = 0, ngen = 0;
  std::vector<M> r;
  std::vector<V> t;
  std::string bravais, letter;
  V co{};
  std::vector<std::string> ops;
};

gen_out gener(std::initializer_list<const char*> texts) {
  gen_out o;
  for (const char* s : texts) {
    M r{};
    V t{};
    read_xsym(s, 1, r, &t);
    o.r.push_back(r);
    o.t.push_back(t);
  }
  o.n = static_cast<int32_t>(o.r.size());
  err_symm = false;
  get_so_from_gener(o.system, o.centre, o.code, o.n, o.r, o.t, o.bravais, o.co, o.ngen, o.letter);
  if (!err_symm)
    for (int k = 0; k < o.n; ++k) {
      std::string s;
      get_symsymbi(o.r[static_cast<size_t>(k)], o.t[static_cast<size_t>(k)], s);
      o.ops.push_back(s);
    }
  return o;
}

TEST(GetSoFromGener, EdgeCases) {
  gen_out o = gener({"x,y,z"});
  EXPECT_EQ(o.n, 1);
  EXPECT_EQ(o.ngen, 0);
  EXPECT_EQ(o.letter, "P");
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.centre, 1);
  EXPECT_EQ(o.bravais, "aP");

  o = gener({"-x,-y,-z"});
  EXPECT_EQ(o.centre, 2);
  EXPECT_EQ(o.n, 1);
  EXPECT_EQ(o.ngen, 0);

  o = gener({"-x+1/2,-y+1/2,-z+1/2"});
  EXPECT_EQ(o.centre, 0);
  EXPECT_FLOAT_EQ(o.co[0], 0.25f);
  EXPECT_FLOAT_EQ(o.co[2], 0.25f);

  o = gener({"-x,y+1/2,-z+1/2", "-x,-y,-z"});
  EXPECT_EQ(o.centre, 2);
  EXPECT_EQ(o.ngen, 1);
  EXPECT_EQ(o.ops, (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z+1/2"}));
  EXPECT_EQ(o.bravais, "mP");

  o = gener({"-x,y,-z", "x,-y,z"});
  EXPECT_EQ(o.centre, 2);
  EXPECT_EQ(o.ngen, 1);
  EXPECT_EQ(o.ops, (std::vector<std::string>{"x,y,z", "-x,y,-z"}));

  o = gener({"-z,-x,-y"});
  EXPECT_EQ(o.centre, 2);
  EXPECT_EQ(o.ngen, 1);
  EXPECT_EQ(o.n, 3);
  EXPECT_EQ(o.system, 5);

  o = gener({"-x,-y,z", "x+1/2,y+1/2,z"});
  EXPECT_EQ(o.letter, "C");
  EXPECT_EQ(o.code, 4);
  EXPECT_EQ(o.ops, (std::vector<std::string>{"x,y,z", "-x,-y,z"}));
  EXPECT_EQ(nlat, 2);

  o = gener({"x,y+1/2,z+1/2", "x+1/2,y,z+1/2"});
  EXPECT_EQ(o.letter, "F");
  EXPECT_EQ(o.code, 7);
  EXPECT_EQ(nlat, 4);

  o = gener({"x+1/3,y+2/3,z+2/3"});
  EXPECT_EQ(o.letter, "R");
  EXPECT_EQ(o.code, 6);
  EXPECT_EQ(nlat, 3);

  o = gener({"x+1/2,y,z"});
  EXPECT_EQ(o.code, 8);
  EXPECT_EQ(o.letter, "Z");
  EXPECT_EQ(lat_ch, 'Z');

  o = gener({"x+1/2,y+1/2,z+1/2", "x+2/3,y+1/3,z+1/3"});
  EXPECT_EQ(o.code, 8);

  o = gener({"-y,x,z+1/4", "-y+1/2,x+1/2,z+3/4"});
  EXPECT_EQ(o.letter, "I");
  EXPECT_EQ(o.n, 4);
  EXPECT_EQ(o.centre, 1);

  o = gener({"y,x,z", "-y,-x,-z+1/2"});
  EXPECT_EQ(o.centre, 0);
  EXPECT_FLOAT_EQ(o.co[2], 0.25f);

  o = gener({"-x,-y,z", "-x,-y,z"});
  EXPECT_EQ(o.ngen, 1);
  EXPECT_EQ(o.n, 2);
}

TEST(GetSoFromGener, CompleteListOfFdd2) {
  // The 16 operators of F d d 2 (International Tables, No. 43).
  const gen_out o = gener({"x,y,z",
                           "-x,-y,z",
                           "-x+1/4,y+1/4,z+1/4",
                           "x+1/4,-y+1/4,z+1/4",
                           "x,y+1/2,z+1/2",
                           "-x,-y+1/2,z+1/2",
                           "-x+1/4,y+3/4,z+3/4",
                           "x+1/4,-y+3/4,z+3/4",
                           "x+1/2,y,z+1/2",
                           "-x+1/2,-y,z+1/2",
                           "-x+3/4,y+1/4,z+3/4",
                           "x+3/4,-y+1/4,z+3/4",
                           "x+1/2,y+1/2,z",
                           "-x+1/2,-y+1/2,z",
                           "-x+3/4,y+3/4,z+1/4",
                           "x+3/4,-y+3/4,z+1/4"});
  EXPECT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(o.letter, "F");
  EXPECT_EQ(o.n, 4);
  EXPECT_EQ(o.bravais, "oF");
}

TEST(GetSoFromGener, CentringCombinationsAreClosed) {
  // A and B centring together close to F; with I besides they close to the
  // eight translations (0 or 1/2 in each component): a Z lattice.
  gen_out o = gener({"x,y+1/2,z+1/2", "x+1/2,y,z+1/2", "x+1/2,y+1/2,z+1/2"});
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(o.letter, "Z");
  EXPECT_EQ(nlat, 8);
  o = gener({"-x,-y,z", "x,y+1/2,z+1/2", "x+1/2,y,z+1/2"});
  EXPECT_EQ(o.letter, "F");
  EXPECT_EQ(o.n, 2);
}

// Two inversion centres half a face diagonal apart imply the C centring
// (International Tables, C 2/m and C 2/c: -1 at 0,0,0 and at 1/4,1/4,0).
// The centre is taken at the origin when one of the inversions lies there.
TEST(GetSoFromGener, TwoInversionsImplyTheirTranslation) {
  struct c {
    std::initializer_list<const char*> gen;
    std::vector<std::string> ops;
  };
  const c cases[] = {
      {{"-x,-y,-z", "-x+1/2,-y+1/2,-z"}, {"x,y,z"}},
      {{"-x,y,-z", "-x+1/2,-y+1/2,-z", "-x,-y,-z"}, {"x,y,z", "-x,y,-z"}},
      // The glide x+1/2,-y+1/2,z+1/2 of C 2/c is the inversion at 1/4,1/4,0
      // after the two-fold axis; the second inversion is at the origin.
      {{"-x,y,-z+1/2", "x+1/2,-y+1/2,z+1/2", "-x,-y,-z"}, {"x,y,z", "-x,y,-z+1/2"}},
  };
  for (const c& x : cases) {
    const gen_out o = gener(x.gen);
    ASSERT_FALSE(err_symm) << err_symm_mess;
    EXPECT_EQ(o.letter, "C");
    EXPECT_EQ(nlat, 2);
    EXPECT_EQ(o.centre, 2);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(o.co[k], 0.0f);
    EXPECT_EQ(o.ops, x.ops);
  }
  // Neither inversion at the origin: the first one fixes the centre.
  const gen_out o = gener({"-x+1/2,-y+1/2,-z+1/2", "-x,-y,-z+1/2"});
  EXPECT_EQ(o.letter, "C");
  EXPECT_EQ(o.centre, 0);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(o.co[k], 0.25f);
}

TEST(GetSoFromGener, InversionImpliedByTheGeneratorsOfMm3m) {
  // Generators of P m -3 m without the inversion: the closure reaches 48
  // operators before the inversion half is removed.
  const gen_out o = gener({"-x,-y,z", "-x,y,-z", "z,x,y", "y,x,-z", "-x,-y,-z"});
  EXPECT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(o.n, 24);
  EXPECT_EQ(o.centre, 2);
  EXPECT_EQ(o.system, 7);
  const gen_out p = gener({"-x,-y,z", "-x,y,-z", "z,x,y", "y,x,z"});
  EXPECT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(p.n, 24);
  EXPECT_EQ(p.centre, 1);
}

TEST(GetSoFromGener, Failures) {
  // 0.1 is taken at its nearest twelfth, 1/12: the four-fold and the
  // three-fold carry it along every axis, a lattice of 12^3 points.
  gen_out o = gener({"-y,x,z", "z,x,y", "x+0.1,y,z"});
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, kvx_base::editor_form
                               ? " Too many centring vectors (at most 11 besides the null vector)"
                               : " Too many centring vectors (at most 191 besides the null vector)");
  // Twofold axes that generate no crystallographic group.
  o = gener({"-y,x,z", "x,-z,y"});
  EXPECT_FALSE(err_symm);  // the octahedral rotation group
  EXPECT_EQ(o.n, 24);
  // The fourth power of -y,x,z+1/3 is the translation (0,0,1/3) modulo a
  // whole cell; the four-fold along x carries it along y and x: the group
  // is 432 on a lattice of 27 points (1/3 along each axis), not an overflow.
  o = gener({"-y,x,z+1/3", "x,-z,y"});
  if (kvx_base::editor_form) {
    // 26 centring vectors: more than the editor form's lattice holds.
    EXPECT_TRUE(err_symm);
    EXPECT_EQ(err_symm_mess, " Too many centring vectors (at most 11 besides the null vector)");
  } else {
    EXPECT_FALSE(err_symm) << err_symm_mess;
    EXPECT_EQ(o.n, 24);
    EXPECT_EQ(o.letter, "Z");
    EXPECT_EQ(nlat, 27);
  }
  // The 23 rotations of 432 besides the identity and a hexagonal three-fold
  // axis: 24 generators do not fit the table.
  o = gener({"-x,-y,z", "-x,y,-z", "x,-y,-z", "z,x,y", "z,-x,-y", "-z,-x,y", "-z,x,-y", "y,z,x",
             "-y,z,-x", "y,-z,-x", "-y,-z,x", "y,x,-z", "-y,-x,-z", "y,-x,z", "-y,x,z", "x,z,-y",
             "-x,z,y", "-x,-z,-y", "x,-z,y", "z,y,-x", "z,-y,x", "-z,y,x", "-z,-y,-x", "-y,x-y,z"});
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Dimension of Table exceeded (I)");
}

struct fix_out {
  int32_t system = 0, centred = 0, index = 0;
  std::string bravais, letter;
  V centre{};
};

fix_out fix(std::initializer_list<const char*> texts, std::optional<std::string_view> given = std::nullopt) {
  std::vector<M> r;
  std::vector<V> t;
  for (const char* s : texts) {
    M a{};
    V b{};
    read_xsym(s, 1, a, &b);
    r.push_back(a);
    t.push_back(b);
  }
  fix_out o;
  get_so_from_fix(o.system, o.centred, o.index, static_cast<int32_t>(r.size()), r, t, o.bravais, o.centre,
                  o.letter, given);
  return o;
}

TEST(GetSoFromFix, CentringAndInversion) {
  fix_out o = fix({"x,y,z", "-x,-y,-z"});
  EXPECT_EQ(o.letter, "P");
  EXPECT_EQ(o.centred, 2);
  EXPECT_EQ(o.bravais, "aP");
  o = fix({"x,y,z", "x+1/2,y+1/2,z"});
  EXPECT_EQ(o.letter, "C");
  EXPECT_EQ(o.index, 4);
  o = fix({"x,y,z", "x,y+1/2,z+1/2", "x+1/2,y,z+1/2"});
  EXPECT_EQ(o.letter, "F");
  EXPECT_EQ(o.index, 7);
  o = fix({"x,y,z", "x+1/3,y,z"});
  EXPECT_EQ(o.letter, "Z");
  EXPECT_EQ(o.index, 8);
  EXPECT_EQ(lat_ch, 'Z');
  // A whole-cell translation is no centring vector: the lattice stays P.
  o = fix({"x,y,z", "x+1,y,z"});
  EXPECT_EQ(o.letter, "P");
  EXPECT_EQ(nlat, 1);
  o = fix({"x,y,z", "-x+1/2,-y,-z+1/2"});
  EXPECT_EQ(o.centred, 0);
  EXPECT_FLOAT_EQ(o.centre[0], 0.25f);
  EXPECT_FLOAT_EQ(o.centre[2], 0.25f);
  o = fix({"x,y,z"}, "C");
  EXPECT_EQ(o.letter, "C");
  EXPECT_EQ(o.index, 4);
  EXPECT_EQ(nlat, 2);
  o = fix({"x,y,z", "x+1/2,y+1/2,z"}, "p");
  EXPECT_EQ(o.letter, "C");
}

TEST(GetSoFromFix, ClassifiedFromTheReducedSet) {
  // P 2/m given whole: the inversion images do not hide the two-fold axis.
  const fix_out o = fix({"x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z"});
  EXPECT_EQ(o.system, 2);
  EXPECT_EQ(o.bravais, "mP");
}

}  // namespace
