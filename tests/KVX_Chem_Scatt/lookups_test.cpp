// Look-ups by chemical symbol and the chemical symbol of an atom label.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "KVX_Chem_Scatt.h"

namespace kct = kvx_scattering_chemical_tables;

namespace {

enum class prop { mass, vol, covalent, fermi, inc, abs };

struct prop_case {
  prop what;
  std::string symbol;
  float expected;
};

float call(prop what, const std::string& symbol) {
  float out = -99.0f;  // every look-up must write its output
  switch (what) {
    case prop::mass: kct::get_atomic_mass(symbol, out); break;
    case prop::vol: kct::get_atomic_vol(symbol, out); break;
    case prop::covalent: kct::get_covalent_radius(symbol, out); break;
    case prop::fermi: kct::get_fermi_length(symbol, out); break;
    case prop::inc: kct::get_inc_xs(symbol, out); break;
    case prop::abs: kct::get_abs_xs(symbol, out); break;
  }
  return out;
}

}  // namespace

TEST(ElementLookups, PropertiesBySymbol) {
  const prop_case cases[] = {
      // Mass and volume keep the second character as given.
      {prop::mass, "C ", 12.011f},
      {prop::mass, "C1", 0.0f},
      {prop::mass, "fe", 55.847f},
      {prop::mass, "FE3", 55.847f},       // only two characters are read
      {prop::mass, "C", 12.011f},         // short key taken as "C "
      {prop::mass, "", 0.0f},
      {prop::mass, "ZE", 0.0f},
      {prop::mass, "D ", 2.00797f},
      {prop::mass, "Ca", 40.078f},        // IUPAC standard weight
      {prop::mass, "Xx", 0.0f},
      {prop::mass, "C\xC3", 0.0f},
      {prop::vol, "C1", 0.0f},
      {prop::vol, "fe", 7.1f},
      {prop::vol, "AL", 10.0f},
      // The others blank a second character that is not A-Z.
      {prop::covalent, "C1", 0.77f},
      {prop::covalent, "c ", 0.77f},
      {prop::covalent, "c+", 0.77f},
      {prop::covalent, "C@", 0.77f},      // '@' orders before 'A'
      {prop::covalent, "C{", 0.77f},      // '{' orders after 'z' and 'Z'
      {prop::covalent, "C\xC3", 0.77f},   // bytes above 127 count as after 'Z'
      {prop::covalent, "Ca", 1.76f},      // Cordero et al. (2008)
      {prop::covalent, "CL", 1.02f},
      {prop::covalent, "YB", 0.0f},       // the row holds 0.0: no default
      {prop::covalent, "QQ", 1.4f},
      {prop::covalent, "", 1.4f},
      {prop::fermi, "H ", -0.3739f},
      {prop::fermi, "h1", -0.3739f},
      {prop::fermi, "D ", 0.6671f},
      {prop::fermi, "d", 0.6671f},
      {prop::fermi, "B", 0.53f},
      {prop::fermi, "V ", -0.03824f},     // Sears (1992): -0.3824 fm
      {prop::fermi, "ZZ", 0.0f},
      {prop::inc, "H ", 80.26f},
      {prop::inc, "V2", 5.08f},
      {prop::inc, "GD", 0.0f},
      {prop::inc, "Q", 0.0f},
      {prop::abs, "B ", 767.0f},
      {prop::abs, "BS", 767.0f},
      {prop::abs, "D ", 0.0f},
      {prop::abs, "Gd", 49700.0f},        // Sears (1992)
      {prop::abs, "Cd", 2520.0f},
  };
  for (const prop_case& c : cases) {
    SCOPED_TRACE("property " + std::to_string(static_cast<int>(c.what)) + " symbol '" +
                 c.symbol + "'");
    EXPECT_EQ(call(c.what, c.symbol), c.expected);
  }
}

