// Bessel functions, factorial, gcd, lcm and the negligibility tests.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "KVX_Math_Gen.h"

namespace mg = kvx_math_general;

// Negative arguments are included because odd orders change sign with x and even ones don't.
TEST(Bessel, TabulatedValues) {
  // Values from Abramowitz & Stegun, Table 9.1.
  struct Case { int n; float x; double j; };
  const Case cases[] = {
      {0, 1.0f, 0.7651976866}, {0, 5.0f, -0.1775967713}, {0, 10.0f, -0.2459357645},
      {0, -2.0f, 0.2238907791}, {1, 1.0f, 0.4400505857}, {1, 5.0f, -0.3275791376},
      {1, 10.0f, 0.0434727462}, {1, -1.0f, -0.4400505857}, {1, -10.0f, -0.0434727462},
      {2, 1.0f, 0.1149034849}, {2, 10.0f, 0.2546303137}, {3, 2.0f, 0.1289432495},
      {3, 10.0f, 0.0583793793}, {5, 1.0f, 2.497577302e-4}, {10, 10.0f, 0.2074861066},
      {3, -10.0f, -0.0583793793}, {2, -10.0f, 0.2546303137}, {3, -2.0f, -0.1289432495}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "J" << c.n << "(" << c.x << ")");
    const double tol = 2e-6;
    EXPECT_NEAR(mg::bessj(c.n, c.x), c.j, tol);
    if (c.n == 0) {
      // Exact equality: the general routine must give the same value as the special one for orders
      // 0 and 1.
      EXPECT_EQ(mg::bessj0(c.x), mg::bessj(0, c.x));
    }
    if (c.n == 1) {
      EXPECT_EQ(mg::bessj1(c.x), mg::bessj(1, c.x));
    }
  }
  // A small value relative to its own size.
  EXPECT_NEAR(mg::bessj(5, 1.0f) / 2.497577302e-4, 1.0, 1e-5);
}

TEST(Bessel, AgreesWithTheStandardLibrary) {
  // std::cyl_bessel_j is an independent double-precision implementation; the
  // single-precision approximations stay within a few 1e-7 of it.
  for (int n = 0; n <= 6; ++n) {
    for (int k = -120; k <= 120; ++k) {
      // Steps of 0.25 from -30 to 30 are exact in single precision, so both implementations see
      // the same argument.
      const float x = 0.25f * static_cast<float>(k);
      // The library function is defined for non-negative arguments only, so the reference is taken
      // at |x| and given the sign of an odd order here.
      const double ref = std::cyl_bessel_j(static_cast<double>(n), std::fabs(static_cast<double>(x))) *
                         (x < 0 && n % 2 == 1 ? -1.0 : 1.0);
      ASSERT_NEAR(mg::bessj(n, x), ref, 2e-6) << "J" << n << "(" << x << ")";
    }
  }
}

// Arguments as small as 5.0e-6 are treated as the origin: bessj1 gives exactly 0 there, although
// the true value is about 2.5e-6. The symmetry checks are exact, so the sign of x must not alter
// the rounding.
TEST(Bessel, OriginAndSymmetry) {
  EXPECT_EQ(mg::bessj0(0.0f), 1.0f);
  EXPECT_EQ(mg::bessj1(0.0f), 0.0f);
  EXPECT_EQ(mg::bessj(2, 0.0f), 0.0f);
  EXPECT_EQ(mg::bessj0(5.0e-6f), 1.0f);
  EXPECT_EQ(mg::bessj1(5.0e-6f), 0.0f);
  EXPECT_EQ(mg::bessj(3, -10.0f), -mg::bessj(3, 10.0f));
  EXPECT_EQ(mg::bessj(3, -2.0f), -mg::bessj(3, 2.0f));
  EXPECT_EQ(mg::bessj(2, -10.0f), mg::bessj(2, 10.0f));
  EXPECT_EQ(mg::bessj1(-20.0f), -mg::bessj1(20.0f));
}

TEST(Bessel, NegativeOrder) {
  // J_-n(x) = (-1)^n J_n(x).
  EXPECT_EQ(mg::bessj(-1, 1.0f), -mg::bessj(1, 1.0f));
  // An even order keeps its sign, while orders -1 and -3 reverse it.
  EXPECT_EQ(mg::bessj(-2, 3.0f), mg::bessj(2, 3.0f));
  EXPECT_EQ(mg::bessj(-3, 2.0f), -mg::bessj(3, 2.0f));
}

