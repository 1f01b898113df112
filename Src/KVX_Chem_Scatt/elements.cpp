// Element table and its look-ups by chemical symbol.
#include <cstddef>
#include <string>
#include <string_view>

#include "KVX_Base/texts.h"
#include "KVX_Chem_Scatt.h"
#include "KVX_Chem_Scatt/table_data.h"
#include "KVX_String_Util.h"

namespace kvx_scattering_chemical_tables {

namespace {

using kvx_string_utilities::l_case;
using kvx_string_utilities::u_case;

void fill_chem_if_absent() {
  if (chem_info.empty()) set_chem_info();
}

// The first two characters of a text, blank-padded when it is shorter.
std::string first_two(std::string_view s) {
  return kvx_base::fit(s.substr(0, s.size() < 2 ? s.size() : 2), 2);
}

// Work key of a property look-up: the two characters raised to upper case,
// the second blanked unless it is one of A-Z (when asked to).
std::string property_key(std::string_view symbol, bool blank_non_letter) {
  std::string key = first_two(u_case(first_two(symbol)));
  if (blank_non_letter) {
    const unsigned char c = static_cast<unsigned char>(key[1]);
    if (c < 'A' || c > 'Z') key[1] = ' ';
  }
  return key;
}

// Row of chem_info whose symbol equals the 2-character key (both characters,
// blank included); nullptr when none. Fills the table when absent.
const chem_info_record* find_row(const std::string& key) {
  fill_chem_if_absent();
  for (const chem_info_record& row : chem_info) {
    if (row.symbol == key) return &row;
  }
  return nullptr;
}

template <class Field>
void look_up(std::string_view symbol, bool blank_non_letter, float deflt, Field field,
             float& out) {
  out = deflt;
  const chem_info_record* row = find_row(property_key(symbol, blank_non_letter));
  if (row) out = field(*row);
}

}  // namespace

void set_chem_info() {
  // Allocate when absent. A present table keeps its storage; one a caller
  // resized is brought back to its row count, so no store lands outside it.
  if (chem_info.size() != static_cast<std::size_t>(chem_info_rows))
    chem_info.resize(chem_info_rows);
  for (int i = 0; i < chem_info_rows; ++i) {
    const detail::chem_info_const& d = detail::chem_info_data[i];
    chem_info_record& r = chem_info[static_cast<std::size_t>(i)];
    r.symbol = kvx_base::fit(d.symbol, 2);
    r.name = kvx_base::fit(d.name, 12);
    r.z = d.z;
    r.atomic_mass = d.atomic_mass;
    r.covalent_radius = d.covalent_radius;
    r.second_radius = d.second_radius;
    r.atomic_vol = d.atomic_vol;
    for (std::size_t k = 0; k < 5; ++k) {
      r.oxid_states[k] = d.oxid_states[k];
      r.ionic_radii[k] = d.ionic_radii[k];
    }
    r.fermi_length = d.fermi_length;
    r.inc_xs = d.inc_xs;
    r.abs_xs = d.abs_xs;
  }
}

void remove_chem_info() {
  chem_info.clear();
  chem_info.shrink_to_fit();
}

void get_atomic_mass(std::string_view symbol, float& mass) {
  look_up(symbol, false, 0.0f, [](const chem_info_record& r) { return r.atomic_mass; }, mass);
}

void get_atomic_vol(std::string_view symbol, float& vol) {
  look_up(symbol, false, 0.0f, [](const chem_info_record& r) { return r.atomic_vol; }, vol);
}

void get_covalent_radius(std::string_view symbol, float& radius) {
  look_up(symbol, true, 1.4f, [](const chem_info_record& r) { return r.covalent_radius; },
          radius);
}

void get_fermi_length(std::string_view symbol, float& length) {
  look_up(symbol, true, 0.0f, [](const chem_info_record& r) { return r.fermi_length; },
          length);
}

void get_inc_xs(std::string_view symbol, float& xs) {
  look_up(symbol, true, 0.0f, [](const chem_info_record& r) { return r.inc_xs; }, xs);
}

void get_abs_xs(std::string_view symbol, float& xs) {
  look_up(symbol, true, 0.0f, [](const chem_info_record& r) { return r.abs_xs; }, xs);
}

void get_ionic_radius(std::string_view symbol, int32_t valence, float& radius) {
  radius = 0.0f;
  const chem_info_record* row = find_row(property_key(symbol, true));
  if (!row) return;
  // Unused states hold 0 with radius 0.0, so a valence of 0 gives 0.0.
  for (std::size_t k = 0; k < 5; ++k) {
    if (row->oxid_states[k] == valence) {
      radius = row->ionic_radii[k];
      return;
    }
  }
}

void get_chemsymb(std::string_view label, std::string& symbol, int32_t* z, int symbol_len) {
  // Left-adjust: leading blanks (code 32 only) go to the end.
  const std::string adjusted = kvx_base::adjustl(label);
  std::string two = first_two(adjusted);
  // A digit, sign or point in the second place belongs to the label, not the
  // symbol; anything else there is kept.
  static constexpr std::string_view not_symbol = "1234567890+-.";
  if (not_symbol.find(two[1]) != std::string_view::npos) two[1] = ' ';
  two = first_two(u_case(two));
  two[1] = first_two(l_case(two.substr(1, 1)))[0];
  symbol = kvx_base::fit(two, symbol_len < 0 ? 0 : symbol_len);

  if (!z) return;
  // The atomic number is found from the symbol as stored, so a 1-character
  // output searches for a 1-letter symbol.
  const chem_info_record* row = find_row(first_two(u_case(symbol)));
  if (row) *z = row->z;
}

}  // namespace kvx_scattering_chemical_tables
