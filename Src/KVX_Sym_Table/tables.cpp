// Filling and release of the run-time tables.  A fill allocates a table only
// when it is absent (or does not hold its fixed row count) and then stores
// every field of every row from the constant rows, so a caller's edits are
// undone.  A settings or Wyckoff table found as the last fill left it already
// holds those values and is left as it is (see same_as_copy).  A release
// frees the storage; an absent table is left alone.
#include <cstring>
#include <functional>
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
// Storing them costs far more than checking them, so a fill first compares
// the table with a copy of its object bytes taken at the last fill. When the
// table lies at the same place and its bytes are the same, every number is
// the same, and so is every text whose characters the fill found inside its
// own row (a short text: its size and characters are then among the bytes
// compared). A text whose characters lie elsewhere (a Hall symbol) is
// compared by its characters besides. Any other difference, a padding byte
// included, only leads to a full fill, which takes the copy again: where the
// standard library keeps a text's characters decides how fast the check is,
// never what a fill leaves. It assumes the layout of libstdc++: a text of up
// to 15 characters keeps them inside its own object (among the bytes
// compared), a longer one, or one given more capacity, on the heap (compared
// by its characters). A caller that makes a row's text long moves its
// characters out of the row for good, and every later build pays for it:
// P 1 from about 11 to 20 us per build after
// spgr_info[0].hm_symbol.reserve(100).
// Measured with scripts/bench.sh (set_spacegroup, medians, one pinned core),
// against refilling on every build: P 1 7.9 against 41.0 us (5.2x),
// P 1 21/c 1 10.1 against 43.2 us (4.3x), F m -3 m 58.9 against 98.2 us
// (1.7x), median over the 612 settings 11.5 against 45.3 us (4.0x). A check
// field by field (texts by size and characters, numbers as numbers) against
// a copy of the rows was measured too: about 3.5 us more per build than this
// one (P 1 7.4 -> 10.8 us, median of the 612 settings 11 -> 15 us).
struct fill_copy {
  const void* at = nullptr;  // none when the copy cannot be used
  std::vector<unsigned char> bytes;
};

fill_copy spgr_copy, wyckoff_copy;

template <class Row>
bool same_as_copy(const std::vector<Row>& table, const fill_copy& copy) {
  const size_t n = table.size() * sizeof(Row);
  return n != 0 && table.data() == copy.at && n == copy.bytes.size() &&
         std::memcmp(static_cast<const void*>(table.data()), copy.bytes.data(), n) == 0;
}

// Takes the copy of a table just filled; `usable` is false when a text that
// the check does not compare by its characters lies outside its row.
template <class Row>
void take_copy(const std::vector<Row>& table, fill_copy& copy, bool usable) {
  copy.at = nullptr;
  copy.bytes.clear();
  if (!usable) return;
  const auto* b = reinterpret_cast<const unsigned char*>(table.data());
  copy.bytes.assign(b, b + table.size() * sizeof(Row));
  copy.at = table.data();
}

template <class Row>
bool inside(const std::string& s, const Row& r) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* lo = reinterpret_cast<const unsigned char*>(&r);
  return std::less_equal<>()(lo, p) && std::less<>()(p, lo + sizeof(Row));
}

// The Hall symbols have their field width (the fill found so, and their
// sizes are among the bytes compared).
bool spgr_info_as_filled() {
  if (spgr_info.size() != detail::spgr_info_rows.size() || !same_as_copy(spgr_info, spgr_copy)) return false;
  for (size_t i = 0; i < spgr_info.size(); ++i)
    if (std::memcmp(spgr_info[i].hall_symbol.data(), detail::spgr_info_rows[i].hall_symbol.data(), hall_symbol_len) != 0)
      return false;
  return true;
}

bool wyckoff_info_as_filled() {
  return wyckoff_info.size() == detail::wyckoff_rows.size() && same_as_copy(wyckoff_info, wyckoff_copy);
}

}  // namespace

void set_spgr_info() noexcept {
  if (spgr_info_as_filled()) return;
  if (spgr_info.size() != detail::spgr_info_rows.size()) spgr_info.resize(detail::spgr_info_rows.size());
  bool usable = true;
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
    usable = usable && inside(r.hm_symbol, r) && inside(r.setting_code, r) &&
             r.hall_symbol.size() == static_cast<size_t>(hall_symbol_len);
  }
  take_copy(spgr_info, spgr_copy, usable);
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
  if (wyckoff_info_as_filled()) return;
  if (wyckoff_info.size() != detail::wyckoff_rows.size()) wyckoff_info.resize(detail::wyckoff_rows.size());
  const size_t width = static_cast<size_t>(wyckoff_orbit_len);
  bool usable = true;
  for (size_t i = 0; i < detail::wyckoff_rows.size(); ++i) {
    const detail::wyckoff_const& c = detail::wyckoff_rows[i];
    wyckoff_info_row& r = wyckoff_info[i];
    r.hm.assign(c.hm);
    r.num_orbit = c.num_orbit;
    usable = usable && inside(r.hm, r);
    for (size_t k = 0; k < r.orbit.size(); ++k) {
      if (static_cast<int32_t>(k) < c.num_orbit) {
        r.orbit[k].assign(c.orbit[k]);
        r.orbit[k].resize(width, ' ');
      } else {
        r.orbit[k].assign(width, ' ');
      }
      usable = usable && inside(r.orbit[k], r);
    }
  }
  take_copy(wyckoff_info, wyckoff_copy, usable);
}

void remove_wyckoff_info() noexcept { release(wyckoff_info); }

void set_it_gen() noexcept {
  for (size_t i = 0; i < detail::spg_gen_rows.size(); ++i) spg_gen[i].assign(detail::spg_gen_rows[i]);
  it_set = true;
}

}  // namespace kvx_symmetry_tables
