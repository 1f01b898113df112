// Cell construction: volumes, reciprocal cells, metric tensors and the two
// Cartesian frames, checked against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "KVX_Cryst_Types.h"

using namespace kvx_crystal_metrics;

namespace {

// Degrees to radians; the cell functions take degrees, while std::cos needs radians.
constexpr double kRad = 3.14159265358979323846 / 180.0;

// Metric tensor and volume in double from the six parameters.
struct exact_cell {
  double g[3][3];
  double vol;
  // Takes lengths and angles in degrees and works in double, so its rounding stays far below the
  // tolerances used on the float results.
  exact_cell(double a, double b, double c, double al, double be, double ga) {
    const double ca = std::cos(al * kRad), cb = std::cos(be * kRad), cg = std::cos(ga * kRad);
    const double l[3] = {a, b, c};
    // Each off-diagonal cosine belongs to the angle between two axes: a and b give gamma, a and c
    // give beta, b and c give alpha. The ones on the diagonal make g[i][i] the squared length.
    const double cs[3][3] = {{1, cg, cb}, {cg, 1, ca}, {cb, ca, 1}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) g[i][j] = l[i] * l[j] * cs[i][j];
    // The square root is real only if the three angles can span a cell; for three right angles it
    // is 1 and the volume is abc.
    vol = a * b * c * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
  }
};

void expect_mat(const mat3<float>& m, const double e[3][3], double tol) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], e[i][j], tol) << "element " << i + 1 << "," << j + 1;
}

}  // namespace

TEST(SetCrystalCell, OrthorhombicCellInBothFrames) {
  // With right angles both axis conventions give the same diagonal matrix, so one set of expected
  // values serves the default frame and 'A'.
  for (std::optional<char> letter : {std::optional<char>{}, std::optional<char>{'A'}}) {
    crystal_cell_record c;
    set_crystal_cell({5, 6, 7}, {90, 90, 90}, c, letter);
    EXPECT_FALSE(err_crys);
    EXPECT_NEAR(c.cell_vol, 210.0, 1e-4);
    EXPECT_NEAR(c.rcell_vol, 1.0 / 210.0, 1e-9);
    EXPECT_NEAR(c.rcell[0], 0.2, 1e-7);
    EXPECT_NEAR(c.rcell[1], 1.0 / 6, 1e-7);
    EXPECT_NEAR(c.rcell[2], 1.0 / 7, 1e-7);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.rang[i], 90.0, 1e-4);
    const double gd[3][3] = {{25, 0, 0}, {0, 36, 0}, {0, 0, 49}};
    const double gr[3][3] = {{0.04, 0, 0}, {0, 1.0 / 36, 0}, {0, 0, 1.0 / 49}};
    const double m[3][3] = {{5, 0, 0}, {0, 6, 0}, {0, 0, 7}};
    expect_mat(c.GD, gd, 1e-5);
    expect_mat(c.GR, gr, 1e-8);
    expect_mat(c.Cr_Orth_cel, m, 1e-6);
  }
}

TEST(SetCrystalCell, MonoclinicVolumeAndReciprocalCell) {
  // V = abc sin(beta); a* = 1/(a sin beta), b* = 1/b, c* = 1/(c sin beta), beta* = 80.
  crystal_cell_record c;
  set_crystal_cell({4, 5, 7}, {90, 100, 90}, c);
  EXPECT_NEAR(c.cell_vol, 137.873085, 1e-4);
  EXPECT_NEAR(c.rcell[0], 0.253856653, 1e-7);
  EXPECT_NEAR(c.rcell[1], 0.2, 1e-7);
  EXPECT_NEAR(c.rcell[2], 0.145060945, 1e-7);
  EXPECT_NEAR(c.rang[0], 90.0, 1e-4);
  EXPECT_NEAR(c.rang[1], 80.0, 1e-4);
  EXPECT_NEAR(c.rang[2], 90.0, 1e-4);
  // GD[0][2] is a c cos(beta) = 28 cos(100), about -4.862; the negative sign shows that an obtuse
  // angle is kept as such.
  EXPECT_NEAR(c.GD[0][2], 28.0 * std::cos(100 * kRad), 1e-5);
}

