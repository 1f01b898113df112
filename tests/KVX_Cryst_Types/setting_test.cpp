// Setting changes and the plane lattice of a zone.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KVX_Cryst_Types.h"

using namespace kvx_crystal_metrics;

namespace {

crystal_cell_record make(vec3<float> l, vec3<float> a, std::optional<char> letter = std::nullopt) {
  crystal_cell_record c;
  set_crystal_cell(l, a, c, letter);
  return c;
}

}  // namespace

TEST(ChangeSettingCell, RowsOrColumnsOfTheMatrix) {
  crystal_cell_record c;
  set_crystal_cell({5.1f, 6.3f, 7.7f}, {78, 95, 112}, c, 'A', vec3<float>{0.1f, 0.1f, 0.1f},
                   vec3<float>{0.1f, 0.1f, 0.1f});
  // |a + b|^2 = a^2 + b^2 + 2ab cos(gamma)
  const double ab = std::sqrt(5.1 * 5.1 + 6.3 * 6.3 + 2 * 5.1 * 6.3 * std::cos(112 * M_PI / 180));
  struct setting_case {
    mat3<float> m;
    std::optional<std::string_view> kind;
    double p[6];
  };
  const setting_case cases[] = {
      {identity, std::nullopt, {5.1, 6.3, 7.7, 78, 95, 112}},
      {{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, std::nullopt, {6.3, 5.1, 7.7, 85, 102, 112}},
      {{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, "IT", {6.3, 5.1, 7.7, 85, 102, 112}},
      {{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}, std::nullopt, {ab, 6.3, 7.7, -1, -1, -1}},
      {{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}, "it", {5.1, ab, 7.7, -1, -1, -1}},
      {{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}, "It", {ab, 6.3, 7.7, -1, -1, -1}},
      {{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}, "i", {ab, 6.3, 7.7, -1, -1, -1}},
  };
  for (const auto& k : cases) {
    crystal_cell_record n;
    change_setting_cell(c, k.m, n, k.kind);
    EXPECT_FALSE(err_crys);
    EXPECT_EQ(n.cart_type, 'C');
    EXPECT_EQ(n.cell_std, (vec3<float>{0, 0, 0}));
    EXPECT_EQ(n.ang_std, (vec3<float>{0, 0, 0}));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(n.cell[i], k.p[i], 1e-4);
    if (k.p[3] > 0) {
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(n.ang[i], k.p[i + 3], 1e-3);
    }
  }
}

TEST(ChangeSettingCell, SingularMatrixIsReportedNotANaNCell) {
  const crystal_cell_record c = make({5, 6, 7}, {90, 90, 90});
  crystal_cell_record n = make({1, 2, 3}, {90, 90, 90});
  change_setting_cell(c, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}}, n);
  EXPECT_EQ(n.cell, (vec3<float>{1, 2, 3}));
  EXPECT_TRUE(err_crys);
  EXPECT_EQ(err_crys_mess, " Singular transformation matrix");
}

