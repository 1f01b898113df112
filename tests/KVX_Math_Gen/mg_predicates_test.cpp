// Module tolerance, equality, integer closeness, lattice reduction,
// collinearity, coprimality, range tests and traces.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "KVX_Math_Gen.h"

namespace mg = kvx_math_general;
using kvx_base::Mat;
using kvx_base::mat3;
using kvx_base::vec3;

namespace {
// The list is in row order and must hold at least r * c values; element (i, j) is taken from index
// i * c + j.
template <class T>
Mat<T> mat(int r, int c, std::vector<T> rowmajor) {
  Mat<T> m(r, c);
  for (int i = 0; i < r; ++i)
    for (int j = 0; j < c; ++j) m(i, j) = rowmajor[static_cast<size_t>(i * c + j)];
  return m;
}
using cf = std::complex<float>;
}  // namespace

// epss and err_mathgen are shared by the whole module, so the first two checks hold only while
// other tests in the same process put them back.
TEST(ModuleState, DefaultsSettersAndGuard) {
  EXPECT_EQ(mg::epss, 1.0e-5f);
  EXPECT_FALSE(mg::err_mathgen);
  mg::set_epsg(0.001f);
  EXPECT_EQ(mg::epss, 0.001f);
  mg::set_epsg_default();
  EXPECT_EQ(mg::epss, 1.0e-5f);
  // The guard restores the default on every exit, early return included.
  auto f = [](bool early) {
    // The return value is computed before the guard is destroyed, so it uses 0.01: 2.005 is within
    // it and 2.02 is not. With the default 1.0e-5 both would be rejected.
    mg::epsg_guard g(0.01f);
    if (early) return mg::zbelongn(2.005f);
    return mg::zbelongn(2.02f);
  };
  EXPECT_TRUE(f(true));
  EXPECT_EQ(mg::epss, 1.0e-5f);
  EXPECT_FALSE(f(false));
  EXPECT_EQ(mg::epss, 1.0e-5f);
  mg::err_mathgen = true;
  mg::err_mathgen_mess = "x";
  mg::init_err_mathgen();
  EXPECT_FALSE(mg::err_mathgen);
  EXPECT_EQ(kvx_base::trim_len(mg::err_mathgen_mess), 0);
}

TEST(Primes, Table) {
  EXPECT_EQ(mg::primes.size(), 1000u);
  EXPECT_EQ(mg::primes[0], 2);
  EXPECT_EQ(mg::primes[9], 29);
  EXPECT_EQ(mg::primes[99], 541);  // the 100th prime
  EXPECT_EQ(mg::primes[999], 7919);
  // Strictly rising values also exclude duplicates, which the spot checks above could miss.
  for (size_t i = 1; i < mg::primes.size(); ++i) EXPECT_LT(mg::primes[i - 1], mg::primes[i]);
}

