#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KVX_Math_Gen.h"

using namespace kvx_math_general;

TEST(Spline, NaturalAndClamped) {
  const std::vector<float> x = {0, 1, 2}, y = {0, 1, 0};
  std::vector<float> y2(3, 9);
  spline(x, y, 3, 2.0e30f, 2.0e30f, y2);
  EXPECT_EQ(y2, (std::vector<float>{0, -3, 0}));
  float v = 0;
  splint(x, y, y2, 3, 0.5f, v);
  EXPECT_FLOAT_EQ(v, 0.6875f);
  // exactly 1.0e30 is a given slope, not a free end
  spline(x, y, 3, 1.0e30f, 2.0e30f, y2);
  EXPECT_NE(y2[0], 0.0f);

  // the clamped spline of a cubic is the cubic itself: y = t^3, y'' = 6 t
  const std::vector<float> xc = {0, 1, 2, 3, 4}, yc = {0, 1, 8, 27, 64};
  std::vector<float> c2(5);
  spline(xc, yc, 5, 0.0f, 48.0f, c2);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(c2[i], 6.0f * xc[i], 2e-5f) << i;
  struct At {
    float x, y;
  };
  for (const At& a : {At{2.5f, 15.625f}, At{0.3f, 0.027f}, At{3.0f, 27.0f}, At{5.0f, 125.0f},
                      At{-1.0f, -1.0f}}) {
    splint(xc, yc, c2, 5, a.x, v);
    EXPECT_NEAR(v, a.y, 2e-5f * (1 + std::fabs(a.y))) << a.x;  // beyond the ends: end cubics
  }
  // two nodes, free ends: the straight line
  const std::vector<float> x2 = {1, 3}, y2v = {2, 6};
  std::vector<float> d2(2, 9);
  spline(x2, y2v, 2, 2e30f, 2e30f, d2);
  EXPECT_EQ(d2, (std::vector<float>{0, 0}));
  splint(x2, y2v, d2, 2, 2.5f, v);
  EXPECT_FLOAT_EQ(v, 5.0f);
}

TEST(Spline, DerivativesAtTheNodes) {
  const std::vector<float> x = {0, 1, 2, 3}, y = {0, 2, 4, 6};
  std::vector<float> d1(4), d2(4, 9);
  first_derivative(x, y, 4, std::vector<float>(4, 0.0f), d1);
  for (float d : d1) EXPECT_FLOAT_EQ(d, 2.0f);
  second_derivative(x, y, 4, d2);
  for (float d : d2) EXPECT_FLOAT_EQ(d, 0.0f);
  std::vector<float> two(2, 9);
  second_derivative(std::vector<float>{0, 1}, std::vector<float>{5, -1}, 2, two);
  EXPECT_EQ(two, (std::vector<float>{0, 0}));

  // central difference of t^3 over one interval h = 1: 3 t^2 + 1/4
  const std::vector<float> xc = {0, 1, 2, 3, 4}, yc = {0, 1, 8, 27, 64}, c2 = {0, 6, 12, 18, 24};
  std::vector<float> dc(5);
  first_derivative(xc, yc, 5, c2, dc);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(dc[i], 3 * xc[i] * xc[i] + 0.25f, 1e-5f) << i;

  // chord end slopes: the same as spline with those slopes given
  const std::vector<float> xp = {0, 0.5f, 2, 3}, yp = {1, 0.25f, 4, 2};
  std::vector<float> a(4), b(4);
  second_derivative(xp, yp, 4, a);
  spline(xp, yp, 4, (yp[1] - yp[0]) / (xp[1] - xp[0]), (yp[3] - yp[2]) / (xp[3] - xp[2]), b);
  EXPECT_EQ(a, b);
}

