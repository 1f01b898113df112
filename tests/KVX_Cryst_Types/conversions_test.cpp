// Lattice vectors, volume sigmas, displacement-tensor conversions,
// rotations and the derivatives of the orthogonalisation matrix.
#include <gtest/gtest.h>

#include <cmath>

#include "KVX_Cryst_Types.h"

using namespace kvx_crystal_metrics;

namespace {

// The angle checks are made in double, so the conversion factors carry more digits than the
// single-precision results they are compared with.
constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

// With no letter the cell is set up in the default frame; a letter such as 'A' selects another
// Cartesian frame for the same lengths and angles.
crystal_cell_record make(vec3<float> l, vec3<float> a, std::optional<char> letter = std::nullopt) {
  crystal_cell_record c;
  set_crystal_cell(l, a, c, letter);
  return c;
}

// Each product is formed in double, so the tight length checks measure rounding in the tested
// vectors and add almost none of their own.
double length(const vec3<float>& v) {
  return std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
}

}  // namespace

TEST(CartVector, CodesAndFrames) {
  const crystal_cell_record c = make({5.1f, 6.3f, 7.7f}, {78, 95, 112});
  // Direct vector: first column of Cr_Orth_cel; its length is a.
  const vec3<float> d = cart_vector("d", {1, 0, 0}, c);
  // Exact equality is intended: with indices (1, 0, 0) the other two columns are multiplied by
  // zero, so column 0 has to come through unrounded.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d[i], c.Cr_Orth_cel[i][0]);
  EXPECT_NEAR(length(d), 5.1, 1e-5);
  // An upper-case code with a trailing blank has to select the same conversion as "d".
  EXPECT_EQ(cart_vector("D ", {1, 0, 0}, c), d);
  EXPECT_NEAR(length(cart_u_vector("d", {1, 2, 3}, c)), 1.0, 1e-6);
  // (001) has length c*; "r" and "bl" agree in the default frame.
  const vec3<float> r = cart_vector("r", {0, 0, 1}, c);
  EXPECT_NEAR(length(r), c.rcell[2], 1e-6);
  const vec3<float> bl = cart_vector("BL", {0, 0, 1}, c);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(bl[i], r[i], 1e-6);
  // The reciprocal vector is orthogonal to a and b.
  for (int j = 0; j < 2; ++j) {
    // Column j of the matrix is a for j = 0 and b for j = 1, and the reciprocal axis c* is
    // perpendicular to both by definition.
    double dp = 0;
    for (int i = 0; i < 3; ++i) dp += double(r[i]) * c.Cr_Orth_cel[i][j];
    EXPECT_NEAR(dp, 0.0, 1e-6);
  }
  // "bld" of a direct vector: the same vector through GD and BL_M; length a.
  EXPECT_NEAR(length(cart_vector("bld", {1, 0, 0}, c)), 5.1, 1e-4);
  // Frame "A": "r" and "bl" differ by a rotation, same length.
  const crystal_cell_record ca = make({5.1f, 6.3f, 7.7f}, {78, 95, 112}, 'A');
  const vec3<float> ra = cart_vector("R", {1, 2, 3}, ca), ba = cart_vector("bl", {1, 2, 3}, ca);
  EXPECT_NEAR(length(ra), length(ba), 1e-5);
  // Equal lengths alone would also pass if both codes used one frame, so the components have to
  // differ by a visible amount as well.
  EXPECT_GT(std::fabs(ra[0] - ba[0]) + std::fabs(ra[1] - ba[1]) + std::fabs(ra[2] - ba[2]), 1e-3);
  // Mixed case "Bl" is refused although "bl" and "BL" are accepted. An unknown, empty or overlong
  // code gives the zero vector.
  for (const char* code : {"Bl", "x", "", "dd"})
    EXPECT_EQ(cart_vector(code, {1, 2, 3}, c), (vec3<float>{0, 0, 0})) << code;
  // A zero vector has no direction, so the unit-vector form has to return zeros and not the NaN of
  // a division by zero length.
  EXPECT_EQ(cart_u_vector("d", {0, 0, 0}, c), (vec3<float>{0, 0, 0}));
}

