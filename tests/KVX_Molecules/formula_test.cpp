// Empirical formulas of atom lists, molecular crystals and molecules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVX_Atom_Mod.h"
#include "KVX_Chem_Scatt.h"
#include "KVX_Molecules.h"

namespace {

using namespace kvx_molecular_crystals;
namespace chem = kvx_scattering_chemical_tables;

// IUPAC standard atomic weights.
constexpr float kH = 1.008f, kC = 12.011f, kO = 15.999f, kFe = 55.845f;

// init_molecule sizes the per-atom arrays, so it has to run before the loop writes atom_symbol[i].
// Coordinates and labels are left as it sets them.
molecule_record molecule_of(const std::vector<std::string>& symbols) {
  molecule_record m;
  init_molecule(m, static_cast<int32_t>(symbols.size()));
  for (size_t i = 0; i < symbols.size(); ++i) m.atom_symbol[i] = symbols[i];
  return m;
}

// The allocation comes first here too, because the loop indexes l.atoms.
kvx_atom_typedef::atom_list_record list_of(const std::vector<std::string>& symbols) {
  kvx_atom_typedef::atom_list_record l;
  kvx_atom_typedef::allocate_atom_list(static_cast<int32_t>(symbols.size()), l);
  for (size_t i = 0; i < symbols.size(); ++i) l.atoms[i].chem_symbol = symbols[i];
  return l;
}

TEST(EmpiricFormula, MoleculesInTableOrderWithEveryCount) {
  struct Case {
    std::vector<std::string> symbols;
    std::string formula;
    float weight;
  };
  const std::vector<Case> cases = {
      {{"H", "H", "O"}, "H2O1", 2 * kH + kO},
      {{"C", "C", "C", "C", "C", "C", "H", "H", "H", "H", "H", "H"}, "H6C6", 6 * kH + 6 * kC},
      {{"ZE", "C", "ZE"}, "C1Ze2", kC},
      {{"C1", "H12", "O2"}, "H1C1O1", kH + kC + kO},  // digits are blanked
      {{"D", "C", "H"}, "H1C1D1", 0.0f},              // deuterium last
      {{"Xx"}, "", 0.0f},
  };
  for (const Case& c : cases) {
    // The fill character shows that the whole string is overwritten, blanks after the formula
    // included, and -1 shows that a zero weight is really stored.
    std::string f(20, '#');
    float w = -1.0f;
    empiric_formula(molecule_of(c.symbols), f, &w);
    EXPECT_EQ(f, c.formula + std::string(20 - c.formula.size(), ' ')) << c.formula;
    // A zero in the table skips this check, so the weight of the deuterium row is not tested; "Xx"
    // gets its own check below.
    if (c.weight > 0.0f) {
      EXPECT_NEAR(w, c.weight, 0.01f) << c.formula;
    }
    if (c.formula.empty()) {
      EXPECT_EQ(w, 0.0f);
    }
    EXPECT_TRUE(chem::chem_info.empty()) << "table released";
  }
}

TEST(EmpiricFormula, CutAtTheCallersLength) {
  // The length of the string is the room for the result: "H2O1" just fits in four characters, and
  // three lose the last count.
  std::string four(4, ' '), three(3, ' ');
  empiric_formula(molecule_of({"H", "H", "O"}), four);
  empiric_formula(molecule_of({"H", "H", "O"}), three);
  EXPECT_EQ(four, "H2O1");
  EXPECT_EQ(three, "H2O");
}

TEST(EmpiricFormula, AtomListSymbolsInAnyCase) {
  std::string f(12, ' ');
  float w = 0.0f;
  // The three spellings are counted as one element, so the weight is 3 * 55.845 + 15.999 =
  // 183.534.
  empiric_formula(list_of({"fe", "Fe", "FE", "O"}), f, &w);
  EXPECT_EQ(f, "O1Fe3       ");  // oxygen (8) before iron (26)
  EXPECT_NEAR(w, 3 * kFe + kO, 0.02f);
}

TEST(EmpiricFormula, EmptySourcesLeaveTheTableAlone) {
  chem::set_chem_info();  // a caller's table is not touched when nothing is counted
  std::string f(6, 'x');
  float w = 5.0f;
  empiric_formula(list_of({}), f, &w);
  EXPECT_EQ(f, "      ");
  EXPECT_EQ(w, 0.0f);
  EXPECT_FALSE(chem::chem_info.empty());
  // The table is shared by the tests, and the first one expects it to be empty after each call, so
  // it is released here.
  chem::remove_chem_info();
}

TEST(EmpiricFormula, MolecularCrystalComparesRawSymbols) {
  molecular_crystal_record c;
  init_mol_crys(c, 1, 2);
  c.free_atoms[0].chem_symbol = "O";
  c.molecules[0] = molecule_of({"C1", "C", "H"});  // "C1" is no symbol here
  std::string f(10, ' ');
  float w = 0.0f;
  empiric_formula(c, f, &w);
  // O comes from the free atom, H and C from the molecule. Blanking the digit of "C1", as for a
  // lone molecule, would give C2.
  EXPECT_EQ(f, "H1C1O1    ");
  EXPECT_NEAR(w, kH + kC + kO, 0.01f);
}

TEST(EmpiricFormula, CountsBeyondFiveDigitsAreAsterisks) {
  // 100000 has six digits, one more than the count field holds, so five asterisks replace it.
  std::vector<std::string> many(100000, "C");
  std::string f(10, ' ');
  empiric_formula(list_of(many), f);
  EXPECT_EQ(f, "C*****    ");
}

}  // namespace
