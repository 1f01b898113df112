// The transformation of the Niggli reduction: an integer matrix of
// determinant +1 whose rows give the reduced axes in terms of the input
// axes, so that T G T^t is the metric of the reduced cell.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "KVX_Cryst_Types.h"

using namespace kvx_crystal_metrics;

namespace {

using dmat = std::array<std::array<double, 3>, 3>;

// Metric tensor of cell parameters, in double precision.
dmat metric_of(const std::array<double, 6>& p) {
  const double r = M_PI / 180.0;
  const double ca = std::cos(p[3] * r), cb = std::cos(p[4] * r), cg = std::cos(p[5] * r);
  return {{{p[0] * p[0], p[0] * p[1] * cg, p[0] * p[2] * cb},
           {p[0] * p[1] * cg, p[1] * p[1], p[1] * p[2] * ca},
           {p[0] * p[2] * cb, p[1] * p[2] * ca, p[2] * p[2]}}};
}

std::array<double, 6> params_of(const crystal_cell_record& c) {
  return {c.cell[0], c.cell[1], c.cell[2], c.ang[0], c.ang[1], c.ang[2]};
}

// T holds integers and has determinant +1, and T G T^t equals the reduced
// metric R within single-precision rounding: element (i, j) within 16
// units of 2^-23 of the size of the terms it sums, sqrt(S_ii S_jj) with
// S = |T| |G| |T|^t (the single-precision inputs carry that much).
void expect_takes_cell_to_reduced(const mat3<float>& t, const std::array<double, 6>& in,
                                  const std::array<double, 6>& reduced) {
  for (const auto& row : t)
    for (float x : row) EXPECT_EQ(x, std::round(x)) << "integer entries";
  const double det = t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) -
                     t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
                     t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0]);
  EXPECT_EQ(det, 1.0);
  const dmat g = metric_of(in), r = metric_of(reduced);
  dmat tg{}, s{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) {
          tg[i][j] += t[i][k] * g[k][l] * t[j][l];
          s[i][j] += std::fabs(t[i][k] * g[k][l] * t[j][l]);
        }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_LE(std::fabs(tg[i][j] - r[i][j]), 16.0 * FLT_EPSILON * std::sqrt(s[i][i] * s[j][j]))
          << "element " << i + 1 << "," << j + 1 << ": T G T^t " << tg[i][j] << ", reduced " << r[i][j];
}

void expect_params_near(const std::array<double, 6>& got, const std::array<double, 6>& want, double dl,
                        double da) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], dl) << "length " << i + 1;
  for (int i = 3; i < 6; ++i) EXPECT_NEAR(got[i], want[i], da) << "angle " << i - 2;
}

}  // namespace

// Cells whose reduction takes more than one step, with their reduced cells
// worked out by hand.
TEST(NiggliMatrix, TakesTheCellToItsReducedCell) {
  struct reduction_case {
    std::array<float, 6> in;
    std::array<double, 6> reduced;
  };
  const reduction_case cases[] = {
      // Reduced already: beta obtuse, the other two 90.
      {{8, 9, 10, 90, 90.05f, 90}, {8, 9, 10, 90, 90.05, 90}},
      // b and c exchanged (c' = -b turns 90.01 and 90.02 into 89.99 and
      // 89.98), then a and b reversed: all angles acute.
      {{20, 20.02f, 20.01f, 90.01f, 89.99f, 90.02f}, {20, 20.01, 20.02, 89.99, 89.98, 89.99}},
      // The orthorhombic 3 x 4 x 5 cell with b taken as b + 5a, and with c
      // taken as c + 2a + 3b: |c'|^2 = 25 + 36 + 144, cos alpha' = 48 /
      // (4 |c'|), cos beta' = 18 / (3 |c'|).
      {{3, 15.524175f, 5, 90, 90, 14.931417f}, {3, 4, 5, 90, 90, 90}},
      {{3, 4, 14.317821f, 33.058257f, 65.224859f, 90}, {3, 4, 5, 90, 90, 90}},
      // The face-centred cubic lattice of edge 6 on the vectors (3, 3, 0),
      // (0, 3, 3), (3, 3, 6): angles 30, 54.7356 (cos 1/sqrt 3), 60. Its
      // reduced cell is the 60-degree rhombohedral one of edge 6 / sqrt 2.
      {{4.2426407f, 4.2426407f, 7.3484692f, 30, 54.73561f, 60}, {4.2426407, 4.2426407, 4.2426407, 60, 60, 60}},
      // The hexagonal cell a = 4, c = 7 with a' = a + 2b, b' = b: lengths
      // 6.9282 (sqrt(16 + 64 - 32)) and 4, gamma' 30 degrees.
      {{6.9282032f, 4, 7, 90, 90, 30}, {4, 4, 7, 90, 90, 120}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.in[0] << " " << k.in[1] << " " << k.in[2] << " " << k.in[3] << " "
                                      << k.in[4] << " " << k.in[5]);
    std::array<float, 6> p = k.in;
    crystal_cell_record rc;
    mat3<float> trans{};
    niggli_cell(p, nullptr, &rc, &trans);
    ASSERT_FALSE(err_crys) << err_crys_mess;
    expect_params_near(params_of(rc), k.reduced, 2e-4, 2e-3);
    const std::array<double, 6> in = {k.in[0], k.in[1], k.in[2], k.in[3], k.in[4], k.in[5]};
    expect_takes_cell_to_reduced(trans, in, params_of(rc));
  }
}

