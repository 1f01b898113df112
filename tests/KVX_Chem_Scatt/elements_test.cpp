// Element table: symbols and names, the library's own rows, the positions of
// missing values, invariants, spot checks against published tabulations, and
// the absent/present lifecycle.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "KVX_Chem_Scatt.h"

namespace kct = kvx_scattering_chemical_tables;

namespace {

// Rows are numbered from 1, so row 26 is index 25. The checked at() throws when the table is empty
// or too short; row 0 throws as well, because -1 cast to size_t becomes a huge index. The table
// must therefore be filled before this is called, and the returned reference goes stale once the
// table is removed or resized.
const kct::chem_info_record& row(int i) { return kct::chem_info.at(static_cast<std::size_t>(i - 1)); }

// Both strings carry their trailing blanks, two characters for the symbol and twelve for the name,
// and the comparison includes them: "H" would not match "H ".
struct symbol_name {
  const char* symbol;
  const char* name;
};

// The entry for row i sits at index i - 1, so the order here is part of the check. Up to row 105
// the row number is also the atomic number; the last three entries are extra rows that reuse a
// lower one. Rows 104 and 105 have a symbol but a name of twelve blanks.
const symbol_name expected_names[108] = {
    {"H ", "Hydrogen    "}, {"HE", "Helium      "}, {"LI", "Lithium     "}, {"BE", "Beryllium   "},
    {"B ", "Boron       "}, {"C ", "Carbon      "}, {"N ", "Nitrogen    "}, {"O ", "Oxygen      "},
    {"F ", "Fluorine    "}, {"NE", "Neon        "}, {"NA", "Sodium      "}, {"MG", "Magnesium   "},
    {"AL", "Aluminum    "}, {"SI", "Silicon     "}, {"P ", "Phosphorus  "}, {"S ", "Sulfur      "},
    {"CL", "Chlorine    "}, {"AR", "Argon       "}, {"K ", "Potassium   "}, {"CA", "Calcium     "},
    {"SC", "Scandium    "}, {"TI", "Titanium    "}, {"V ", "Vanadium    "}, {"CR", "Chromium    "},
    {"MN", "Manganese   "}, {"FE", "Iron        "}, {"CO", "Cobalt      "}, {"NI", "Nickel      "},
    {"CU", "Copper      "}, {"ZN", "Zinc        "}, {"GA", "Gallium     "}, {"GE", "Germanium   "},
    {"AS", "Arsenic     "}, {"SE", "Selenium    "}, {"BR", "Bromine     "}, {"KR", "Krypton     "},
    {"RB", "Rubidium    "}, {"SR", "Strontium   "}, {"Y ", "Yttrium     "}, {"ZR", "Zirconium   "},
    {"NB", "Niobium     "}, {"MO", "Molybdenum  "}, {"TC", "Technetium  "}, {"RU", "Ruthenium   "},
    {"RH", "Rhodium     "}, {"PD", "Palladium   "}, {"AG", "Silver      "}, {"CD", "Cadmium     "},
    {"IN", "Indium      "}, {"SN", "Tin         "}, {"SB", "Antimony    "}, {"TE", "Tellurium   "},
    {"I ", "Iodine      "}, {"XE", "Xenon       "}, {"CS", "Cesium      "}, {"BA", "Barium      "},
    {"LA", "Lanthanum   "}, {"CE", "Cerium      "}, {"PR", "Praseodymium"}, {"ND", "Neodymium   "},
    {"PM", "Promethium  "}, {"SM", "Samarium    "}, {"EU", "Europium    "}, {"GD", "Gadolinium  "},
    {"TB", "Terbium     "}, {"DY", "Dysprosium  "}, {"HO", "Holmium     "}, {"ER", "Erbium      "},
    {"TM", "Thulium     "}, {"YB", "Ytterbium   "}, {"LU", "Lutetium    "}, {"HF", "Hafnium     "},
    {"TA", "Tantalum    "}, {"W ", "Tungsten    "}, {"RE", "Rhenium     "}, {"OS", "Osmium      "},
    {"IR", "Iridium     "}, {"PT", "Platinum    "}, {"AU", "Gold        "}, {"HG", "Mercury     "},
    {"TL", "Thallium    "}, {"PB", "Lead        "}, {"BI", "Bismuth     "}, {"PO", "Polonium    "},
    {"AT", "Astatine    "}, {"RN", "Radon       "}, {"FR", "Francium    "}, {"RA", "Radium      "},
    {"AC", "Actinium    "}, {"TH", "Thorium     "}, {"PA", "Protactinium"}, {"U ", "Uranium     "},
    {"NP", "Neptunium   "}, {"PU", "Plutonium   "}, {"AM", "Americium   "}, {"CM", "Curium      "},
    {"BK", "Berkelium   "}, {"CF", "Californium "}, {"ES", "Einsteinium "}, {"FM", "Fermium     "},
    {"MD", "Mendelevium "}, {"NO", "Nobelium    "}, {"LR", "Lawrencium  "}, {"KU", "            "},
    {"HA", "            "}, {"BS", "Boron-11    "}, {"ZE", "Zero-scatter"}, {"D ", "Deuterium   "},
};

// The row is kept apart from z because they differ at the end of the table: row 106 has z 5. The
// two arrays are paired by position. In row 7, state -3 at the second position goes with radius
// 1.71 and state 5 at the fifth with 0.11, while states 2, 3 and 4 have a radius of zero, meaning
// no value.
struct full_row {
  int row;
  const char* symbol;
  int32_t z;
  float atomic_mass, covalent_radius, second_radius, atomic_vol;
  std::array<int32_t, 5> oxid_states;
  std::array<float, 5> ionic_radii;
  float fermi_length, inc_xs, abs_xs;
};

// The rows the library defines itself, in full.
const full_row own_rows[] = {
    {1, "H ", 1, 1.00797f, 0.32f, 1.33f, 14.1f, {-1, 1, 0, 0, 0}, {2.08f, 0.0f, 0.0f, 0.0f, 0.0f}, -0.3739f, 80.26f, 0.3326f},
    {2, "HE", 2, 4.0026f, 0.93f, 1.5f, 31.8f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.326f, 0.0f, 0.00747f},
    {5, "B ", 5, 10.81f, 0.82f, 1.93f, 4.6f, {3, 0, 0, 0, 0}, {0.2f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.53f, 1.7f, 767.0f},
    {6, "C ", 6, 12.011f, 0.77f, 1.7f, 5.3f, {2, -4, 4, 0, 0}, {2.6f, 0.15f, 0.0f, 0.0f, 0.0f}, 0.6646f, 0.001f, 0.0035f},
    {7, "N ", 7, 14.0067f, 0.75f, 1.7f, 17.3f, {2, -3, 3, 4, 5}, {0.0f, 1.71f, 0.0f, 0.0f, 0.11f}, 0.936f, 0.5f, 1.9f},
    {8, "O ", 8, 15.9994f, 0.73f, 1.5f, 14.0f, {-2, 6, 0, 0, 0}, {1.4f, 0.09f, 0.0f, 0.0f, 0.0f}, 0.5803f, 0.0f, 0.00019f},
    {26, "FE", 26, 55.847f, 1.17f, 2.44f, 7.1f, {2, 3, 0, 0, 0}, {0.76f, 0.64f, 0.0f, 0.0f, 0.0f}, 0.945f, 0.4f, 2.56f},
    {92, "U ", 92, 238.029f, 1.42f, 2.68f, 12.5f, {3, 4, 5, 6, 0}, {1.11f, 0.97f, 0.0f, 0.0f, 0.0f}, 0.8417f, 0.005f, 7.57f},
    {103, "LR", 103, 260.0f, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f},
    {104, "KU", 104, 261.0f, 0.0f, 0.0f, 0.0f, {4, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f},
    {105, "HA", 105, 262.0f, 0.0f, 0.0f, 0.0f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f},
    {106, "BS", 5, 10.81f, 0.82f, 1.93f, 4.6f, {3, 0, 0, 0, 0}, {0.2f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.665f, 1.7f, 767.0f},
    {107, "ZE", 1, 0.0f, 0.82f, 1.93f, 4.6f, {0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f},
    {108, "D ", 1, 2.00797f, 0.32f, 1.33f, 14.1f, {-1, 1, 0, 0, 0}, {2.08f, 0.0f, 0.0f, 0.0f, 0.0f}, 0.6671f, 0.0f, 0.0f},
};

}  // namespace

// Compares symbols and names with the list above, then checks how row numbers relate to atomic
// numbers.
TEST(ChemInfo, SymbolsNamesAndAtomicNumbers) {
  // The table is a global shared by the tests, and one of them removes it, so each test fills it
  // first and does not depend on the order in which they run.
  kct::set_chem_info();
  // A fatal check: with fewer rows, the loop below would run into the exception thrown by row().
  ASSERT_EQ(kct::chem_info.size(), 108u);
  std::set<std::string> distinct;
  for (int i = 1; i <= 108; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(row(i).symbol, expected_names[i - 1].symbol);
    EXPECT_EQ(row(i).name, expected_names[i - 1].name);
    // The rule that z equals the row number stops at 105; the three rows after that are checked by
    // hand below.
    if (i <= 105) {
      EXPECT_EQ(row(i).z, i);
    }
    distinct.insert(row(i).symbol);
  }
  // A set drops duplicates, so 108 entries mean that no two rows share a symbol. Atomic numbers do
  // repeat, which leaves the symbol as the unique key.
  EXPECT_EQ(distinct.size(), 108u);
  EXPECT_EQ(row(106).z, 5);
  EXPECT_EQ(row(107).z, 1);
  EXPECT_EQ(row(108).z, 1);
}

// Compares floats with no tolerance, so even a last-digit change in one of these rows fails. Names
// are not part of full_row; the test above covers them.
TEST(ChemInfo, OwnRowsExactly) {
  kct::set_chem_info();
  for (const full_row& e : own_rows) {
    SCOPED_TRACE(e.row);
    const kct::chem_info_record& r = row(e.row);
    EXPECT_EQ(r.symbol, e.symbol);
    EXPECT_EQ(r.z, e.z);
    EXPECT_EQ(r.atomic_mass, e.atomic_mass);
    EXPECT_EQ(r.covalent_radius, e.covalent_radius);
    EXPECT_EQ(r.second_radius, e.second_radius);
    EXPECT_EQ(r.atomic_vol, e.atomic_vol);
    EXPECT_EQ(r.oxid_states, e.oxid_states);
    EXPECT_EQ(r.ionic_radii, e.ionic_radii);
    EXPECT_EQ(r.fermi_length, e.fermi_length);
    EXPECT_EQ(r.inc_xs, e.inc_xs);
    EXPECT_EQ(r.abs_xs, e.abs_xs);
  }
}

// Compares rows with each other instead of with literals, so changing a shared value in row 5 or
// row 1 also means changing it in the rows that repeat it.
TEST(ChemInfo, SpecialRowsCopyBoronAndHydrogen) {
  kct::set_chem_info();
  const auto& b = row(5);
  const auto& bs = row(106);
  EXPECT_EQ(bs.atomic_mass, b.atomic_mass);
  EXPECT_EQ(bs.covalent_radius, b.covalent_radius);
  EXPECT_EQ(bs.second_radius, b.second_radius);
  EXPECT_EQ(bs.atomic_vol, b.atomic_vol);
  EXPECT_EQ(bs.oxid_states, b.oxid_states);
  EXPECT_EQ(bs.ionic_radii, b.ionic_radii);
  EXPECT_EQ(bs.inc_xs, b.inc_xs);
  EXPECT_EQ(bs.abs_xs, b.abs_xs);
  // The scattering length is where row 106 must depart from boron: 0.665 against 0.53.
  EXPECT_NE(bs.fermi_length, b.fermi_length);
  // Row 107 shares just these three values with boron; its mass, states and radii are zero.
  const auto& ze = row(107);
  EXPECT_EQ(ze.covalent_radius, b.covalent_radius);
  EXPECT_EQ(ze.second_radius, b.second_radius);
  EXPECT_EQ(ze.atomic_vol, b.atomic_vol);
  const auto& h = row(1);
  // Mass and neutron values are left out here because they differ from hydrogen's, for example
  // mass 2.00797 against 1.00797.
  const auto& d = row(108);
  EXPECT_EQ(d.covalent_radius, h.covalent_radius);
  EXPECT_EQ(d.second_radius, h.second_radius);
  EXPECT_EQ(d.atomic_vol, h.atomic_vol);
  EXPECT_EQ(d.oxid_states, h.oxid_states);
  EXPECT_EQ(d.ionic_radii, h.ionic_radii);
}

// Where each column holds its "missing" zero; every other entry is non-zero.
TEST(ChemInfo, ZeroPositionsHoldBothWays) {
  kct::set_chem_info();
  using rec = kct::chem_info_record;
  // Expands inclusive ranges into a set of row numbers: {85, 89} adds 85, 86, 87, 88 and 89, and
  // {70, 70} adds the single row 70.
  auto rows = [](std::vector<std::array<int, 2>> ranges) {
    std::set<int> s;
    for (auto [a, b] : ranges)
      for (int i = a; i <= b; ++i) s.insert(i);
    return s;
  };
  // Reduces the five states to one number, so a row counts as zero when all five states are zero.
  auto any_state = [](const rec& r) {
    for (int32_t s : r.oxid_states)
      if (s != 0) return 1.0f;
    return 0.0f;
  };
  // Returns the first non-zero radius, or zero if there is none. Row 7 starts with 0.0 but yields
  // 1.71, so a gap at the front does not make the row count as missing.
  auto all_zero_radii = [](const rec& r) {
    for (float q : r.ionic_radii)
      if (q != 0.0f) return q;
    return 0.0f;
  };
  // Pairs a way of reading one float from a record with the rows where that float must be zero.
  // The name serves the failure message.
  struct column {
    const char* name;
    std::function<float(const rec&)> value;
    std::set<int> zero_rows;
  };
  const std::vector<column> columns = {
      {"atomic_mass", [](const rec& r) { return r.atomic_mass; }, rows({{107, 107}})},
      {"covalent_radius", [](const rec& r) { return r.covalent_radius; },
       rows({{70, 70}, {85, 89}, {91, 91}, {93, 105}})},
      {"second_radius", [](const rec& r) { return r.second_radius; }, rows({{99, 105}})},
      {"atomic_vol", [](const rec& r) { return r.atomic_vol; },
       rows({{43, 43}, {61, 61}, {85, 87}, {89, 89}, {94, 94}, {96, 105}})},
      {"oxid_states", any_state,
       rows({{2, 2}, {10, 10}, {18, 18}, {36, 36}, {54, 54}, {86, 86}, {99, 103}, {105, 105}, {107, 107}})},
      {"ionic_radii", all_zero_radii,
       rows({{2, 2}, {10, 10}, {18, 18}, {36, 36}, {43, 43}, {54, 54}, {75, 75}, {84, 86},
             {96, 105}, {107, 107}})},
      {"fermi_length", [](const rec& r) { return r.fermi_length; },
       rows({{84, 87}, {89, 89}, {97, 105}, {107, 107}})},
      {"inc_xs", [](const rec& r) { return r.inc_xs; },
       rows({{2, 2}, {8, 8}, {51, 51}, {54, 54}, {58, 58}, {64, 64}, {77, 77}, {84, 90},
             {94, 94}, {96, 105}, {107, 108}})},
      {"abs_xs", [](const rec& r) { return r.abs_xs; },
       rows({{84, 87}, {89, 89}, {97, 105}, {107, 108}})},
  };
  for (const column& c : columns) {
    for (int i = 1; i <= 108; ++i) {
      SCOPED_TRACE(std::string(c.name) + " row " + std::to_string(i));
      // Both sides are truth values that must agree, which catches a lost value as well as a
      // filled gap. Row 8 has inc_xs 0 and is listed, so true equals true; a zero in the unlisted
      // row 9 would give true against false.
      EXPECT_EQ(c.value(row(i)) == 0.0f, c.zero_rows.count(i) == 1);
    }
  }
}

// The states of a row fill the array from the front, and the first zero ends the list. Code that
// adds a state must keep it free of gaps.
TEST(ChemInfo, OxidationStatesPackedWithRadiusZeroWhereStateZero) {
  kct::set_chem_info();
  for (int i = 1; i <= 108; ++i) {
    SCOPED_TRACE(i);
    // Reset for each row, since a zero in one row says nothing about the next.
    bool seen_zero = false;
    for (std::size_t k = 0; k < 5; ++k) {
      const int32_t s = row(i).oxid_states[k];
      EXPECT_GE(s, -4);
      EXPECT_LE(s, 8);
      if (s == 0) {
        seen_zero = true;
        // This holds in one direction: no state means no radius, but a real state may still lack
        // one. Row 6 has state 4 with radius 0.
        EXPECT_EQ(row(i).ionic_radii[k], 0.0f);
      } else {
        // States {2, 0, 3} would fail at position 3, because a non-zero state follows the zero.
        EXPECT_FALSE(seen_zero) << "state after a zero at position " << k + 1;
      }
    }
  }
}

TEST(ChemInfo, NeutronValuesOfRadioactiveElements) {
  kct::set_chem_info();
  struct triple {
    int row;
    float b, inc, abs;
  };
  // The zero inc values of rows 88, 94 and 96 are expected gaps, in line with the zero positions
  // listed for inc_xs above.
  const triple cases[] = {
      {43, 0.68f, 0.5f, 20.0f},   {61, 1.26f, 1.3f, 168.4f}, {88, 1.0f, 0.0f, 12.8f},
      {91, 0.91f, 0.1f, 200.6f},  {93, 1.055f, 0.5f, 175.9f}, {94, 1.41f, 0.0f, 558.0f},
      {95, 0.83f, 0.3f, 75.3f},   {96, 0.95f, 0.0f, 16.2f},
  };
  for (const triple& t : cases) {
    SCOPED_TRACE(t.row);
    EXPECT_EQ(row(t.row).fermi_length, t.b);
    EXPECT_EQ(row(t.row).inc_xs, t.inc);
    EXPECT_EQ(row(t.row).abs_xs, t.abs);
  }
  // Real parts of the complex scattering lengths of B, Cd and Gd.
  EXPECT_EQ(row(5).fermi_length, 0.53f);
  EXPECT_EQ(row(48).fermi_length, 0.487f);
  EXPECT_EQ(row(64).fermi_length, 0.65f);
  // The spot checks below have no volume field, so this value is checked here.
  EXPECT_EQ(row(13).atomic_vol, 10.0f);
}

// Spot checks of tabulated rows against published values: IUPAC standard
// atomic weights; Sears (1992) scattering lengths (fm, here /10) and
// cross-sections; Shannon (1976) radii at coordination VI; Cordero (2008)
// covalent radii.
TEST(ChemInfo, TabulatedValuesAgreeWithPublishedTables) {
  kct::set_chem_info();
  // Holds one oxidation state per row together with the radius that belongs to it, not the whole
  // list.
  struct spot {
    int row;
    float mass, covalent, b, inc, abs;
    int32_t state;
    float radius;
  };
  const spot cases[] = {
      {11, 22.98977f, 1.66f, 0.363f, 1.62f, 0.53f, 1, 1.02f},      // Na
      {12, 24.305f, 1.41f, 0.5375f, 0.08f, 0.063f, 2, 0.72f},      // Mg
      {13, 26.98154f, 1.21f, 0.3449f, 0.0082f, 0.231f, 3, 0.535f}, // Al
      {14, 28.0855f, 1.11f, 0.41491f, 0.004f, 0.171f, 4, 0.40f},   // Si
      {17, 35.453f, 1.02f, 0.9577f, 5.3f, 33.5f, -1, 1.81f},       // Cl
      {22, 47.867f, 1.60f, -0.3438f, 2.87f, 6.09f, 4, 0.605f},     // Ti
      {23, 50.9415f, 1.53f, -0.03824f, 5.08f, 5.08f, 3, 0.64f},    // V
      {25, 54.93805f, 1.39f, -0.373f, 0.4f, 13.3f, 2, 0.83f},      // Mn
      {28, 58.6934f, 1.24f, 1.03f, 5.2f, 4.49f, 2, 0.69f},         // Ni
      {29, 63.546f, 1.32f, 0.7718f, 0.55f, 3.78f, 2, 0.73f},       // Cu
      {47, 107.8682f, 1.45f, 0.5922f, 0.58f, 63.3f, 1, 1.15f},     // Ag
      {82, 207.2f, 1.46f, 0.9405f, 0.003f, 0.171f, 2, 1.19f},      // Pb
  };
  for (const spot& s : cases) {
    SCOPED_TRACE(s.row);
    const kct::chem_info_record& r = row(s.row);
    // These comparisons allow a small difference, unlike the exact ones for the library's own
    // rows.
    EXPECT_NEAR(r.atomic_mass, s.mass, 2e-4f);
    EXPECT_NEAR(r.covalent_radius, s.covalent, 1e-6f);
    EXPECT_NEAR(r.fermi_length, s.b, 1e-5f);
    // The tolerance grows with the value, so small and large cross-sections both get a sensible
    // margin: about 1e-4 for 0.0082, and about 0.0064 for the 63.3 of silver's abs_xs.
    EXPECT_NEAR(r.inc_xs, s.inc, 1e-4f * (1.0f + s.inc));
    EXPECT_NEAR(r.abs_xs, s.abs, 1e-4f * (1.0f + s.abs));
    bool found = false;
    for (std::size_t k = 0; k < 5; ++k) {
      // The state is searched for by value, since its place in the list varies by element. None of
      // the expected states is zero, so the unused positions cannot match.
      if (r.oxid_states[k] == s.state) {
        EXPECT_NEAR(r.ionic_radii[k], s.radius, 1e-6f);
        found = true;
      }
    }
    // Without this flag, a row lacking the state would skip the radius check and pass unnoticed.
    EXPECT_TRUE(found) << "state " << s.state;
  }
}

TEST(ChemInfo, FirstRowByAtomicNumber) {
  kct::set_chem_info();
  // Scans in table order and stops at the first match, which decides the result where z repeats: z
  // 1 occurs in rows 1, 107 and 108, and z 5 in rows 5 and 106. The order of the rows therefore
  // matters to such a search.
  auto first_with_z = [](int32_t z) -> std::string {
    for (const auto& r : kct::chem_info)
      if (r.z == z) return r.symbol;
    return "";
  };
  EXPECT_EQ(first_with_z(1), "H ");
  EXPECT_EQ(first_with_z(5), "B ");
  EXPECT_EQ(first_with_z(26), "FE");
  EXPECT_EQ(first_with_z(104), "KU");
  EXPECT_EQ(first_with_z(0), "");
  // 106 is a row number but not an atomic number in the table, so the search finds nothing.
  EXPECT_EQ(first_with_z(106), "");
}

TEST(ChemInfo, Lifecycle) {
  // Starts from a known state, whether or not an earlier test left the table filled.
  kct::remove_chem_info();
  EXPECT_TRUE(kct::chem_info.empty());
  kct::remove_chem_info();  // absent: nothing happens
  EXPECT_TRUE(kct::chem_info.empty());

  kct::set_chem_info();
  // A full copy, because the table itself is overwritten and removed before the comparison below.
  const std::vector<kct::chem_info_record> first = kct::chem_info;
  const kct::chem_info_record* data = kct::chem_info.data();
  // Indices here count from 0, so these edits hit rows 26 and 108, which are read back below after
  // the refill.
  kct::chem_info[25].atomic_mass = 1.0f;
  kct::chem_info[25].symbol = "XX";
  kct::chem_info[107].oxid_states[0] = 7;
  kct::set_chem_info();  // present: not reallocated, every row stored again
  // An equal address shows that the existing storage was reused.
  EXPECT_EQ(kct::chem_info.data(), data);
  ASSERT_EQ(kct::chem_info.size(), 108u);
  EXPECT_EQ(row(26).symbol, "FE");
  EXPECT_EQ(row(26).atomic_mass, 55.847f);
  EXPECT_EQ(row(108).oxid_states[0], -1);

  kct::remove_chem_info();
  EXPECT_TRUE(kct::chem_info.empty());
  kct::set_chem_info();
  // Fatal, because the loop indexes both vectors without bounds checks.
  ASSERT_EQ(kct::chem_info.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(kct::chem_info[i].symbol, first[i].symbol);
    EXPECT_EQ(kct::chem_info[i].name, first[i].name);
    EXPECT_EQ(kct::chem_info[i].atomic_mass, first[i].atomic_mass);
    EXPECT_EQ(kct::chem_info[i].oxid_states, first[i].oxid_states);
    EXPECT_EQ(kct::chem_info[i].abs_xs, first[i].abs_xs);
  }

  // A table a caller shrank or grew gets its 108 rows back, all stored.
  for (std::size_t n : {std::size_t{1}, std::size_t{107}, std::size_t{150}}) {
    // Covers a table far too short, one missing just its last row, and one too long. Each pass
    // starts from the 108 rows restored by the pass before.
    SCOPED_TRACE(n);
    kct::chem_info.resize(n);
    kct::set_chem_info();
    ASSERT_EQ(kct::chem_info.size(), 108u);
    // Row 108 is the last one and is cut off by the two smaller sizes, so a refill that stopped
    // early would show here.
    EXPECT_EQ(row(108).symbol, "D ");
    EXPECT_EQ(row(108).fermi_length, 0.6671f);
  }
}