TEST(VolumeSigma, OrthorhombicLengthSigmas) {
  crystal_cell_record c;
  set_crystal_cell({5, 6, 7}, {90, 90, 90}, c, std::nullopt, vec3<float>{0.01f, 0.01f, 0.01f},
                   vec3<float>{0, 0, 0});
  // With right angles V = abc, so the relative variances of the lengths add up: 210 * sqrt(4.00e-6
  // + 2.78e-6 + 2.04e-6) is about 0.6236.
  const double expect = 210 * std::sqrt(1e-4 / 25 + 1e-4 / 36 + 1e-4 / 49);
  EXPECT_NEAR(cell_volume_sigma(c), expect, 1e-6);
  float v = 0, sv = 0;
  volume_sigma_from_cell({5, 6, 7}, {90, 90, 90}, {0.01f, 0.01f, 0.01f}, {0, 0, 0}, v, sv);
  EXPECT_NEAR(v, 210.0, 1e-4);
  EXPECT_NEAR(sv, expect, 1e-6);
}

TEST(VolumeSigma, MonoclinicAngleSigmaMatchesHandValue) {
  // V = abc sin(beta): sigma_V = abc |cos beta| sigma_beta (radians).
  struct sig_case {
    vec3<float> ls, as;
    double expect;
  };
  // In the first case abc = 140, |cos 100| = 0.173648 and 0.1 degree = 0.00174533 rad, which
  // multiply to 0.04243. In the second the length part is 137.873 * 0.01 * sqrt(1/16 + 1/25 +
  // 1/49) = 0.48336, and the two parts combine in quadrature to 0.48522.
  const sig_case cases[] = {
      {{0, 0, 0}, {0, 0.1f, 0}, 0.0424302542},
      {{0.01f, 0.01f, 0.01f}, {0, 0.1f, 0}, 0.4852177889},
  };
  for (const auto& k : cases) {
    crystal_cell_record c;
    set_crystal_cell({4, 5, 7}, {90, 100, 90}, c, std::nullopt, k.ls, k.as);
    // The tolerance grows with the expected value, from about 2.8e-6 in the first case to 1.2e-5
    // in the second, to leave room for single-precision rounding.
    EXPECT_NEAR(cell_volume_sigma(c), k.expect, 2e-6 * (1 + k.expect * 10));
    float v = 0, sv = 0;
    volume_sigma_from_cell({4, 5, 7}, {90, 100, 90}, k.ls, k.as, v, sv);
    EXPECT_NEAR(sv, k.expect, 2e-6 * (1 + k.expect * 10));
  }
}

TEST(VolumeSigma, TriclinicBothRoutesAgree) {
  const vec3<float> l = {5.1f, 6.3f, 7.7f}, a = {78, 95, 112};
  const vec3<float> ls = {0.002f, 0.003f, 0.004f}, as = {0.05f, 0.07f, 0.03f};
  crystal_cell_record c;
  set_crystal_cell(l, a, c, std::nullopt, ls, as);
  float v = 0, sv = 0;
  volume_sigma_from_cell(l, a, ls, as, v, sv);
  EXPECT_NEAR(v, c.cell_vol, 1e-3);
  // No hand value is used here: the sigma from the cell record and the one from bare parameters
  // have to agree to one part in 1e5, with all six sigmas non-zero and no right angle to hide a
  // term.
  EXPECT_NEAR(cell_volume_sigma(c), sv, 1e-5 * sv);
}

TEST(VolumeSigma, NegligibleSigmas) {
  crystal_cell_record c;
  set_crystal_cell({4, 5, 7}, {90, 100, 90}, c, std::nullopt, vec3<float>{0, 0, 0},
                   vec3<float>{3e-6f, 3e-6f, 3e-6f});
  // The three angle sigmas sum to 9e-6, under the 1e-5 limit, and the lengths have none, so the
  // result is exactly zero and not merely small.
  EXPECT_EQ(cell_volume_sigma(c), 0.0f);
  // Angle sigmas summing to 1e-5 or less are ignored beside length sigmas.
  set_crystal_cell({4, 5, 7}, {90, 100, 90}, c, std::nullopt, vec3<float>{0.01f, 0, 0},
                   vec3<float>{3e-6f, 3e-6f, 3e-6f});
  // Only the a term is left: V * 0.01 / 4 = 137.873 * 0.0025, about 0.3447.
  EXPECT_NEAR(cell_volume_sigma(c), c.cell_vol * 0.01 / 4, 1e-6);
  // The sigma starts at 1 so that the zero checked below can only come from the call. The volume
  // must still be returned: 140 * sin 100 = 137.873.
  float v = 0, sv = 1;
  volume_sigma_from_cell({4, 5, 7}, {90, 100, 90}, {0, 0, 0}, {0, 0, 0}, v, sv);
  EXPECT_NEAR(v, 137.873085, 1e-4);
  EXPECT_EQ(sv, 0.0f);
}

