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

// The Wyckoff table as its last fill left it, in short form. A coordinate
// text of that fill holds its 15 characters inside itself, so its 32 object
// bytes are its own address plus 16 (where the characters lie), the size 15,
// and the characters with their terminator; for a blank text they follow
// from where it lies alone. The form keeps each row's bytes up to its last
// text that is not blank (the key, the count with its padding and those
// texts) and takes the texts after it as blank ones, which is most of the
// table: it is read once with about a third of its size besides, where the
// full image doubles it. The fill checks the table against the form at once
// and keeps the form only when every byte agrees, so a later agreement of
// every byte is again equality with the table as filled.
using bytes16 = uint64_t __attribute__((vector_size(16)));
using bytes32 = uint64_t __attribute__((vector_size(32)));

// Gathers the differences of 32 bytes from those at `b` or from `expected`
// (vectors are passed by reference: the clones below differ in how they
// would pass them by value).
inline void gather(bytes32& differ, const unsigned char* a, const unsigned char* b) {
  bytes32 x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  differ |= x ^ y;
}
inline void gather(bytes32& differ, const unsigned char* a, const bytes32& expected) {
  bytes32 x;
  std::memcpy(&x, a, sizeof x);
  differ |= x ^ expected;
}
inline uint64_t load8(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

constexpr size_t text_bytes = 32;  // one coordinate text, as an object
constexpr size_t head_bytes = sizeof(wyckoff_info_row) - wyckoff_max_orbits * text_bytes;
constexpr bool short_form_layout = sizeof(std::string) == text_bytes && head_bytes == 40;

struct wyckoff_short_form {
  const void* at = nullptr;
  std::vector<uint8_t> kept;         // texts of each row kept as they are
  std::vector<unsigned char> bytes;  // each row's first head_bytes + kept * text_bytes bytes
};
wyckoff_short_form wyckoff_short;

// The characters of a blank text with their terminator, as two words.
std::array<uint64_t, 2> blank_words() {
  std::array<char, 16> c;
  c.fill(' ');
  c[wyckoff_orbit_len] = '\0';
  std::array<uint64_t, 2> w;
  std::memcpy(w.data(), c.data(), sizeof w);
  return w;
}

__attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
bool same_short_form(const std::vector<wyckoff_info_row>& table, const wyckoff_short_form& form) {
  if constexpr (!short_form_layout) {
    return false;
  } else {
    const size_t n = table.size();
    if (n == 0 || table.data() != form.at || n != form.kept.size()) return false;
    static const std::array<uint64_t, 2> blank = blank_words();
    const auto* row = reinterpret_cast<const unsigned char*>(table.data());
    const unsigned char* kept = form.bytes.data();
    const bytes32 step = {text_bytes, 0, 0, 0};
    bytes32 differ{}, differ2{};
    uint64_t differ8 = 0;
    for (size_t i = 0; i < n; ++i, row += sizeof(wyckoff_info_row)) {
      gather(differ, row, kept);
      differ8 |= load8(row + 32) ^ load8(kept + 32);
      kept += head_bytes;
      const unsigned char* text = row + head_bytes;
      const size_t m = form.kept[i];
#pragma GCC unroll 4
      for (size_t k = 0; k < m; ++k, text += text_bytes, kept += text_bytes) gather(differ, text, kept);
      bytes32 own = {reinterpret_cast<uintptr_t>(text) + 16, static_cast<uint64_t>(wyckoff_orbit_len), blank[0],
                     blank[1]};
      // Two texts a step, each with its own expected bytes and its own sum.
      bytes32 own2 = own + step;
      size_t k = m;
      for (; k + 2 <= static_cast<size_t>(wyckoff_max_orbits); k += 2, text += 2 * text_bytes) {
        gather(differ, text, own);
        gather(differ2, text + text_bytes, own2);
        own += step + step;
        own2 += step + step;
      }
      if (k < static_cast<size_t>(wyckoff_max_orbits)) gather(differ, text, own);
    }
    differ |= differ2;
    return (differ[0] | differ[1] | differ[2] | differ[3] | differ8) == 0;
  }
}

// Takes the short form of a freshly filled table; leaves it empty when the
// table is not laid out as described above.
void take_short_form(const std::vector<wyckoff_info_row>& table, wyckoff_short_form& form) {
  form = {};
  if (!short_form_layout || table.empty()) return;
  const wyckoff_info_row& first = table.front();
  const auto* base = reinterpret_cast<const unsigned char*>(&first);
  for (size_t k = 0; k < first.orbit.size(); ++k)
    if (reinterpret_cast<const unsigned char*>(&first.orbit[k]) != base + head_bytes + k * text_bytes) return;
  const std::array<uint64_t, 2> blank = blank_words();
  for (const wyckoff_info_row& r : table) {
    const auto* b = reinterpret_cast<const unsigned char*>(&r);
    size_t m = r.orbit.size();
    while (m > 0 && std::memcmp(b + head_bytes + (m - 1) * text_bytes + 16, blank.data(), 16) == 0) --m;
    form.kept.push_back(static_cast<uint8_t>(m));
    form.bytes.insert(form.bytes.end(), b, b + head_bytes + m * text_bytes);
  }
  form.at = table.data();
  if (!same_short_form(table, form)) form = {};
}

// The settings table against its image, row by row; only the Hall symbols
// may lie outside their rows, so each row's Hall characters are compared in
// the same pass, 16 at a time against the stored symbols held side by side
// (a Hall symbol inside its row is compared twice, harmlessly). The
// differences of all rows are gathered and tested once.
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
bool same_settings(const std::vector<spgr_info_row>& table, const fill_image& im) {
  const size_t n = table.size();
  if (n == 0 || table.data() != im.at || n * sizeof(spgr_info_row) != im.bytes.size()) return false;
  static const std::vector<bytes16> stored = [] {
    std::vector<bytes16> v(detail::spgr_info_rows.size());
    for (size_t i = 0; i < v.size(); ++i) std::memcpy(&v[i], detail::spgr_info_rows[i].hall_symbol.data(), 16);
    return v;
  }();
  if (n != stored.size()) return false;
  constexpr size_t whole = sizeof(spgr_info_row) / 32 * 32;
  static_assert(sizeof(spgr_info_row) % 8 == 0);
  const auto* row = reinterpret_cast<const unsigned char*>(table.data());
  const unsigned char* image = im.bytes.data();
  bytes32 differ{};
  bytes16 differ16{};
  uint64_t differ8 = 0;
  for (size_t i = 0; i < n; ++i, row += sizeof(spgr_info_row), image += sizeof(spgr_info_row)) {
    for (size_t b = 0; b < whole; b += 32) gather(differ, row + b, image + b);
    for (size_t b = whole; b < sizeof(spgr_info_row); b += 8) differ8 |= load8(row + b) ^ load8(image + b);
    bytes16 hall;
    std::memcpy(&hall, table[i].hall_symbol.data(), sizeof hall);
    differ16 |= hall ^ stored[i];
  }
  return (differ[0] | differ[1] | differ[2] | differ[3] | differ16[0] | differ16[1] | differ8) == 0;
}

}  // namespace

void set_spgr_info() noexcept {
  if (spgr_info.size() == detail::spgr_info_rows.size() && same_settings(spgr_info, spgr_image)) return;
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
  if (wyckoff_info.size() == detail::wyckoff_rows.size() &&
      (same_short_form(wyckoff_info, wyckoff_short) || same_image(wyckoff_info, wyckoff_image)))
    return;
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
  // A key held outside its row leaves both forms unusable.
  if (usable) take_short_form(wyckoff_info, wyckoff_short);
  else wyckoff_short = {};
  take_image(wyckoff_info, wyckoff_image, usable && wyckoff_short.at == nullptr);
}

void remove_wyckoff_info() noexcept { release(wyckoff_info); }

void set_it_gen() noexcept {
  for (size_t i = 0; i < detail::spg_gen_rows.size(); ++i) spg_gen[i].assign(detail::spg_gen_rows[i]);
  it_set = true;
}

}  // namespace kvx_symmetry_tables