TEST(ElementLookups, IonicRadius) {
  struct ionic_case {
    std::string symbol;
    int32_t valence;
    float expected;
  };
  const ionic_case cases[] = {
      {"FE", 3, 0.64f}, {"FE", 2, 0.76f}, {"fe", 4, 0.0f},  {"FE", 0, 0.0f},
      {"C ", -4, 0.15f}, {"C1", 2, 2.6f}, {"C ", 4, 0.0f},  {"N ", 5, 0.11f},
      {"O2", -2, 1.4f},  {"H ", 0, 0.0f}, {"XX", 1, 0.0f},  {"KU", 4, 0.0f},
      {"Mg", 2, 0.72f},  // Shannon (1976), coordination VI
  };
  for (const ionic_case& c : cases) {
    SCOPED_TRACE(c.symbol + " " + std::to_string(c.valence));
    float r = -99.0f;
    kct::get_ionic_radius(c.symbol, c.valence, r);
    EXPECT_EQ(r, c.expected);
  }
}

TEST(ElementLookups, FillTheTableWhenAbsentAndLeaveItFilled) {
  kct::remove_chem_info();
  float v = 0.0f;
  kct::get_atomic_mass("FE", v);
  EXPECT_EQ(v, 55.847f);
  EXPECT_EQ(kct::chem_info.size(), 108u);
  kct::remove_chem_info();
  kct::get_ionic_radius("FE", 3, v);
  EXPECT_EQ(v, 0.64f);
  EXPECT_EQ(kct::chem_info.size(), 108u);
}

TEST(ElementLookups, ChemicalSymbolOfLabel) {
  struct symb_case {
    std::string label;
    int len;
    std::string symbol;
    int32_t z;  // -5: left as it was
  };
  const symb_case cases[] = {
      {" fe3+", 2, "Fe", 26},
      {"C12", 2, "C ", 6},
      {"O2-", 2, "O ", 8},
      {"Cl1", 2, "Cl", 17},
      {"CL4", 2, "Cl", 17},
      {"CA1", 2, "Ca", 20},   // a label is not told from a symbol
      {"N_1", 2, "N_", -5},
      {"H", 2, "H ", 1},
      {"1C", 2, "1c", -5},
      {"c1", 2, "C ", 6},
      {"C.5", 2, "C ", 6},
      {"FE", 2, "Fe", 26},
      {"fe", 2, "Fe", 26},
      {"D1", 2, "D ", 1},
      {"D2", 2, "D ", 1},     // deuterium's own row has z 1
      {"H1A", 2, "H ", 1},
      {"CL1", 2, "Cl", 17},
      {"Fe3+", 2, "Fe", 26},
      {"ZE", 2, "Ze", 1},
      {"BS", 2, "Bs", 5},
      {"Xe", 2, "Xe", 54},
      {"Fe1", 1, "F", 9},     // the 1-character output finds fluorine
      {"Fe", 4, "Fe  ", 26},
      {"", 2, "  ", -5},
      {"   ", 2, "  ", -5},
      {"\tC", 2, "\tc", -5},  // a tab is not a blank
      {"c\xC3", 2, "C\xC3", -5},
  };
  for (const symb_case& c : cases) {
    SCOPED_TRACE("label '" + c.label + "' length " + std::to_string(c.len));
    std::string symbol = "junk";
    int32_t z = -5;
    kct::get_chemsymb(c.label, symbol, &z, c.len);
    EXPECT_EQ(symbol, c.symbol);
    EXPECT_EQ(z, c.z);
  }
}

TEST(ElementLookups, ChemicalSymbolWithoutAtomicNumberLeavesTableAlone) {
  kct::remove_chem_info();
  std::string symbol;
  kct::get_chemsymb("ca1", symbol);
  EXPECT_EQ(symbol, "Ca");
  EXPECT_TRUE(kct::chem_info.empty());

  int32_t z = 0;
  kct::get_chemsymb("Ca1", symbol, &z);
  EXPECT_EQ(z, 20);
  EXPECT_EQ(kct::chem_info.size(), 108u);
}
