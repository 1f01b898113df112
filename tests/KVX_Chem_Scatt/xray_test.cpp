// X-ray form factors, anomalous dispersion and tube wavelengths.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "KVX_Chem_Scatt.h"

namespace kct = kvx_scattering_chemical_tables;

namespace {

// Row i is at index i - 1. The names are written without padding, while the table stores four
// characters, so they must be padded before comparison. The last three rows, "o-2", "ze" and "d",
// stand outside the run by atomic number that ends with "cf" at row 211.
const char* const xray_symbols[214] = {
    "h", "h-1", "he", "li", "li+1", "be", "be+2", "b", "c", "cv",
    "n", "o", "o-1", "f", "f-1", "ne", "na", "na+1", "mg", "mg+2",
    "al", "al+3", "si", "siv", "si+4", "p", "s", "cl", "cl-1", "ar",
    "k", "k+1", "ca", "ca+2", "sc", "sc+3", "ti", "ti+2", "ti+3", "ti+4",
    "v", "v+2", "v+3", "v+5", "cr", "cr+2", "cr+3", "mn", "mn+2", "mn+3",
    "mn+4", "fe", "fe+2", "fe+3", "co", "co+2", "co+3", "ni", "ni+2", "ni+3",
    "cu", "cu+1", "cu+2", "zn", "zn+2", "ga", "ga+3", "ge", "ge+4", "as",
    "se", "br", "br-1", "kr", "rb", "rb+1", "sr", "sr+2", "y", "y+3",
    "zr", "zr+4", "nb", "nb+3", "nb+5", "mo", "mo+3", "mo+5", "mo+6", "tc",
    "ru", "ru+3", "ru+4", "rh", "rh+3", "rh+4", "pd", "pd+2", "pd+4", "ag",
    "ag+1", "ag+2", "cd", "cd+2", "in", "in+3", "sn", "sn+2", "sn+4", "sb",
    "sb+3", "sb+5", "te", "i", "i-1", "xe", "cs", "cs+1", "ba", "ba+2",
    "la", "la+3", "ce", "ce+3", "ce+4", "pr", "pr+3", "pr+4", "nd", "nd+3",
    "pm", "pm+3", "sm", "sm+3", "eu", "eu+2", "eu+3", "gd", "gd+3", "tb",
    "tb+3", "dy", "dy+3", "ho", "ho+3", "er", "er+3", "tm", "tm+3", "yb",
    "yb+2", "yb+3", "lu", "lu+3", "hf", "hf+4", "ta", "ta+5", "w", "w+6",
    "re", "os", "os+4", "ir", "ir+3", "ir+4", "pt", "pt+2", "pt+4", "au",
    "au+1", "au+3", "hg", "hg+1", "hg+2", "tl", "tl+1", "tl+3", "pb", "pb+2",
    "pb+4", "bi", "bi+3", "bi+5", "po", "at", "rn", "fr", "ra", "ra+2",
    "ac", "ac+3", "th", "th+4", "pa", "u", "u+3", "u+4", "u+6", "np",
    "np+3", "np+4", "np+6", "pu", "pu+3", "pu+4", "pu+6", "am", "cm", "bk",
    "cf", "o-2", "ze", "d",
};

// Element symbols by atomic number, 1 to 98.
const char* const periodic[98] = {
    "h",  "he", "li", "be", "b",  "c",  "n",  "o",  "f",  "ne", "na", "mg", "al", "si",
    "p",  "s",  "cl", "ar", "k",  "ca", "sc", "ti", "v",  "cr", "mn", "fe", "co", "ni",
    "cu", "zn", "ga", "ge", "as", "se", "br", "kr", "rb", "sr", "y",  "zr", "nb", "mo",
    "tc", "ru", "rh", "pd", "ag", "cd", "in", "sn", "sb", "te", "i",  "xe", "cs", "ba",
    "la", "ce", "pr", "nd", "pm", "sm", "eu", "gd", "tb", "dy", "ho", "er", "tm", "yb",
    "lu", "hf", "ta", "w",  "re", "os", "ir", "pt", "au", "hg", "tl", "pb", "bi", "po",
    "at", "rn", "fr", "ra", "ac", "th", "pa", "u",  "np", "pu", "am", "cm", "bk", "cf",
};

// Takes the name by value so that "cv" and "siv" can be rewritten to "c" and "si" before the
// search. The position in periodic gives the number: "fe" is at index 25, so the result is 26.
int atomic_number(std::string element) {
  if (element == "cv") element = "c";
  if (element == "siv") element = "si";
  for (int z = 1; z <= 98; ++z)
    if (element == periodic[z - 1]) return z;
  // Zero means the name isn't in periodic. "ze" and "d" end up here, which is why the loops that
  // use this function stop at row 212.
  return 0;
}

// Element part and charge of a scattering-type symbol such as "fe+3".
void split_symbol(std::string_view s, std::string& element, int& charge) {
  // Counts the leading letters, so n ends on the sign, on a blank or at the end of the string. The
  // cast to unsigned char is needed because std::isalpha is undefined for negative char values.
  std::size_t n = 0;
  while (n < s.size() && std::isalpha(static_cast<unsigned char>(s[n]))) ++n;
  element = std::string(s.substr(0, n));
  charge = 0;
  // A charge needs a sign and one more character after the letters. "fe" has neither and a padded
  // "fe  " has a blank there, so both keep charge 0.
  if (n + 1 < s.size() && s[n + 1] != ' ') {
    // Reads a single digit, which suffices for the charges in the list. For "o-2" n is 1, s[2]
    // gives 2 and the minus at s[1] makes it -2.
    charge = s[n + 1] - '0';
    if (s[n] == '-') charge = -charge;
  }
}

// Sums four Gaussians in s and the constant c. At s = 0 each exponential is 1, so the result is
// the plain sum of the a values and c; a term with a = 0 adds nothing, whatever its b.
float f0(const kct::xray_form_row& r, float s) {
  float f = r.c;
  for (std::size_t k = 0; k < 4; ++k) f += r.a[k] * std::exp(-r.b[k] * s * s);
  return f;
}

// Reads by 1-based row with bounds checking, so a table that is too short throws instead of being
// read past its end.
const kct::xray_form_row& xrow(int i) { return kct::xray_form.at(static_cast<std::size_t>(i - 1)); }

}  // namespace

