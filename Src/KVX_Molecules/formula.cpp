// Empirical formula of an atom list, a molecular crystal or a molecule:
// every element present, in element-table order, with its count, and the
// formula weight.
#include <algorithm>
#include <array>
#include <cctype>

#include "KVX_Base/format.h"
#include "KVX_Base/texts.h"
#include "KVX_Chem_Scatt.h"
#include "KVX_Molecules.h"

namespace kvx_molecular_crystals {

namespace {

namespace chem = kvx_scattering_chemical_tables;

// Per-row atom counts of the last call.
std::array<int32_t, chem::chem_info_rows> formula_counts{};

// The first two characters of a symbol, blank-padded, upper-cased.
std::string two_upper(std::string_view s) {
  // The padding lets a one-letter symbol match its table row: "c" becomes "C ", and "Ca" becomes
  // "CA".
  std::string t = kvx_base::fit(s, 2);
  // toupper is only defined for values of unsigned char, so a plain char that may be negative is
  // cast first.
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

// Searches the table from the top and counts the first row that matches. A symbol found in no row
// adds nothing to the text or the weight.
void count_symbol(std::string_view symbol) {
  const std::string t = two_upper(symbol);
  const size_t rows = chem::chem_info.size();
  for (size_t k = 0; k < rows && k < formula_counts.size(); ++k) {
    if (chem::chem_info[k].symbol == t) {
      ++formula_counts[k];
      return;
    }
  }
}

// Starts a call: counters and weight zero, the caller's text blank.
void start(std::string& formula, float* weight) {
  // The counters outlive a call, so counts of the previous one would be added to this one without
  // the reset.
  formula_counts.fill(0);
  formula.assign(formula.size(), ' ');
  if (weight) *weight = 0.0f;
}

// Builds the text from the counters and releases the element table.
void finish(std::string& formula, float* weight) {
  std::string text;
  float sum = 0.0f;
  const size_t rows = chem::chem_info.size();
  for (size_t k = 0; k < rows && k < formula_counts.size(); ++k) {
    const int32_t n = formula_counts[k];
    // Elements that are not present leave no trace in the text.
    if (n <= 0) continue;
    std::string symbol = chem::chem_info[k].symbol;
    if (symbol.size() > 1)
      symbol[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[1])));
    // Both pieces are trimmed so that no blanks remain inside the text: six "C " and twelve "H "
    // atoms give "C6H12", and a single atom still shows its 1.
    text = kvx_base::trimmed(text) + kvx_base::trimmed(symbol) +
           kvx_base::trimmed(kvx_base::adjustl(kvx_base::fmt_i(n, 5)));
    sum += static_cast<float>(n) * chem::chem_info[k].atomic_mass;
  }
  // The loop above reads symbols and masses from the table, so the release has to come after it.
  chem::remove_chem_info();
  const size_t len = formula.size();
  // The result keeps the length the caller's string came with, so the caller sizes it beforehand.
  // The weight is summed apart from the text and does not depend on that length.
  formula = kvx_base::fit(text, static_cast<int>(len));
  if (weight) *weight = sum;
}

}  // namespace

void empiric_formula_fatom(const kvx_atom_typedef::atom_list_record& list,
                           std::string& formula, float* weight) {
  start(formula, weight);
  // Leaves before the table is set up, so there is nothing to release; the caller gets a blank
  // text and zero weight. The test also keeps a negative count from turning into a huge size_t
  // below.
  if (list.atom_count < 1) return;
  chem::set_chem_info();
  const size_t n = std::min(static_cast<size_t>(list.atom_count), list.atoms.size());
  for (size_t i = 0; i < n; ++i) count_symbol(list.atoms[i].chem_symbol);
  finish(formula, weight);
}

// Free atoms and the atoms of the molecules go into the same counters. Each listed atom counts as
// one, whatever its occupancy.
void empiric_formula_molcrys(const molecular_crystal_record& crystal, std::string& formula,
                             float* weight) {
  start(formula, weight);
  if (crystal.n_free < 1 && crystal.n_mol < 1) return;
  chem::set_chem_info();
  // One of the two counts may still be zero or negative here, so each is tested again before its
  // cast.
  if (crystal.n_free > 0) {
    const size_t n = std::min(static_cast<size_t>(crystal.n_free), crystal.free_atoms.size());
    for (size_t i = 0; i < n; ++i) count_symbol(crystal.free_atoms[i].chem_symbol);
  }
  if (crystal.n_mol > 0) {
    const size_t m = std::min(static_cast<size_t>(crystal.n_mol), crystal.molecules.size());
    for (size_t j = 0; j < m; ++j) {
      const molecule_record& mol = crystal.molecules[j];
      if (mol.atom_count < 1) continue;
      const size_t n = std::min(static_cast<size_t>(mol.atom_count), mol.atom_symbol.size());
      for (size_t i = 0; i < n; ++i) count_symbol(mol.atom_symbol[i]);
    }
  }
  finish(formula, weight);
}

void empiric_formula_molec(const molecule_record& molecule, std::string& formula,
                           float* weight) {
  start(formula, weight);
  if (molecule.atom_count < 1) return;
  chem::set_chem_info();
  const size_t n = std::min(static_cast<size_t>(molecule.atom_count), molecule.atom_symbol.size());
  for (size_t i = 0; i < n; ++i) {
    std::string symbol;
    // The stored symbol passes through get_chemsymb before it is counted; the other two entry
    // points count theirs directly.
    chem::get_chemsymb(molecule.atom_symbol[i], symbol);
    count_symbol(symbol);
  }
  finish(formula, weight);
}

}  // namespace kvx_molecular_crystals