TEST(GetBasisFromUvw, ZoneBases) {
  const crystal_cell_record c456 = make({4, 5, 6}, {90, 90, 90});
  const crystal_cell_record c444 = make({4, 4, 4}, {90, 90, 90});
  struct zone_case {
    const crystal_cell_record* cell;
    float dmin;
    vec3<int32_t> axis;
    bool direct;
    bool ok;
    vec3<int32_t> b1, b2;
  };
  const zone_case cases[] = {
      {&c456, 3, {0, 0, 1}, false, true, {0, 1, 0}, {1, 0, 0}},
      {&c456, 3, {0, 0, -2}, false, true, {0, 1, 0}, {1, 0, 0}},
      {&c456, 8, {0, 0, 1}, true, true, {1, 0, 0}, {0, 1, 0}},
      {&c456, 3, {0, 0, 0}, false, false, {71, 121, 113}, {117, 91, -111}},
      // shortest orthogonal vectors have squared length 1/8 > 1/9
      {&c444, 3, {1, 1, 1}, false, false, {0, 0, 0}, {0, 0, 0}},
      // (-1,1,0) then (0,1,-1), squared length 1/8 < 1/2.8^2; later ties stay out
      {&c444, 2.8f, {1, 1, 1}, false, true, {-1, 1, 0}, {0, 1, -1}},
      // sign rule: (0,-1,-1) is written (0,1,1)
      {&c444, 6, {0, 1, -1}, true, true, {1, 0, 0}, {0, 1, 1}},
  };
  for (const auto& k : cases) {
    zone_basis_record z;
    bool ok = !k.ok;
    get_basis_from_uvw(k.dmin, k.axis, *k.cell, z, ok, k.direct);
    EXPECT_EQ(ok, k.ok);
    EXPECT_EQ(z.axis, k.axis);
    if (k.ok || k.b1 != vec3<int32_t>{0, 0, 0}) {
      EXPECT_EQ(z.basis_1, k.b1);
      EXPECT_EQ(z.basis_2, k.b2);
    }
  }
}