TEST(XrayForm, SymbolsAndAtomicNumbers) {
  kct::set_xray_form();
  // Stops the test if the count is wrong, since xrow would otherwise throw on the first absent row
  // and hide the reason.
  ASSERT_EQ(kct::xray_form.size(), 214u);
  std::set<std::string> distinct;
  for (int i = 1; i <= 214; ++i) {
    SCOPED_TRACE(i);
    std::string expected = xray_symbols[i - 1];
    // Pads with blanks to the stored width: "h" becomes "h   ", while "fe+3" already has four
    // characters.
    expected.resize(4, ' ');
    EXPECT_EQ(xrow(i).symbol, expected);
    distinct.insert(xrow(i).symbol);
    // Rows 213 and 214 have no entry in periodic, so atomic_number would give 0 for them; their
    // stored z is 1 and is checked separately below.
    if (i <= 212) {
      std::string element;
      int charge = 0;
      split_symbol(xray_symbols[i - 1], element, charge);
      EXPECT_EQ(xrow(i).z, atomic_number(element));
    }
  }
  // The set drops repeats, so 214 entries prove that no two rows share a symbol and a lookup by
  // symbol can match at most one row.
  EXPECT_EQ(distinct.size(), 214u);
  EXPECT_EQ(xrow(10).z, 6);    // "cv"
  EXPECT_EQ(xrow(24).z, 14);   // "siv"
  EXPECT_EQ(xrow(211).z, 98);  // "cf"
  EXPECT_EQ(xrow(213).z, 1);   // "ze"
  EXPECT_EQ(xrow(214).z, 1);   // "d"
}

