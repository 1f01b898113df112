// Checks on the atoms of a molecule read from the description file:
// element symbols unknown to the element table and labels that the
// rigid-body blocks cut to the same four characters give warnings (status
// 0); a value that is not a finite number (a coordinate, a Biso, an
// occupancy, the centre or orientation) stops the run before it reaches the
// output.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "KVX_Base/format.h"
#include "KVX_Base/texts.h"
#include "KVX_Chem_Scatt.h"
#include "mol_param.h"

namespace mol_param {

namespace {

// Width of a label in the rigid-body blocks (a4).
constexpr int block_label_width = 4;
// The symbol of a dummy point, which is no element.
constexpr const char* dummy_symbol = "ZE";

std::string molecule_name(int32_t i) {
  return kvx_base::rec()
             .a("molecule #")
             .i(i, 2)
             .a(" (")
             .a(kvx_base::trimmed(mol[static_cast<size_t>(i - 1)].name))
             .a(")")
             .str();
}

// "x.kvxf, line 14" for atom k (0-based) of a molecule.
std::string atom_place(const std::vector<int64_t>& atom_line_ends, size_t k) {
  if (k >= atom_line_ends.size()) return fildat;
  return fildat + ", line " + std::to_string(line_ending_at(atom_line_ends[k]));
}

bool known_element(const std::string& symbol) {
  if (kvx_base::same_text(kvx_base::upper(symbol), dummy_symbol)) return true;
  if (kvx_base::trim_len(symbol) == 0) return false;
  std::string two;
  int32_t z = 0;
  kvx_scattering_chemical_tables::get_chemsymb(symbol, two, &z);
  return z > 0;
}

bool finite3(const vec3<float>& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool finite33(const mat3<float>& m) { return finite3(m[0]) && finite3(m[1]) && finite3(m[2]); }

[[noreturn]] void not_a_number(int32_t i, const std::string& what) {
  message(" => " + fildat + ", " + molecule_name(i) + ": " + what +
          " is not a finite number ... program interrupted!");
  stop_run(1);
}

}  // namespace

void check_atoms(int32_t i, const std::vector<int64_t>& atom_line_ends) {
  const molecule_record& m = mol[static_cast<size_t>(i - 1)];
  const auto n = static_cast<size_t>(m.atom_count);
  for (size_t k = 0; k < n && k < m.atom_symbol.size(); ++k) {
    if (known_element(m.atom_symbol[k])) continue;
    message(" => Warning: " + atom_place(atom_line_ends, k) + ": the element \"" +
            kvx_base::trimmed(m.atom_symbol[k]) + "\" of atom " + kvx_base::trimmed(m.atom_label[k]) +
            ", " + molecule_name(i) + ", is not in the element table");
  }
  if (!fracframe_read[static_cast<size_t>(i - 1)]) return;  // no rigid-body block
  std::map<std::string, size_t> first;  // cut label -> its first atom
  for (size_t k = 0; k < n && k < m.atom_label.size(); ++k) {
    const std::string cut = kvx_base::trimmed(kvx_base::fit(m.atom_label[k], block_label_width));
    const auto [it, added] = first.emplace(cut, k);
    if (added) continue;
    const size_t j = it->second;
    message(" => Warning: " + atom_place(atom_line_ends, k) + ": atoms " +
            kvx_base::trimmed(m.atom_label[j]) + " (line " +
            std::to_string(j < atom_line_ends.size() ? line_ending_at(atom_line_ends[j]) : 0) + ") and " +
            kvx_base::trimmed(m.atom_label[k]) + " of " + molecule_name(i) +
            " are both labelled \"" + cut + "\" in the rigid-body blocks (labels are cut to 4 characters)");
  }
}

void check_finite(const molecule_record& form, int32_t i) {
  if (!finite3(form.centre)) not_a_number(i, "the centre");
  if (!finite3(form.orientation)) not_a_number(i, "the orientation");
  if (!finite33(form.euler_matrix)) not_a_number(i, "the orientation matrix");
  const auto n = static_cast<size_t>(form.atom_count);
  for (size_t k = 0; k < n && k < form.coords.size(); ++k) {
    const std::string atom = "atom " + kvx_base::trimmed(form.atom_label[k]);
    if (!finite3(form.coords[k])) not_a_number(i, "a coordinate of " + atom);
    if (!std::isfinite(form.biso[k])) not_a_number(i, "the Biso of " + atom);
    if (!std::isfinite(form.occupancy[k])) not_a_number(i, "the occupancy of " + atom);
  }
}

bool finite_cell(const crystal_cell_record& c) {
  return finite3(c.cell) && finite3(c.ang) && finite3(c.rcell) && finite3(c.rang) && finite33(c.GD) &&
         finite33(c.GR) && finite33(c.Cr_Orth_cel) && finite33(c.Orth_Cr_cel) && finite33(c.BL_M) &&
         finite33(c.BL_Minv) && std::isfinite(c.cell_vol) && std::isfinite(c.rcell_vol);
}

}  // namespace mol_param
