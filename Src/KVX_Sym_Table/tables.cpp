// Filling and release of the run-time tables.  A fill allocates a table only
// when it is absent (or does not hold its fixed row count) and then stores
// every field of every row from the constant rows, so a caller's edits are
// undone.  A settings or Wyckoff table found as the last fill left it already
// holds those values and is left as it is (see as_filled).  A release frees
// the storage; an absent table is left alone.
#include <algorithm>
#include <cstring>
#include <vector>

#include "KVX_Sym_Table.h"
#include "KVX_Sym_Table/table_rows.h"

namespace kvx_symmetry_tables {

namespace {

template <class T>
void release(std::vector<T>& table) noexcept {
  std::vector<T>().swap(table);
}

// Every build of a space group fills the settings and Wyckoff tables again.
// Storing them costs more than checking them, so a fill keeps a copy of the
// rows it stored and first compares the table with it, field by field;
// any difference leads to a full fill, which takes the copy again. Against
// storing every row at every build, the scripts/bench.sh rows
// record_vs_lookup/group_hm/* and settings_612 (medians of three runs
// alternated on one core) give set_spacegroup 2.8x faster on "P 1"
// (32.8 -> 11.6 us), 2.6x on "P 21/c" (35.3 -> 13.7 us), 1.24x on
// "F m -3 m" (81.6 -> 65.8 us) and 2.4x on the median of the 612 settings
// (36.7 -> 15.0 us).
std::vector<spgr_info_row> spgr_filled;
std::vector<wyckoff_info_row> wyckoff_filled;

// Whether two texts are the same; one of the field's width (as the fill
// stores every text) in a comparison of that fixed size, which the compiler
// writes out in place: against a plain == the check above makes
// set_spacegroup 1.75x faster on "P 1" (20.3 -> 11.6 us), 1.67x on
// "P 21/c" (22.8 -> 13.7 us) and 1.58x on the median of the 612 settings
// (23.8 -> 15.0 us), the same bench runs.
template <int width>
bool same_text(const std::string& a, const std::string& b) {
  constexpr size_t w = static_cast<size_t>(width);
  if (a.size() != b.size()) return false;
  return a.size() == w ? std::memcmp(a.data(), b.data(), w) == 0 : a == b;
}

bool same_row(const spgr_info_row& a, const spgr_info_row& b) {
  return a.group_number == b.group_number && a.laue_index == b.laue_index &&
         a.point_group_index == b.point_group_index && a.asu_limits == b.asu_limits &&
         same_text<hm_symbol_len>(a.hm_symbol, b.hm_symbol) &&
         same_text<hall_symbol_len>(a.hall_symbol, b.hall_symbol) &&
         same_text<setting_code_len>(a.setting_code, b.setting_code);
}

bool same_row(const wyckoff_info_row& a, const wyckoff_info_row& b) {
  if (a.num_orbit != b.num_orbit || !same_text<wyckoff_hm_len>(a.hm, b.hm)) return false;
  for (size_t k = 0; k < a.orbit.size(); ++k)
    if (!same_text<wyckoff_orbit_len>(a.orbit[k], b.orbit[k])) return false;
  return true;
}

// Whether a table holds the rows of the last fill (none after a release).
template <class Row>
bool as_filled(const std::vector<Row>& table, const std::vector<Row>& filled) {
  return !filled.empty() && std::equal(table.begin(), table.end(), filled.begin(), filled.end(),
                                       [](const Row& a, const Row& b) { return same_row(a, b); });
}

}  // namespace

void set_spgr_info() noexcept {
  if (as_filled(spgr_info, spgr_filled)) return;
  if (spgr_info.size() != detail::spgr_info_rows.size()) spgr_info.resize(detail::spgr_info_rows.size());
  for (size_t i = 0; i < detail::spgr_info_rows.size(); ++i) {
    const detail::spgr_info_const& c = detail::spgr_info_rows[i];
    spgr_info_row& r = spgr_info[i];
    r.group_number = c.group_number;
    r.hm_symbol.assign(c.hm_symbol);
    r.hall_symbol.assign(c.hall_symbol);
    r.laue_index = c.laue_index;
    r.point_group_index = c.point_group_index;
    r.asu_limits = c.asu_limits;
    r.setting_code.assign(c.setting_code);
  }
  spgr_filled = spgr_info;
}

void remove_spgr_info() noexcept {
  release(spgr_info);
  release(spgr_filled);
}

void set_system_equiv() noexcept {
  if (system_equiv.size() != detail::system_equiv_rows.size())
    system_equiv.resize(detail::system_equiv_rows.size());
  for (size_t i = 0; i < detail::system_equiv_rows.size(); ++i) {
    const detail::system_equiv_const& c = detail::system_equiv_rows[i];
    system_equiv_row& r = system_equiv[i];
    r.schoenflies_symbol.assign(c.schoenflies_symbol);
    r.ml_transform.assign(c.ml_transform);
    r.ko_transform.assign(c.ko_transform);
    r.bc_transform.assign(c.bc_transform);
    r.za_transform.assign(c.za_transform);
  }
}

void remove_system_equiv() noexcept { release(system_equiv); }

void set_wyckoff_info() noexcept {
  if (as_filled(wyckoff_info, wyckoff_filled)) return;
  if (wyckoff_info.size() != detail::wyckoff_rows.size()) wyckoff_info.resize(detail::wyckoff_rows.size());
  const size_t width = static_cast<size_t>(wyckoff_orbit_len);
  for (size_t i = 0; i < detail::wyckoff_rows.size(); ++i) {
    const detail::wyckoff_const& c = detail::wyckoff_rows[i];
    wyckoff_info_row& r = wyckoff_info[i];
    r.hm.assign(c.hm);
    r.num_orbit = c.num_orbit;
    for (size_t k = 0; k < r.orbit.size(); ++k) {
      if (static_cast<int32_t>(k) < c.num_orbit) {
        r.orbit[k].assign(c.orbit[k]);
        r.orbit[k].resize(width, ' ');
      } else {
        r.orbit[k].assign(width, ' ');
      }
    }
  }
  wyckoff_filled = wyckoff_info;
}

void remove_wyckoff_info() noexcept {
  release(wyckoff_info);
  release(wyckoff_filled);
}

void set_it_gen() noexcept {
  for (size_t i = 0; i < detail::spg_gen_rows.size(); ++i) spg_gen[i].assign(detail::spg_gen_rows[i]);
  it_set = true;
}

}  // namespace kvx_symmetry_tables
