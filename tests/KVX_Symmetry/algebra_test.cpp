// Operator algebra and orbits of Wyckoff positions.
#include <gtest/gtest.h>

#include <vector>

#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using M = mat3<int32_t>;
using V = vec3<float>;

const M I3 = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const M Z2 = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};

TEST(Algebra, ApplyAndCompare) {
  // The result is not brought back into the cell: 0.75 + 0.5 stays 1.25.
  const V x = applyso({I3, {0.5f, 0, 0}}, {0.75f, 0, 0});
  EXPECT_FLOAT_EQ(x[0], 1.25f);
  // Worked by rows: -0.2, then 0.1 - 0.2 = -0.1, then 0.3 + 1/3.
  const V y = applyso({M{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, {0, 0, 1.0f / 3}}, {0.1f, 0.2f, 0.3f});
  EXPECT_FLOAT_EQ(y[0], -0.2f);
  EXPECT_FLOAT_EQ(y[1], -0.1f);
  EXPECT_NEAR(y[2], 0.6333333f, 1e-6f);

  // The two checks bracket the tolerance on translations: a difference of 0.0001 is accepted,
  // 0.0003 is not.
  EXPECT_TRUE(equal_symop({I3, {0.1f, 0, 0}}, {I3, {0.1001f, 0, 0}}));
  EXPECT_FALSE(equal_symop({I3, {0.1f, 0, 0}}, {I3, {0.1003f, 0, 0}}));
  // Equality is stricter than equivalence: a whole cell translation already makes two operators
  // different.
  EXPECT_FALSE(equal_symop({I3, {0, 0, 0}}, {I3, {1, 0, 0}}));
  EXPECT_FALSE(equal_symop({I3, {0, 0, 0}}, {Z2, {0, 0, 0}}));
}

TEST(Algebra, EquivalenceUnderCentring) {
  struct c {
    V d;
    const char* lat;
    bool result;
  };
  const float h = 0.5f;
  const c cases[] = {
      {{1, 0, -2}, "P", true},   {{1, 0, -2}, "F", true},  {{h, h, h}, "I", true},  {{h, h, h}, "i", true},
      {{h, h, h}, "P", false},   {{h, h, h}, "A", false},  {{h, h, h}, "F", false}, {{1.0f / 3, 2.0f / 3, 2.0f / 3}, "R", true},
      {{h, h, 0}, "C", true},    {{h, h, 0}, "F", true},   {{h, h, h}, "z", false}, {{h, h, h}, " I", false},
  };
  for (const c& x : cases) {
    // Both operators share the offset 0.125, so the result has to depend on the difference d and
    // not on either translation alone.
    const symop_record a{Z2, {x.d[0] + 0.125f, x.d[1], x.d[2]}}, b{Z2, {0.125f, 0, 0}};
    EXPECT_EQ(equiv_symop(a, b, x.lat), x.result) << x.lat;
  }
  EXPECT_FALSE(equiv_symop({I3, {0, 0, 0}}, {Z2, {0, 0, 0}}, "P"));
  // The vectors for the letter "Z" come from an earlier latsym call, so the state is set to
  // primitive first. Once latsym has been given (1/2,1/2,1/2), the same letter accepts that shift.
  latsym("P");
  EXPECT_FALSE(equiv_symop({I3, {h, 0, 0}}, {I3, {0, 0, 0}}, "Z"));
  const Mat<float> v(3, 1, 0.5f);
  latsym("Z", 1, &v);
  EXPECT_TRUE(equiv_symop({I3, {h, h, h}}, {I3, {0, 0, 0}}, "Z"));
}

TEST(Algebra, Products) {
  const symop_record t{I3, {0.5f, 0, 0}}, r{Z2, {0, 0, 0}};
  // product_symop leaves the sum 0.5 + 0.5 at 1, while sym_prod reduces it to 0 unless its third
  // argument is false.
  EXPECT_FLOAT_EQ(product_symop(t, t).tr[0], 1.0f);
  EXPECT_FLOAT_EQ(sym_prod(t, t).tr[0], 0.0f);
  EXPECT_FLOAT_EQ(sym_prod(t, t, false).tr[0], 1.0f);
  EXPECT_FLOAT_EQ(sym_prod({I3, {-0.25f, 0, 0}}, {I3, {0, 0, 0}}).tr[0], 0.75f);
  // The right-hand operator acts first: the rotation turns the shift 0.5 into -0.5. In the
  // opposite order the shift is added last and stays 0.5.
  EXPECT_FLOAT_EQ(product_symop(r, t).tr[0], -0.5f);
  EXPECT_FLOAT_EQ(product_symop(t, r).tr[0], 0.5f);
  EXPECT_EQ(product_symop(r, r).rot, I3);
  std::string s;
  sym_prod_st("-x,-y,z", "x+1/2,y,z", s);
  EXPECT_EQ(s, "-x+1/2,-y,z");
  sym_prod_st("-x,-y,z", "x+1/2,y,z", s, false);
  EXPECT_EQ(s, "-x-1/2,-y,z");
  // Putting -y and x-y into themselves gives -(x-y) = -x+y and -y-(x-y) = -x, and the two thirds
  // add up along z.
  sym_prod_st("-y,x-y,z+1/3", "-y,x-y,z+1/3", s);
  EXPECT_EQ(s, "-x+y,-x,z+2/3");
  // A known text shows that a failed product leaves the caller's string unchanged.
  s = "keep";
  sym_prod_st("x,y,z", "x,y", s);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, " Blank operator field");
  EXPECT_EQ(s, "keep");
}