// Every form hands back the same transformation.
TEST(NiggliMatrix, SameTransformationInEveryForm) {
  const vec3<float> l = {3, 15.524175f, 5}, a = {90, 90, 14.931417f};
  const mat3<float> want = {{{-1, 0, 0}, {-5, 1, 0}, {0, 0, -1}}};  // b - 5a, a and c reversed
  crystal_cell_record cell, rc;
  set_crystal_cell(l, a, cell);
  mat3<float> t{};
  float p[6] = {l[0], l[1], l[2], a[0], a[1], a[2]};
  niggli_cell(p[0], p[1], p[2], p[3], p[4], p[5], nullptr, nullptr, &t);
  EXPECT_EQ(t, want);
  t = {};
  niggli_matrix n = {{{cell.GD[0][0], cell.GD[1][1], cell.GD[2][2]}, {cell.GD[1][2], cell.GD[0][2], cell.GD[0][1]}}};
  niggli_cell(n, nullptr, &rc, &t);
  EXPECT_EQ(t, want);
  t = {};
  crystal_cell_record copy = cell;
  niggli_cell(copy, nullptr, nullptr, &t);
  EXPECT_EQ(t, want);
  t = {};
  const auto& m = cell.Cr_Orth_cel;
  niggli_cell(vec3<float>{m[0][0], m[1][0], m[2][0]}, vec3<float>{m[0][1], m[1][1], m[2][1]},
              vec3<float>{m[0][2], m[1][2], m[2][2]}, nullptr, &rc, &t);
  EXPECT_EQ(t, want);
}

// A triclinic reduced cell seen through a random integer basis change M of
// determinant +1 (a fixed seed): the reduction gives the reduced cell back,
// and since such a lattice has no symmetry but the inversion, which has
// determinant -1, its transformation is exactly the inverse of M: T M = I.
TEST(NiggliMatrix, UndoesAKnownBasisChange) {
  const std::array<double, 6> reduced[] = {{5, 6, 7, 95, 100, 105}, {4.5, 6.1, 7.3, 80, 75, 70}};
  std::mt19937 rng(63);
  std::uniform_int_distribution<int> pick(0, 2), coef(-2, 2), steps(3, 6);
  int tried = 0;
  for (const auto& r : reduced) {
    crystal_cell_record base;
    set_crystal_cell({static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2])},
                     {static_cast<float>(r[3]), static_cast<float>(r[4]), static_cast<float>(r[5])}, base);
    const dmat g = metric_of(r);
    for (int n = 0; n < 20; ++n) {
      // Row operations row_i += c row_j, and a reversal of two rows.
      std::array<std::array<int, 3>, 3> m = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
      for (int s = steps(rng); s > 0; --s) {
        const int i = pick(rng), j = (i + 1 + pick(rng) % 2) % 3, c = coef(rng);
        for (int k = 0; k < 3; ++k) m[i][k] += c * m[j][k];
      }
      const int flip = pick(rng);
      for (int i = 0; i < 3; ++i)
        if (i != flip)
          for (int& x : m[i]) x = -x;
      dmat gm{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l) gm[i][j] += m[i][k] * g[k][l] * m[j][l];
      const double d = 180.0 / M_PI;
      const double la = std::sqrt(gm[0][0]), lb = std::sqrt(gm[1][1]), lc = std::sqrt(gm[2][2]);
      std::array<float, 6> p = {static_cast<float>(la), static_cast<float>(lb), static_cast<float>(lc),
                                static_cast<float>(std::acos(gm[1][2] / (lb * lc)) * d),
                                static_cast<float>(std::acos(gm[0][2] / (la * lc)) * d),
                                static_cast<float>(std::acos(gm[0][1] / (la * lb)) * d)};
      SCOPED_TRACE(::testing::Message() << "M rows " << m[0][0] << " " << m[0][1] << " " << m[0][2] << " / "
                                        << m[1][0] << " " << m[1][1] << " " << m[1][2] << " / " << m[2][0]
                                        << " " << m[2][1] << " " << m[2][2]);
      const std::array<double, 6> in = {p[0], p[1], p[2], p[3], p[4], p[5]};
      crystal_cell_record rc;
      mat3<float> t{};
      niggli_cell(p, nullptr, &rc, &t);
      ASSERT_FALSE(err_crys) << err_crys_mess;
      expect_params_near(params_of(rc), r, 1e-3, 1e-2);
      expect_takes_cell_to_reduced(t, in, params_of(rc));
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          double tm = 0.0;
          for (int k = 0; k < 3; ++k) tm += t[i][k] * m[k][j];
          EXPECT_EQ(tm, i == j ? 1.0 : 0.0) << "T M, element " << i + 1 << "," << j + 1;
        }
      ++tried;
    }
  }
  EXPECT_EQ(tried, 40);
}
