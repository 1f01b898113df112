// Degree trigonometry and the quadrant arc tangent.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "KVX_Math_Gen.h"

namespace mg = kvx_math_general;

// Both precisions run over one table. It goes outside the first turn and below zero: 405 degrees
// must give the values of 45, and -150 must land in the third quadrant with both signs negative.
TEST(DegreeTrig, ForwardFunctionsAtKnownAngles) {
  struct Case { double deg, cos, sin; };
  const Case cases[] = {{0, 1, 0}, {30, std::sqrt(3.0) / 2, 0.5}, {45, std::sqrt(0.5), std::sqrt(0.5)},
                        {60, 0.5, std::sqrt(3.0) / 2}, {120, -0.5, std::sqrt(3.0) / 2},
                        {-150, -std::sqrt(3.0) / 2, -0.5}, {270, 0, -1}, {405, std::sqrt(0.5), std::sqrt(0.5)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deg);
    // A small tolerance is needed even where the table holds 0. At 270 degrees the radian argument
    // is a rounded multiple of pi, so the cosine comes out near 1e-16.
    EXPECT_NEAR(mg::cosd_dp(c.deg), c.cos, 1e-15);
    EXPECT_NEAR(mg::sind_dp(c.deg), c.sin, 1e-15);
    EXPECT_NEAR(mg::cosd_sp(static_cast<float>(c.deg)), c.cos, 1e-7);
    EXPECT_NEAR(mg::sind_sp(static_cast<float>(c.deg)), c.sin, 1e-7);
  }
  EXPECT_NEAR(mg::tand_dp(45.0), 1.0, 1e-15);
  EXPECT_NEAR(mg::tand_sp(-60.0f), -std::sqrt(3.0), 1e-6);
  // Generic names pick the member by kind.
  EXPECT_EQ(mg::cosd(60.0f), mg::cosd_sp(60.0f));
  EXPECT_EQ(mg::sind(30.0), mg::sind_dp(30.0));
}

TEST(DegreeTrig, SinglePrecisionEvaluatedInDouble) {
  // cos(pi/2) taken in double precision is 6.123234e-17, not 0; a float
  // evaluation of the radian argument would give -4.371139e-08.
  EXPECT_NEAR(mg::cosd_sp(90.0f), 6.123234e-17f, 1e-22f);
  // Equality can be demanded here: the double result differs from 0.5 by about 1e-16, far less
  // than half a float step, so rounding to float gives 0.5f itself.
  EXPECT_EQ(mg::cosd_sp(60.0f), 0.5f);
  EXPECT_EQ(mg::sind_sp(30.0f), 0.5f);
}

TEST(DegreeTrig, InverseFunctionsAndClamps) {
  struct Case { double x, acos, asin, atan; };
  const Case cases[] = {{0.5, 60, 30, 26.56505117707799}, {-0.5, 120, -30, -26.56505117707799},
                        {1.0, 0, 90, 45}, {-1.0, 180, -90, -45}, {0.0, 90, 0, 0},
                        {std::sqrt(0.5), 45, 45, 35.264389682754654}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(mg::acosd_dp(c.x), c.acos, 1e-12);
    EXPECT_NEAR(mg::asind_dp(c.x), c.asin, 1e-12);
    EXPECT_NEAR(mg::atand_dp(c.x), c.atan, 1e-12);
    // Near 180 neighbouring floats are about 1.5e-5 apart, so 2e-5 allows roughly one step of
    // rounding at the top of the range.
    EXPECT_NEAR(mg::acosd_sp(static_cast<float>(c.x)), c.acos, 2e-5);
    EXPECT_NEAR(mg::asind_sp(static_cast<float>(c.x)), c.asin, 2e-5);
    EXPECT_NEAR(mg::atand_sp(static_cast<float>(c.x)), c.atan, 2e-5);
  }
  // Arguments outside [-1, 1] give the end of the range on their side.
  EXPECT_EQ(mg::acosd_sp(1.0000001f), 0.0f);
  // A clamped argument must return the exact end of the range, while -1.0f itself, checked last in
  // this test, need only come within 2e-5 of 180.
  EXPECT_EQ(mg::acosd_sp(-1.5f), 180.0f);
  EXPECT_EQ(mg::acosd_dp(-3.0), 180.0);
  EXPECT_EQ(mg::asind_dp(2.0), 90.0);
  EXPECT_EQ(mg::asind_dp(-2.0), -90.0);
  EXPECT_EQ(mg::asind_sp(-1.0000001f), -90.0f);
  EXPECT_EQ(mg::acosd_sp(1.0f), 0.0f);
  EXPECT_NEAR(mg::acosd_sp(-1.0f), 180.0f, 2e-5f);
}