TEST(Algebra, Inverse) {
  M ri{};
  V ti{};
  inverse_symm(M{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, {0, 0, 1.0f / 3}, ri, ti);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(ri, (M{{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}));
  EXPECT_FLOAT_EQ(ti[2], -1.0f / 3);
  // The inverse translation is -R^-1*t: the inverse rotation takes (0.5, 0.25, 0) to (-0.25, 0.5,
  // 0), and the sign change gives (0.25, -0.5, 0), not reduced into the cell.
  inverse_symm(M{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, {0.5f, 0.25f, 0}, ri, ti);
  EXPECT_EQ(ri, (M{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}));
  EXPECT_FLOAT_EQ(ti[0], 0.25f);
  EXPECT_FLOAT_EQ(ti[1], -0.5f);
  // Two equal rows make the determinant zero. The outputs are then set to zero, so results of the
  // previous call do not survive.
  inverse_symm(M{{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, {1, 1, 1}, ri, ti);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess, "Inversion Matrix Failed");
  EXPECT_EQ(ri, M{});
  EXPECT_FLOAT_EQ(ti[0], 0.0f);
}

TEST(Algebra, GroupEquality) {
  spacegroup_record a, b, c;
  // Two records that were never built do not count as equal.
  EXPECT_FALSE(spgr_equal(a, b));
  set_spacegroup("P 21/c", a);
  set_spacegroup("-P 2ybc", b);
  set_spacegroup("P 2/c", c);
  EXPECT_TRUE(spgr_equal(a, a));
  EXPECT_TRUE(spgr_equal(a, b));
  // Equal multiplicities show that the inequality below must come from the operators themselves.
  EXPECT_EQ(a.multip, c.multip);
  EXPECT_FALSE(spgr_equal(a, c));
}

TEST(WyckoffOrbit, PositionsOfInternationalTables) {
  spacegroup_record g;
  set_spacegroup("P 21/c", g);
  // The old contents make it visible that slots past the last position are blanked.
  std::vector<std::string> t(48, "old");
  int32_t n = -1;
  // General position 4e.
  wyckoff_orbit(g, "x,y,z", n, t);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(t[1], "-x,y+1/2,-z+1/2");
  EXPECT_EQ(t[2], "-x,-y,-z");
  EXPECT_EQ(t[3], "x,-y+1/2,z+1/2");
  EXPECT_EQ(t[4], "");
  // A position written otherwise than the writer does adds a rewritten copy.
  wyckoff_orbit(g, " 0,0,0", n, t);
  // The four operators give only two different points, 0,0,0 and 0,1/2,1/2.
  EXPECT_EQ(n, 2);
  EXPECT_EQ(t[0], "0,0,0");
  wyckoff_orbit(g, "0, 0, 0", n, t);
  EXPECT_EQ(n, 3);
  // Blank position: nothing, and the error flag untouched.
  err_symm = true;
  wyckoff_orbit(g, "  ", n, t);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(t[0], "");
  // An invalid character still leaves the flag false.
  wyckoff_orbit(g, "x,q,z", n, t);
  EXPECT_FALSE(err_symm);

  // I-centred: the general position lists multip / 2 positions.
  set_spacegroup("I 4", g);
  wyckoff_orbit(g, "x,y,z", n, t);
  // I 4 has 8 operators with centring, but positions that differ by the centring vector are listed
  // once, leaving 4.
  EXPECT_EQ(n, g.multip / 2);
  // 2a of I 4 (0,0,z) is fixed by every operator: one position.
  wyckoff_orbit(g, "0,0,z", n, t);
  EXPECT_EQ(n, 1);

  // Translations reduced into the cell: -1/4 is written 3/4.
  set_spacegroup("P -1", g);
  wyckoff_orbit(g, "1/4,0,0", n, t);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(t[1], "3/4,0,0");
  set_spacegroup("P 1", g);
  wyckoff_orbit(g, "x,y,z", n, t);
  EXPECT_EQ(n, 1);

  // Never past the caller's array.
  set_spacegroup("P m -3 m", g);
  std::vector<std::string> small(5);
  wyckoff_orbit(g, "x,y,z", n, small);
  // The group has 48 general positions, so the count stops at the size of the array and is not the
  // multiplicity here.
  EXPECT_EQ(n, 5);
}

}  // namespace
