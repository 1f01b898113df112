// Filling and release of the run-time tables.  A fill allocates a table only
// when it is absent (or does not hold its fixed row count) and then stores
// every field of every row from the constant rows, so a caller's edits are
// undone.  A release frees the storage; an absent table is left alone.
#include "KVX_Sym_Table.h"
#include "KVX_Sym_Table/table_rows.h"

namespace kvx_symmetry_tables {

namespace {

template <class T>
void release(std::vector<T>& table) noexcept {
  std::vector<T>().swap(table);
}

}  // namespace

void set_spgr_info() noexcept {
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
}

void remove_spgr_info() noexcept { release(spgr_info); }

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
}

void remove_wyckoff_info() noexcept { release(wyckoff_info); }

void set_it_gen() noexcept {
  for (size_t i = 0; i < detail::spg_gen_rows.size(); ++i) spg_gen[i].assign(detail::spg_gen_rows[i]);
  it_set = true;
}

}  // namespace kvx_symmetry_tables