TEST(TensorConversions, OrthorhombicHandValues) {
  const crystal_cell_record c = make({5, 6, 7}, {90, 90, 90});
  const tensor6 u = {0.01f, 0.02f, 0.03f, 0.004f, 0.005f, 0.006f};
  const double tp2 = 2 * kPi * kPi;
  // The divisors show the element order 11, 22, 33, 12, 13, 23. In a right-angled cell a* = 1/a,
  // so beta_ij = 2 pi^2 U_ij / (a_i a_j); for U22 = 0.02 that is 19.739 * 0.02 / 36 = 0.01097.
  const double den[6] = {25, 36, 49, 30, 35, 42};  // a_i a_j of the direct cell
  const tensor6 beta = convert_u_betas(u, c);
  const tensor6 b = convert_u_b(u);
  // Going from U to B and then to beta has to land on the same tensor as going from U to beta
  // directly.
  const tensor6 beta_b = convert_b_betas(b, c);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(beta[i], tp2 * u[i] / den[i], 1e-8);
    EXPECT_NEAR(b[i], 8 * kPi * kPi * u[i], 1e-6);
    EXPECT_NEAR(beta_b[i], beta[i], 1e-8);
  }
  // The inverse conversions start from computed tensors, so each closes a round trip back to the
  // input U or to the B derived from it.
  const tensor6 u2 = convert_betas_u(beta, c), u3 = convert_b_u(b);
  const tensor6 b2 = convert_betas_b(beta, c);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(u2[i], u[i], 1e-8);
    EXPECT_NEAR(u3[i], u[i], 1e-8);
    EXPECT_NEAR(b2[i], b[i], 1e-6);
  }
}

