// Niggli reduction in its five forms.
#include <gtest/gtest.h>

#include <cmath>

#include "KVX_Cryst_Types.h"

using namespace kvx_crystal_metrics;

namespace {

void expect_params(const std::array<float, 6>& p, const double e[6]) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], e[i], 2e-4) << "length " << i + 1;
  for (int i = 3; i < 6; ++i) EXPECT_NEAR(p[i], e[i], 2e-3) << "angle " << i - 2;
}

}  // namespace

TEST(Niggli, KnownReductions) {
  struct niggli_case {
    std::array<float, 6> in;
    double out[6];
    mat3<float> trans;
  };
  // (3, 5, 5, 53.1301) and (3, 15.5242, 14.9314) are the orthorhombic
  // 3 x 4 x 5 cell with b replaced by a + b and by 5a + b. The
  // transformation is the product of the steps taken: b and c exchanged
  // (a' = -a, b' = -c, c' = -b); a and c reversed (gamma made obtuse), then
  // b - a in place of the edge a + b, and b - 5a in place of 5a + b; none
  // for a cell that is reduced already.
  const niggli_case cases[] = {
      {{3, 5, 4, 90, 90, 90}, {3, 4, 5, 90, 90, 90}, {{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}}},
      {{5, 5, 5, 90, 90, 90}, {5, 5, 5, 90, 90, 90}, identity},
      {{3, 5, 5, 90, 90, 53.1301f}, {3, 4, 5, 90, 90, 90}, {{{-1, 0, 0}, {-1, 1, 0}, {0, 0, -1}}}},
      {{5, 5, 8, 90, 90, 120}, {5, 5, 8, 90, 90, 120}, identity},
      {{4, 4, 4, 60, 60, 60}, {4, 4, 4, 60, 60, 60}, identity},
      {{3, 15.5242f, 5, 90, 90, 14.9314f}, {3, 4, 5, 90, 90, 90}, {{{-1, 0, 0}, {-5, 1, 0}, {0, 0, -1}}}},
  };
  for (const auto& k : cases) {
    std::array<float, 6> p = k.in;
    std::array<float, 5> nf{};
    crystal_cell_record rc;
    mat3<float> trans{};
    niggli_cell(p, &nf, &rc, &trans);
    EXPECT_FALSE(err_crys) << err_crys_mess;
    expect_params(p, k.out);
    EXPECT_EQ(trans, k.trans);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rc.cell[i], k.out[i], 2e-4);
    EXPECT_EQ(rc.cart_type, 'C');
    // Normalised form (A/C, B/C, xi/C, eta/C, zeta/C) from the reduced cell.
    const double a = k.out[0], b = k.out[1], c = k.out[2];
    const double r = M_PI / 180;
    const double e[5] = {a * a / (c * c), b * b / (c * c), 2 * b * c * std::cos(k.out[3] * r) / (c * c),
                         2 * a * c * std::cos(k.out[4] * r) / (c * c),
                         2 * a * b * std::cos(k.out[5] * r) / (c * c)};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(nf[i], e[i], 2e-5);
  }
}

TEST(Niggli, MatrixFormWritesBackAndTransNeedsReducedCell) {
  niggli_matrix n = {{{9, 25, 16}, {0, 0, 0}}};
  std::array<float, 5> nf{};
  mat3<float> trans = {{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}};
  const mat3<float> before = trans;
  niggli_cell(n, &nf, nullptr, &trans);
  EXPECT_FALSE(err_crys);
  EXPECT_EQ(n[0], (std::array<float, 3>{9, 16, 25}));
  EXPECT_NEAR(nf[0], 0.36, 1e-6);
  EXPECT_NEAR(nf[1], 0.64, 1e-6);
  EXPECT_EQ(trans, before);
  crystal_cell_record rc;
  n = {{{9, 25, 16}, {0, 0, 0}}};
  niggli_cell(n, nullptr, &rc, &trans);
  EXPECT_EQ(trans, (mat3<float>{{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}}));
}

TEST(Niggli, ParamsRecordAndVectorForms) {
  // Parameters: replaced only without reduced_cell.
  float a = 3, b = 5, c = 4, al = 90, be = 90, ga = 90;
  niggli_cell(a, b, c, al, be, ga);
  EXPECT_NEAR(b, 4.0, 1e-5);
  EXPECT_NEAR(c, 5.0, 1e-5);
  a = 3, b = 5, c = 4;
  crystal_cell_record rc;
  niggli_cell(a, b, c, al, be, ga, nullptr, &rc);
  EXPECT_EQ(b, 5.0f);
  EXPECT_NEAR(rc.cell[1], 4.0, 1e-5);
  // Record: frame letter and sigmas are not kept.
  crystal_cell_record cell;
  set_crystal_cell({3, 5, 4}, {90, 90, 90}, cell, 'A', vec3<float>{0.1f, 0.1f, 0.1f},
                   vec3<float>{0.2f, 0.2f, 0.2f});
  crystal_cell_record copy = cell;
  niggli_cell(copy, nullptr, &rc);
  EXPECT_EQ(copy.cell, cell.cell);
  niggli_cell(cell);
  EXPECT_NEAR(cell.cell[1], 4.0, 1e-5);
  EXPECT_EQ(cell.cart_type, 'C');
  EXPECT_EQ(cell.cell_std, (vec3<float>{0, 0, 0}));
  // Vectors a, a + b, c of the 3 x 4 x 5 cell.
  mat3<float> trans;
  niggli_cell(vec3<float>{3, 0, 0}, vec3<float>{3, 4, 0}, vec3<float>{0, 0, 5}, nullptr, &rc,
              &trans);
  EXPECT_FALSE(err_crys);
  EXPECT_NEAR(rc.cell[0], 3.0, 1e-5);
  EXPECT_NEAR(rc.cell[1], 4.0, 1e-5);
  EXPECT_NEAR(rc.cell[2], 5.0, 1e-5);
  EXPECT_NEAR(rc.ang[2], 90.0, 1e-3);
}