TEST(Smoothing, Weights) {
  std::vector<float> ones(9, 1.0f);
  smoothingvec(ones, 9, 3);
  for (float v : ones) EXPECT_FLOAT_EQ(v, 1.0f);
  // n = 6: head formulas fill 1..3, tail formulas 4..6
  std::vector<float> y = {1, 2, 3, 4, 5, 6};
  smoothingvec(y, 6, 1);
  const float expect6[] = {39.0f / 16, 65.0f / 26, 96.0f / 31, 121.0f / 31, 117.0f / 26, 73.0f / 16};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(y[i], expect6[i]) << i;
  // a unit impulse at node 4 of 7 shows the weights 10, 5, 1 and 0 for the node itself
  std::vector<float> imp = {0, 0, 0, 1, 0, 0, 0}, ys(7);
  smoothingvec(imp, 7, 1, ys);
  const float expect7[] = {1.0f / 16, 5.0f / 26, 10.0f / 31, 0, 10.0f / 31, 5.0f / 26, 1.0f / 16};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(ys[i], expect7[i]) << i;
  EXPECT_EQ(imp, (std::vector<float>{0, 0, 0, 1, 0, 0, 0}));
  // with ys the passes compound as they do in place
  std::vector<float> in_place = imp;
  smoothingvec(in_place, 7, 3);
  smoothingvec(imp, 7, 3, ys);
  EXPECT_EQ(ys, in_place);
  // nothing is written for niter <= 0 or n < 6
  std::vector<float> z = {1, 9, 1, 9, 1, 9}, zs(6, -1);
  smoothingvec(z, 6, 0, zs);
  smoothingvec(z, 5, 1);
  EXPECT_EQ(z, (std::vector<float>{1, 9, 1, 9, 1, 9}));
  EXPECT_EQ(zs, std::vector<float>(6, -1));
}

TEST(PointsInLine, Segments) {
  struct Case {
    std::array<float, 2> x1, xn;
    int n;
    std::vector<std::array<float, 2>> pts;
  };
  const Case cases[] = {
      {{0, 0}, {3, 0}, 4, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {{1, 5}, {1, 1}, 5, {{1, 5}, {1, 4}, {1, 3}, {1, 2}, {1, 1}}},
      {{0, 0}, {3, 4}, 3, {{0, 0}, {1.5f, 2}, {3, 4}}},
      {{3, 4}, {0, 0}, 3, {{3, 4}, {1.5f, 2}, {0, 0}}},
      {{2, 7}, {-1, 7}, 4, {{2, 7}, {1, 7}, {0, 7}, {-1, 7}}},
      // steep and far from the origin
      {{1000, 1000}, {1000.25f, 1100}, 5,
       {{1000, 1000}, {1000.0625f, 1025}, {1000.125f, 1050}, {1000.1875f, 1075}, {1000.25f, 1100}}},
      {{0, 0}, {1, 1}, 2, {{0, 0}, {1, 1}}},
  };
  for (const auto& c : cases) {
    Mat<float> xp(2, c.n + 2, 9.0f);
    points_in_line2d(c.x1, c.xn, c.n, xp);
    for (int k = 0; k < c.n; ++k)
      for (int r = 0; r < 2; ++r)
        EXPECT_NEAR(xp(r, k), c.pts[k][r], 1e-6f * (1 + std::fabs(c.pts[k][r]))) << k << "," << r;
    for (int k = c.n; k < c.n + 2; ++k) EXPECT_EQ(xp(0, k), 0.0f);  // every column cleared
    EXPECT_EQ(xp(0, c.n - 1), c.xn[0]);  // the last point is xn itself
    EXPECT_EQ(xp(1, c.n - 1), c.xn[1]);
  }
  for (int n : {1, 4}) {
    Mat<float> xp(2, 4, 9.0f);
    points_in_line2d({1, 1}, n == 1 ? std::array<float, 2>{5, 5} : std::array<float, 2>{1.00005f, 1},
                     n, xp);
    EXPECT_EQ(xp, Mat<float>(2, 4, 0.0f));
  }
}
