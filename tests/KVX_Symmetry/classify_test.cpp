// Rotation orders, crystal systems, Laue classes and point groups.
#include <gtest/gtest.h>

#include <vector>

#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using M = mat3<int32_t>;

// Only the rotation part is read. The matrix starts at zero, and the null pointer stands in the
// place where a translation could be passed, so a shift in the text would not reach any test here.
M op(const char* text) {
  M r{};
  read_xsym(text, 1, r, nullptr, false);
  return r;
}

// The order of the texts is kept, so a case can fix which operator comes first.
std::vector<M> ops(std::initializer_list<const char*> texts) {
  std::vector<M> v;
  for (const char* t : texts) v.push_back(op(t));
  return v;
}

// Fills only what is set here: rotations with zero translations, a count that must equal the
// length of symop, and the two flags. In the cases below, centred 1 takes the list as it stands,
// while 0 and 2 both add the inversion: x,y,z alone gives 1 with centred 1 and -1 with 2.
spacegroup_record reduced(std::initializer_list<const char*> texts, int centred, bool hex = false) {
  spacegroup_record g;
  for (const char* t : texts) g.symop.push_back({op(t), {}});
  g.num_ops = static_cast<int32_t>(g.symop.size());
  g.centred = centred;
  g.hexa = hex;
  return g;
}