TEST(GetBasisFromUvw, BadMinimumSpacingSearchesNothing) {
  const crystal_cell_record c = make({4, 5, 6}, {90, 90, 90});
  for (float dmin : {0.0f, -2.0f, std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::quiet_NaN()}) {
    zone_basis_record z;
    bool ok = true;
    get_basis_from_uvw(dmin, {0, 0, -1}, c, z, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(z.axis, (vec3<int32_t>{0, 0, -1}));
    EXPECT_EQ(z.basis_1, (vec3<int32_t>{71, 121, 113}));
    EXPECT_EQ(z.basis_2, (vec3<int32_t>{117, 91, -111}));
  }
  // A tiny spacing is bounded by three times the largest index.
  zone_basis_record z;
  bool ok = false;
  get_basis_from_uvw(1e-30f, {0, 0, 1}, c, z, ok);
  EXPECT_TRUE(ok);
}

TEST(GetBasisFromUvw, ExtremeIndices) {
  const crystal_cell_record c = make({4, 5, 6}, {90, 90, 90});
  zone_basis_record z;
  bool ok = false;
  get_basis_from_uvw(3, {0, 0, std::numeric_limits<int32_t>::min()}, c, z, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(z.basis_1, (vec3<int32_t>{0, 1, 0}));
  EXPECT_EQ(z.basis_2, (vec3<int32_t>{1, 0, 0}));
  // Only the direction (0, 1, -1) is orthogonal within reach: one vector.
  get_basis_from_uvw(3, {std::numeric_limits<int32_t>::max(), 1, 1}, c, z, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(z.basis_1, (vec3<int32_t>{0, 1, -1}));
}

// New axes that span no volume are refused and the output cell is left as
// it was; a left-handed set of axes (negative determinant) gives its cell.
TEST(ChangeSettingCell, DependentAxesRefusedLeftHandedAccepted) {
  const crystal_cell_record c = make({8, 9, 10}, {90, 100, 90});
  struct singular_case {
    mat3<float> m;
    std::optional<std::string_view> kind;
    bool refused;
  };
  const singular_case cases[] = {
      {{{{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}}, std::nullopt, true},  // c' = a' + b'
      {{{{1, 0, 1}, {0, 1, 1}, {0, 0, 0}}}, "IT", true},          // columns: c' = a' + b'
      // Rows typed to four decimals, the third the sum of the first two.
      {{{{0.6667f, 0.3333f, 0.3333f}, {-0.3333f, 0.3333f, 0.3333f}, {0.3334f, 0.6666f, 0.6666f}}},
       std::nullopt, true},
      {{{{1, 0, 0}, {0, 1, 0}, {1, 1, 1.0e-5f}}}, std::nullopt, true},  // 7e-6 of the bound
      {{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, std::nullopt, true},
      {{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}, std::nullopt, false},        // determinant -1
      {{{{1, 0, 0}, {0, 1, 0}, {100, 100, 1}}}, std::nullopt, false},    // 0.007 of the bound
      {{{{0.6667f, 0.3333f, 0.3333f}, {-0.3333f, 0.3333f, 0.3333f}, {-0.3333f, -0.6667f, 0.3333f}}},
       std::nullopt, false},  // hexagonal to rhombohedral
  };
  for (const auto& k : cases) {
    crystal_cell_record n = make({1, 2, 3}, {90, 90, 90});
    change_setting_cell(c, k.m, n, k.kind);
    EXPECT_EQ(err_crys, k.refused) << err_crys_mess;
    if (k.refused) {
      EXPECT_EQ(err_crys_mess, " Singular transformation matrix");
      EXPECT_EQ(n.cell, (vec3<float>{1, 2, 3}));
      EXPECT_EQ(n.ang, (vec3<float>{90, 90, 90}));
    }
  }
  // The left-handed axes b, a, c: lengths 9, 8, 10, alpha' = beta = 100.
  crystal_cell_record n;
  change_setting_cell(c, {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}, n);
  EXPECT_FALSE(err_crys);
  EXPECT_NEAR(n.cell[0], 9.0, 1e-5);
  EXPECT_NEAR(n.cell[1], 8.0, 1e-5);
  EXPECT_NEAR(n.ang[0], 100.0, 1e-3);
  EXPECT_NEAR(n.ang[1], 90.0, 1e-3);
}

// A matrix entry or a cell parameter that is not a finite number, and
// finite axes whose metric overflows single precision, are refused with a
// message; the output cell is left as it was.
TEST(ChangeSettingCell, NonFiniteInputRefusedWithAMessage) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const crystal_cell_record good = make({5, 6, 7}, {90, 95, 90});
  const std::string bad_matrix = " Transformation matrix with an entry that is not a finite number";
  const std::string bad_cell = " Cell parameters that are not finite numbers";
  auto with_entry = [](int i, int j, float v) {
    mat3<float> m = identity;
    m[i][j] = v;
    return m;
  };
  struct refusal_case {
    const char* what;
    crystal_cell_record cell;
    mat3<float> m;
    std::optional<std::string_view> kind;
    std::string message;
  };
  const refusal_case cases[] = {
      {"NaN entry", good, with_entry(1, 2, nan), std::nullopt, bad_matrix},
      {"+inf entry", good, with_entry(0, 0, inf), std::nullopt, bad_matrix},
      {"-inf entry, columns", good, with_entry(2, 0, -inf), "IT", bad_matrix},
      {"NaN length", make({nan, 6, 7}, {90, 95, 90}), identity, std::nullopt, bad_cell},
      {"+inf length", make({5, inf, 7}, {90, 95, 90}), identity, std::nullopt, bad_cell},
      {"-inf length", make({5, 6, -inf}, {90, 95, 90}), identity, std::nullopt, bad_cell},
      {"NaN angle", make({5, 6, 7}, {nan, 95, 90}), identity, std::nullopt, bad_cell},
      {"+inf angle", make({5, 6, 7}, {90, inf, 90}), identity, std::nullopt, bad_cell},
      // (4e18 x 5 A)^2 = 4e38 > 3.4e38, the largest single-precision value.
      {"overflowing axes", good, with_entry(0, 0, 4e18f), std::nullopt,
       " New cell beyond single precision"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    crystal_cell_record n = make({1, 2, 3}, {90, 90, 90});
    change_setting_cell(k.cell, k.m, n, k.kind);
    EXPECT_TRUE(err_crys);
    EXPECT_EQ(err_crys_mess, k.message);
    EXPECT_EQ(n.cell, (vec3<float>{1, 2, 3}));
    EXPECT_EQ(n.ang, (vec3<float>{90, 90, 90}));
  }
}
