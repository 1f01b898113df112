// Multiplication tables, multiplicities, orbits, stabilizers and suborbits.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KVX_Math_Gen.h"
#include "KVX_Symmetry.h"

using namespace kvx_crystallographic_symmetry;

namespace {

using V = vec3<float>;

spacegroup_record group(const char* symbol) {
  spacegroup_record g;
  set_spacegroup(symbol, g);
  EXPECT_FALSE(err_symm) << symbol << ": " << err_symm_mess;
  return g;
}

// Every product of the first n operators lies in the group, and each row and
// column of the table is a permutation.
void expect_group_table(const spacegroup_record& g, const Mat<int32_t>& t, int n) {
  ASSERT_EQ(t.rows(), n);
  ASSERT_EQ(t.cols(), n);
  for (int i = 0; i < n; ++i) {
    std::vector<int> row(static_cast<size_t>(n) + 1, 0), col(static_cast<size_t>(n) + 1, 0);
    for (int j = 0; j < n; ++j) {
      ASSERT_GE(t(i, j), 1) << g.hm_symbol << " " << i << "," << j;
      ++row[static_cast<size_t>(t(i, j))];
      ++col[static_cast<size_t>(t(j, i))];
    }
    for (int k = 1; k <= n; ++k) {
      EXPECT_EQ(row[static_cast<size_t>(k)], 1);
      EXPECT_EQ(col[static_cast<size_t>(k)], 1);
    }
  }
}

TEST(MultTable, SmallGroups) {
  init_err_symm();
  Mat<int32_t> t;
  set_spg_mult_table(group("P 1"), t);
  ASSERT_EQ(t.rows(), 1);
  EXPECT_EQ(t(0, 0), 1);

  set_spg_mult_table(group("P -1"), t);
  ASSERT_EQ(t.rows(), 2);
  EXPECT_EQ(t(0, 0), 1);
  EXPECT_EQ(t(0, 1), 2);
  EXPECT_EQ(t(1, 0), 2);
  EXPECT_EQ(t(1, 1), 1);

  // The square of a 2-fold screw axis is a lattice translation: the identity.
  const spacegroup_record p21 = group("P 1 21 1");
  set_spg_mult_table(p21, t);
  EXPECT_FALSE(err_symm);
  EXPECT_EQ(t(1, 1), 1);
}

TEST(MultTable, CentredGroupWithAndWithoutCentringCopies) {
  const spacegroup_record g = group("C 1 2/m 1");
  ASSERT_EQ(g.multip, 8);
  init_err_symm();
  Mat<int32_t> t;
  set_spg_mult_table(g, t);
  EXPECT_FALSE(err_symm);
  expect_group_table(g, t, 4);
  set_spg_mult_table(g, t, false);  // false acts as absent
  EXPECT_EQ(t.rows(), 4);
  set_spg_mult_table(g, t, true);
  EXPECT_FALSE(err_symm);
  expect_group_table(g, t, 8);
  // Operator 5 is the pure centring translation: its square is the identity
  // only up to an integer translation, and it moves operator 2 to operator 6.
  EXPECT_EQ(t(4, 4), 1);
  EXPECT_EQ(t(4, 1), 6);
  EXPECT_EQ(t(1, 4), 6);

  for (const char* s : {"P m -3 m", "F d -3 m", "R -3 c", "P 63/m m c", "I a -3 d"}) {
    const spacegroup_record h = group(s);
    set_spg_mult_table(h, t);
    EXPECT_FALSE(err_symm) << s;
    expect_group_table(h, t, h.multip / h.num_lattice);
  }
}

TEST(MultTable, OpenListStopsWithTheSymbol) {
  spacegroup_record g = group("P 1 2 1");
  // Replace the two-fold axis by a four-fold one: its square is missing.
  g.symop[1].rot = {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}};
  g.hm_symbol = "Test group";
  init_err_symm();
  Mat<int32_t> t;
  set_spg_mult_table(g, t);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess,
            " Problems constructing the multiplication Table of the space group: Test group");
  EXPECT_EQ(t(0, 0), 1);
  EXPECT_EQ(t(0, 1), 2);
  EXPECT_EQ(t(1, 0), 2);
  EXPECT_EQ(t(1, 1), 0);
}