// The expected codes follow determinant and trace. For -y,x-y,z the determinant is 1 and the trace
// 0-1+1 = 0, hence 3; for y,x,z they are -1 and 1, hence -2. The shear x+y,y,z has determinant 1
// and trace 3 and so codes as 1, so that a 1 does not prove the identity. Determinants other than
// 1 and -1, as in 2x,y,z or the zero matrix, give 0.
TEST(AxesRotation, OrderCodes) {
  const std::pair<const char*, int> cases[] = {
      {"x,y,z", 1},    {"-x,-y,-z", -1}, {"-y,x-y,z", 3},  {"y,x,z", -2},     {"x+y,y,z", 1},
      {"x-y,x,z", 6},  {"-y,x,z", 4},    {"-x,-y,z", 2},   {"y,-x+y,-z", -3}, {"y,-x,-z", -4},
      {"-x+y,-x,-z", -6}, {"z,x,y", 3}, {"2x,y,z", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(axes_rotation(op(c.first)), c.second) << c.first;
  EXPECT_EQ(axes_rotation(M{}), 0);
}

TEST(CrystalSystem, FromReducedSets) {
  struct c {
    std::vector<M> rot;
    int code;
    const char* family;
  };
  // Lists must leave out the inversion partners. The first eight operators give 4, but the same
  // eight followed by their negatives give 1 and "a", the answer for an empty list too.
  const c cases[] = {
      {ops({"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z", "x,-y,-z", "-x,y,-z", "y,x,-z", "-y,-x,-z"}), 4, "t"},
      {ops({"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z", "x,-y,-z", "-x,y,-z", "y,x,-z", "-y,-x,-z", "-x,-y,-z",
            "y,-x,-z", "x,y,-z", "-y,x,-z", "-x,y,z", "x,-y,z", "-y,-x,z", "y,x,z"}),
       1, "a"},
      {{}, 1, "a"},
      {ops({"x,y,z", "-x,y,-z"}), 2, "m"},
      {ops({"x,y,z", "-x,-y,z", "x,-y,-z", "-x,y,-z"}), 3, "o"},
      {ops({"x,y,z", "-y,x-y,z", "-x+y,-x,z"}), 5, "h"},
      {ops({"x,y,z", "x-y,x,z", "-y,x-y,z", "-x,-y,z", "-x+y,-x,z", "y,-x+y,z"}), 6, "h"},
      {ops({"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "z,x,y", "z,-x,-y", "-z,-x,y", "-z,x,-y", "y,z,x",
            "-y,z,-x", "y,-z,-x", "-y,-z,x"}),
       7, "c"},
  };
  for (const c& x : cases) {
    int32_t code = 0;
    std::string fam;
    // Cleared for each case, so that a flag left by an earlier call cannot decide the check after
    // this one.
    err_symm = false;
    get_crystal_system_r_op(static_cast<int32_t>(x.rot.size()), x.rot, code, fam);
    EXPECT_FALSE(err_symm);
    EXPECT_EQ(code, x.code);
    EXPECT_EQ(fam, x.family);
  }
  // The values 99 and "q" are no valid answers; finding them again after the refused call shows
  // that a failure leaves both outputs untouched.
  int32_t code = 99;
  std::string fam = "q";
  const std::vector<M> bad = ops({"x,y,z", "2x,y,z"});
  get_crystal_system_r_op(2, bad, code, fam);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Axes rotation wrong");
  EXPECT_EQ(code, 99);
  EXPECT_EQ(fam, "q");
  // The text form must agree with the matrix form, which gave 2 and "m" for the same two
  // operators.
  const std::vector<std::string> texts = {"x,y,z", "-x,y,-z"};
  get_crystal_system_r_st(2, texts, code, fam);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(fam, "m");
}

// Positions 1 to 24 hold the cubic rotations and 25 to 36 the hexagonal ones, counted from 1. A
// negative position means that the negated matrix was found: -x,y,z is x,-y,-z with all signs
// changed, so 4 becomes -4.
TEST(Searchop, PositionsAndMessages) {
  int32_t p = 99;
  searchop(op("x,-y,-z"), 1, 24, p);
  EXPECT_EQ(p, 4);
  searchop(op("-x,y,z"), 1, 24, p);
  EXPECT_EQ(p, -4);
  searchop(op("-y,x-y,z"), 25, 36, p);
  EXPECT_EQ(p, 26);
  EXPECT_FALSE(err_symm);
  // This rotation was just found at 26, but the range now ends at 24: the position becomes 0, and
  // the message names the group of the range searched, not the one that holds the operator.
  searchop(op("-y,x-y,z"), 1, 24, p);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(err_symm_mess,
            " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P m -3 m");
  searchop(op("x+y,y,z"), 25, 36, p);
  EXPECT_EQ(err_symm_mess,
            " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P 6/m m m");
  // The shear is in neither table, and a range across both names both groups.
  searchop(op("x+y,y,z"), 1, 36, p);
  EXPECT_EQ(err_symm_mess,
            " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P m -3 m"
            " or P 6/m m m");
}

// Leading blanks are skipped, case counts, and an unknown name gives 0. Laue classes and point
// groups are numbered apart: m3 is 13 in one list and 36 in the other. The name -3m gives 0 here
// although get_laue_pg reports it, so its output cannot always be fed back.
TEST(LaueAndPointGroupNames, LookUps) {
  EXPECT_EQ(get_laue_num("m-3m"), 14);
  EXPECT_EQ(get_laue_num("  m3m"), 14);
  EXPECT_EQ(get_laue_num("M3M"), 0);
  EXPECT_EQ(get_laue_num("-3m"), 0);
  EXPECT_EQ(get_laue_num("m3"), 13);
  EXPECT_EQ(get_laue_num("-3 R"), 6);
  EXPECT_EQ(get_pointgroup_num("m3"), 36);
  EXPECT_EQ(get_pointgroup_num("m3m"), 39);
  EXPECT_EQ(get_pointgroup_num("-6m2"), 33);
  // Numbers on either side of the valid range, 0 and 17, must leave the caller's string alone.
  std::string name = "keep";
  get_laue_str(0, name);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Laue Number Incorrect");
  EXPECT_EQ(name, "keep");
  get_laue_str(17, name);
  EXPECT_EQ(name, "keep");
  get_laue_str(12, name);
  // Nothing resets the flag between the calls, so a successful look-up has to clear it itself.
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(name, "6/mmm");
  get_pointgroup_str(42, name);
  EXPECT_EQ(err_symm_mess, " Point Group Number Incorrect");
  get_pointgroup_str(24, name);
  EXPECT_EQ(name, "312");
}

TEST(GetLauePg, ReducedSets) {
  struct c {
    spacegroup_record g;
    const char* laue;
    const char* pg;
  };
  // Orientation matters as much as type. The mirror y,x,z is the negative of the two-fold
  // -y,-x,-z, so 31m and 312 share the Laue class -31m; -y,-x,z and y,x,-z pair in the same way,
  // which puts 3m and 32 in -3m. Some groups appear twice with their operators in another order,
  // such as 31m led by y,x,z and then by x-y,-y,z, and the name must not change.
  const c cases[] = {
      {reduced({"x,y,z", "-x,-y,z", "x,-y,-z", "-x,y,-z"}, 2), "mmm", "mmm"},
      {reduced({"x,y,z", "-x,-y,z", "x,-y,z", "-x,y,z"}, 1), "mmm", "mm2"},
      {reduced({"x,y,z", "x,-y,-z", "x,y,-z", "x,-y,z"}, 1), "mmm", "2mm"},
      {reduced({"x,y,z", "-x,y,-z", "x,y,-z", "-x,y,z"}, 1), "mmm", "m2m"},
      {reduced({"x,y,z", "-x,-y,z", "x,-y,-z", "-x,y,-z"}, 1), "mmm", "222"},
      {reduced({"x,y,z"}, 1), "-1", "1"},
      {reduced({"x,y,z"}, 2), "-1", "-1"},
      {reduced({"x,y,z", "-x,y,-z"}, 0), "2/m", "2/m"},
      {reduced({"x,y,z", "x,-y,z"}, 1), "2/m", "m"},
      {reduced({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}, 1, true), "-31m", "312"},
      {reduced({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"}, 1, true), "-3m", "32"},
      {reduced({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,z", "-x+y,y,z", "x,x-y,z"}, 1, true), "-3m", "3m"},
      {reduced({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,z", "x-y,-y,z", "-x,-x+y,z"}, 1, true), "-31m", "31m"},
      {reduced({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}, 2, true), "-31m", "-31m"},
      {reduced({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"}, 2, true), "-3m", "-3m"},
      {reduced({"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z"}, 1), "4/m", "4"},
      {reduced({"x,y,z", "y,-x,-z", "-x,-y,z", "-y,x,-z"}, 1), "4/m", "-4"},
      {reduced({"x,y,z", "y,-x,-z", "-x,-y,z", "-y,x,-z", "x,-y,-z", "-x,y,-z", "-y,-x,z", "y,x,z"}, 1), "4/mmm",
       "-42m"},
      {reduced({"x,y,z", "y,-x,-z", "-x,-y,z", "-y,x,-z", "-x,y,z", "x,-y,z", "-y,-x,-z", "y,x,-z"}, 1), "4/mmm",
       "-4m2"},
      {reduced({"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z", "x,-y,-z", "-x,y,-z", "y,x,-z", "-y,-x,-z"}, 1), "4/mmm",
       "422"},
      {reduced({"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "z,x,y", "z,-x,-y", "-z,-x,y", "-z,x,-y", "y,z,x",
                "-y,z,-x", "y,-z,-x", "-y,-z,x"},
               2),
       "m-3", "m-3"},
      {reduced({"x,y,z", "x-y,x,z", "-y,x-y,z", "-x,-y,z", "-x+y,-x,z", "y,-x+y,z"}, 1, true), "6/m", "6"},
      {reduced({"x,y,z", "-x+y,-x,-z", "-y,x-y,z", "x,y,-z", "-x+y,-x,z", "-y,x-y,-z", "-y,-x,z", "-x+y,y,z",
                "x,x-y,z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"},
               1, true),
       "6/mmm", "-6m2"},
      // The first two-fold or mirror found decides by its orientation class.
      {reduced({"x,y,z", "-x+y,-x,-z", "-y,x-y,z", "x,y,-z", "-x+y,-x,z", "-y,x-y,-z", "x-y,-y,-z", "y,x,-z",
                "-x,-x+y,-z", "x-y,-y,z", "y,x,z", "-x,-x+y,z"},
               1, true),
       "6/mmm", "-62m"},
      {reduced({"x,y,z", "y,-x,-z", "-x,-y,z", "-y,x,-z", "x,-y,z", "-x,y,z", "y,x,-z", "-y,-x,-z"}, 1), "4/mmm",
       "-4m2"},
      {reduced({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "x-y,-y,z", "y,x,z", "-x,-x+y,z"}, 1, true), "-31m", "31m"},
  };
  for (const c& x : cases) {
    // The marks show up in a failed comparison if a call leaves its output unwritten.
    std::string laue = "?", pg = "?";
    get_laue_pg(x.g, laue, pg);
    EXPECT_EQ(laue, x.laue) << x.pg;
    EXPECT_EQ(pg, x.pg);
  }
  // Unlike get_crystal_system_r_op, a failure here does not keep the old text: the "?" in laue
  // must become empty when there are no operators, and pg must be empty after an operator of order
  // 0.
  std::string laue = "?", pg = "?";
  get_laue_pg(spacegroup_record{}, laue, pg);
  EXPECT_EQ(err_symm_mess, " No symmetry operators are given");
  EXPECT_EQ(laue, "");
  get_laue_pg(reduced({"x,y,z", "2x,y,z"}, 1), laue, pg);
  EXPECT_EQ(err_symm_mess, " Rotation Not Determined");
  EXPECT_EQ(pg, "");
}

}  // namespace