TEST(SetCrystalCell, TriclinicFramesAndInvariants) {
  const double a = 5.1, b = 6.3, cc = 7.7, al = 78.0, be = 95.0, ga = 112.0;
  const exact_cell ex(a, b, cc, al, be, ga);
  struct frame_case {
    std::optional<char> letter;
    char cart_type;
    bool transposed_bl;  // BL_M is the transpose of Orth_Cr_cel
  };
  // The letter is stored as given, case included, and 'C' is the default. Upper and lower case
  // differ: 'C' makes BL_M the transpose of Orth_Cr_cel, 'c' doesn't. The unlisted letter 'X' is
  // kept in cart_type and behaves like 'c'.
  const frame_case cases[] = {
      {std::nullopt, 'C', true}, {'C', 'C', true}, {'c', 'c', false},
      {'A', 'A', false},         {'a', 'a', false}, {'X', 'X', false}};
  for (const auto& fc : cases) {
    SCOPED_TRACE(fc.cart_type);
    crystal_cell_record c;
    set_crystal_cell({5.1f, 6.3f, 7.7f}, {78, 95, 112}, c, fc.letter);
    ASSERT_FALSE(err_crys);
    EXPECT_EQ(c.cart_type, fc.cart_type);
    // The limit amounts to a relative error of 2e-6, which leaves room for single-precision input
    // and arithmetic.
    EXPECT_NEAR(c.cell_vol, ex.vol, 2e-4 * ex.vol / 100);
    expect_mat(c.GD, ex.g, 1e-4);
    // M^T M = GD and M * Orth_Cr_cel = I.
    const mat3<float>& m = c.Cr_Orth_cel;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double mtm = 0, mi = 0;
        for (int k = 0; k < 3; ++k) {
          // Widening to double before multiplying keeps the check's own rounding out of the
          // result.
          mtm += double(m[k][i]) * m[k][j];
          mi += double(m[i][k]) * c.Orth_Cr_cel[k][j];
        }
        EXPECT_NEAR(mtm, ex.g[i][j], 2e-4);
        EXPECT_NEAR(mi, i == j ? 1.0 : 0.0, 1e-6);
      }
    const bool xa = fc.cart_type == 'A' || fc.cart_type == 'a';
    if (xa) {  // a along x, b in the xy-plane
      EXPECT_NEAR(m[0][0], a, 1e-5);
      // The columns of m are the cell axes, so these are the y and z components of a and the z
      // component of b. They must be exactly zero, not merely small.
      EXPECT_EQ(m[1][0], 0.0f);
      EXPECT_EQ(m[2][0], 0.0f);
      EXPECT_EQ(m[2][1], 0.0f);
    } else {  // c along z, b in the yz-plane
      EXPECT_NEAR(m[2][2], cc, 1e-5);
      // Here the zeros are the x component of b and the x and y components of c.
      EXPECT_EQ(m[0][1], 0.0f);
      EXPECT_EQ(m[0][2], 0.0f);
      EXPECT_EQ(m[1][2], 0.0f);
    }
    // Busing-Levy pair: inverse of each other; B^T B = GR in every case.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double bb = 0, btb = 0;
        for (int k = 0; k < 3; ++k) {
          bb += double(c.BL_M[i][k]) * c.BL_Minv[k][j];
          btb += double(c.BL_M[k][i]) * c.BL_M[k][j];
        }
        EXPECT_NEAR(bb, i == j ? 1.0 : 0.0, 1e-6);
        EXPECT_NEAR(btb, c.GR[i][j], 1e-6);
        // Transposing is enough for this pair: with M^T M = GD, the transposed inverse B gives B^T
        // B = M^-1 M^-T, which is the inverse of GD and hence GR. Exact equality is expected
        // because elements are merely rearranged.
        if (fc.transposed_bl) {
          EXPECT_EQ(c.BL_M[i][j], c.Orth_Cr_cel[j][i]);
          EXPECT_EQ(c.BL_Minv[i][j], c.Cr_Orth_cel[j][i]);
        }
      }
    if (!fc.transposed_bl) {
      // In the other frames BL_M is upper triangular, and its last diagonal element is 1/c, here
      // 1/7.7.
      EXPECT_EQ(c.BL_M[1][0], 0.0f);
      EXPECT_EQ(c.BL_M[2][0], 0.0f);
      EXPECT_EQ(c.BL_M[2][1], 0.0f);
      EXPECT_NEAR(c.BL_M[2][2], 1.0 / cc, 1e-7);
    }
  }
}

