// General solutions of small integer linear systems.
#include <gtest/gtest.h>

#include <string>

#include "KVX_Math_3D.h"

namespace m3 = kvx_math_3d;
using kvx_base::mat3;
using kvx_base::vec3;
using rows23 = std::array<std::array<int32_t, 3>, 2>;
using rows22 = std::array<std::array<int32_t, 2>, 2>;

namespace {

// Every member of the returned family must satisfy the system: component i
// is ts(i) + x(i) u(ix(i)) for arbitrary u, and a fixed component has x = 0.
template <size_t R, size_t N>
void expect_solves(const std::array<std::array<int32_t, N>, R>& w, const std::array<float, R>& t,
                   const std::array<float, N>& ts, const std::array<float, N>& x,
                   const std::array<int32_t, N>& ix) {
  // The zero triple tests ts on its own, and the other two move along the free directions. These
  // values are exact in single precision, so they add no rounding of their own. The three columns
  // limit N to 3.
  const float us[3][3] = {{0, 0, 0}, {1, -2, 0.5f}, {-3, 0.25f, 7}};
  for (size_t i = 0; i < N; ++i) {
    // These are ASSERTs because ix is used as an index into u below, where a stray value would
    // read outside the table. A failure returns from this helper, not from the calling test.
    ASSERT_GE(ix[i], 0);
    ASSERT_LE(ix[i], static_cast<int32_t>(N));
    if (ix[i] == 0) {
      EXPECT_EQ(x[i], 0.0f) << "component " << i + 1;
    }
  }
  for (const auto& u : us) {
    std::array<float, N> v{};
    // ix is one-based and 0 means that the component has no parameter. For x + z = 0.5 with ts =
    // (0, 0.25, 0.5), x = (1, 0, -1) and ix = (1, 0, 1), the triple u = (1, -2, 0.5) gives v = (1,
    // 0.25, -0.5), and the row sums to 0.5 again.
    for (size_t i = 0; i < N; ++i) v[i] = ts[i] + (ix[i] > 0 ? x[i] * u[ix[i] - 1] : 0.0f);
    for (size_t r = 0; r < R; ++r) {
      float s = 0;
      for (size_t j = 0; j < N; ++j) s += static_cast<float>(w[r][j]) * v[j];
      EXPECT_NEAR(s, t[r], 1e-5f) << "row " << r + 1;
    }
  }
}

// Pins the exact form of the answer, which expect_solves leaves open because one family of
// solutions can be written in many ways. In the tables a free component i has ts = 0, x = 1 and ix
// = i, and the dependent components carry the index of the parameter they follow. The indices are
// compared exactly, the floats within 1e-6.
template <size_t N>
void expect_answer(const std::array<float, N>& ts, const std::array<float, N>& x,
                   const std::array<int32_t, N>& ix, const std::array<float, N>& ets,
                   const std::array<float, N>& ex, const std::array<int32_t, N>& eix) {
  EXPECT_EQ(ix, eix);
  for (size_t i = 0; i < N; ++i) {
    EXPECT_NEAR(ts[i], ets[i], 1e-6f) << "ts " << i + 1;
    EXPECT_NEAR(x[i], ex[i], 1e-6f) << "x " << i + 1;
  }
}

}  // namespace