// Negative arguments use their absolute value, so -4 gives 24. 12! = 479001600 is the last
// factorial that fits an int; 13! = 6227020800 yields INT_MAX and sets the error flag.
TEST(Factorial, ValuesAndOverflow) {
  struct Case { int n, f; };
  const Case cases[] = {{0, 1}, {1, 1}, {-1, 1}, {-4, 24}, {5, 120}, {10, 3628800}, {12, 479001600}};
  mg::init_err_mathgen();
  for (const Case& c : cases) EXPECT_EQ(mg::factorial(c.n), c.f) << c.n;
  EXPECT_FALSE(mg::err_mathgen);
  EXPECT_EQ(mg::factorial(13), INT_MAX);
  EXPECT_TRUE(mg::err_mathgen);
  EXPECT_EQ(mg::err_mathgen_mess, " Integer overflow in FACTORIAL");
  mg::init_err_mathgen();
  // INT_MIN has no positive counterpart in int, so it must reach the overflow result without being
  // negated in that type.
  EXPECT_EQ(mg::factorial(INT_MIN), INT_MAX);
  EXPECT_TRUE(mg::err_mathgen);
  mg::init_err_mathgen();
}

// The sign follows the remainders: -4 and -6 leave -4, then -2, then 0, so the result is -2. For
// 1071 and 462 they are 147, 21, 0. INT_MIN with -1 needs care because that division overflows int
// in C++.
TEST(Pgcd, Table) {
  struct Case { int a, b, g; };
  const Case cases[] = {{12, 8, 4},   {8, 12, 4},  {7, 5, 1},        {5, 0, 5},  {0, 5, 5},
                        {0, 0, 0},    {-4, -6, -2}, {INT_MIN, -1, -1}, {-1, INT_MIN, -1},
                        {1071, 462, 21}, {INT_MAX, INT_MAX, INT_MAX}};
  for (const Case& c : cases) EXPECT_EQ(mg::pgcd(c.a, c.b), c.g) << c.a << " " << c.b;
}

// A zero or negative argument does not give the usual multiple: {0, 7} expects 7 and {-3, 4}
// expects 4. 46340 * 46341 = 2147441940 just fits, whereas 65536 * 65537 = 4295032832 does not and
// gives INT_MAX with the flag set.
TEST(Ppcm, TableAndOverflow) {
  struct Case { int a, b, l; };
  const Case cases[] = {{4, 6, 12}, {2, 3, 6},  {6, 10, 30}, {1, 9, 9},   {9, 1, 9},
                        {0, 7, 7},  {-3, 4, 4}, {12, 12, 12}, {8, 4, 8}, {46340, 46341, 2147441940}};
  mg::init_err_mathgen();
  for (const Case& c : cases) EXPECT_EQ(mg::ppcm(c.a, c.b), c.l) << c.a << " " << c.b;
  EXPECT_FALSE(mg::err_mathgen);
  EXPECT_EQ(mg::ppcm(65536, 65537), INT_MAX);
  EXPECT_TRUE(mg::err_mathgen);
  EXPECT_EQ(mg::err_mathgen_mess, " Integer overflow in PPCM");
  // The flag is module-wide, so it is cleared again for whatever test runs next.
  mg::init_err_mathgen();
}

// The limit epss itself still counts as negligible. Complex numbers are judged by modulus: 1.0e-5
// in both parts gives 1.41e-5 and fails, although each part alone would pass.
TEST(Negligible, RealAndComplex) {
  mg::set_epsg_default();
  EXPECT_TRUE(mg::negligibler(mg::epss));
  EXPECT_TRUE(mg::negligibler(-mg::epss));
  EXPECT_FALSE(mg::negligibler(2.0e-5f));
  EXPECT_TRUE(mg::negligiblec({3.0e-6f, 4.0e-6f}));
  EXPECT_FALSE(mg::negligiblec({1.0e-5f, 1.0e-5f}));
  {
    mg::epsg_guard g(1.0e-3f);
    EXPECT_TRUE(mg::negligibler(5.0e-4f));
    EXPECT_TRUE(mg::negligiblec({6.0e-4f, 8.0e-4f}));
  }
  EXPECT_EQ(mg::epss, 1.0e-5f);
  EXPECT_FALSE(mg::negligibler(5.0e-4f));
}