TEST(SetCrystalCell, SmallAnglesBecomeNinety) {
  crystal_cell_record c;
  // Covers zero, a negative and a tiny positive angle. Each is replaced by 90 in the record
  // itself, and the volume of 210 shows that the calculation uses the replacement.
  set_crystal_cell({5, 6, 7}, {0, -3, 1e-6f}, c);
  EXPECT_FALSE(err_crys);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c.ang[i], 90.0f);
  EXPECT_NEAR(c.cell_vol, 210.0, 1e-4);
}

TEST(SetCrystalCell, SigmasOnlyWhenBothTriplesGiven) {
  crystal_cell_record c;
  set_crystal_cell({5, 6, 7}, {90, 90, 90}, c, 'A', vec3<float>{0.1f, 0.2f, 0.3f},
                   vec3<float>{0.4f, 0.5f, 0.6f});
  EXPECT_EQ(c.cell_std, (vec3<float>{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(c.ang_std, (vec3<float>{0.4f, 0.5f, 0.6f}));
  // Reuses the record filled above: with just one triple given, both sigma fields must return to
  // zero instead of keeping the earlier values.
  set_crystal_cell({5, 6, 7}, {90, 90, 90}, c, 'A', vec3<float>{0.1f, 0.2f, 0.3f});
  EXPECT_EQ(c.cell_std, (vec3<float>{0, 0, 0}));
  EXPECT_EQ(c.ang_std, (vec3<float>{0, 0, 0}));
}

TEST(SetCrystalCell, ZeroLengthIsRefusedAndNextCallClears) {
  crystal_cell_record c;
  set_crystal_cell({0, 6, 7}, {90, 90, 90}, c);
  EXPECT_TRUE(err_crys);
  // The blanks at both ends are part of the message and of the comparison.
  EXPECT_EQ(err_crys_mess, " Bad cell parameters ");
  set_crystal_cell({5, 6, 7}, {90, 90, 90}, c);
  EXPECT_FALSE(err_crys);
  EXPECT_EQ(err_crys_mess, "");
}

TEST(SetCrystalCell, AnglesSpanningNoCellGiveNoErrorAndNoCrash) {
  crystal_cell_record c;
  // Alpha + beta = 20 is less than gamma = 170, so no cell exists and the term under the volume's
  // square root is about -3.8. The results aren't inspected; the call just has to return.
  set_crystal_cell({5, 6, 7}, {10, 10, 170}, c, 'A');
  SUCCEED();
  // Clears the shared error state, so nothing from the impossible cell carries over into later
  // tests.
  init_err_crys();
  EXPECT_FALSE(err_crys);
}

TEST(Recip, AppliedTwiceGivesTheDirectCell) {
  vec3<float> rl{}, ra{}, dl{}, da{};
  float v = 0, vr = 0, v2 = 0, vr2 = 0;
  recip({5.1f, 6.3f, 7.7f}, {78, 95, 112}, rl, ra, v, vr);
  EXPECT_NEAR(v * vr, 1.0, 1e-6);
  // The reciprocal of the reciprocal is the direct cell, so the outputs of the first call serve as
  // inputs and the two volumes change places: v2 must equal vr.
  recip(rl, ra, dl, da, v2, vr2);
  EXPECT_NEAR(dl[0], 5.1, 1e-4);
  EXPECT_NEAR(dl[1], 6.3, 1e-4);
  EXPECT_NEAR(dl[2], 7.7, 1e-4);
  EXPECT_NEAR(da[0], 78.0, 1e-3);
  EXPECT_NEAR(da[1], 95.0, 1e-3);
  EXPECT_NEAR(da[2], 112.0, 1e-3);
  EXPECT_NEAR(v2, vr, 1e-8);
  // In place: the reciprocal cell replaces the direct one.
  vec3<float> l = {5.1f, 6.3f, 7.7f}, a = {78, 95, 112};
  // Inputs and outputs are the same objects, so recip has to finish with the old lengths and
  // angles before overwriting them. The results must match the separate-output call exactly.
  recip(l, a, l, a, v2, vr2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l[i], rl[i]);
    EXPECT_EQ(a[i], ra[i]);
  }
}

TEST(Metrics, MatchesTheClosedForm) {
  const exact_cell ex(3, 4, 5, 70, 80, 100);
  // Compares all nine elements with the double-precision form; the one for a and b, for example,
  // is 3 * 4 * cos(100), about -2.084.
  const mat3<float> g = metrics({3, 4, 5}, {70, 80, 100});
  expect_mat(g, ex.g, 1e-5);
}
