// Magnetic form-factor tables <j0>, <j2>, <j4>, <j6>.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "KVX_Chem_Scatt.h"

namespace kct = kvx_scattering_chemical_tables;

namespace {

using table = std::vector<kct::magnetic_form_row>;
using coeffs = std::array<float, 7>;

// Index i holds row i + 1, so the 1-based row numbers used below are one above the array index.
// Symbols are padded with blanks to four characters and compared exactly, so "MV0" without its
// blank would fail. "JHO2" stands twice, at rows 111 and 112; a symbol therefore doesn't identify
// a row uniquely, and removing the repeat would shift rows 113 to 119.
const char* const j0_symbols[119] = {
    "MSC0", "MSC1", "MSC2", "MTI0", "MTI1", "MTI2", "MTI3", "MV0 ", "MV1 ", "MV2 ",
    "MV3 ", "MV4 ", "MCR0", "MCR1", "MCR2", "MCR3", "MCR4", "MMN0", "MMN1", "MMN2",
    "MMN3", "MMN4", "MMN5", "MFE0", "MFE1", "MFE2", "MFE3", "MFE4", "MCO0", "MCO1",
    "MCO2", "MCO3", "MCO4", "MNI0", "MNI1", "MNI2", "MNI3", "MNI4", "MCU0", "MCU1",
    "MCU2", "MCU3", "MCU4", "MY0 ", "MZR0", "MZR1", "MNB0", "MNB1", "MMO0", "MMO1",
    "MTC0", "MTC1", "MRU0", "MRU1", "MRH0", "MRH1", "MPD0", "MPD1", "MCE2", "MND2",
    "MND3", "MSM2", "MSM3", "MEU2", "MEU3", "MGD2", "MGD3", "MTB2", "MTB3", "MDY2",
    "MDY3", "MHO2", "MHO3", "MER2", "MER3", "MTM2", "MTM3", "MYB2", "MYB3", "MU3 ",
    "MU4 ", "MU5 ", "MNP3", "MNP4", "MNP5", "MNP6", "MPU3", "MPU4", "MPU5", "MPU6",
    "MAM2", "MAM3", "MAM4", "MAM5", "MAM6", "MAM7", "MPR3", "MO1 ", "MXX1", "MXX2",
    "JCE2", "JCE3", "JPR3", "JND2", "JND3", "JGD3", "JTB2", "JTB3", "JDY2", "JDY3",
    "JHO2", "JHO2", "JHO3", "JER2", "JER3", "JTM2", "JTM3", "JYB3", "JO1 ",
};
// Serves both <j2> and <j4>, which list the same ions in the same order. Without the leading M of
// <j0>, two-character names such as "Y0" need two blanks to reach four characters.
const char* const j2_symbols[97] = {
    "SC0 ", "SC1 ", "SC2 ", "TI0 ", "TI1 ", "TI2 ", "TI3 ", "V0  ", "V1  ", "V2  ",
    "V3  ", "V4  ", "CR0 ", "CR1 ", "CR2 ", "CR3 ", "CR4 ", "MN0 ", "MN1 ", "MN2 ",
    "MN3 ", "MN4 ", "MN5 ", "FE0 ", "FE1 ", "FE2 ", "FE3 ", "FE4 ", "CO0 ", "CO1 ",
    "CO2 ", "CO3 ", "CO4 ", "NI0 ", "NI1 ", "NI2 ", "NI3 ", "NI4 ", "CU0 ", "CU1 ",
    "CU2 ", "CU3 ", "CU4 ", "Y0  ", "ZR0 ", "ZR1 ", "NB0 ", "NB1 ", "MO0 ", "MO1 ",
    "TC0 ", "TC1 ", "RU0 ", "RU1 ", "RH0 ", "RH1 ", "PD0 ", "PD1 ", "CE2 ", "ND2 ",
    "ND3 ", "SM2 ", "SM3 ", "EU2 ", "EU3 ", "GD2 ", "GD3 ", "TB2 ", "TB3 ", "DY2 ",
    "DY3 ", "HO2 ", "HO3 ", "ER2 ", "ER3 ", "TM2 ", "TM3 ", "YB2 ", "YB3 ", "U3  ",
    "U4  ", "U5  ", "NP3 ", "NP4 ", "NP5 ", "NP6 ", "PU3 ", "PU4 ", "PU5 ", "PU6 ",
    "AM2 ", "AM3 ", "AM4 ", "AM5 ", "AM6 ", "AM7 ", "PR3 ",
};
// The list is the tail of j2_symbols: row i here is row i + 58 there, so row 1 "CE2 " matches row
// 59 and row 39 "PR3 " matches row 97. A change in one list has to be carried into the other.
const char* const j6_symbols[39] = {
    "CE2 ", "ND2 ", "ND3 ", "SM2 ", "SM3 ", "EU2 ", "EU3 ", "GD2 ", "GD3 ", "TB2 ",
    "TB3 ", "DY2 ", "DY3 ", "HO2 ", "HO3 ", "ER2 ", "ER3 ", "TM2 ", "TM3 ", "YB2 ",
    "YB3 ", "U3  ", "U4  ", "U5  ", "NP3 ", "NP4 ", "NP5 ", "NP6 ", "PU3 ", "PU4 ",
    "PU5 ", "PU6 ", "AM2 ", "AM3 ", "AM4 ", "AM5 ", "AM6 ", "AM7 ", "PR3 ",
};

// One expected table row. The row number counts from 1, and the coefficients alternate amplitude
// and exponent, with the constant term last: indices 0, 2 and 4 are amplitudes, 1, 3 and 5
// exponents, 6 the constant.
struct given_row {
  int row;
  const char* symbol;
  coeffs c;
};

// A sample of rows 1 to 97, then every row from 98 to 119, where the oxygen, zero and J entries
// follow the ions shared with the other tables. Rows 99 and 100 are expected to be all zeros, and
// rows 111 and 112 to be identical.
const given_row j0_given[] = {
    {1, "MSC0", {0.2512f, 90.0296f, 0.329f, 39.4021f, 0.4235f, 14.3222f, -0.0043f}},
    {23, "MMN5", {0.7405f, 5.07409f, 0.29237f, 11.66547f, -1.78834f, 0.00593f, 1.75568f}},
    {26, "MFE2", {0.0263f, 34.9597f, 0.3668f, 15.9435f, 0.6188f, 5.5935f, -0.0119f}},
    {27, "MFE3", {0.3972f, 13.2442f, 0.6295f, 4.9034f, -0.0314f, 0.3496f, 0.0044f}},
    {59, "MCE2", {0.2953f, 17.6846f, 0.2923f, 6.7329f, 0.4313f, 5.3827f, -0.0194f}},
    {96, "MAM7", {0.3601f, 12.7299f, 1.964f, 5.1203f, -1.356f, 3.7142f, 0.0316f}},
    {97, "MPR3", {0.0504f, 24.9989f, 0.2572f, 12.0377f, 0.7142f, 5.0039f, -0.0219f}},
    {98, "MO1 ", {0.115285f, 85.1973f, 0.556229f, 25.2522f, 0.332476f, 6.36207f, -0.00460676f}},
    {99, "MXX1", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {100, "MXX2", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {101, "JCE2", {0.031972f, 8.926222f, 0.265792f, 7.67851f, 0.682151f, 2.329783f, 0.020578f}},
    {102, "JCE3", {0.051183f, 6.115375f, 0.277738f, 7.952485f, 0.654079f, 2.287f, 0.016355f}},
    {103, "JPR3", {0.023288f, 0.582954f, 0.349391f, 5.601756f, 0.615363f, 1.932779f, 0.011454f}},
    {104, "JND2", {0.089354f, 2.282004f, 0.206157f, 1.708607f, 0.669916f, 2.297662f, 0.04839f}},
    {105, "JND3", {0.073287f, 4.412361f, 0.371485f, 4.019648f, 0.539459f, 1.557985f, 0.017335f}},
    {106, "JGD3", {0.060537f, 10.775218f, 0.271475f, 13.097898f, 0.665241f, 3.162837f, 0.001566f}},
    {107, "JTB2", {0.049801f, 18.734161f, 0.277437f, 10.084129f, 0.661194f, 2.745624f, 0.010774f}},
    {108, "JTB3", {0.049792f, 15.112189f, 0.270644f, 9.158312f, 0.679388f, 2.88026f, -0.000131f}},
    {109, "JDY2", {0.175586f, 5.938148f, 0.228867f, 11.464046f, 0.583298f, 2.167554f, 0.011186f}},
    {110, "JDY3", {0.146536f, 12.639305f, 0.375822f, 5.511785f, 0.515731f, 2.090789f, 0.093576f}},
    {111, "JHO2", {0.023234f, 0.70324f, 0.270745f, 9.993475f, 0.677581f, 2.521403f, 0.027101f}},
    {112, "JHO2", {0.023234f, 0.70324f, 0.270745f, 9.993475f, 0.677581f, 2.521403f, 0.027101f}},
    {113, "JHO3", {0.043204f, 0.910121f, 0.279392f, 8.683387f, 0.668537f, 2.417518f, 0.008207f}},
    {114, "JER2", {0.037734f, 6.081446f, 0.256447f, 9.598846f, 0.679204f, 2.139296f, 0.025543f}},
    {115, "JER3", {0.038871f, 5.311772f, 0.259781f, 8.173226f, 0.678414f, 2.082836f, 0.022169f}},
    {116, "JTM2", {0.03767f, 4.455198f, 0.254184f, 9.151058f, 0.677308f, 2.021746f, 0.029718f}},
    {117, "JTM3", {0.028279f, 2.291633f, 0.265583f, 7.7767f, 0.67572f, 2.018924f, 0.029883f}},
    {118, "JYB3", {0.09238f, 2.046342f, 0.258408f, 7.471918f, 0.609716f, 1.913869f, 0.038824f}},
    {119, "JO1 ", {0.115285f, 85.1973f, 0.556229f, 25.2522f, 0.332476f, 6.36207f, -0.00460676f}},
};
// Rows 37 and 38 carry the same seven numbers under different symbols, "NI3 " and "NI4 ". The
// equality is expected, and RelationsBetweenTables checks it again.
const given_row j2_given[] = {
    {1, "SC0 ", {10.8172f, 54.327f, 4.7353f, 14.847f, 0.6071f, 4.218f, 0.0011f}},
    {23, "MN5 ", {-0.11904f, 6.59893f, -0.23941f, 10.73086f, 0.35048f, 1.49116f, 0.00776f}},
    {26, "FE2 ", {1.649f, 16.559f, 1.9064f, 6.133f, 0.5206f, 2.137f, 0.0035f}},
    {27, "FE3 ", {1.3602f, 11.998f, 1.5188f, 5.003f, 0.4705f, 1.991f, 0.0038f}},
    {37, "NI3 ", {1.1612f, 7.7f, 1.0027f, 3.263f, 0.2719f, 1.378f, 0.0025f}},
    {38, "NI4 ", {1.1612f, 7.7f, 1.0027f, 3.263f, 0.2719f, 1.378f, 0.0025f}},
    {96, "AM7 ", {1.8845f, 9.161f, 2.0746f, 4.042f, -0.1318f, 1.723f, 0.002f}},
    {97, "PR3 ", {0.8734f, 18.9876f, 1.5594f, 6.0872f, 0.8142f, 2.415f, 0.0111f}},
};
// Uses the row numbers of <j2>, so row 26 is "FE2 " in both tables while the coefficients differ;
// filling one table from the other's data would show up here.
const given_row j4_given[] = {
    {1, "SC0 ", {1.342f, 10.2f, 0.3837f, 3.079f, 0.0468f, 0.118f, -0.0328f}},
    {23, "MN5 ", {0.19236f, 0.32487f, 1.67062f, 6.65663f, -1.82036f, 6.19424f, -0.04334f}},
    {26, "FE2 ", {-0.5401f, 17.227f, 0.2865f, 3.742f, 0.2658f, 1.424f, 0.0076f}},
    {27, "FE3 ", {-0.5507f, 11.493f, 0.2153f, 4.906f, 0.3468f, 1.523f, 0.0095f}},
    {96, "AM7 ", {-0.4688f, 12.019f, -0.2692f, 7.042f, 0.7297f, 2.164f, -0.0011f}},
    {97, "PR3 ", {-0.397f, 10.9919f, 0.0818f, 5.9897f, 0.3656f, 1.5021f, 0.011f}},
};
// Row numbers are those of the short table: 1, 38 and 39 here are the ions at rows 59, 96 and 97
// of <j2>.
const given_row j6_given[] = {
    {1, "CE2 ", {-0.1212f, 7.994f, -0.0639f, 4.024f, 0.1519f, 1.096f, 0.0078f}},
    {38, "AM7 ", {0.1292f, 6.082f, -0.4689f, 3.879f, 0.3234f, 1.393f, 0.0042f}},
    {39, "PR3 ", {-0.0224f, 7.9931f, -0.1202f, 3.9406f, 0.1299f, 0.8938f, 0.0051f}},
};

// Turns a 1-based row number into an index and reads with bounds checking. Row 0 becomes a huge
// unsigned index and, like any row past the end or any row of an empty table, throws
// std::out_of_range instead of reading outside the vector.
const kct::magnetic_form_row& at(const table& t, int i) { return t.at(static_cast<std::size_t>(i - 1)); }

// N is deduced from the symbol array, so the expected row count and the loop bound can't drift
// apart. The given rows come as a pointer and therefore need their count passed separately.
template <std::size_t N>
void check_table(const table& t, const char* const (&symbols)[N], const given_row* given,
                 std::size_t n_given) {
  // A wrong size leaves the function here, before t[i] could index past the end. The assertion
  // returns from this helper alone, so the caller still goes on to its next table.
  ASSERT_EQ(t.size(), N);
  for (std::size_t i = 0; i < N; ++i) EXPECT_EQ(t[i].symbol, symbols[i]) << "row " << i + 1;
  for (std::size_t k = 0; k < n_given; ++k) {
    SCOPED_TRACE(given[k].row);
    EXPECT_EQ(at(t, given[k].row).symbol, given[k].symbol);
    // Floats are compared exactly, without a tolerance: the stored value must be the very float
    // the literal here gives, so a changed last digit that alters the float is caught.
    EXPECT_EQ(at(t, given[k].row).coefficients, given[k].c);
  }
}

}  // namespace

TEST(MagneticForm, SymbolsAndLibraryRows) {
  // The tables are globals shared by the tests, and Lifecycle empties and alters them. Filling
  // them first keeps each test independent of the order in which they run; the one call fills all
  // four.
  kct::set_magnetic_form();
  check_table(kct::magnetic_form, j0_symbols, j0_given, std::size(j0_given));
  check_table(kct::magnetic_j2, j2_symbols, j2_given, std::size(j2_given));
  check_table(kct::magnetic_j4, j2_symbols, j4_given, std::size(j4_given));
  check_table(kct::magnetic_j6, j6_symbols, j6_given, std::size(j6_given));
}

TEST(MagneticForm, RelationsBetweenTables) {
  kct::set_magnetic_form();
  // M rows 1-97 of <j0> are the ions of <j2> and <j4>; <j6> holds rows 59-97.
  for (int i = 1; i <= 97; ++i) {
    // Prefixing M and cutting to four characters drops one padding blank: "SC0 " becomes "MSC0 "
    // and then "MSC0", while "Y0  " becomes "MY0 ".
    EXPECT_EQ(at(kct::magnetic_form, i).symbol, ("M" + at(kct::magnetic_j2, i).symbol).substr(0, 4)) << i;
  }
  // The offset 58 maps row 1 to row 59 and row 39 to row 97, the last row of <j2>.
  for (int i = 1; i <= 39; ++i) EXPECT_EQ(at(kct::magnetic_j6, i).symbol, at(kct::magnetic_j2, i + 58).symbol);
  EXPECT_EQ(at(kct::magnetic_form, 111).coefficients, at(kct::magnetic_form, 112).coefficients);
  // Row 113 pins the position after the doubled "JHO2": were the two rows merged, "JER2" would
  // move up into it.
  EXPECT_EQ(at(kct::magnetic_form, 113).symbol, "JHO3");
  // "MO1 " and "JO1 " name the same oxygen curve, so a change to either row must be made in both.
  EXPECT_EQ(at(kct::magnetic_form, 98).coefficients, at(kct::magnetic_form, 119).coefficients);
  EXPECT_EQ(at(kct::magnetic_j2, 37).coefficients, at(kct::magnetic_j2, 38).coefficients);
  EXPECT_EQ(at(kct::magnetic_form, 99).coefficients, coeffs{});
  EXPECT_EQ(at(kct::magnetic_form, 100).coefficients, coeffs{});
  EXPECT_EQ(at(kct::magnetic_j2, 50).symbol, "MO1 ");  // Mo1+ here, oxygen in <j0>
  // The M prefix keeps molybdenum apart from oxygen: "MO1 " at row 50 of <j2> turns into "MMO1"
  // here, while "MO1 " in <j0> is row 98.
  EXPECT_EQ(at(kct::magnetic_form, 50).symbol, "MMO1");
}

// <j0>(0) = A + B + C + D is 1 for every ion of the published groups.
TEST(MagneticForm, J0IsOneAtZeroAngle) {
  kct::set_magnetic_form();
  // Stops at 98 because rows 99 and 100 are all zeros and would sum to 0 instead of 1.
  for (int i = 1; i <= 98; ++i) {
    const coeffs& c = at(kct::magnetic_form, i).coefficients;
    // At zero angle each exponential is 1, so the amplitudes and the constant simply add up. Row 1
    // gives 0.2512 + 0.329 + 0.4235 - 0.0043 = 0.9994; the tolerance absorbs the rounding of the
    // tabulated digits. Large terms may cancel, as in row 23, where -1.78834 meets 1.75568.
    EXPECT_NEAR(c[0] + c[2] + c[4] + c[6], 1.0f, 0.005f) << at(kct::magnetic_form, i).symbol;
  }
}

// P. J. Brown, International Tables Vol. C, Table 4.4.5.1 (<j0>).
TEST(MagneticForm, PublishedJ0Coefficients) {
  kct::set_magnetic_form();
  // None of these four rows is in j0_given, so they widen the sample of checked coefficients.
  const given_row cases[] = {
      {20, "MMN2", {0.422f, 17.684f, 0.5948f, 6.005f, 0.0043f, -0.609f, -0.0219f}},
      {31, "MCO2", {0.4332f, 14.3553f, 0.5857f, 4.6077f, -0.0382f, 0.1338f, 0.0179f}},
      {36, "MNI2", {0.0163f, 35.8826f, 0.3916f, 13.2233f, 0.6052f, 4.3388f, -0.0133f}},
      {41, "MCU2", {0.0232f, 34.9686f, 0.4023f, 11.564f, 0.5882f, 3.8428f, -0.0137f}},
  };
  for (const given_row& g : cases) {
    SCOPED_TRACE(g.symbol);
    EXPECT_EQ(at(kct::magnetic_form, g.row).symbol, g.symbol);
    EXPECT_EQ(at(kct::magnetic_form, g.row).coefficients, g.c);
  }
}

TEST(MagneticForm, Lifecycle) {
  // Starts from empty tables whatever ran before; the second call then meets tables that are
  // already absent.
  kct::remove_magnetic_form();
  kct::remove_magnetic_form();  // all absent: nothing happens
  EXPECT_TRUE(kct::magnetic_form.empty() && kct::magnetic_j2.empty() &&
              kct::magnetic_j4.empty() && kct::magnetic_j6.empty());

  kct::set_magnetic_form();
  // These are deep copies, so the edits, clears and resizes below leave them untouched and they
  // can serve as the reference after each refill.
  const table j0 = kct::magnetic_form, j2 = kct::magnetic_j2, j4 = kct::magnetic_j4,
              j6 = kct::magnetic_j6;
  // Remembers the buffer address so that a refill in place can be told from a new allocation.
  const auto* data = kct::magnetic_form.data();
  // Index 25 is row 26, "MFE2", whose first coefficient is 0.0263; the later comparison fails if a
  // refill skips tables that already have rows.
  kct::magnetic_form[25].coefficients[0] = 5.0f;
  kct::magnetic_j6[0].symbol = "XXXX";
  // Only some tables present: the absent ones are allocated, all are refilled.
  kct::magnetic_j2.clear();
  kct::magnetic_j4.clear();
  kct::set_magnetic_form();
  // An unchanged address shows that a table of the right size is overwritten where it lies, so
  // pointers into it survive a repeated set call.
  EXPECT_EQ(kct::magnetic_form.data(), data);
  // Returns nothing because ASSERT_EQ needs a void function; on a size mismatch it leaves the
  // lambda before the loop could index past the shorter table.
  auto same = [](const table& a, const table& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].symbol, b[i].symbol);
      EXPECT_EQ(a[i].coefficients, b[i].coefficients);
    }
  };
  same(kct::magnetic_form, j0);
  same(kct::magnetic_j2, j2);
  same(kct::magnetic_j4, j4);
  same(kct::magnetic_j6, j6);

  kct::remove_magnetic_form();
  EXPECT_TRUE(kct::magnetic_form.empty() && kct::magnetic_j2.empty() &&
              kct::magnetic_j4.empty() && kct::magnetic_j6.empty());
  kct::set_magnetic_form();
  same(kct::magnetic_form, j0);
  same(kct::magnetic_j6, j6);

  // Tables a caller shrank or grew get their row counts back, all stored.
  kct::magnetic_form.resize(100);
  // The four sizes cover different misfits: <j0> loses 19 of its 119 rows, <j2> keeps a single
  // one, <j4> gains one beyond its 97 and <j6> lacks one of its 39. A test for emptiness alone
  // would miss all of them.
  kct::magnetic_j2.resize(1);
  kct::magnetic_j4.resize(98);
  kct::magnetic_j6.resize(38);
  kct::set_magnetic_form();
  same(kct::magnetic_form, j0);
  same(kct::magnetic_j2, j2);
  same(kct::magnetic_j4, j4);
  same(kct::magnetic_j6, j6);
}
