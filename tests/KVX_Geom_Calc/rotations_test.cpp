#include <gtest/gtest.h>

#include <cmath>

#include "KVX_Geom_Calc.h"

using namespace kvx_geometry_calc;
using M = kvx_base::mat3<float>;
using V = kvx_base::vec3<float>;

namespace {
void expect_mat_near(const M& a, const M& b, float tol) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[i][j], b[i][j], tol) << i << "," << j;
}
}  // namespace

TEST(Rotations, AxisMatricesAndAngleCode) {
  expect_mat_near(matrix_rz(90, "D"), {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, 1e-6f);
  expect_mat_near(matrix_rx(90, "deg"), {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}, 1e-6f);
  expect_mat_near(matrix_ry(90, "d"), {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}, 1e-6f);
  // no code, a blank code or another letter: radians
  for (const char* code : {"", " ", "R"}) {
    const M m = matrix_rz(90, code);
    EXPECT_NEAR(m[0][0], std::cos(90.0f), 1e-6f);
  }
  V a{0, 0, 90};
  M r{};
  set_rotation_matrix(a, r);
  expect_mat_near(r, matrix_rz(90, "D"), 1e-6f);
  a = {90, 0, 0};
  set_rotation_matrix(a, r);
  expect_mat_near(r, matrix_rx(90, "D"), 1e-6f);
}

TEST(Rotations, PolarAnglesRoundTrip) {
  init_err_geom();
  float p = 0, t = 0, c = 0;
  get_phithechi(matrix_phithechi(30, 40, 50, "D"), p, t, c, "D");
  EXPECT_FALSE(err_geom);
  EXPECT_NEAR(p, 30, 1e-3);
  EXPECT_NEAR(t, 40, 1e-3);
  EXPECT_NEAR(c, 50, 1e-3);
  get_phithechi(identity, p, t, c, "D");
  EXPECT_EQ(p, 0);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(c, 0);
  get_phithechi({{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, p, t, c, "D");
  EXPECT_NEAR(t, 180, 1e-4);
  EXPECT_EQ(p, 0);
  EXPECT_NEAR(c, 0, 1e-4);
}

// The sign of chi survives when theta is 0 or 180, so the matrix rebuilt
// from the angles is the matrix given.
TEST(Rotations, ChiKeepsItsSignOnTheSpecialAxes) {
  init_err_geom();
  float p = 0, t = 0, c = 0;
  get_phithechi(matrix_rz(-30, "D"), p, t, c, "D");
  EXPECT_NEAR(c, -30, 1e-4);
  const M flipped = matrix_phithechi(0, 180, -90, "D");
  get_phithechi(flipped, p, t, c, "D");
  EXPECT_NEAR(t, 180, 1e-4);
  EXPECT_NEAR(c, -90, 1e-3);
  expect_mat_near(matrix_phithechi(p, t, c, "D"), flipped, 1e-5f);
}

TEST(Rotations, NonOrthogonalMatrixIsRefused) {
  // sum |M^T M - I| = 2*eps + eps^2 for diag(1+eps, 1, 1)
  struct C { float eps; bool refused; } cases[] = {{3.0e-5f, true}, {2.0e-5f, false}};
  for (const auto& k : cases) {
    init_err_geom();
    float p = 7, t = 8, c = 9;
    get_phithechi({{{1 + k.eps, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, p, t, c, "D");
    EXPECT_EQ(err_geom, k.refused);
    if (k.refused) {
      EXPECT_EQ(err_geom_mess, " Error in Get_PhiTheChi ... the input matrix is not orthogonal! ");
      EXPECT_EQ(p, 7);
      EXPECT_EQ(t, 8);
      EXPECT_EQ(c, 9);
    }
  }
  init_err_geom();
  float o = 1, c = 2, p = 3;
  get_omegachiphi({{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, o, c, p);
  EXPECT_TRUE(err_geom);
  EXPECT_EQ(err_geom_mess, " Error in Get_OmegaChiPhi ... the input matrix is not orthogonal! ");
  EXPECT_EQ(o, 1);
}

TEST(Rotations, OmegaChiPhi) {
  init_err_geom();
  float o = 1, c = 1, p = 1;
  get_omegachiphi({{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, o, c, p, "D");
  EXPECT_EQ(o, 0);
  EXPECT_NEAR(c, 180, 1e-4);
  EXPECT_NEAR(p, 0, 1e-6);
  // general case: M = Omega(20) Chi(50) Phi(70)
  auto rz = [](float a) {  // the Omega/Phi form: rows [c, s, 0], [-s, c, 0]
    const float r = a * 0.017453292519943295f;
    return M{{{std::cos(r), std::sin(r), 0}, {-std::sin(r), std::cos(r), 0}, {0, 0, 1}}};
  };
  const float r = 50 * 0.017453292519943295f;
  const M chi{{{std::cos(r), 0, std::sin(r)}, {0, 1, 0}, {-std::sin(r), 0, std::cos(r)}}};
  auto mul = [](const M& a, const M& b) {
    M m{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) m[i][j] += a[i][k] * b[k][j];
    return m;
  };
  get_omegachiphi(mul(mul(rz(20), chi), rz(70)), o, c, p, "D");
  EXPECT_NEAR(o, 20, 1e-3);
  EXPECT_NEAR(c, 50, 1e-3);
  EXPECT_NEAR(p, 70, 1e-3);
}

TEST(Rotations, AngleAndAxis) {
  V axis{};
  float a = 0;
  get_anglen_axis_from_rotmat(matrix_rz(90, "D"), axis, a);
  EXPECT_NEAR(a, 90, 1e-4);
  EXPECT_NEAR(axis[0], 0, 1e-6);
  EXPECT_NEAR(axis[1], 0, 1e-6);
  EXPECT_NEAR(axis[2], -2, 1e-6);
  get_anglen_axis_from_rotmat({{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, axis, a);
  EXPECT_NEAR(a, 180, 1e-4);
  EXPECT_NEAR(axis[0], std::sqrt(2.0f), 1e-6);
  EXPECT_EQ(axis[1], 0);
  EXPECT_EQ(axis[2], 0);
}

TEST(Rotations, MovingOneVectorOntoAnother) {
  M r{};
  V axis{9, 9, 9};
  float a = 9;
  get_matrix_moving_v_to_u({1, 0, 0}, {2, 0, 0}, r, &axis, &a);
  expect_mat_near(r, identity, 0);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(axis, (V{0, 0, 0}));
  get_matrix_moving_v_to_u({1, 0, 0}, {-3, 0, 0}, r, &axis, &a);
  expect_mat_near(r, {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, 0);
  get_matrix_moving_v_to_u({1, 0, 0}, {0, 1, 0}, r, &axis, &a);
  expect_mat_near(r, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, 1e-6f);
  EXPECT_NEAR(a, 90, 1e-4);
  EXPECT_EQ(axis, (V{0, 0, 1}));
  // A component that is not a number makes the vectors not parallel: the
  // result is not a number either, never a unit matrix.
  get_matrix_moving_v_to_u({2, std::nanf(""), 0}, {1, 0, 0}, r, &axis, &a);
  EXPECT_TRUE(std::isnan(r[0][0]));
}

TEST(Rotations, FrameOfThreeFractionalPoints) {
  init_err_geom();
  float p = 1, t = 1, c = 1;
  M frame{};
  get_euler_from_fract({0, 0, 1}, {1, 0, 0}, {0, 0, 0}, identity, p, t, c, &frame, "D");
  expect_mat_near(frame, identity, 1e-6f);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(c, 0);
  // z of the frame along Cartesian y, x along Cartesian z: cell a = b = c = 5
  const M orth{{{5, 0, 0}, {0, 5, 0}, {0, 0, 5}}};
  get_euler_from_fract({0.1f, 0.4f, 0.1f}, {0.1f, 0.2f, 0.5f}, {0.1f, 0.2f, 0.1f}, orth, p, t, c,
                       &frame, "D");
  expect_mat_near(frame, {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, 1e-6f);
  EXPECT_FALSE(err_geom);
  expect_mat_near(matrix_phithechi(p, t, c, "D"), frame, 1e-5f);
}

// A frame in an oblique cell, against the frame and angles worked out in
// double precision from the construction: z along orth.(p1 - p3), y = z x u,
// x = y x z.
TEST(Rotations, FrameInAnObliqueCell) {
  init_err_geom();
  const M orth{{{5.0f, 1.2f, -0.8f}, {0.0f, 6.0f, 0.7f}, {0.0f, 0.0f, 7.0f}}};
  float p = 0, t = 0, c = 0;
  M frame{};
  get_euler_from_fract({0.3f, 0.1f, 0.4f}, {0.1f, 0.5f, 0.2f}, {0.2f, 0.2f, 0.1f}, orth, p, t, c,
                       &frame, "D");
  EXPECT_FALSE(err_geom);
  expect_mat_near(frame,
                  {{{-0.12199033f, -0.99037390f, 0.06540557f},
                    {0.97435391f, -0.13204985f, -0.18220122f},
                    {0.18908413f, 0.04150138f, 0.98108350f}}},
                  3e-7f);
  EXPECT_NEAR(p, -70.253163f, 2e-4f);
  EXPECT_NEAR(t, 11.162078f, 2e-4f);
  EXPECT_NEAR(c, 167.620657f, 2e-4f);
  // Without a code the same angles come in radians.
  float pr = 0, tr = 0, cr = 0;
  get_euler_from_fract({0.3f, 0.1f, 0.4f}, {0.1f, 0.5f, 0.2f}, {0.2f, 0.2f, 0.1f}, orth, pr, tr,
                       cr);
  EXPECT_NEAR(pr, -1.2261490f, 4e-6f);
  EXPECT_NEAR(tr, 0.1948150f, 4e-6f);
  EXPECT_NEAR(cr, 2.9255324f, 4e-6f);
}

// Degenerate frames are not reported: coincident or collinear points give a
// frame and angles that are not numbers, and the error pair stays clear.
TEST(Rotations, DegenerateFramesAreNotNumbersAndNotReported) {
  const V p3{0.1f, 0.2f, 0.3f};
  struct C { const char* what; V p1, p2; } cases[] = {
      {"p1 on p3", p3, {0.5f, 0.2f, 0.3f}},
      {"p2 on p3", {0.1f, 0.2f, 0.8f}, p3},
      {"three points on one line", {0.1f, 0.2f, 0.5f}, {0.1f, 0.2f, 0.9f}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    init_err_geom();
    float p = 1, t = 2, c = 3;
    M frame{};
    get_euler_from_fract(k.p1, k.p2, p3, identity, p, t, c, &frame, "D");
    EXPECT_FALSE(err_geom);
    // With z along p1 - p3 still defined, theta is 0 and phi 0; chi, which
    // needs the x axis, is not a number in every case.
    EXPECT_TRUE(std::isnan(c));
    EXPECT_TRUE(std::isnan(frame[0][0]));
    EXPECT_TRUE(std::isnan(frame[0][1]));
  }
  const float nan = std::nanf("");
  init_err_geom();
  float o = 1, c = 2, p = 3;
  get_omegachiphi({{{nan, 0, 0}, {0, 1, 0}, {0, 0, nan}}}, o, c, p, "D");
  EXPECT_FALSE(err_geom);
  EXPECT_TRUE(std::isnan(c));
}

// A frame of undefined points (no cell) gives undefined angles, not a refusal.
TEST(Rotations, NotANumberMatrixGivesNotANumberAngles) {
  init_err_geom();
  const float nan = std::nanf("");
  float p = 1, t = 1, c = 1;
  get_phithechi({{{nan, nan, nan}, {nan, nan, nan}, {nan, nan, nan}}}, p, t, c, "D");
  EXPECT_FALSE(err_geom);
  EXPECT_TRUE(std::isnan(t));
}