// Runs the 3x3 solver over systems of rank 3 down to 0 and compares the whole answer, then puts it
// back into the equations where that is possible.
TEST(ResolvSist3x3, Table) {
  struct Case {
    const char* what;
    mat3<int32_t> w;
    vec3<float> t, ts, x;
    vec3<int32_t> ix;
    // False where t of a repeated row disagrees with the row it depends on. In "row 2 twice row 1"
    // the first row gives x + y = 0.5 and the second asks for 2x + 2y = 7; the expected answer
    // follows the first row and no error is raised.
    bool check;  // the answer satisfies every row
  };
  // In "two zero rows" just 2y + 4z = 1 is left. With y = u2 the answer is z = 0.25 - 0.5 u2,
  // hence ts = (0, 0, 0.25), x = (1, 1, -0.5) and ix = (1, 2, 2).
  const Case cases[] = {
      {"identity", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.25f, 0.5f, 0}, {0.25f, 0.5f, 0}, {0, 0, 0}, {0, 0, 0}, true},
      {"regular", {{{2, 1, 0}, {0, 1, 0}, {0, 0, 4}}}, {1, 0.5f, 1}, {0.25f, 0.5f, 0.25f}, {0, 0, 0}, {0, 0, 0}, true},
      {"zero", {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, true},
      {"third row zero", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}}, {0.5f, 0.75f, 0}, {0.5f, 0.75f, 0}, {0, 0, 1}, {0, 0, 3}, true},
      {"twofold axis", {{{-2, 0, 0}, {0, -2, 0}, {0, 0, 0}}}, {0.5f, 0, 0}, {-0.25f, 0, 0}, {0, 0, 1}, {0, 0, 3}, true},
      {"two zero rows", {{{0, 0, 0}, {0, 2, 4}, {0, 0, 0}}}, {0, 1, 0}, {0, 0, 0.25f}, {1, 1, -0.5f}, {1, 2, 2}, true},
      {"row 2 twice row 1", {{{1, 1, 0}, {2, 2, 0}, {0, 0, 1}}}, {0.5f, 7, 0.25f}, {0, 0.5f, 0.25f}, {1, -1, 0}, {1, 1, 0}, false},
      {"row 3 twice row 1", {{{1, 0, 1}, {0, 1, 0}, {2, 0, 2}}}, {0.5f, 0.25f, 1}, {0, 0.25f, 0.5f}, {1, 0, -1}, {1, 0, 1}, true},
      {"three proportional rows", {{{1, 1, 0}, {2, 2, 0}, {3, 3, 0}}}, {0.5f, 1, 1.5f}, {0, 0.5f, 0}, {1, -1, 1}, {1, 1, 3}, true},
      {"dropped row not examined", {{{1, 0, 0}, {2, 0, 0}, {0, 1, 0}}}, {1, 5, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The 9s match no expected value, so an output the solver forgets to write shows up as a
    // mismatch.
    vec3<float> ts{9, 9, 9}, x{9, 9, 9};
    vec3<int32_t> ix{9, 9, 9};
    // A stale error is set on purpose: the solver has to clear the flag itself when it succeeds.
    m3::err_math3d = true;
    m3::resolv_sist_3x3(c.w, c.t, ts, x, ix);
    EXPECT_FALSE(m3::err_math3d) << m3::err_math3d_mess;
    expect_answer(ts, x, ix, c.ts, c.x, c.ix);
    if (c.check) expect_solves(c.w, c.t, ts, x, ix);
  }
}

