// The free-atom block of the description file, the free-atom table and the
// listing of a whole molecular crystal.
#include <array>
#include <string>
#include <vector>

#include "KVX_Base/format.h"
#include "KVX_Base/texts.h"
#include "KVX_Base/units.h"
#include "KVX_Molecules.h"
#include "KVX_String_Util.h"
#include "KVX_Symmetry.h"

namespace kvx_molecular_crystals {

namespace {

using kvx_base::fit;
using kvx_base::rec;

// Text beyond this column is dropped before a line is parsed.
constexpr int line_len = 80;
// One more than any line may hold: a full buffer means too many numbers.
constexpr int n_numbers = 6;

// Only records the error; the caller has to return by itself.
void fail(std::string_view text) { kvx_base::set_error(err_molec, err_molec_mess, text); }

// Next line of the unit, cut or padded to 80 characters; false at the end
// of the file or on a read error.
bool next_line(int32_t unit, std::string& line) {
  std::string raw;
  if (kvx_base::read_line(unit, raw) != kvx_base::read_status::ok) return false;
  line = fit(raw, line_len);
  return true;
}

// Returns how many numbers getnum found, which callers test before they use v or iv.
int32_t numbers(std::string_view text, std::array<float, n_numbers>& v,
                std::array<int32_t, n_numbers>& iv) {
  int32_t n = 0;
  kvx_string_utilities::getnum(text, v, iv, n);
  return n;
}

}  // namespace

// Skips ahead to the ATOM line, takes the count from it, then reads one line per atom and, after a
// line with VARY, its code line. A failure sets the module error and returns at once; atoms stored
// before it stay in the table.
void read_free_atoms(int32_t unit, std::vector<kvx_atom_typedef::atom_record>& atoms,
                     int32_t& n) {
  init_err_molec();
  // Stays zero if the header is missing or its count cannot be read.
  n = 0;
  std::string line;
  for (;;) {
    if (!next_line(unit, line)) {
      fail("Atoms Information not found in file! ");
      return;
    }
    line = fit(kvx_base::adjustl(line), line_len);
    // Four characters are compared in upper case, so "Atoms" and "ATOM" both open the block.
    if (kvx_base::upper(line.substr(0, 4)) == "ATOM") break;
  }
  std::array<float, n_numbers> v{};
  std::array<int32_t, n_numbers> iv{};
  // Cuts the keyword off, so that exactly one number must remain: "ATOMS 12" gives 12.
  kvx_string_utilities::cutst(line);
  if (numbers(line, v, iv) != 1) {
    fail("Number of Free atoms not found in file! ");
    return;
  }
  n = iv[0];
  // A count below one is no error: the table is left as it came.
  if (n < 1) return;

  for (int32_t i = 1; i <= n; ++i) {
    if (!next_line(unit, line)) {
      fail("Free atoms Information was incomplete ");
      return;
    }
    std::string label(6, ' '), symbol(4, ' ');
    kvx_string_utilities::cutst(line, nullptr, &label);
    kvx_string_utilities::cutst(line, nullptr, &symbol);
    std::string rest = kvx_string_utilities::u_case(line);
    // The search runs after label and symbol have been cut off, so neither of them can pass for
    // the flag. The line is upper-cased first, so any case will do.
    const size_t vary = rest.find("VARY");
    const bool flagged = vary != std::string::npos;
    // Numbers are taken only from the text before VARY.
    if (flagged) rest.resize(vary);
    const int32_t count = numbers(rest, v, iv);
    if (count >= n_numbers) {
      fail("Too many numbers in a free atom line ");
      return;
    }
    // Missing values get defaults. With fewer than three numbers the whole set is replaced, so the
    // position becomes 0, 0, 0. Four numbers such as 0.1 0.2 0.3 0.8 give biso 0.8 and occ 1.
    if (count < 3) v = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    if (count < 4) v[3] = 0.0f;
    if (count < 5) v[4] = 1.0f;
    // The table only grows: entries beyond n in a longer table are kept.
    if (static_cast<int32_t>(atoms.size()) < i) {
      atoms.resize(static_cast<size_t>(i));  // new atoms hold the initial values
    }
    kvx_atom_typedef::atom_record& a = atoms[static_cast<size_t>(i - 1)];
    a.label = kvx_base::trimmed(label);
    a.chem_symbol = kvx_base::trimmed(symbol.substr(0, 2));
    a.x = {v[0], v[1], v[2]};
    a.biso = v[3];
    a.occ = v[4];
    // Without the flag no code line is expected, and the next line belongs to the next atom.
    if (!flagged) continue;
    // Lines starting with "!" may stand between an atom and its codes. The line is left-adjusted
    // first, so an indented "!" counts too.
    do {
      if (!next_line(unit, line)) {
        fail("Error reading the refinement codes of free atoms ");
        return;
      }
      line = fit(kvx_base::adjustl(line), line_len);
    } while (line[0] == '!');
    const int32_t codes = numbers(line, v, iv);
    // Three codes cover the position alone, five add biso and occ in that order; four are refused.
    // After three codes the last two multipliers keep their values.
    if (codes != 3 && codes != 5) {
      fail("Error reading the refinement codes of free atoms ");
      return;
    }
    a.x_multipliers = {v[0], v[1], v[2]};
    if (codes == 5) {
      a.biso_multiplier = v[3];
      a.occ_multiplier = v[4];
    }
  }
}

void write_free_atoms(const std::vector<kvx_atom_typedef::atom_record>& atoms, int32_t n,
                      int32_t unit) {
  std::vector<std::string> out = {" ", " => Number of Free Atoms: " + kvx_base::fmt_i(n, 4), " "};
  out.push_back(rec().t(5).a(" Atom      Chem        x/a        y/b        z/c       Occ     Biso").str());
  out.push_back(rec().t(5).a(std::string(68, '=')).str());
  // The heading shows n as given, but no more rows are written than the table holds.
  const int32_t m = std::min<int32_t>(n, static_cast<int32_t>(atoms.size()));
  for (int32_t i = 1; i <= m; ++i) {
    const kvx_atom_typedef::atom_record& a = atoms[static_cast<size_t>(i - 1)];
    rec r;
    r.t(5).a(fit(a.label, 20)).t(16).a(fit(a.chem_symbol, 2)).t(21);
    for (float x : a.x) r.f(x, 11, 4);
    // Occupancy comes before biso here, as in the heading, while the input line gives biso first.
    r.f(a.occ, 11, 4).f(a.biso, 11, 4);
    out.push_back(r.str());
  }
  kvx_base::write_lines(unit, out);
}

// Writes the cell, the space group, the free atoms and then each molecule to the same unit, so the
// order of the calls is the order of the listing.
void write_molecular_crystal(const molecular_crystal_record& crystal, int32_t unit) {
  kvx_base::write_lines(unit, {"", "", "      Molecular Crystal Information  ",
                               "      ----------------------------- ", " "});
  kvx_crystal_metrics::write_crystal_cell(crystal.cell, unit);
  kvx_base::write_lines(unit, {" ", " "});
  kvx_crystallographic_symmetry::write_spacegroup(crystal.space_group, unit);
  kvx_base::write_line(unit, " ");
  // Without free atoms their heading is left out as well.
  if (crystal.n_free >= 1) {
    kvx_base::write_line(unit, " ");
    write_free_atoms(crystal.free_atoms, crystal.n_free, unit);
    kvx_base::write_line(unit, " ");
  }
  // The comparison is made in signed integers, so a negative n_mol gives a loop that never runs.
  const int32_t m = std::min<int32_t>(crystal.n_mol, static_cast<int32_t>(crystal.molecules.size()));
  for (int32_t j = 0; j < m; ++j) {
    kvx_base::write_line(unit, " ");
    write_molecule(crystal.molecules[static_cast<size_t>(j)], unit);
    kvx_base::write_line(unit, " ");
  }
}

}  // namespace kvx_molecular_crystals