TEST(DegreeTrig, Atan2OrdinateFirst) {
  struct Case { double y, x, deg; };
  // The pairs tell the argument order apart: (1, -1) gives 135, but swapped it would give -45, and
  // the last pair would give 60 instead of 30.
  const Case cases[] = {{1, -1, 135}, {-1, -1, -135}, {1, 1, 45}, {0, -1, 180}, {-1, 0, -90}, {2, 2 * std::sqrt(3.0), 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_NEAR(mg::atan2d_dp(c.y, c.x), c.deg, 1e-12);
    EXPECT_NEAR(mg::atan2d_sp(static_cast<float>(c.y), static_cast<float>(c.x)), c.deg, 2e-5);
  }
}

TEST(QuadrantArcTangent, DoubleMember) {
  const double pi = std::numbers::pi;
  struct Case { double y, x; bool deg; double ang; };
  // The threshold shows in two ways. With both arguments under it the angle is 0, not the 45
  // degrees of equal arguments. With only x under it, as in (2, 1.0e-6), the result is pi/2 within
  // 1e-12, though the true arc tangent is 5e-7 smaller.
  const Case cases[] = {
      {0, -1, true, 180},           {-2, 0, false, -pi / 2},      {2, 1.0e-6, false, pi / 2},
      {5.0e-6, 5.0e-6, false, 0},   {5.0e-6, 5.0e-6, true, 0},    {1, 1, true, 45},
      {1, -1, true, 135},           {-1, -1, true, -135},         {-1, std::sqrt(3.0), false, -pi / 6},
      {std::sqrt(3.0), -1, true, 120}, {0, 3, true, 0},           {-2.0e-5, 0, true, -90},
      // The threshold is the single-precision 1.0e-5: 9.99999e-6 is below it.
      {0, 9.99999e-6, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " " << c.x);
    double ang = -99;
    // Passing a fourth argument at all selects degrees, whatever its text; without it the angle is
    // in radians.
    if (c.deg)
      mg::rtan_dp(c.y, c.x, ang, "anything");
    else
      mg::rtan_dp(c.y, c.x, ang);
    EXPECT_NEAR(ang, c.ang, 1e-12);
  }
}

TEST(QuadrantArcTangent, SingleMember) {
  struct Case { float y, x; double deg; };
  const Case cases[] = {{0, -1, 180}, {-2, 0, -90}, {1, 1, 45}, {-1, -1, -135},
                        {1, -2, 153.43494882292202}, {-2, 1, -63.43494882292201}, {4e-6f, -4e-6f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " " << c.x);
    float deg = -99, rad = -99;
    mg::rtan_sp(c.y, c.x, deg, "");
    mg::rtan(c.y, c.x, rad);
    // The tolerance grows with the angle but keeps a floor of 2e-5, so the case expecting 0 still
    // has some room.
    EXPECT_NEAR(deg, c.deg, 2e-5 * std::max(1.0, std::fabs(c.deg)));
    EXPECT_NEAR(rad, c.deg * std::numbers::pi / 180, 3e-7);
  }
}