TEST(Niggli, RefusedInputs) {
  struct refuse_case {
    vec3<float> ang;
    bool refused;
  };
  const refuse_case angle_cases[] = {
      {{100, 40, 50}, true}, {{60, 60, 120}, true}, {{60, 60, 60}, false}, {{90, 90, 90}, false}};
  for (const auto& k : angle_cases) {
    float a = 4, b = 5, c = 6, al = k.ang[0], be = k.ang[1], ga = k.ang[2];
    niggli_cell(a, b, c, al, be, ga);
    EXPECT_EQ(err_crys, k.refused);
    if (k.refused) {
      EXPECT_EQ(err_crys_mess, " The provided angles cannot set a unit cell!");
      EXPECT_EQ(a, 4.0f);
    }
  }
  crystal_cell_record rc;
  rc.cell = {1, 2, 3};
  niggli_cell(vec3<float>{1, 0, 0}, vec3<float>{0, 1, 0}, vec3<float>{1, 1, 0}, nullptr, &rc);
  EXPECT_TRUE(err_crys);
  EXPECT_EQ(err_crys_mess, " The three input vectors are nor linearly independent!");
  EXPECT_EQ(rc.cell, (vec3<float>{1, 2, 3}));
  // A later good call clears the pair.
  std::array<float, 6> p = {3, 4, 5, 90, 90, 90};
  niggli_cell(p);
  EXPECT_FALSE(err_crys);
}

TEST(Niggli, MetricNotPositiveDefiniteIsRefused) {
  const niggli_matrix cases[] = {
      {{{-9, 16, 25}, {0, 0, 0}}},
      {{{0, 16, 25}, {0, 0, 0}}},
      {{{9, 16, 25}, {0, 0, 20}}},        // |F| > sqrt(AB)
      {{{1, 1, 1}, {-0.5f, -0.5f, -0.5f}}},  // three coplanar unit vectors
      {{{NAN, 16, 25}, {0, 0, 0}}},
  };
  for (const auto& m : cases) {
    niggli_matrix n = m;
    std::array<float, 5> nf = {7, 7, 7, 7, 7};
    crystal_cell_record rc;
    rc.cell = {1, 2, 3};
    mat3<float> trans = identity;
    niggli_cell(n, &nf, &rc, &trans);
    EXPECT_TRUE(err_crys);
    EXPECT_EQ(err_crys_mess, " The Niggli matrix is not positive definite: no reduced cell!");
    EXPECT_EQ(nf[0], 7.0f);
    EXPECT_EQ(rc.cell, (vec3<float>{1, 2, 3}));
  }
  std::array<float, 6> p = {3, 4, 5, 90, 90, 90};
  niggli_cell(p);
  EXPECT_FALSE(err_crys);
}

TEST(Niggli, PassLimit) {
  // b = 150 a + b0: each pass of step 6 takes one a off b, so 100 passes
  // cannot finish; the matrix holds the values reached.
  niggli_matrix n = {{{1, 150.0f * 150.0f + 1.0f, 1}, {0, 0, 150}}};
  std::array<float, 5> nf = {7, 7, 7, 7, 7};
  crystal_cell_record rc;
  rc.cell = {1, 2, 3};
  niggli_cell(n, &nf, &rc);
  EXPECT_TRUE(err_crys);
  EXPECT_EQ(err_crys_mess, " The limit of iterations in Niggli_Cell_NiggliMat has been reached!");
  EXPECT_LT(n[0][1], 150.0f * 150.0f);
  EXPECT_EQ(nf[0], 7.0f);
  EXPECT_EQ(rc.cell, (vec3<float>{1, 2, 3}));
  // Fifty multiples of a are removed within the limit.
  n = {{{1, 50.0f * 50.0f + 1.0f, 1}, {0, 0, 50}}};
  niggli_cell(n, &nf, &rc);
  EXPECT_FALSE(err_crys);
  EXPECT_NEAR(rc.cell[1], 1.0, 1e-3);
  EXPECT_NEAR(rc.ang[2], 90.0, 1e-2);
}
