#include <gtest/gtest.h>

#include <cmath>

#include "KVX_Geom_Calc.h"

using namespace kvx_geometry_calc;
using V = kvx_base::vec3<float>;

TEST(Torsion, SignIsNegativeOfIupac) {
  const V i{1, 0, 0}, j{0, 0, 0}, k{0, 0, 1};
  struct C { V n; float expected; } cases[] = {
      {{0, 1, 1}, -90.0f}, {{0, -1, 1}, 90.0f}, {{1, 0, 1}, -0.0f}, {{-1, 0, 1}, -180.0f}};
  for (const auto& c : cases) {
    const float t = angle_dihedral_ijkn(i, j, k, c.n);
    EXPECT_NEAR(t, c.expected, 1e-4f);
    // cis and trans come out with the minus sign
    if (c.expected == 0.0f || c.expected == -180.0f) {
      EXPECT_TRUE(std::signbit(t));
    }
  }
}

TEST(Torsion, CollinearPointsGiveZero) {
  EXPECT_EQ(angle_dihedral_ijkn({1, 0, 0}, {0, 0, 0}, {2, 0, 0}, {5, 3, 1}), 0.0f);
  // vector form: same as the point form from its difference vectors
  EXPECT_NEAR(angle_dihedral_uvw({-1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.0f, 1e-4f);
}

TEST(Angles, BetweenVectorsPlainAndWithMetric) {
  const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, m2[3] = {-2, 0, 0}, z0[3] = {0, 0, 0};
  EXPECT_NEAR(angle_uvr(x, y), 90.0f, 1e-5f);
  EXPECT_NEAR(angle_uvr(x, m2), 180.0f, 1e-5f);
  EXPECT_EQ(angle_uvr(x, z0), 0.0f);
  // hexagonal metric, a = b = 2, gamma = 120: G12 = -a^2/2
  kvx_base::Mat<float> g(3, 3, 0.0f);
  g(0, 0) = 4; g(1, 1) = 4; g(2, 2) = 9; g(0, 1) = -2; g(1, 0) = -2;
  const int32_t a[3] = {1, 0, 0}, b[3] = {0, 1, 0};
  EXPECT_NEAR(angle_uvi(a, b, &g), 120.0f, 1e-4f);
}

TEST(Reduction, AnglesInRadians) {
  EXPECT_NEAR(angle_modn(4.0f), -2.2831852f, 1e-6f);
  EXPECT_NEAR(angle_modn(-4.0f), 2.2831852f, 1e-6f);
  // below -6 pi there is no correction: the result stays negative, below -pi
  EXPECT_NEAR(angle_modn(-24.0f), -5.1504440f, 2e-6f);
  // the float nearest pi lies above pi
  EXPECT_NEAR(angle_modn(3.1415927f), -3.1415925f, 1e-6f);
  EXPECT_NEAR(angle_modn(-3.1415927f), 3.1415925f, 1e-6f);
  const float v[2] = {4.0f, -4.0f};
  const auto r = angle_modv(v);
  EXPECT_NEAR(r[0], -2.2831852f, 1e-6f);
  EXPECT_NEAR(r[1], 2.2831852f, 1e-6f);
}

TEST(Reduction, Coordinates) {
  EXPECT_FLOAT_EQ(coord_modn(-0.25f), 0.75f);
  EXPECT_FLOAT_EQ(coord_modn(1.0f), 0.0f);
  EXPECT_FLOAT_EQ(coord_modn(-10.25f), -0.25f);
  const float v[2] = {2.5f, -0.5f};
  const auto r = coord_modv(v);
  EXPECT_FLOAT_EQ(r[0], 0.5f);
  EXPECT_FLOAT_EQ(r[1], 0.5f);
}

TEST(Distances, SphericalCartesianAndUnknownCode) {
  const V a{1, 90, 0}, b{1, 90, 90};
  EXPECT_NEAR(distance_sc(a, b, "s"), std::sqrt(2.0f), 1e-6f);
  EXPECT_NEAR(distance_sc(a, b, "C"), 90.0f, 1e-5f);
  EXPECT_NEAR(distance_sc(a, b), 90.0f, 1e-5f);
  EXPECT_EQ(distance_sc(a, b, "X"), 0.0f);
}

TEST(Distances, FractionalInACell) {
  kvx_crystal_metrics::crystal_cell_record cell{};
  // cubic a = 10 and a monoclinic-like non-orthogonal matrix
  cell.Cr_Orth_cel = {{{10, 0, 0}, {0, 10, 0}, {0, 0, 10}}};
  EXPECT_NEAR(distance_fr({0, 0, 0}, {0.1f, 0, 0}, cell), 1.0f, 1e-6f);
  EXPECT_NEAR(distance_fr_dp({0, 0, 0}, {0.1, 0.2, 0.2}, cell), 3.0, 1e-6);
  // beta = 120: x = a + c cos(beta), z = c sin(beta); a = 4, c = 6
  cell.Cr_Orth_cel = {{{4, 0, -3}, {0, 5, 0}, {0, 0, 6 * std::sqrt(3.0f) / 2}}};
  // |a - c|^2 = 16 + 36 - 2*4*6*cos(120) = 76
  EXPECT_NEAR(distance_fr({0, 0, 1}, {1, 0, 0}, cell), std::sqrt(76.0f), 1e-5f);
}
