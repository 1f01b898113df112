// Filling and release of the run-time tables.  A fill allocates a table only
// when it is absent (or does not hold its fixed row count) and then stores
// every field of every row from the constant rows, so a caller's edits are
// undone; a table found byte for byte as the last fill of the settings or
// Wyckoff table left it already holds those values and is left as it is.  A
// release frees the storage; an absent table is left alone.
#include <algorithm>
#include <array>
#include <cstdint>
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

// Stores a text of its field's full width. A text that still has that width
// (every one after the first fill, unless a caller resized it) receives the
// bytes in place; any other is assigned whole.
template <size_t width>
inline void put(std::string& s, const char* text) {
  if (s.size() == width)
    std::memcpy(s.data(), text, width);
  else
    s.assign(text, width);
}
template <size_t width>
inline void put(std::string& s, std::string_view text) {
  if (text.size() == width)
    put<width>(s, text.data());
  else
    s.assign(text);
}

// The coordinate texts of the Wyckoff rows in their stored form, blank-padded
// (or cut) to the field width, built once; each entry has room for one more
// character, so that a text is stored by one 16-byte move.
using orbit_texts = std::array<std::array<char, 16>, wyckoff_max_orbits>;
const std::vector<orbit_texts>& stored_orbits() {
  static const std::vector<orbit_texts> image = [] {
    std::vector<orbit_texts> rows(detail::wyckoff_rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const detail::wyckoff_const& c = detail::wyckoff_rows[i];
      for (size_t k = 0; k < rows[i].size(); ++k) {
        rows[i][k].fill(' ');
        rows[i][k][wyckoff_orbit_len] = '\0';
        if (static_cast<int32_t>(k) < c.num_orbit)
          c.orbit[k].copy(rows[i][k].data(), std::min<size_t>(c.orbit[k].size(), wyckoff_orbit_len));
      }
    }
    return rows;
  }();
  return image;
}

// The object bytes of a table as its last fill left them. When the table
// lies at the same place and its bytes are again the same, it still holds
// what that fill stored, provided every text then kept its characters inside
// its own row (a short text): equal bytes are then equal numbers, equal sizes
// and equal characters. A text held outside its row (a longer one) is
// compared by its characters besides. Any other difference, a padding byte
// included, only leads to a full fill, which takes the image again.
struct fill_image {
  const void* at = nullptr;
  std::vector<unsigned char> bytes;
};

template <class Row>
bool same_image(const std::vector<Row>& table, const fill_image& im) {
  const size_t n = table.size() * sizeof(Row);
  return n != 0 && table.data() == im.at && n == im.bytes.size() &&
         std::memcmp(static_cast<const void*>(table.data()), im.bytes.data(), n) == 0;
}

template <class Row>
void take_image(const std::vector<Row>& table, fill_image& im, bool usable) {
  im.at = nullptr;
  im.bytes.clear();
  if (!usable) return;
  const auto* b = reinterpret_cast<const unsigned char*>(table.data());
  im.bytes.assign(b, b + table.size() * sizeof(Row));
  im.at = table.data();
}

template <class Row>
bool inside(const std::string& s, const Row& r) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* lo = reinterpret_cast<const unsigned char*>(&r);
  return std::less_equal<>()(lo, p) && std::less<>()(p, lo + sizeof(Row));
}

fill_image spgr_image, wyckoff_image;

}  // namespace

void set_spgr_info() noexcept {
  if (spgr_info.size() == detail::spgr_info_rows.size() && same_image(spgr_info, spgr_image)) {
    // Only the Hall symbols may lie outside their rows: their characters
    // are compared besides, 16 at a time against the stored symbols held
    // side by side (a Hall symbol inside its row is compared twice,
    // harmlessly); the differences of all rows are gathered and tested once.
    using chars16 = uint64_t __attribute__((vector_size(16)));
    static const std::vector<chars16> stored = [] {
      std::vector<chars16> v(detail::spgr_info_rows.size());
      for (size_t i = 0; i < v.size(); ++i) std::memcpy(&v[i], detail::spgr_info_rows[i].hall_symbol.data(), 16);
      return v;
    }();
    chars16 acc{};
    const spgr_info_row* rows = spgr_info.data();
#pragma GCC unroll 4
    for (size_t i = 0; i < stored.size(); ++i) {
      chars16 a;
      std::memcpy(&a, rows[i].hall_symbol.data(), sizeof a);
      acc |= a ^ stored[i];
    }
    const uint64_t differ = acc[0] | acc[1];
    if (differ == 0) return;
  }
  if (spgr_info.size() != detail::spgr_info_rows.size()) spgr_info.resize(detail::spgr_info_rows.size());
  for (size_t i = 0; i < detail::spgr_info_rows.size(); ++i) {
    const detail::spgr_info_const& c = detail::spgr_info_rows[i];
    spgr_info_row& r = spgr_info[i];
    r.group_number = c.group_number;
    put<hm_symbol_len>(r.hm_symbol, c.hm_symbol);
    put<hall_symbol_len>(r.hall_symbol, c.hall_symbol);
    r.laue_index = c.laue_index;
    r.point_group_index = c.point_group_index;
    r.asu_limits = c.asu_limits;
    put<setting_code_len>(r.setting_code, c.setting_code);
  }
  bool usable = true;
  static_assert(hall_symbol_len == 16);
  for (const spgr_info_row& r : spgr_info)
    usable = usable && inside(r.hm_symbol, r) && inside(r.setting_code, r) &&
             r.hall_symbol.size() == static_cast<size_t>(hall_symbol_len);
  take_image(spgr_info, spgr_image, usable);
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
  if (wyckoff_info.size() == detail::wyckoff_rows.size() && same_image(wyckoff_info, wyckoff_image)) return;
  if (wyckoff_info.size() != detail::wyckoff_rows.size()) wyckoff_info.resize(detail::wyckoff_rows.size());
  const orbit_texts* image = stored_orbits().data();
  wyckoff_info_row* rows = wyckoff_info.data();
  for (size_t i = 0; i < detail::wyckoff_rows.size(); ++i) {
    const detail::wyckoff_const& c = detail::wyckoff_rows[i];
    wyckoff_info_row& r = rows[i];
    put<wyckoff_hm_len>(r.hm, c.hm);
    r.num_orbit = c.num_orbit;
    const orbit_texts& texts = image[i];
    for (size_t k = 0; k < static_cast<size_t>(wyckoff_max_orbits); ++k) {
      std::string& t = r.orbit[k];
      // A text of the field width ends in its terminator: the 16 bytes are
      // the 15 characters and that terminator.
      if (t.size() == static_cast<size_t>(wyckoff_orbit_len))
        std::memcpy(t.data(), texts[k].data(), wyckoff_orbit_len + 1);
      else
        t.assign(texts[k].data(), wyckoff_orbit_len);
    }
  }
  bool usable = true;
  for (const wyckoff_info_row& r : wyckoff_info) {
    usable = usable && inside(r.hm, r);
    for (const std::string& t : r.orbit) usable = usable && inside(t, r);
  }
  take_image(wyckoff_info, wyckoff_image, usable);
}

void remove_wyckoff_info() noexcept { release(wyckoff_info); }

void set_it_gen() noexcept {
  for (size_t i = 0; i < detail::spg_gen_rows.size(); ++i) spg_gen[i].assign(detail::spg_gen_rows[i]);
  it_set = true;
}

}  // namespace kvx_symmetry_tables