// International Tables Vol. C (1992), Table 6.1.1.4.
TEST(XrayForm, PublishedCoefficients) {
  kct::set_xray_form();
  struct it92 {
    int row;
    std::array<float, 4> a, b;
    float c;
  };
  // Neutral c, o, si, fe and cu, plus the ion fe+3. Having both fe and fe+3 makes sure the neutral
  // atom and its ion aren't exchanged.
  const it92 cases[] = {
      {9, {2.31f, 1.02f, 1.5886f, 0.865f}, {20.8439f, 10.2075f, 0.5687f, 51.6512f}, 0.2156f},
      {12, {3.0485f, 2.2868f, 1.5463f, 0.867f}, {13.2771f, 5.7011f, 0.3239f, 32.9089f}, 0.2508f},
      {23, {6.2915f, 3.0353f, 1.9891f, 1.541f}, {2.4386f, 32.3337f, 0.6785f, 81.6937f}, 1.1407f},
      {52, {11.7695f, 7.3573f, 3.5222f, 2.3045f}, {4.7611f, 0.3072f, 15.3535f, 76.8805f}, 1.0369f},
      {54, {11.1764f, 7.3863f, 3.3948f, 0.0724f}, {4.6147f, 0.3005f, 11.6729f, 38.5566f}, 0.9707f},
      {61, {13.338f, 7.1676f, 5.6158f, 1.6735f}, {3.5828f, 0.247f, 11.3966f, 64.8126f}, 1.191f},
  };
  for (const it92& e : cases) {
    SCOPED_TRACE(e.row);
    EXPECT_EQ(xrow(e.row).a, e.a);
    EXPECT_EQ(xrow(e.row).b, e.b);
    EXPECT_EQ(xrow(e.row).c, e.c);
  }
}

TEST(XrayForm, OwnRows) {
  kct::set_xray_form();
  EXPECT_EQ(xrow(212).symbol, "o-2 ");
  EXPECT_EQ(xrow(212).z, 8);
  // This row has just two Gaussian terms; the unused two are zeros so that a loop over four terms,
  // as in f0, still gives the right sum.
  EXPECT_EQ(xrow(212).a, (std::array<float, 4>{4.758f, 3.637f, 0.0f, 0.0f}));
  EXPECT_EQ(xrow(212).b, (std::array<float, 4>{7.831f, 30.05f, 0.0f, 0.0f}));
  EXPECT_EQ(xrow(212).c, 1.594f);
  EXPECT_EQ(xrow(213).symbol, "ze  ");
  // Exact zero is expected at every sampled s, so an atom of this type adds nothing to a
  // calculation that uses the row.
  for (float s : {0.0f, 0.25f, 0.5f, 1.0f, 2.0f}) EXPECT_EQ(f0(xrow(213), s), 0.0f);
  EXPECT_EQ(xrow(214).symbol, "d   ");
  // Row 214 must repeat the coefficients of hydrogen in row 1, so a change to one row has to be
  // made in the other too.
  EXPECT_EQ(xrow(214).a, xrow(1).a);
  EXPECT_EQ(xrow(214).b, xrow(1).b);
  EXPECT_EQ(xrow(214).c, xrow(1).c);
  // f0(0) of hydrogen: the sum of the published coefficients
  // 0.493002 + 0.322912 + 0.140191 + 0.04081 + 0.003038.
  EXPECT_NEAR(f0(xrow(1), 0.0f), 0.999953, 5e-7);
  // 4.758 + 3.637 + 1.594 = 9.989, close to the 10 electrons of an oxygen with charge -2.
  EXPECT_NEAR(f0(xrow(212), 0.0f), 9.989, 1e-5);
}

// At s = 0 the form factor counts the electrons: Z minus the ion charge.
TEST(XrayForm, ElectronCountAtZeroAngle) {
  kct::set_xray_form();
  // Ends at row 212 because "ze" scatters nothing and "d" isn't in periodic, so neither has an
  // expected count here.
  for (int i = 1; i <= 212; ++i) {
    SCOPED_TRACE(xray_symbols[i - 1]);
    std::string element;
    int charge = 0;
    split_symbol(xray_symbols[i - 1], element, charge);
    // Subtracting the charge handles both signs. For "fe+3" 26 - 3 = 23 is expected and the
    // coefficients add up to 23.0006; for "o-2" 8 + 2 = 10 is expected and they give 9.989. The
    // tolerance of 0.06 allows for such fitting errors but is far below one electron, so a wrong
    // ion is noticed.
    EXPECT_NEAR(f0(xrow(i), 0.0f), static_cast<float>(atomic_number(element) - charge), 0.06f);
    // and it falls off with angle
    EXPECT_LT(f0(xrow(i), 1.0f), f0(xrow(i), 0.0f));
  }
}