TEST(Orbits, MultiplicitiesOfSites) {
  struct site {
    const char* group;
    V x;
    int mult;
  };
  // International Tables, Vol. A: Wyckoff multiplicities.
  const site sites[] = {
      {"P 1", {0.1f, 0.2f, 0.3f}, 1},
      {"P -1", {0.1f, 0.2f, 0.3f}, 2},
      {"P -1", {0, 0, 0}, 1},
      {"P -1", {0.5f, 0, 0}, 1},
      {"P -1", {0.0004f, 0, 0}, 1},  // within 0.001 of the centre
      {"C 1 2/m 1", {0.1f, 0.2f, 0.3f}, 8},
      {"C 1 2/m 1", {0, 0, 0}, 2},
      {"C 1 2/m 1", {0.25f, 0.25f, 0}, 4},   // 4e
      {"C 1 2/m 1", {0.1f, 0, 0.3f}, 4},     // 4i
      {"P m -3 m", {0.5f, 0.5f, 0.5f}, 1},   // 1b
      {"P m -3 m", {0, 0.5f, 0.5f}, 3},      // 3c
      {"P m -3 m", {0.2f, 0.2f, 0.2f}, 8},   // 8g
      {"F m -3 m", {0.25f, 0.25f, 0.25f}, 8},  // 8c
      {"F d -3 m", {0.125f, 0.125f, 0.125f}, 8},  // 8a
      {"R -3 m", {0, 0, 0.5f}, 3},          // 3b
      {"P 63/m m c", {1.0f / 3, 2.0f / 3, 0.25f}, 2},  // 2c
  };
  for (const site& s : sites) {
    const spacegroup_record g = group(s.group);
    EXPECT_EQ(get_multip_pos(s.x, g), s.mult) << s.group;
    EXPECT_FLOAT_EQ(get_occ_site(s.x, g), static_cast<float>(s.mult) / g.multip) << s.group;
  }
}

TEST(Orbits, CallersToleranceIsGivenBack) {
  const spacegroup_record g = group("P -1");
  kvx_math_general::set_epsg(0.01f);
  EXPECT_EQ(get_multip_pos({0.004f, 0, 0}, g), 2);
  EXPECT_FLOAT_EQ(kvx_math_general::epss, 0.01f);
  EXPECT_FLOAT_EQ(get_occ_site({0.0004f, 0, 0}, g), 0.5f);
  EXPECT_FLOAT_EQ(kvx_math_general::epss, 0.01f);
  kvx_math_general::set_epsg_default();
}

TEST(Orbits, OrbitWithAndWithoutCentring) {
  const spacegroup_record g = group("C 1 2/m 1");
  int32_t mult = 0;
  Mat<float> orb;
  std::vector<int32_t> ptr;
  const V x{0.1f, 0.2f, 0.3f};
  get_orbit(x, g, mult, orb, &ptr);
  EXPECT_EQ(mult, 8);
  ASSERT_EQ(orb.cols(), 8);
  ASSERT_EQ(ptr.size(), 8u);
  for (int j = 0; j < 8; ++j) {
    EXPECT_EQ(ptr[static_cast<size_t>(j)], j + 1);
    // Each position is the reduced image of x under its operator.
    const V y = applyso(g.symop[static_cast<size_t>(ptr[static_cast<size_t>(j)] - 1)], x);
    for (int i = 0; i < 3; ++i) {
      const float d = orb(i, j) - y[static_cast<size_t>(i)];
      EXPECT_NEAR(d, std::round(d), 1e-5f);
    }
  }
  get_orbit(x, g, mult, orb, &ptr, true);
  EXPECT_EQ(mult, 4);
  get_orbit(x, g, mult, orb, nullptr, false);  // a flag acts by presence
  EXPECT_EQ(mult, 4);

  // get_orbit takes images as one site as get_multip_pos does, whatever
  // epss holds: (0.0004, 0, 0) is the centre of P -1 (its image 0.0008 away).
  const spacegroup_record p = group("P -1");
  get_orbit({0.0004f, 0, 0}, p, mult, orb);
  EXPECT_EQ(mult, 1);
  kvx_math_general::set_epsg(0.01f);
  get_orbit({0.004f, 0, 0}, p, mult, orb);
  EXPECT_EQ(mult, 2);
  kvx_math_general::set_epsg_default();

  // half_box: components >= 0.5 move down once, x included and unreduced.
  get_orbit({1.7f, 0.49f, 0.5f}, p, mult, orb, &ptr, std::nullopt, true);
  ASSERT_EQ(mult, 2);
  EXPECT_NEAR(orb(0, 0), 0.7f, 1e-6f);
  EXPECT_FLOAT_EQ(orb(1, 0), 0.49f);
  EXPECT_FLOAT_EQ(orb(2, 0), -0.5f);
  EXPECT_NEAR(orb(0, 1), 0.3f, 1e-5f);   // -1.7 -> 0.3
  EXPECT_NEAR(orb(1, 1), -0.49f, 1e-5f);  // 0.51 -> -0.49
  EXPECT_NEAR(orb(2, 1), -0.5f, 1e-6f);  // 0.5 -> -0.5
  EXPECT_EQ(ptr, (std::vector<int32_t>{1, 2}));
}