TEST(TensorConversions, MonoclinicIsotropicBetasAndUequiv) {
  // The beta tensor of an isotropic B is B/4 times the reciprocal metric.
  const crystal_cell_record c = make({4, 5, 7}, {90, 100, 90});
  const tensor6 beta = get_betas_from_biso(2.0f, c);
  // With B/4 = 0.5, beta22 = 0.5 / 25 = 0.02 and beta11 = 0.5 / (16 sin^2 100) = 0.03222. The 13
  // term is positive because beta* is 80 degrees although beta is 100.
  const double expect[6] = {0.0322216001, 0.02, 0.0105213388, 0, 0.0031972698, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(beta[i], expect[i], 2e-8) << i;
  // U = (0.01, 0.02, 0.03, 0, 0.005, 0): by hand 0.0198177257.
  EXPECT_NEAR(u_equiv(c, {0.01f, 0.02f, 0.03f, 0, 0.005f, 0}), 0.0198177257, 2e-8);
  const crystal_cell_record o = make({5, 6, 7}, {90, 90, 90});
  EXPECT_NEAR(u_equiv(o, {0.02f, 0.02f, 0.02f, 0, 0, 0}), 0.02, 1e-8);
  // B = 4 makes the factor B/4 equal to 1, so the betas are the squared reciprocal lengths
  // themselves.
  const tensor6 bo = get_betas_from_biso(4.0f, o);
  EXPECT_NEAR(bo[0], 1.0 / 25, 1e-8);
  EXPECT_NEAR(bo[1], 1.0 / 36, 1e-8);
  EXPECT_NEAR(bo[2], 1.0 / 49, 1e-8);
  for (int i = 3; i < 6; ++i) EXPECT_NEAR(bo[i], 0.0, 1e-12);
}

TEST(RotMatrix, AxesAndAngles) {
  struct rot_case {
    vec3<float> axis;
    float angle;
    double m[3][3];
  };
  const double s = 1 / std::sqrt(2.0);
  // The matrices act on column vectors and turn counterclockwise: in the first case column 0 is
  // (0, 1, 0), so x goes to y. The axis need not have unit length, as (2, 0, 0) shows.
  const rot_case cases[] = {
      {{0, 0, 1}, 90, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
      {{0, 0, 0}, 90, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},  // zero axis: about z
      {{1, 1, 1}, 120, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},   // x -> y -> z
      {{2, 0, 0}, 45, {{1, 0, 0}, {0, s, -s}, {0, s, s}}},
  };
  for (const auto& k : cases) {
    const mat3<float> r = rot_matrix(k.axis, k.angle);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(r[i][j], k.m[i][j], 1e-6);
  }
  // With a cell the axis is fractional: [001] of the default frame is z,
  // [100] of the "A" frame is x.
  const crystal_cell_record c = make({5.1f, 6.3f, 7.7f}, {78, 95, 112});
  const mat3<float> rz = rot_matrix({0, 0, 1}, 90, &c);
  EXPECT_NEAR(rz[1][0], 1.0, 1e-6);
  EXPECT_NEAR(rz[2][2], 1.0, 1e-6);
  const crystal_cell_record ca = make({5.1f, 6.3f, 7.7f}, {78, 95, 112}, 'A');
  // Element (3,2) equal to 1 means that y is carried to z, the positive sense about x.
  const mat3<float> rx = rot_matrix({1, 0, 0}, 90, &ca);
  EXPECT_NEAR(rx[0][0], 1.0, 1e-6);
  EXPECT_NEAR(rx[2][1], 1.0, 1e-6);
}

TEST(DerivOrthCell, NinetyDegreeCellFrameA) {
  const crystal_cell_record c = make({5, 6, 7}, {90, 90, 90}, 'A');
  deriv_orth_cell_array d;
  get_deriv_orth_cell(c, d, 'A');
  // The last index is the parameter: 0 to 2 for a, b, c and 3 to 5 for alpha, beta, gamma.
  // Elements not set below must be zero, so unexpected derivatives are caught too.
  double expect[3][3][6] = {};
  expect[0][0][0] = 1;
  // M12 = b cos gamma, so its derivative by b is cos 90 = 0, while its derivative by gamma, set
  // below, is -b sin gamma = -6 per radian.
  expect[0][1][1] = 0;
  expect[1][1][1] = 1;
  expect[2][2][2] = 1;
  expect[0][1][5] = -6;
  expect[0][2][4] = -7;
  expect[1][2][3] = -7;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(d[i][j][k], expect[i][j][k], 1e-6);
}

TEST(DerivOrthCell, AgreesWithFiniteDifferences) {
  const vec3<float> l = {5.1f, 6.3f, 7.7f}, a = {78, 95, 112};
  for (std::optional<char> letter : {std::optional<char>{'A'}, std::optional<char>{}}) {
    const crystal_cell_record c = make(l, a, letter);
    deriv_orth_cell_array d;
    // The letter has to match the one the cell was made with, since the derivatives belong to the
    // matrix of that frame.
    get_deriv_orth_cell(c, d, letter);
    for (int k = 0; k < 6; ++k) {
      // The matrices are single precision, so a much smaller step would drown the difference in
      // rounding. The angle step is in degrees.
      const float h = k < 3 ? 1e-2f : 0.1f;
      vec3<float> lp = l, lm = l, ap = a, am = a;
      if (k < 3) {
        lp[k] += h;
        lm[k] -= h;
      } else {
        ap[k - 3] += h;
        am[k - 3] -= h;
      }
      mat3<float> mp, mm;
      get_cryst_orthog_matrix(lp, ap, mp, letter);
      get_cryst_orthog_matrix(lm, am, mm, letter);
      // The derivatives are per radian, so the full angle step of 0.2 degrees counts as 0.00349.
      const double step = k < 3 ? 2.0 * h : 2.0 * h * kRad;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          EXPECT_NEAR(d[i][j][k], (double(mp[i][j]) - mm[i][j]) / step, 5e-3)
              << "M(" << i + 1 << "," << j + 1 << ") by parameter " << k + 1;
    }
  }
}