TEST(ResolvSist3x3, Failures) {
  struct Case { mat3<int32_t> w; vec3<float> t; std::string mess; };
  // The first two cases differ from the solvable zero system just in t. The second one has t equal
  // to the default eps, so equality already counts as inconsistent here. The (1x3) text is the one
  // resolv_sist_1x3 gives for a row with three non-zero coefficients. The last case succeeds right
  // after failures and so needs both flag and message cleared.
  const Case cases[] = {
      {{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {0, 0, 0.001f}, "Inconsistent system (3 x 3)"},
      {{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {1.0e-5f, 0, 0}, "Inconsistent system (3 x 3)"},
      {{{{2, 4, 6}, {3, 6, 9}, {1, 0, 0}}}, {0, 0, 0}, "Inconsistent case ax+by+cz=t (1x3)"},
      {{{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}}, {1, 2, 3}, "Inconsistent case ax+by+cz=t (1x3)"},
      {{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {0, 0, 0}, ""},
  };
  for (const Case& c : cases) {
    vec3<float> ts, x;
    vec3<int32_t> ix;
    m3::resolv_sist_3x3(c.w, c.t, ts, x, ix);
    EXPECT_EQ(m3::err_math3d, !c.mess.empty());
    // Trimming lets a cleared message pass whether it is empty or made of blanks.
    EXPECT_EQ(kvx_base::trimmed(m3::err_math3d_mess), c.mess);
  }
  // The error pair belongs to the module and outlives the test, so it is left cleared for whatever
  // runs next.
  m3::init_err_math3d();
}

TEST(ResolvSist2x3, Table) {
  struct Case {
    const char* what;
    rows23 w;
    std::array<float, 2> t;
    vec3<float> ts, x;
    vec3<int32_t> ix;
  };
  // In the labels S is the one-based column of the zero in the first row and W that of the zero in
  // the second. For "S=2 W=1" the equations x + 2z = 1 and y + z = 1 with x = u1 give z = 0.5 -
  // 0.5 u1 and y = 0.5 + 0.5 u1. "first row two zeros" and "exchanged rows" hold the same
  // equations in both orders and must give the same answer.
  const Case cases[] = {
      {"all zero", {{{0, 0, 0}, {0, 0, 0}}}, {1.0e-5f, -1.0e-5f}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}},
      {"two zero columns", {{{0, 3, 0}, {0, -6, 0}}}, {1.5f, -3}, {0, 0.5f, 0}, {1, 0, 1}, {1, 0, 3}},
      {"one zero column", {{{1, 0, 1}, {1, 0, -1}}}, {1, 0}, {0.5f, 0, 0.5f}, {0, 1, 0}, {0, 2, 0}},
      {"zero row", {{{0, 0, 0}, {0, 2, 0}}}, {0, 1}, {0, 0.5f, 0}, {1, 0, 1}, {1, 0, 3}},
      {"first row two zeros", {{{0, 0, 2}, {1, 1, 1}}}, {1, 2}, {0, 1.5f, 0.5f}, {1, -1, 0}, {1, 1, 0}},
      {"exchanged rows", {{{1, 1, 1}, {0, 0, 2}}}, {2, 1}, {0, 1.5f, 0.5f}, {1, -1, 0}, {1, 1, 0}},
      {"S=2 W=1", {{{1, 0, 2}, {0, 1, 1}}}, {1, 1}, {0, 0.5f, 0.5f}, {1, 0.5f, -0.5f}, {1, 1, 1}},
      {"S=1 W=2", {{{0, 1, 1}, {1, 0, 2}}}, {1, 1}, {0, 0.5f, 0.5f}, {1, 0.5f, -0.5f}, {1, 1, 1}},
      {"S=1 W=3", {{{0, 1, 2}, {1, 4, 0}}}, {1, 2}, {0, 0.5f, 0.25f}, {1, -0.25f, 0.125f}, {1, 1, 1}},
      {"S=2 W=3", {{{1, 0, 2}, {1, 4, 0}}}, {1, 2}, {0, 0.5f, 0.5f}, {1, -0.25f, -0.5f}, {1, 1, 1}},
      {"S=3 W=1", {{{2, 1, 0}, {0, 1, 2}}}, {1, 2}, {0, 1, 0.5f}, {1, -2, 1}, {1, 1, 1}},
      {"S=3 W=2", {{{2, 1, 0}, {1, 0, 2}}}, {1, 2}, {0, 1, 1}, {1, -2, -0.5f}, {1, 1, 1}},
      {"S=2 full second row", {{{1, 0, 2}, {1, 1, 1}}}, {1, 2}, {0, 1.5f, 0.5f}, {1, -0.5f, -0.5f}, {1, 1, 1}},
      {"S=3 full second row", {{{1, 2, 0}, {3, 1, 1}}}, {2, 1}, {0, 1, 0}, {1, -0.5f, -2.5f}, {1, 1, 1}},
      {"S=1 full second row", {{{0, 1, 2}, {1, 3, 1}}}, {1, 2}, {0, 0.6f, 0.2f}, {1, -0.4f, 0.2f}, {1, 1, 1}},
      // a22 a13 = a12 a23: x1 is fixed and x2 is the free parameter.
      {"S=1 degenerate", {{{0, 1, 2}, {1, 2, 4}}}, {1, 3}, {1, 0, 0.5f}, {0, 1, -0.5f}, {0, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vec3<float> ts{9, 9, 9}, x{9, 9, 9};
    vec3<int32_t> ix{9, 9, 9};
    m3::resolv_sist_2x3(c.w, c.t, ts, x, ix);
    EXPECT_FALSE(m3::err_math3d) << m3::err_math3d_mess;
    expect_answer(ts, x, ix, c.ts, c.x, c.ix);
    // The "all zero" case asks for 0 = 1e-5, which holds just within eps, so the residual would
    // sit right on the tolerance of the helper.
    if (std::string(c.what) != "all zero") expect_solves(c.w, c.t, ts, x, ix);
  }
  vec3<float> ts, x;
  vec3<int32_t> ix;
  // A little above eps is refused, while the table accepts exactly 1e-5 for the same zero rows, so
  // the limit itself is inside the accepted range.
  m3::resolv_sist_2x3({{{0, 0, 0}, {0, 0, 0}}}, {0, 1.1e-5f}, ts, x, ix);
  EXPECT_TRUE(m3::err_math3d);
  EXPECT_EQ(m3::err_math3d_mess, "Inconsistent solution in (2x3)");
  // Neither row has a zero coefficient, and the solver is expected to report this with the message
  // of the one-row solver.
  m3::resolv_sist_2x3({{{1, 2, 3}, {1, 1, 1}}}, {0, 0}, ts, x, ix);
  EXPECT_TRUE(m3::err_math3d);
  EXPECT_EQ(m3::err_math3d_mess, "Inconsistent case ax+by+cz=t (1x3)");
  m3::init_err_math3d();
}

TEST(ResolvSist2x2, Table) {
  struct Case {
    const char* what;
    rows22 w;
    std::array<float, 2> t, ts, x;
    std::array<int32_t, 2> ix;
  };
  // The answers are not put back into the equations, because two cases cannot satisfy both rows:
  // "first row zero" has 0 = 99, and "proportional rows" has x + 2y = 1 beside 2x + 4y = 5. In
  // both the answer comes from the other row alone, for example y = 0.5 - 0.5 u1 for 2x + 4y = 2.
  const Case cases[] = {
      {"regular", {{{1, 1}, {1, -1}}}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
      {"zero at eps", {{{0, 0}, {0, 0}}}, {1.0e-5f, -1.0e-5f}, {0, 0}, {1, 1}, {1, 2}},
      {"first row zero", {{{0, 0}, {2, 4}}}, {99, 2}, {0, 0.5f}, {1, -0.5f}, {1, 1}},
      {"first column zero", {{{0, 2}, {0, 3}}}, {1, 1.5f}, {0, 0.5f}, {1, 0}, {1, 0}},
      {"second column zero", {{{0, 0}, {4, 0}}}, {0, 1}, {0.25f, 0}, {0, 1}, {0, 2}},
      {"proportional rows", {{{1, 2}, {2, 4}}}, {1, 5}, {0, 0.5f}, {1, -0.5f}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<float, 2> ts{9, 9}, x{9, 9};
    std::array<int32_t, 2> ix{9, 9};
    m3::resolv_sist_2x2(c.w, c.t, ts, x, ix);
    EXPECT_FALSE(m3::err_math3d);
    expect_answer(ts, x, ix, c.ts, c.x, c.ix);
  }
  std::array<float, 2> ts, x;
  std::array<int32_t, 2> ix;
  m3::resolv_sist_2x2({{{0, 0}, {0, 0}}}, {0, 0.1f}, ts, x, ix);
  EXPECT_TRUE(m3::err_math3d);
  EXPECT_EQ(m3::err_math3d_mess, "Inconsistent solution (2x2)");
  m3::init_err_math3d();
}

TEST(ResolvSistOneRow, Table) {
  struct Case2 { std::array<int32_t, 2> w; float t; std::array<float, 2> ts, x; std::array<int32_t, 2> ix; };
  // For 2x - 4y = 1 the first component is free, x = u1, and y = -0.25 + 0.5 u1. With a zero
  // coefficient the component beside it is fixed instead, as in 4y = 1.
  const Case2 c2[] = {{{0, 0}, 5.0e-6f, {0, 0}, {1, 1}, {1, 2}}, {{2, -4}, 1, {0, -0.25f}, {1, 0.5f}, {1, 1}},
                      {{0, 4}, 1, {0, 0.25f}, {1, 0}, {1, 0}},      {{2, 0}, 1, {0.5f, 0}, {0, 1}, {0, 2}}};
  for (const Case2& c : c2) {
    std::array<float, 2> ts, x;
    std::array<int32_t, 2> ix;
    m3::resolv_sist_1x2(c.w, c.t, ts, x, ix);
    EXPECT_FALSE(m3::err_math3d);
    expect_answer(ts, x, ix, c.ts, c.x, c.ix);
  }
  struct Case3 { vec3<int32_t> w; float t; vec3<float> ts, x; vec3<int32_t> ix; };
  // In x - z = 0.5 the zero column makes y a parameter of its own, u2, while z follows x as -0.5 +
  // u1, so ix is (1, 2, 1).
  const Case3 c3[] = {{{0, 0, 0}, 0, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}},
                      {{0, 4, 0}, 1, {0, 0.25f, 0}, {1, 0, 1}, {1, 0, 3}},
                      {{0, 2, 4}, 1, {0, 0, 0.25f}, {1, 1, -0.5f}, {1, 2, 2}},
                      {{1, 0, -1}, 0.5f, {0, 0, -0.5f}, {1, 1, 1}, {1, 2, 1}},
                      {{2, 4, 0}, 1, {0, 0.25f, 0}, {1, -0.5f, 1}, {1, 1, 3}}};
  for (const Case3& c : c3) {
    vec3<float> ts, x;
    vec3<int32_t> ix;
    m3::resolv_sist_1x3(c.w, c.t, ts, x, ix);
    EXPECT_FALSE(m3::err_math3d);
    expect_answer(ts, x, ix, c.ts, c.x, c.ix);
    // The single row and its t are wrapped in arrays of length one so that the helper deduces R =
    // 1.
    expect_solves(std::array<vec3<int32_t>, 1>{c.w}, std::array<float, 1>{c.t}, ts, x, ix);
  }
  // Strict tolerance in the one-row systems, "<=" in the two-row ones.
  std::array<float, 2> ts2, x2;
  std::array<int32_t, 2> ix2;
  m3::resolv_sist_1x2({0, 0}, m3::eps, ts2, x2, ix2);
  EXPECT_TRUE(m3::err_math3d);
  EXPECT_EQ(m3::err_math3d_mess, "Inconsistent solution (1x2)");
  vec3<float> ts3, x3;
  vec3<int32_t> ix3;
  // The negative value shows that the size of t is compared, not its sign.
  m3::resolv_sist_1x3({0, 0, 0}, -m3::eps, ts3, x3, ix3);
  EXPECT_EQ(m3::err_math3d_mess, "Inconsistent solution (1 x 3)");
  m3::resolv_sist_1x3({1, 2, 3}, 0, ts3, x3, ix3);
  EXPECT_TRUE(m3::err_math3d);
  EXPECT_EQ(m3::err_math3d_mess, "Inconsistent case ax+by+cz=t (1x3)");
  // The tolerance is the module's eps.
  m3::set_eps(0.01f);
  // 0.005 is far above the default 1e-5 and passes just because eps has been raised to 0.01.
  m3::resolv_sist_1x2({0, 0}, 0.005f, ts2, x2, ix2);
  EXPECT_FALSE(m3::err_math3d);
  // eps is module state too; left at 0.01 it would shift the limits that the other tests probe at
  // 1e-5.
  m3::set_eps_default();
  m3::init_err_math3d();
}