TEST(XrayForm, Lifecycle) {
  kct::remove_xray_form();
  EXPECT_TRUE(kct::xray_form.empty());
  // Removing a table that is already empty must be harmless, so callers needn't track whether it
  // was filled.
  kct::remove_xray_form();
  EXPECT_TRUE(kct::xray_form.empty());
  kct::set_xray_form();
  // Kept to show that a second set call on a full table reuses the same buffer.
  const auto* data = kct::xray_form.data();
  // Index 51 is row 52, "fe". Both a number and the symbol are spoiled, so the refill has to
  // restore each kind of field.
  kct::xray_form[51].a[0] = 0.0f;
  kct::xray_form[51].symbol = "xx  ";
  kct::set_xray_form();
  EXPECT_EQ(kct::xray_form.data(), data);
  ASSERT_EQ(kct::xray_form.size(), 214u);
  EXPECT_EQ(xrow(52).symbol, "fe  ");
  EXPECT_EQ(xrow(52).a[0], 11.7695f);
  kct::remove_xray_form();
  EXPECT_TRUE(kct::xray_form.empty());
  kct::set_xray_form();
  ASSERT_EQ(kct::xray_form.size(), 214u);
  EXPECT_EQ(xrow(52).a[0], 11.7695f);

  // A table a caller shrank or grew gets its 214 rows back, all stored.
  for (std::size_t n : {std::size_t{1}, std::size_t{213}, std::size_t{300}}) {
    SCOPED_TRACE(n);
    // Covers a table cut to one row, one that is a single row short and one that is too long. Rows
    // added by resize hold no table data, so the set call has to correct the count as well as the
    // contents.
    kct::xray_form.resize(n);
    kct::set_xray_form();
    ASSERT_EQ(kct::xray_form.size(), 214u);
    EXPECT_EQ(xrow(214).symbol, "d   ");
    // Checking the final row shows that the refill reached the end; its constant is hydrogen's
    // 0.003038.
    EXPECT_EQ(xrow(214).c, 0.003038f);
  }
}

