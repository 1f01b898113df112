// Lattice analysis: twofold axes, conventional cells, crystal family,
// primitive cells and the transformation search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "KVX_Cryst_Types.h"
#include "KVX_Math_Gen.h"

using namespace kvx_crystal_metrics;

namespace {

crystal_cell_record make(vec3<float> l, vec3<float> a) {
  crystal_cell_record c;
  set_crystal_cell(l, a, c);
  return c;
}

// The tolerance is an angle in degrees. The record returned also holds the basis vectors, so it
// can be passed straight to get_conventional_cell.
twofold_axes_record axes_of(vec3<float> l, vec3<float> a, float tol = 3.0f) {
  twofold_axes_record t;
  get_twofold_axes(make(l, a), tol, t);
  return t;
}

// Takes the half-open range from..to. A set is compared because axes of equal length may come in
// either order; a duplicate axis makes the set smaller and fails the comparison.
std::set<vec3<int32_t>> dtw_set(const twofold_axes_record& t, int from, int to) {
  std::set<vec3<int32_t>> s;
  for (int i = from; i < to; ++i) s.insert(t.dtw[i]);
  return s;
}

// Expansion along the first row, exact in integers. For a transformation to a conventional cell it
// gives the volume ratio, that is the number of lattice points per cell.
int det(const mat3<int32_t>& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// A twofold record made by hand from direction indices in a unit cube.
twofold_axes_record hand_axes(const std::vector<vec3<int32_t>>& dirs) {
  twofold_axes_record t;
  t.n_axes = static_cast<int32_t>(dirs.size());
  // With unit orthogonal basis vectors the Cartesian components of a direction equal its indices,
  // so the length of (1, 1, 1) is simply sqrt(3). The reciprocal indices, dot products and
  // deviations are not filled in here.
  t.a = {1, 0, 0};
  t.b = {0, 1, 0};
  t.c = {0, 0, 1};
  for (size_t i = 0; i < dirs.size(); ++i) {
    t.dtw[i] = dirs[i];
    t.caxes[i] = {float(dirs[i][0]), float(dirs[i][1]), float(dirs[i][2])};
    t.maxes[i] = std::sqrt(float(dirs[i][0] * dirs[i][0] + dirs[i][1] * dirs[i][1] +
                                 dirs[i][2] * dirs[i][2]));
  }
  return t;
}

}  // namespace

TEST(TwofoldAxes, CubicCellGivesEdgesThenFaceDiagonals) {
  // The error flag is raised beforehand, so the check after the search passes only if the calls
  // made by axes_of clear it.
  kvx_math_general::err_mathgen = true;
  const twofold_axes_record t = axes_of({5, 5, 5}, {90, 90, 90});
  EXPECT_FALSE(kvx_math_general::err_mathgen);
  ASSERT_EQ(t.n_axes, 9);
  EXPECT_EQ(t.tol, 3.0f);
  // Axes are sorted by length, so the edges of 5 fill the first three places and the face
  // diagonals of 7.07 the next six. The order inside each group is left open.
  EXPECT_EQ(dtw_set(t, 0, 3), (std::set<vec3<int32_t>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  EXPECT_EQ(dtw_set(t, 3, 9), (std::set<vec3<int32_t>>{{1, 1, 0},
                                                      {1, -1, 0},
                                                      {1, 0, 1},
                                                      {1, 0, -1},
                                                      {0, 1, 1},
                                                      {0, 1, -1}}));
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(t.maxes[i], i < 3 ? 5.0 : 5.0 * std::sqrt(2.0), 1e-5);
    // This is the product of direct and reciprocal indices: 1 for (1, 0, 0) with itself, 2 for (1,
    // 1, 0) with itself.
    EXPECT_EQ(t.dot[i], i < 3 ? 1 : 2);
    EXPECT_NEAR(t.dev[i], 0.0, 1e-4);
    EXPECT_EQ(t.rtw[i], t.dtw[i]);  // parallel in a cubic lattice
  }
  // The places after the last axis found must hold zeros, not leftovers of the search.
  for (int i = 9; i < 12; ++i) {
    EXPECT_EQ(t.maxes[i], 0.0f);
    EXPECT_EQ(t.dtw[i], (vec3<int32_t>{0, 0, 0}));
  }
  // The record keeps the basis of the input cell as Cartesian vectors; here a lies along x and c
  // along z.
  EXPECT_NEAR(t.a[0], 5.0, 1e-6);
  EXPECT_NEAR(t.c[2], 5.0, 1e-6);
}

TEST(TwofoldAxes, NumberOfAxesBySystem) {
  struct count_case {
    vec3<float> l, a;
    int n;
  };
  // The count nearly identifies the system: 9 cubic, 7 hexagonal, 5 tetragonal, 1 monoclinic, 0
  // triclinic. Three axes may be orthorhombic or rhombohedral, so the count alone cannot separate
  // those two.
  const count_case cases[] = {
      {{4, 4, 7}, {90, 90, 120}, 7}, {{4, 4, 7}, {90, 90, 90}, 5},   {{4, 5, 7}, {90, 90, 90}, 3},
      {{4, 5, 7}, {90, 100, 90}, 1}, {{4, 5, 7}, {80, 100, 110}, 0}, {{5, 5, 5}, {70, 70, 70}, 3},
      {{0, 5, 7}, {90, 90, 90}, 0},  // a degenerate cell has no axes
  };
  for (const auto& k : cases) EXPECT_EQ(axes_of(k.l, k.a).n_axes, k.n);
}

TEST(TwofoldAxes, MonoclinicAndRhombohedralAxes) {
  const twofold_axes_record m = axes_of({4, 5, 7}, {90, 100, 90});
  ASSERT_EQ(m.n_axes, 1);
  // The twofold axis of a monoclinic cell with beta oblique is b, in direct and reciprocal indices
  // alike.
  EXPECT_EQ(m.dtw[0], (vec3<int32_t>{0, 1, 0}));
  EXPECT_EQ(m.rtw[0], (vec3<int32_t>{0, 1, 0}));
  const twofold_axes_record r = axes_of({5, 5, 5}, {70, 70, 70});
  ASSERT_EQ(r.n_axes, 3);
  // In a rhombohedral cell the twofold axes are differences of two edges, such as a - b. Of each
  // opposite pair the one whose first non-zero index is positive is kept.
  EXPECT_EQ(dtw_set(r, 0, 3), (std::set<vec3<int32_t>>{{1, 0, -1}, {1, -1, 0}, {0, 1, -1}}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.dot[i], 2);
  // A wide tolerance stops the search at twelve axes.
  EXPECT_EQ(axes_of({5, 5, 5}, {90, 90, 90}, 60.0f).n_axes, 12);
}

TEST(ConventionalCell, KnownLattices) {
  // A null message marks the rhombohedral case, where either setting is accepted. p holds three
  // lengths and three angles, d the expected determinant, and tr is compared only if check_tr is
  // set.
  struct conv_case {
    vec3<float> l, a;
    const char* message;
    double p[6];
    int d;
    bool check_tr;
    mat3<int32_t> tr;
  };
  const conv_case cases[] = {
      {{5, 5, 5}, {90, 90, 90}, "Cubic, Primitive cell", {5, 5, 5, 90, 90, 90}, 1, false, {}},
      {{5, 5, 5}, {60, 60, 60}, "Cubic, F-centred cell", {7.0711, 7.0711, 7.0711, 90, 90, 90}, 4,
       false, {}},
      {{5, 5, 5},
       {109.4712206f, 109.4712206f, 109.4712206f},
       "Cubic, I-centred cell",
       {5.7735, 5.7735, 5.7735, 90, 90, 90},
       2,
       false,
       {}},
      {{4, 4, 7}, {90, 90, 120}, "Hexagonal, Primitive cell", {4, 4, 7, 90, 90, 120}, 1, false, {}},
      {{5, 5, 5}, {70, 70, 70}, nullptr, {5.7358, 5.7358, 11.2385, 90, 90, 120}, 3, false, {}},
      {{4, 4, 7}, {90, 90, 90}, "Tetragonal, Primitive cell", {4, 4, 7, 90, 90, 90}, 1, true,
       {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {{4, 5, 7}, {90, 100, 90}, "Monoclinic, primitive cell", {4, 5, 7, 90, 100, 90}, 1, true,
       {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}},
      {{4, 5, 7}, {90, 90, 90}, "Orthorhombic, Primitive cell", {4, 5, 7, 90, 90, 90}, 1, true,
       {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {{4.3f, 4.3f, 7}, {90, 90, 110}, "Orthorhombic, B-centred cell",
       {4.9328, 7.0, 7.0447, 90, 90, 90}, 2, true, {{{1, 1, 0}, {0, 0, 1}, {1, -1, 0}}}},
  };
  for (const auto& k : cases) {
    // The null message has to be replaced first, because a null pointer must not be used as the
    // text of a trace.
    SCOPED_TRACE(k.message ? k.message : "rhombohedral");
    const twofold_axes_record t = axes_of(k.l, k.a);
    crystal_cell_record cell;
    mat3<int32_t> tr{};
    // The outputs start with values that differ from the expected ones, so a call that leaves them
    // alone fails.
    std::string message = "before";
    bool ok = false;
    get_conventional_cell(t, cell, tr, message, ok);
    EXPECT_TRUE(ok);
    if (k.message) {
      EXPECT_EQ(message, k.message);
    } else {
      EXPECT_TRUE(message == "Rhombohedral, obverse setting cell" ||
                  message == "Rhombohedral, reverse setting cell")
          << message;
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(cell.cell[i], k.p[i], 1e-4);
      EXPECT_NEAR(cell.ang[i], k.p[i + 3], 1e-3);
    }
    // The sign matters as well as the size: a positive determinant keeps the axes right-handed.
    // The values 1, 2, 3 and 4 stand for primitive, body- or one-face-centred, rhombohedral and
    // all-face-centred cells.
    EXPECT_EQ(det(tr), k.d);
    EXPECT_EQ(cell.cart_type, 'C');
    if (k.check_tr) {
      // Rows are the new axes in terms of the old. In the monoclinic case a and c are both
      // reversed, which leaves beta at 100 and the determinant at +1.
      EXPECT_EQ(tr, k.tr);
    }
  }
}

TEST(ConventionalCell, RefusedAxisSets) {
  const mat3<int32_t> id = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  // Edges of 9 occur in none of the cases, so any write to the cell during a refused call shows
  // up.
  crystal_cell_record untouched = make({9, 9, 9}, {90, 90, 90});
  struct refuse_case {
    twofold_axes_record t;
    std::optional<float> ltol;
    const char* message;  // nullptr: left as it was
    bool tr_identity;
  };
  // A default record counts as having no axes. The tetragonal one really has five, and cutting the
  // count to 4 gives a number that fits no lattice system.
  twofold_axes_record none, four = axes_of({4, 4, 7}, {90, 90, 90});
  four.n_axes = 4;
  twofold_axes_record hex = axes_of({4, 4, 7}, {90, 90, 120});
  // Lengths grow by 0, 0.5, 1.0 and so on up to 3.0, so the three equal axes of 4 no longer match
  // although their directions still do.
  for (int i = 0; i < 7; ++i) hex.maxes[i] += 0.5f * i;  // no two lengths alike
  twofold_axes_record mono = hand_axes({{0, 0, 0}});
  // The squared length is 1 + 0.09 + 0.49 = 1.58. The integer indices stay zero, and only the
  // Cartesian direction and its length describe this axis.
  mono.caxes[0] = {1.0f, 0.3f, 0.7f};
  mono.maxes[0] = std::sqrt(1.58f);
  mono.tol = 0.0f;  // nothing is exactly perpendicular to that direction
  // The hand-made sets have an accepted number of axes but the wrong geometry, so each gets past
  // the count and fails later. The perfect cube with a length tolerance of 0 is refused too.
  const refuse_case cases[] = {
      {none, std::nullopt, "Wrong number of two-fold axes!   0", true},
      {four, std::nullopt, "Wrong number of two-fold axes!   4", true},
      {hex, std::nullopt,
       "The a-b axes of a hexagonal cell were not found: no two axes of equal length at 120 degrees!", true},
      {axes_of({5, 5, 5}, {90, 90, 90}), 0.0f, "Pseudo-cubic but tolerance too small ... ", true},
      {hand_axes({{1, 0, 0}, {0, 1, 0}, {1, 1, 1}}), std::nullopt,
       "Trigonal/Rhombohedral test failed! Supply only one two-fold axis", false},
      {hand_axes({{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, -1, 0}, {1, 0, 1}}), std::nullopt,
       "The c-axis of a tetragonal cell was not found!", true},
      {hand_axes({{1, 0, 0}, {1, 1, 0}, {1, -1, 0}, {0, 0, 1}, {1, 2, 3}}), std::nullopt,
       "Basis vectors a-b not found!", true},
      {mono, std::nullopt, "Basis vectors a-c not found!", false},
      // Every vector perpendicular to b but c holds the edge a, whose squared
      // length overflows: c is the only usable vector.
      {axes_of({1e20f, 5, 7}, {90, 100, 90}), std::nullopt, "Basis vectors a-c not found!",
       false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.message ? k.message : "unchanged");
    crystal_cell_record cell = untouched;
    // The matrix starts as zeros, so finding the identity later proves that the refused call wrote
    // it.
    mat3<int32_t> tr{};
    std::string message = "keep me";
    // This starts as true because a refusal has to set it to false itself.
    bool ok = true;
    get_conventional_cell(k.t, cell, tr, message, ok, k.ltol);
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, k.message ? k.message : "keep me");
    EXPECT_EQ(cell.cell, untouched.cell);
    // Where the flag is false the content of the matrix after the refusal is left open, and
    // callers should not rely on it.
    if (k.tr_identity) {
      EXPECT_EQ(tr, id);
    }
  }
}

TEST(CrystFamily, FamiliesAndRefusals) {
  struct family_case {
    vec3<float> l, a;
    const char *family, *symbol, *system;  // nullptr: refused
  };
  // Trigonal lattices belong to the hexagonal family. Monoclinic cells may have b or c as unique
  // axis. Edges 4 and 4.00009 count as equal. Equal edges b = c at right angles pass as
  // orthorhombic, while a = c is refused, as are equal edges or angles that fit no system, such as
  // 4, 4, 7 with 80, 100, 110.
  const family_case cases[] = {
      {{5, 5, 5}, {90, 90, 90}, "Cubic", "c", "Cubic"},
      {{4, 4, 7}, {90, 90, 120}, "Hexagonal", "h", "Hexagonal"},
      {{5, 5, 5}, {70, 70, 70}, "Hexagonal", "h", "Trigonal"},
      {{4, 5, 7}, {90, 100, 90}, "Monoclinic", "m", "Monoclinic"},
      {{4, 5, 7}, {90, 90, 100}, "Monoclinic", "m", "Monoclinic"},
      {{4, 4, 7}, {90, 90, 90}, "Tetragonal", "t", "Tetragonal"},
      {{4, 5, 7}, {90, 90, 90}, "Orthorhombic", "o", "Orthorhombic"},
      {{4, 7, 7}, {90, 90, 90}, "Orthorhombic", "o", "Orthorhombic"},
      {{4, 5, 7}, {80, 100, 110}, "Triclinic", "a", "Triclinic"},
      {{4, 4.00009f, 7}, {90, 90, 90}, "Tetragonal", "t", "Tetragonal"},
      {{4, 7, 4}, {90, 90, 90}, nullptr, nullptr, nullptr},
      {{4, 4, 7}, {80, 100, 110}, nullptr, nullptr, nullptr},
      {{4, 5, 7}, {90, 90, 120}, nullptr, nullptr, nullptr},
      {{4, 5, 7}, {80, 80, 100}, nullptr, nullptr, nullptr},
      {{4, 4, 7}, {80, 80, 120}, nullptr, nullptr, nullptr},
      {{4, 5, 7}, {80, 100, 80}, nullptr, nullptr, nullptr},
      {{5, 5, 7}, {70, 70, 70}, nullptr, nullptr, nullptr},
  };
  for (const auto& k : cases) {
    // The error flag and message are shared by the whole library, so they are cleared before each
    // case to keep one refusal from showing in the next.
    init_err_crys();
    std::string f = "x", s = "x", y = "x";
    get_cryst_family(make(k.l, k.a), f, s, y);
    if (k.family) {
      EXPECT_FALSE(err_crys);
      EXPECT_EQ(f, k.family);
      EXPECT_EQ(s, k.symbol);
      EXPECT_EQ(y, k.system);
    } else {
      EXPECT_TRUE(err_crys) << k.l[0] << " " << k.l[1] << " " << k.a[0] << " " << k.a[1];
      EXPECT_EQ(err_crys_mess, " Error obtaining Crystal Familiy");
      // The joined text is empty only if all three strings were cleared, which also shows that
      // none kept its "x".
      EXPECT_EQ(f + s + y, "");
    }
  }
  // A successful call does not clear the pair.
  std::string f, s, y;
  const crystal_cell_record cubic = make({5, 5, 5}, {90, 90, 90});
  // The flag is set by hand before a call that succeeds and has to survive it, so callers must run
  // init_err_crys themselves before relying on it.
  err_crys = true;
  get_cryst_family(cubic, f, s, y);
  EXPECT_TRUE(err_crys);
  EXPECT_EQ(f, "Cubic");
  // Clears the shared flag so that it does not reach the tests that run afterwards.
  init_err_crys();
}

TEST(PrimitiveCell, CentringLetters) {
  const crystal_cell_record cubic = make({5, 5, 5}, {90, 90, 90});
  struct prim_case {
    const char* lat;
    double p[6];
  };
  const prim_case cases[] = {
      {"I", {5, 5, 4.3301, 54.7356, 54.7356, 90}},
      {"  i", {5, 5, 4.3301, 54.7356, 54.7356, 90}},
      {"F", {3.5355, 3.5355, 3.5355, 60, 60, 60}},
      {"C", {3.5355, 3.5355, 5, 90, 90, 90}},
      {"a", {5, 3.5355, 3.5355, 90, 90, 90}},
      {"B", {3.5355, 5, 3.5355, 90, 90, 90}},
  };
  for (const auto& k : cases) {
    crystal_cell_record p;
    mat3<float> t;
    get_primitive_cell(k.lat, cubic, p, t);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(p.cell[i], k.p[i], 1e-4) << k.lat;
      EXPECT_NEAR(p.ang[i], k.p[i + 3], 1e-3) << k.lat;
    }
  }
  // R: the obverse rhombohedral cell of a hexagonal cell a = 4, c = 9:
  // a_r = sqrt(a^2/3 + c^2/9), cos(alpha_r) = (c^2/9 - a^2/6) / a_r^2.
  const crystal_cell_record hex = make({4, 4, 9}, {90, 90, 120});
  crystal_cell_record r;
  mat3<float> t;
  get_primitive_cell("R", hex, r, t);
  // This gives 14.333, so the edge is 3.786; the cosine is 6.333 / 14.333 = 0.4419 and the angle
  // about 63.8 degrees.
  const double ar2 = 16.0 / 3 + 81.0 / 9;
  const double alr = std::acos((81.0 / 9 - 16.0 / 6) / ar2) * 180 / M_PI;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(r.cell[i], std::sqrt(ar2), 1e-4);
    EXPECT_NEAR(r.ang[i], alr, 1e-3);
  }
  EXPECT_FLOAT_EQ(t[0][1], 0.33333334f);
  for (const char* lat : {"P", " ", ""}) {
    crystal_cell_record src = make({5, 6, 7}, {90, 95, 90});
    // The frame letter is changed by hand after the cell is built, so finding 'A' in the result
    // shows that the record was carried over and not built anew with the default frame.
    src.cart_type = 'A';
    crystal_cell_record p;
    get_primitive_cell(lat, src, p, t);
    EXPECT_EQ(p.cell, src.cell);
    EXPECT_EQ(p.cart_type, 'A');
    EXPECT_EQ(t, identity);
  }
}

TEST(TransfmMatrix, FirstMatchInEnumerationOrder) {
  const crystal_cell_record o = make({4, 5, 7}, {90, 90, 90});
  mat3<float> trm;
  bool ok = false;
  get_transfm_matrix(o, o, trm, ok);
  EXPECT_TRUE(ok);
  // An orthorhombic cell maps onto itself by the identity and also by reversing two axes. The
  // search returns the first match it meets, which is this one, so a change in the order of
  // enumeration would change the result.
  EXPECT_EQ(trm, (mat3<float>{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));
  // Swapping a and b of a monoclinic cell: a' = b, b' = a, c' = -c.
  const crystal_cell_record m = make({4, 5, 7}, {90, 100, 90});
  // Reversing c turns the angle between the old a and c from 100 into 80, and after the exchange
  // that angle is alpha.
  const crystal_cell_record ms = make({5, 4, 7}, {80, 90, 90});
  get_transfm_matrix(m, ms, trm, ok);
  EXPECT_TRUE(ok);
  crystal_cell_record check;
  // The matrix is checked by applying it to the source cell, so the test does not depend on which
  // of several equivalent matrices is returned.
  change_setting_cell(m, trm, check);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(check.cell[i], ms.cell[i], 0.3);
    EXPECT_NEAR(check.ang[i], ms.ang[i], 0.3);
  }
  // The edges of 4 and 5 are at 90 degrees in the source but at 100 in this target, so no match
  // exists.
  get_transfm_matrix(m, make({5, 4, 7}, {90, 90, 100}), trm, ok);
  EXPECT_FALSE(ok);
  // The a edges differ by 0.2, twice the tolerance of 0.1 passed here.
  get_transfm_matrix(o, make({4.2f, 5, 7}, {90, 90, 90}), trm, ok, 0.1f);
  EXPECT_FALSE(ok);
}

// Every refusal names its reason. A pseudo-hexagonal C-centred orthorhombic
// lattice (a and b 7.41 and 7.62 A at 119.09 degrees) has seven axes within
// 3 degrees, but no two of them of equal length at 120 degrees.
TEST(ConventionalCell, RefusalOfPseudoHexagonalLatticeSaysWhy) {
  const twofold_axes_record t = axes_of({7.40812f, 7.62443f, 10.88051f}, {90.03f, 90.02f, 119.09f});
  // The count of seven leads to the hexagonal branch; with any other number the message checked
  // below would not be the one under test.
  ASSERT_EQ(t.n_axes, 7);
  const crystal_cell_record untouched = make({9, 9, 9}, {90, 90, 90});
  crystal_cell_record cell = untouched;
  mat3<int32_t> tr{};
  std::string message;
  bool ok = true;
  get_conventional_cell(t, cell, tr, message, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(message, "The a-b axes of a hexagonal cell were not found: no two axes of equal length at 120 degrees!");
  EXPECT_EQ(cell.cell, untouched.cell);
  // With lengths allowed to differ by 0.25 A the pair is found.
  get_conventional_cell(t, cell, tr, message, ok, 0.25f);
  // The two edges differ by 7.62443 - 7.40812 = 0.216, inside the 0.25 allowed, so the axes
  // refused above are now accepted.
  EXPECT_TRUE(ok) << message;
}