// The last argument limits the comparison to the leading n x n block or the first n elements, so a
// change in row or column 3 is seen only with n = 3. Nothing is compared for n of zero or less,
// and the answer is then true.
TEST(Equality, IntegerMatricesAndVectors) {
  mat3<int32_t> a{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
  mat3<int32_t> b = a;
  b[2][0] = 0;  // row 3
  EXPECT_TRUE(mg::equal_matrix_i(a, b, 2));
  EXPECT_FALSE(mg::equal_matrix_i(a, b, 3));
  EXPECT_TRUE(mg::equal_matrix_i(a, b, 0));
  b = a;
  b[0][2] = -3;  // column 3
  EXPECT_TRUE(mg::equal_matrix_i(kvx_base::to_mat(a), kvx_base::to_mat(b), 2));
  EXPECT_FALSE(mg::equal_matrix(kvx_base::to_mat(a), kvx_base::to_mat(b), 3));
  const std::vector<int32_t> u{1, 2, 3}, v{1, 2, 4};
  EXPECT_TRUE(mg::equal_vector_i(u, v, 2));
  EXPECT_FALSE(mg::equal_vector_i(u, v, 3));
  EXPECT_TRUE(mg::equal_vector_i(u, v, -1));
}

TEST(Equality, RealWithinTolerance) {
  const std::vector<float> a{1.0f}, b{1.000005f};
  EXPECT_TRUE(mg::equal_vector_r(a, b, 1));
  {
    // The difference is about 5e-6: inside the default 1.0e-5, outside this tighter tolerance.
    mg::epsg_guard g(1.0e-6f);
    EXPECT_FALSE(mg::equal_vector_r(a, b, 1));
  }
  // A difference exactly equal to epss still counts as equal.
  const std::vector<float> c{0.0f}, d{1.0e-5f};
  EXPECT_TRUE(mg::equal_vector_r(c, d, 1));
  mat3<float> m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, n = m;
  n[1][1] = 1.00002f;
  EXPECT_FALSE(mg::equal_matrix_r(m, n, 3));
  EXPECT_TRUE(mg::equal_matrix_r(m, n, 1));
  // Each comparison with NaN is false, so a test written as "unequal if the difference exceeds
  // epss" would accept it. Equality has to require that the difference is within the tolerance.
  n[1][1] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(mg::equal_matrix_r(m, n, 3));
}

// A number passes if it lies within epss of an integer: -0.999995 is off by 5e-6, 0.99998 by 2e-5.
// Its size is limited as well: 2147483520 is the largest float below 2^31 and passes, while 2^31
// and -2^31 both fail, although -2^31 would fit an int32_t.
TEST(IntegerCloseness, Zbelong) {
  struct Case { float a; bool in; };
  const Case cases[] = {{2.5f, false}, {0.5f, false}, {2.000001f, true}, {-3.000005f, true},
                        {1.0e-6f, true}, {-0.999995f, true}, {0.99998f, false}, {-7.0f, true},
                        {std::numeric_limits<float>::quiet_NaN(), false},
                        {std::numeric_limits<float>::infinity(), false},
                        {-std::numeric_limits<float>::infinity(), false},
                        {2147483648.0f, false}, {-2147483648.0f, false}, {1.0e20f, false},
                        {2147483520.0f, true}};
  for (const Case& c : cases) EXPECT_EQ(mg::zbelongn(c.a), c.in) << c.a;
  const std::vector<float> ok{1.0f, -2.000002f, 0.0f}, bad{1.0f, 0.5f};
  EXPECT_TRUE(mg::zbelongv(ok));
  EXPECT_FALSE(mg::zbelongv(bad));
  // Nothing to contradict the claim, so empty input counts as integer.
  EXPECT_TRUE(mg::zbelongv(std::span<const float>{}));
  EXPECT_TRUE(mg::zbelongm(Mat<float>(0, 0)));
  EXPECT_TRUE(mg::zbelongm(mat<float>(2, 3, {1, 2, 3, -4, 5, 6.000001f})));
  EXPECT_FALSE(mg::zbelongm(mat<float>(2, 3, {1, 2, 3, -4, 5, 6.25f})));
  mat3<float> r{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
  EXPECT_TRUE(mg::zbelongm(r));
  r[2][1] = 0.333333f;
  EXPECT_FALSE(mg::zbelong(r));
}

// Results lie in [0, 1), with 1 itself excluded. Tiny negatives and values just under 1 come out
// as exactly 0, because adding 10 rounds -1.0e-7 to 10 and 0.99999994 to 11. For -25.5 the sum is
// still negative, -15.5, and the result must nevertheless be 0.5.
TEST(ModuloLattice, ReducesIntoUnitCell) {
  const std::vector<float> u{0.25f, -0.25f, 1.0f, -10.25f, -1.0e-7f, 3.7f, 0.1f, 0.99999994f, -25.5f};
  // u + 10 is rounded to single precision first: 3.7 -> 13.7f - 13, 0.1 -> 10.1f - 10.
  const std::vector<float> expect{0.25f, 0.75f, 0.0f, 0.75f, 0.0f, 13.7f - 13.0f, 10.1f - 10.0f, 0.0f, 0.5f};
  const std::vector<float> r = mg::modulo_lat(u);
  ASSERT_EQ(r.size(), u.size());
  // Exact comparison is intended: the expected values are built with the same single-precision
  // steps.
  for (size_t i = 0; i < u.size(); ++i) EXPECT_EQ(r[i], expect[i]) << u[i];
  EXPECT_NEAR(r[5], 0.6999998f, 1e-7f);
  EXPECT_NEAR(r[6], 0.10000038f, 1e-8f);
  const vec3<float> v = mg::modulo_lat(vec3<float>{1.5f, -0.5f, 2.0f});
  EXPECT_EQ(v, (vec3<float>{0.5f, 0.5f, 0.0f}));
  for (float e : r) {
    EXPECT_GE(e, 0.0f);
    EXPECT_LT(e, 1.0f);
  }
}

// Only the first n components count, so {1, 2, 3} and {1, 2, 4} are collinear for n = 2. Two zero
// vectors count as collinear, but a zero vector and a nonzero one don't, whichever comes first.
TEST(Collinearity, IntegerMember) {
  struct Case { std::vector<int32_t> a, b; int n; bool col; };
  const Case cases[] = {{{2, 4, 6}, {1, 2, 3}, 3, true},   {{1, 2}, {-1, -2}, 2, true},
                        {{0, 1, 2}, {0, 2, 4}, 3, true},   {{1, 0}, {0, 1}, 2, false},
                        {{1, 2, 3}, {1, 2, 4}, 3, false},  {{1, 2, 3}, {1, 2, 4}, 2, true},
                        {{0, 0}, {0, 0}, 2, true},         {{0, 0}, {0, 3}, 2, false},
                        {{5, 0}, {0, 0}, 2, false},        {{1, 2}, {3, 4}, 0, true},
                        {{3, 0, 6}, {-1, 0, -2}, 3, true}};
  for (const Case& c : cases) EXPECT_EQ(mg::co_linear_i(c.a, c.b, c.n), c.col);
}

// Components within epss count as zero: 1.0e-6 may face a 0, 1.0e-4 may not. These cases assume
// the default tolerance.
TEST(Collinearity, RealAndComplexMembers) {
  EXPECT_TRUE(mg::co_linear_r(std::vector<float>{1.0e-6f, 1, 2}, std::vector<float>{0, 2, 4}, 3));
  EXPECT_FALSE(mg::co_linear_r(std::vector<float>{1.0e-4f, 1, 2}, std::vector<float>{0, 2, 4}, 3));
  EXPECT_TRUE(mg::co_linear_r(std::vector<float>{0.5f, -1.5f}, std::vector<float>{-1, 3}, 2));
  EXPECT_FALSE(mg::co_linear_r(std::vector<float>{0.5f, -1.5f}, std::vector<float>{-1, 3.01f}, 2));
  EXPECT_TRUE(mg::co_linear_r(std::vector<float>{0, 0}, std::vector<float>{1.0e-6f, 0}, 2));
  EXPECT_FALSE(mg::co_linear_r(std::vector<float>{0, 0}, std::vector<float>{1, 0}, 2));
  // a = (1+i) b: complex multiples are collinear.
  const std::vector<cf> b{{1, 2}, {0, 0}, {-3, 1}};
  std::vector<cf> a;
  for (const cf& e : b) a.push_back(cf(1, 1) * e);
  EXPECT_TRUE(mg::co_linear_c(a, b, 3));
  // The third element is (1+i)(-3+i) = -4-2i; moving it by 0.01i breaks the common factor.
  a[2] += cf(0, 0.01f);
  EXPECT_FALSE(mg::co_linear_c(a, b, 3));
  EXPECT_TRUE(mg::co_linear_c(std::vector<cf>{{0, 0}}, std::vector<cf>{{3.0e-6f, 4.0e-6f}}, 1));
  // The ratios are i and -i. Their moduli agree, so only a comparison of the complex values tells
  // the vectors apart.
  EXPECT_FALSE(mg::co_linear_c(std::vector<cf>{{0, 1}, {1, 0}}, std::vector<cf>{{1, 0}, {0, 1}}, 2));
}

// The optional nmax bounds the divisors tried: 35 and 49 share 7 but pass with a bound of 3, and 9
// and 15 pass with 2. The divisor 2 is found even with a bound of 1, as {6, 10} shows. Empty and
// all-zero vectors are not coprime.
TEST(Coprime, Predicate) {
  struct Case { std::vector<int32_t> v; std::optional<int32_t> nmax; bool cop; };
  const Case cases[] = {{{4, 6, 8}, {}, false}, {{3, 5}, {}, true},     {{0, 0}, {}, false},
                        {{0, 1}, {}, true},     {{-1, 0}, {}, true},    {{35, 49}, {}, false},
                        {{35, 49}, 3, true},    {{}, {}, false},        {{-6, 9}, {}, false},
                        {{0, 7919}, {}, false}, {{7919, 15838}, 8000, false},
                        {{6, 10}, 1, false},    {{9, 15}, 2, true}};
  for (const Case& c : cases) EXPECT_EQ(mg::co_prime(c.v, c.nmax), c.cop);
}

// Divides out the common factor, keeps the signs and returns the factor through an optional
// pointer. There is an upper limit on size: {7918, 0} is reduced to {1, 0}, but {7919, 0} and
// {8000, 4000} come back unchanged with factor 1, although 4000 divides both elements of the
// latter. A factor of 1 is therefore no proof of coprimality for large values.
TEST(Coprime, VectorReduction) {
  struct Case { std::vector<int32_t> v, cop; int32_t f; };
  const Case cases[] = {{{4, 6, -8}, {2, 3, -4}, 2},   {{12, 18}, {2, 3}, 6},   {{0, 0}, {0, 0}, 1},
                        {{1, 5}, {1, 5}, 1},           {{7918, 0}, {1, 0}, 7918}, {{7919, 0}, {7919, 0}, 1},
                        {{8000, 4000}, {8000, 4000}, 1}, {{0, 6}, {0, 1}, 6},   {{-1, 1, 0}, {-1, 1, 0}, 1},
                        {{-64, 32}, {-2, 1}, 32}};
  for (const Case& c : cases) {
    std::vector<int32_t> cop(c.v.size(), 99);
    int32_t f = -1;
    mg::co_prime_vector(c.v, cop, &f);
    EXPECT_EQ(cop, c.cop);
    EXPECT_EQ(f, c.f);
  }
  std::vector<int32_t> cop(2);
  mg::co_prime_vector(std::vector<int32_t>{9, 3}, cop);
  EXPECT_EQ(cop, (std::vector<int32_t>{3, 1}));
}

TEST(Limits, BoundsInclusiveNaNFails) {
  // Row 1 holds the lower bounds and row 2 the upper ones, one column per component: the first
  // must lie in [0, 1], the second in [-1, 1].
  const Mat<float> lim = mat<float>(2, 2, {0.0f, -1.0f, 1.0f, 1.0f});
  EXPECT_TRUE(mg::in_limits_sp(2, lim, std::vector<float>{0.0f, 1.0f}));
  EXPECT_TRUE(mg::in_limits_sp(2, lim, std::vector<float>{1.0f, -1.0f}));
  EXPECT_FALSE(mg::in_limits_sp(2, lim, std::vector<float>{1.0f, 1.5f}));
  EXPECT_FALSE(mg::in_limits_sp(2, lim, std::vector<float>{-0.1f, 0.0f}));
  // With n = 1 the second component is ignored, so 9 does no harm.
  EXPECT_TRUE(mg::in_limits_sp(1, lim, std::vector<float>{0.5f, 9.0f}));
  EXPECT_FALSE(mg::in_limits_sp(1, lim, std::vector<float>{std::nanf("")}));
  const Mat<int32_t> li = mat<int32_t>(2, 3, {1, 2, 3, 4, 5, 6});
  EXPECT_TRUE(mg::in_limits_int(0, li, std::vector<int32_t>{}));
  EXPECT_TRUE(mg::in_limits_int(3, li, std::vector<int32_t>{1, 5, 6}));
  EXPECT_FALSE(mg::in_limits_int(3, li, std::vector<int32_t>{1, 5, 7}));
  const Mat<double> ld = mat<double>(2, 1, {-0.5, 0.5});
  EXPECT_TRUE(mg::in_limits_dp(1, ld, std::vector<double>{0.5}));
  EXPECT_FALSE(mg::in_limits_dp(1, ld, std::vector<double>{0.5000001}));
}

// Sums the diagonal as far as the shorter side reaches: the 2 x 3 matrix gives 1 + 5 = 6, the 3 x
// 2 one 1.5 + 2.25 = 3.75, and an empty one 0.
TEST(Trace, LeadingSquareBlock) {
  EXPECT_EQ(mg::trace_i(mat<int32_t>(2, 3, {1, 2, 3, 4, 5, 6})), 6);
  EXPECT_EQ(mg::trace_i(Mat<int32_t>(0, 0)), 0);
  EXPECT_EQ(mg::trace_i(mat3<int32_t>{{{1, 9, 9}, {9, -2, 9}, {9, 9, 4}}}), 3);
  EXPECT_EQ(mg::trace_r(mat<float>(3, 2, {1.5f, 0, 0, 2.25f, 7, 7})), 3.75f);
  EXPECT_EQ(mg::trace_r(mat3<float>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}), 3.0f);
  EXPECT_EQ(mg::trace_c(mat<cf>(2, 2, {{1, 2}, {9, 9}, {9, 9}, {3, -1}})), cf(4, 1));
}