TEST(Stabilizer, OperatorsAndTranslationsFixingThePoint) {
  const spacegroup_record p = group("P -1");
  int32_t order = 0;
  std::vector<int32_t> ptr;
  Mat<float> atr;
  get_stabilizer({0.1f, 0.2f, 0.3f}, p, order, ptr, atr);
  EXPECT_EQ(order, 1);
  EXPECT_EQ(ptr, std::vector<int32_t>{1});
  get_stabilizer({0, 0, 0}, p, order, ptr, atr);
  EXPECT_EQ(order, 2);
  EXPECT_EQ(ptr, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(atr, Mat<float>(3, 2, 0.0f));
  get_stabilizer({0.5f, 0, 0}, p, order, ptr, atr);
  ASSERT_EQ(order, 2);
  EXPECT_FLOAT_EQ(atr(0, 1), 1.0f);
  // A point outside the cell keeps its stabilizer: the inversion maps
  // (1.5, -2, 0) onto itself after the translation (3, -4, 0).
  get_stabilizer({1.5f, -2.0f, 0}, p, order, ptr, atr);
  ASSERT_EQ(order, 2);
  EXPECT_FLOAT_EQ(atr(0, 1), 3.0f);
  EXPECT_FLOAT_EQ(atr(1, 1), -4.0f);
  EXPECT_FLOAT_EQ(atr(2, 1), 0.0f);

  // Site-symmetry orders of International Tables.
  struct site {
    const char* group;
    V x;
    int order;
  };
  const site sites[] = {
      {"P m -3 m", {0.5f, 0.5f, 0.5f}, 48},  // m-3m
      {"P m -3 m", {0, 0.5f, 0.5f}, 16},     // 4/mmm
      {"P m -3 m", {0.2f, 0.2f, 0.2f}, 6},   // .3m
      {"F d -3 m", {0.125f, 0.125f, 0.125f}, 24},  // -43m
      {"P 63/m m c", {1.0f / 3, 2.0f / 3, 0.25f}, 12},  // -6m2
      {"I 41/a m d", {0, 0.75f, 0.125f}, 8},  // 4a, -4m2
  };
  for (const site& s : sites) {
    const spacegroup_record g = group(s.group);
    get_stabilizer(s.x, g, order, ptr, atr);
    EXPECT_EQ(order, s.order) << s.group;
    ASSERT_EQ(ptr.size(), static_cast<size_t>(order));
    ASSERT_EQ(atr.cols(), order);
    for (int j = 0; j < order; ++j) {
      const V y = applyso(g.symop[static_cast<size_t>(ptr[static_cast<size_t>(j)] - 1)], s.x);
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(y[static_cast<size_t>(i)] + atr(i, j), s.x[static_cast<size_t>(i)], 1e-4f) << s.group;
    }
    // Ordered by translation, then operator number.
    for (int j = 2; j < order; ++j) {
      const std::array<float, 4> a{atr(0, j - 1), atr(1, j - 1), atr(2, j - 1),
                                   static_cast<float>(ptr[static_cast<size_t>(j - 1)])};
      const std::array<float, 4> b{atr(0, j), atr(1, j), atr(2, j),
                                   static_cast<float>(ptr[static_cast<size_t>(j)])};
      EXPECT_LT(a, b) << s.group;
    }
  }
}

TEST(Suborbits, SplittingByASubgroup) {
  const spacegroup_record g = group("P 1 2/m 1");
  const V x{0.1f, 0.2f, 0.3f};
  int32_t mult = 0;
  Mat<float> orb;
  std::vector<int32_t> ind;
  get_suborbits(x, g, {1, 0, 0, 0}, mult, orb, ind);
  EXPECT_EQ(mult, 4);
  EXPECT_EQ(ind, (std::vector<int32_t>{1, 2, 3, 4}));
  get_suborbits(x, g, {1, 2, 3, 4}, mult, orb, ind);
  EXPECT_EQ(ind, (std::vector<int32_t>{1, 1, 1, 1}));
  // The subgroup {1, 2} (the two-fold axis) splits the orbit in two.
  get_suborbits(x, g, {1, 2}, mult, orb, ind);
  EXPECT_EQ(ind[0], ind[1]);
  EXPECT_EQ(ind[2], ind[3]);
  EXPECT_NE(ind[0], ind[2]);
  // An operator listed twice finds no free position the second time: no
  // entry is written for it.
  get_suborbits(x, g, {1, 1, 0}, mult, orb, ind);
  EXPECT_EQ(ind, (std::vector<int32_t>{1, 2, 3, 4}));

  // Centring copies: one orbit of 4 in C 2/m, 8 with primitive.
  const spacegroup_record c = group("C 1 2/m 1");
  get_suborbits(x, c, {1, 0}, mult, orb, ind);
  EXPECT_EQ(mult, 4);
  get_suborbits(x, c, {1, 0}, mult, orb, ind, true);
  EXPECT_EQ(mult, 8);
}

TEST(SameSite, WholeCellsCentringAndTolerance) {
  const spacegroup_record p = group("P -1");
  const spacegroup_record c = group("C 1 2/m 1");
  struct pair {
    V a, b;
    bool whole, centred;  // one site by whole cells; with C centring too
  };
  const pair pairs[] = {
      {{0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}, true, true},
      {{0.99997f, 0.5f, 0.5f}, {0.00003f, 0.5f, 0.5f}, true, true},  // across the edge
      {{1.3f, -0.8f, 2.5f}, {0.3f, 0.2f, 0.5f}, true, true},
      {{0.3336f, 0, 0}, {0.3333f, 0, 0}, true, true},       // 0.0003 apart
      {{0.1009f, 0, 0}, {0.1f, 0, 0}, true, true},          // 0.0009 apart
      {{0.1011f, 0, 0}, {0.1f, 0, 0}, false, false},        // 0.0011 apart
      {{0.6f, 0.7f, 0.3f}, {0.1f, 0.2f, 0.3f}, false, true},  // (1/2, 1/2, 0)
      {{0.6004f, 0.6996f, 0.3f}, {0.1f, 0.2f, 1.3f}, false, true},
      {{0.6f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}, false, false},
      {{NAN, 0, 0}, {0.0f, 0, 0}, false, false},
      {{1e10f, 0, 0}, {0.0f, 0, 0}, false, false},  // no whole number of cells
  };
  for (const pair& q : pairs) {
    EXPECT_EQ(same_site(q.a, q.b), q.whole) << q.a[0] << " " << q.a[1] << " " << q.a[2];
    EXPECT_EQ(same_site(q.a, q.b, p, true), q.whole);
    EXPECT_EQ(same_site(q.a, q.b, c, false), q.whole);
    EXPECT_EQ(same_site(q.a, q.b, c, true), q.centred) << q.a[0] << " " << q.a[1];
  }
  // The tolerance is its own: epss does not move it.
  kvx_math_general::set_epsg(0.01f);
  EXPECT_FALSE(same_site({0.105f, 0, 0}, {0.1f, 0, 0}));
  kvx_math_general::set_epsg_default();
  EXPECT_TRUE(same_site({0.1005f, 0, 0}, {0.1f, 0, 0}));
}

}  // namespace