namespace {

// Symbols are padded to two characters here, not four as in the form-factor table. Rows 1 to 97
// follow the atomic number, but row 98 is "ze" and not "cf", so an atomic number of 98 must not be
// used as a row of this table.
const char* const anomalous_symbols[98] = {
    "h ", "he", "li", "be", "b ", "c ", "n ", "o ", "f ", "ne", "na", "mg",
    "al", "si", "p ", "s ", "cl", "ar", "k ", "ca", "sc", "ti", "v ", "cr",
    "mn", "fe", "co", "ni", "cu", "zn", "ga", "ge", "as", "se", "br", "kr",
    "rb", "sr", "y ", "zr", "nb", "mo", "tc", "ru", "rh", "pd", "ag", "cd",
    "in", "sn", "sb", "te", "i ", "xe", "cs", "ba", "la", "ce", "pr", "nd",
    "pm", "sm", "eu", "gd", "tb", "dy", "ho", "er", "tm", "yb", "lu", "hf",
    "ta", "w ", "re", "os", "ir", "pt", "au", "hg", "tl", "pb", "bi", "po",
    "at", "rn", "fr", "ra", "ac", "th", "pa", "u ", "np", "pu", "am", "cm",
    "bk", "ze",
};

// Each array holds five values in the table's column order; the third, index 2, is the one
// compared at Cu K-alpha further down.
struct anomalous_given {
  int row;
  const char* symbol;
  std::array<float, 5> fp, fpp;
};

// The sample has zero rows at both ends and rows with abrupt changes between columns. Iron's fpp
// goes from 0.566 to 3.204 between the second and third entries, so shifted or reversed columns
// can't pass.
const anomalous_given anomalous_rows[] = {
    {1, "h ", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {3, "li", {0.002f, 0.002f, 0.001f, 0.0f, 0.0f}, {0.001f, 0.001f, 0.0f, 0.0f, 0.0f}},
    {6, "c ", {0.035f, 0.026f, 0.017f, 0.002f, 0.0f}, {0.021f, 0.015f, 0.009f, 0.002f, 0.001f}},
    {8, "o ", {0.09f, 0.069f, 0.047f, 0.008f, 0.003f}, {0.073f, 0.052f, 0.032f, 0.006f, 0.004f}},
    {16, "s ", {0.374f, 0.37f, 0.319f, 0.11f, 0.068f}, {1.142f, 0.847f, 0.557f, 0.124f, 0.076f}},
    {23, "v ", {-3.841f, -0.896f, 0.035f, 0.267f, 0.194f}, {0.459f, 3.07f, 2.11f, 0.53f, 0.338f}},
    {26, "fe", {-1.339f, -2.095f, -1.179f, 0.301f, 0.244f}, {0.764f, 0.566f, 3.204f, 0.845f, 0.545f}},
    {29, "cu", {-0.795f, -1.129f, -2.019f, 0.263f, 0.265f}, {1.196f, 0.888f, 0.589f, 1.266f, 0.826f}},
    {35, "br", {-0.198f, -0.413f, -0.767f, -0.374f, 0.09f}, {2.563f, 1.916f, 1.283f, 2.456f, 1.643f}},
    {42, "mo", {-0.063f, -0.012f, -0.191f, -1.825f, -1.416f}, {5.353f, 4.043f, 2.735f, 0.688f, 3.103f}},
    {47, "ag", {-0.924f, -0.259f, -0.06f, -1.085f, -1.834f}, {8.235f, 6.271f, 4.282f, 1.101f, 0.717f}},
    {64, "gd", {-5.779f, -7.565f, -9.242f, -0.564f, -0.774f}, {5.773f, 4.427f, 11.946f, 3.904f, 2.595f}},
    {92, "u ", {-10.93f, -7.126f, -5.359f, -10.673f, -6.735f}, {23.121f, 18.879f, 13.409f, 9.654f, 10.637f}},
    {97, "bk", {-14.827f, -10.539f, -6.498f, -7.99f, -7.485f}, {26.801f, 21.942f, 16.317f, 4.908f, 7.931f}},
    {98, "ze", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
};

// Counts rows from 1 like xrow, so for the elements up to "bk" the argument equals the atomic
// number.
const kct::anomalous_scfac_row& arow(int i) {
  return kct::anomalous_scfac.at(static_cast<std::size_t>(i - 1));
}

}  // namespace

TEST(AnomalousScfac, SymbolsAndLibraryRows) {
  kct::set_delta_fp_fpp();
  ASSERT_EQ(kct::anomalous_scfac.size(), 98u);
  for (int i = 1; i <= 98; ++i) EXPECT_EQ(arow(i).symbol, anomalous_symbols[i - 1]) << i;
  for (const anomalous_given& g : anomalous_rows) {
    SCOPED_TRACE(g.row);
    EXPECT_EQ(arow(g.row).symbol, g.symbol);
    EXPECT_EQ(arow(g.row).fp, g.fp);
    EXPECT_EQ(arow(g.row).fpp, g.fpp);
  }
  const std::array<float, 5> zeros{};
  // The first two rows and "ze" must be exactly zero in all ten values, so they apply no
  // correction.
  for (int i : {1, 2, 98}) {
    EXPECT_EQ(arow(i).fp, zeros);
    EXPECT_EQ(arow(i).fpp, zeros);
  }
}

// Cu K-alpha corrections of light elements from Creagh & McAuley,
// International Tables Vol. C, Table 4.2.6.8 (a different calculation, so
// agreement to a few hundredths of an electron).
TEST(AnomalousScfac, AgreesWithIndependentTabulationAtCuKalpha) {
  kct::set_delta_fp_fpp();
  struct cu {
    int row;
    float fp, fpp;
  };
  // Rows equal atomic numbers here: 11 is sodium and 20 is calcium, which is why no symbol is
  // needed in the cases.
  const cu cases[] = {
      {11, 0.1353f, 0.1239f}, {12, 0.1719f, 0.1771f}, {13, 0.2130f, 0.2455f},
      {14, 0.2541f, 0.3302f}, {15, 0.2955f, 0.4335f}, {17, 0.3639f, 0.7018f},
      {19, 0.3868f, 1.0657f}, {20, 0.3641f, 1.2855f},
  };
  for (const cu& c : cases) {
    SCOPED_TRACE(c.row);
    // Index 2 picks the Cu K-alpha column; any other column would compare values for a different
    // wavelength.
    EXPECT_NEAR(arow(c.row).fp[2], c.fp, 0.03f);
    EXPECT_NEAR(arow(c.row).fpp[2], c.fpp, 0.03f);
  }
}

TEST(AnomalousScfac, Lifecycle) {
  kct::remove_delta_fp_fpp();
  EXPECT_TRUE(kct::anomalous_scfac.empty());
  kct::remove_delta_fp_fpp();
  EXPECT_TRUE(kct::anomalous_scfac.empty());
  kct::set_delta_fp_fpp();
  const auto* data = kct::anomalous_scfac.data();
  // Index 25 is row 26, iron, with a correct value of -1.179. The symbol is changed just in case,
  // from "fe" to "FE", so the check below also shows that lower case is restored.
  kct::anomalous_scfac[25].fp[2] = 9.0f;
  kct::anomalous_scfac[25].symbol = "FE";
  kct::set_delta_fp_fpp();
  EXPECT_EQ(kct::anomalous_scfac.data(), data);
  ASSERT_EQ(kct::anomalous_scfac.size(), 98u);
  EXPECT_EQ(arow(26).symbol, "fe");
  EXPECT_EQ(arow(26).fp[2], -1.179f);
  kct::remove_delta_fp_fpp();
  EXPECT_TRUE(kct::anomalous_scfac.empty());
  kct::set_delta_fp_fpp();
  ASSERT_EQ(kct::anomalous_scfac.size(), 98u);
  EXPECT_EQ(arow(6).symbol, "c ");
  EXPECT_EQ(arow(26).fpp[2], 3.204f);

  // A table a caller shrank or grew gets its 98 rows back, all stored.
  for (std::size_t n : {std::size_t{1}, std::size_t{97}, std::size_t{120}}) {
    SCOPED_TRACE(n);
    // One row, one row too few and 22 rows too many: in each case the set call must bring the
    // table back to 98 rows.
    kct::anomalous_scfac.resize(n);
    kct::set_delta_fp_fpp();
    ASSERT_EQ(kct::anomalous_scfac.size(), 98u);
    EXPECT_EQ(arow(98).symbol, "ze");
    // Row 97 is the last with non-zero values, so it proves stored data where the zeros of "ze" at
    // row 98 could not.
    EXPECT_EQ(arow(97).fp[0], -14.827f);
  }
}

// No set call comes first: unlike the other tables, the wavelengths must be readable without any
// preparation.
TEST(XrayWavelengths, PresentFromStartAsGiven) {
  struct wl {
    const char* symbol;
    std::array<float, 2> kalpha;
    float kbeta;
  };
  // The order is part of the expectation, since rows are reached by index: it isn't sorted by
  // element, and CO and NI come after AG.
  const wl rows[7] = {
    {"CR", {2.28988f, 2.29428f}, 2.0848f},
    {"FE", {1.93631f, 1.94043f}, 1.7565f},
    {"CU", {1.54059f, 1.54431f}, 1.3922f},
    {"MO", {0.70932f, 0.7136f}, 0.63225f},
    {"AG", {0.55942f, 0.5638f}, 0.49708f},
    {"CO", {1.78919f, 1.79321f}, 1.62083f},
    {"NI", {1.65805f, 1.66199f}, 1.50017f},
  };
  for (std::size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(kct::xray_wavelengths[i].symbol, rows[i].symbol);
    EXPECT_EQ(kct::xray_wavelengths[i].kalpha, rows[i].kalpha);
    EXPECT_EQ(kct::xray_wavelengths[i].kbeta, rows[i].kbeta);
    // These two checks fix the order K-beta < K-alpha1 < K-alpha2 in each row, for copper 1.3922 <
    // 1.54059 < 1.54431, so swapped columns are caught.
    EXPECT_LT(kct::xray_wavelengths[i].kbeta, kct::xray_wavelengths[i].kalpha[0]);
    EXPECT_LT(kct::xray_wavelengths[i].kalpha[0], kct::xray_wavelengths[i].kalpha[1]);
  }
}

// K-alpha1 of Bearden, Rev. Mod. Phys. 39 (1967) 78 (Cu 1.540562 A).
TEST(XrayWavelengths, AgreeWithBearden) {
  // Same row order as the table: Cr, Fe, Cu, Mo, Ag, Co, Ni. The general tolerance of 3e-4 is set
  // by the larger differences, such as iron with 1.93631 - 1.93604 = 0.00027.
  const float bearden[7] = {2.28970f, 1.93604f, 1.540562f, 0.709300f,
                            0.559407f, 1.788965f, 1.657910f};
  for (std::size_t i = 0; i < 7; ++i)
    EXPECT_NEAR(kct::xray_wavelengths[i].kalpha[0], bearden[i], 3e-4f) << i + 1;
  // Copper and molybdenum agree more closely, copper within 0.00003, and are held to a tighter
  // limit.
  EXPECT_NEAR(kct::xray_wavelengths[2].kalpha[0], 1.540562f, 5e-5f);
  EXPECT_NEAR(kct::xray_wavelengths[3].kalpha[0], 0.709300f, 5e-5f);
}
